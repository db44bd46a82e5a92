// The behaviour suite: the same cases run against the Linux stand-in and,
// in the Windows builds, against the system's own user32, gdi32, comctl32 and
// kernel32. A case that passes on both shows that the stand-in behaves as the
// platform does where the panel and the output dialog lean on it.
//
// Only calls that exist on both sides appear in the cases. Where the stand-in
// is meant to differ (its clock, what it leaves out), the case says so with
// WINAPI_DIFFERS("reason") and checks each side's own behaviour; grep for it to
// list every such place.
#ifndef QP_WINAPI_BEHAVIOUR_H
#define QP_WINAPI_BEHAVIOUR_H

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <utility>
#include <vector>

#ifdef _WIN32
#define WINAPI_DIFFERS(reason) false
#else
#define WINAPI_DIFFERS(reason) true
#endif

namespace behaviour {

// Starts a case from a clean slate: on Linux the stand-in's reset, on Windows
// an emptied queue (each case destroys what it creates).
void fresh();

// Registers a window class once per program, with an arrow cursor.
void register_class(const char *name, WNDPROC proc, HBRUSH background = nullptr);

// Dispatches what is waiting (posted messages, paint, due timers) the way a
// message loop does; returns how many it dispatched, at most `limit`.
int pump(int limit = 1000);

// Whether a message of this kind waits for hwnd (its children included).
bool waiting(HWND hwnd, UINT msg, MSG *out = nullptr);

// A 32-bit bitmap in a memory context: a drawing surface whose pixels read
// back with GetPixel on both sides.
class Canvas {
public:
    Canvas(int width, int height, COLORREF fill);
    ~Canvas();
    Canvas(const Canvas &) = delete;
    Canvas &operator=(const Canvas &) = delete;

    HDC dc() const { return dc_; }
    HBITMAP bitmap() const { return bitmap_; }
    void fill(COLORREF c);
    // The pixels as text, one character per pixel from `legend` ('?' for any
    // other colour), one line per row from the top.
    std::string picture(const std::vector<std::pair<COLORREF, char>> &legend) const;

private:
    int w_, h_;
    HDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ old_;
};

}  // namespace behaviour

#endif
