// Helpers of the behaviour suite, built on calls both sides have.
#include "winapi/tests/behaviour.h"

#include <vector>

#ifndef _WIN32
#include "winapi/include/winapi_testing.h"
#endif

namespace behaviour {

// On Windows it only drops queued messages; windows and classes a case leaves behind stay.
void fresh() {
#ifdef _WIN32
    MSG m;
    // Each PM_REMOVE takes one message and drops it without dispatching it, so no handler runs for
    // what an earlier case left.
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    }
#else
    winapi_test_reset();
#endif
}

void register_class(const char *name, WNDPROC proc, HBRUSH background) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = background;
    wc.lpszClassName = name;
    RegisterClassA(&wc);  // a second time fails: the class is there
}

int pump(int limit) {
    int n = 0;
    MSG m;
    // The limit bounds the loop when handlers keep posting new messages.
    while (n < limit && PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        if (m.message == WM_QUIT) {
            // WM_QUIT is posted again with its exit code and left uncounted, so the caller's own
            // loop still sees it.
            PostQuitMessage((int)m.wParam);
            break;
        }
        TranslateMessage(&m);
        DispatchMessageA(&m);
        ++n;
    }
    return n;
}

bool waiting(HWND hwnd, UINT msg, MSG *out) {
    MSG m;
    // The filter takes only `msg`, and PM_NOREMOVE leaves the message in the queue.
    if (!PeekMessageA(&m, hwnd, msg, msg, PM_NOREMOVE)) return false;
    if (out) *out = m;
    return true;
}

Canvas::Canvas(int width, int height, COLORREF c) : w_(width), h_(height) {
    HDC screen = GetDC(nullptr);
    dc_ = CreateCompatibleDC(screen);
    // The bitmap is made compatible with the screen rather than the memory context, whose default
    // bitmap is monochrome and would give a one-bit surface.
    bitmap_ = CreateCompatibleBitmap(screen, width, height);
    ReleaseDC(nullptr, screen);
    // The context's own bitmap is kept so that the destructor can put it back before the bitmap is
    // deleted.
    old_ = SelectObject(dc_, bitmap_);
    fill(c);
}

Canvas::~Canvas() {
    // The bitmap is selected out first, since a bitmap still selected into a context is not
    // deleted.
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
}

void Canvas::fill(COLORREF c) {
    HBRUSH b = CreateSolidBrush(c);
    RECT r{0, 0, w_, h_};
    FillRect(dc_, &r, b);
    DeleteObject(b);
}

std::string Canvas::picture(const std::vector<std::pair<COLORREF, char>> &legend) const {
    std::string s;
    for (int y = 0; y < h_; ++y) {
        for (int x = 0; x < w_; ++x) {
            COLORREF c = GetPixel(dc_, x, y);
            char ch = '?';
            // The loop does not stop at a match, so with a colour listed twice the later letter
            // wins.
            for (const auto &[colour, letter] : legend)
                if (colour == c) ch = letter;
            s += ch;
        }
        s += '\n';
    }
    return s;
}

}  // namespace behaviour
