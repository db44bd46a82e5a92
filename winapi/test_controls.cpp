// The test controls of winapi_testing.h that reach into windows, the queue,
// the pointer and scroll bars, and the picture of the screen.
#include "winapi/internal.h"

#include "winapi/include/winapi_testing.h"

#include <algorithm>
#include <vector>

using namespace winapi;

// ---- Test controls ----------------------------------------------------------------

void winapi_test_set_screen_size(int width, int height) {
    state().screen_w = width;
    state().screen_h = height;
}

DWORD winapi_test_clock(void) { return state().clock; }
void winapi_test_advance_clock(DWORD ms) { state().clock += ms; }

int winapi_test_pump(int limit) {
    // A limit of zero or less means 100000, so a handler that keeps posting messages cannot pump
    // forever.
    if (limit <= 0) limit = 100000;
    int n = 0;
    MSG m;
    // The message is peeked without being removed first, so a WM_QUIT stays queued for the
    // caller's own loop.
    while (n < limit && PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE)) {
        if (m.message == WM_QUIT) break;
        PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE);
        TranslateMessage(&m);
        DispatchMessageA(&m);
        ++n;
    }
    return n;
}

int winapi_test_queue_length(void) { return (int)state().queue.size(); }

void winapi_test_set_cursor_pos(int x, int y) { state().cursor_pos = POINT{x, y}; }

int winapi_test_windows(void) { return (int)state().windows.size(); }
int winapi_test_timers(void) { return (int)state().timers.size(); }

void winapi_test_set_scroll_track(HWND hwnd, int bar, int pos) {
    if (ScrollBar *b = bar_of(hwnd, bar)) {
        b->track = pos;
        b->dragging = true;
    }
}

BOOL winapi_test_scroll_bar_visible(HWND hwnd, int bar) {
    ScrollBar *b = bar_of(hwnd, bar);
    return b && b->shown;
}

// Only the low 8 bits of vk are used, so 0x141 sets the same entry as 0x41.
void winapi_test_set_key_state(int vk, BOOL down) { state().keys[vk & 0xff] = down ? 1 : 0; }

void winapi_test_set_idle(WINAPI_IDLE idle, void *context) {
    state().idle = idle;
    state().idle_context = context;
}

COLORREF winapi_test_pixel(HWND hwnd, int x, int y) {
    Window *w = window(hwnd);
    if (!w) return CLR_INVALID;
    RECT c = client_rect(w);
    // x and y are client coordinates. A point outside the client area gives CLR_INVALID.
    if (x < 0 || y < 0 || x >= c.right || y >= c.bottom) return CLR_INVALID;
    Window *t = top_level(w);
    // Pixels live on the top-level window's surface, so the client point is shifted by the
    // client's origin within that window.
    POINT o = client_origin_in_top(w);
    Target tg;
    tg.s = &t->surface;
    return tg.get(x + o.x, y + o.y);
}

BOOL winapi_test_read_client(HWND hwnd, COLORREF *out, int width, int height) {
    Window *w = window(hwnd);
    if (!w || !out) return FALSE;
    RECT c = client_rect(w);
    // The buffer must match the client size exactly. Otherwise the call returns FALSE and writes
    // nothing.
    if (c.right != width || c.bottom != height) return FALSE;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) out[(size_t)y * width + x] = winapi_test_pixel(hwnd, x, y);
    return TRUE;
}

BOOL winapi_test_render_screen(const HWND *windows, int count, const RECT *area, COLORREF *out) {
    if (!area || !out || area->right <= area->left || area->bottom <= area->top) return FALSE;
    const int width = area->right - area->left, height = area->bottom - area->top;
    // Any part of the area that no window covers keeps the desktop color.
    std::fill(out, out + size_t(width) * height, GetSysColor(COLOR_DESKTOP));
    // Windows are drawn in array order, so later ones cover earlier ones.
    for (int k = 0; k < count; ++k) {
        Window *w = window(windows[k]);
        // A bad or non-top-level handle stops the call with FALSE, leaving out partly drawn.
        if (!w || top_level(w) != w) return FALSE;
        const int ww = w->rect.right - w->rect.left, wh = w->rect.bottom - w->rect.top;
        std::vector<COLORREF> pixels(size_t(ww) * wh);
        winapi_test_render_window(w->self, pixels.data(), ww, wh);
        // The loop bounds clip the window to the area. For example, with area {0,0,100,100} and
        // window {-10,20,50,60}, x starts at 10 and window pixel (10,0) lands at out[20*100+0].
        for (int y = std::max(0, int(area->top - w->rect.top)); y < wh && w->rect.top + y < area->bottom; ++y)
            for (int x = std::max(0, int(area->left - w->rect.left)); x < ww && w->rect.left + x < area->right; ++x)
                out[size_t(w->rect.top + y - area->top) * width + (w->rect.left + x - area->left)] =
                    pixels[size_t(y) * ww + x];
    }
    // Open menus are drawn last, above every window.
    draw_open_menus(out, *area);
    return TRUE;
}
