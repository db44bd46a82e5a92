// The pointer, mouse capture and the keys' states.
#include "winapi/internal.h"

#include <algorithm>

namespace winapi {

// The deepest visible, enabled window under a screen point.
HWND window_at(POINT p) {
    // Finds the newest visible top-level window whose screen rectangle holds p, then descends one
    // level per round to the newest visible child containing p, and returns the window where no
    // child matches.
    State &s = state();
    Window *best = nullptr;
    // Top-level windows: the newest one on top.
    for (auto &[h, w] : s.windows) {
        if (!is_top_level(w.get()) || !(w->style & WS_VISIBLE)) continue;
        // Rectangles are half-open, so a point on the right or bottom edge falls outside.
        if (p.x >= w->rect.left && p.x < w->rect.right && p.y >= w->rect.top && p.y < w->rect.bottom)
            if (!best || w->order > best->order) best = w.get();
    }
    if (!best) return nullptr;
    for (;;) {
        POINT o = client_origin_on_screen(best);
        Window *child = nullptr;
        for (auto &[h, w] : s.windows) {
            if (w->parent != best->self || is_top_level(w.get()) || !(w->style & WS_VISIBLE)) continue;
            // Child rectangles are in parent-client coordinates. For example, p (100, 50) under a
            // client origin of (10, 30) is tested as (90, 20).
            int x = p.x - o.x, y = p.y - o.y;
            if (x >= w->rect.left && x < w->rect.right && y >= w->rect.top && y < w->rect.bottom)
                if (!child || w->order > child->order) child = w.get();
        }
        if (!child) return best->self;
        best = child;
    }
}
namespace {

void post_mouse(UINT msg, WPARAM extra) {
    State &s = state();
    // While a window holds the capture it gets every mouse message, wherever the pointer is.
    HWND target = s.capture ? s.capture : window_at(s.cursor_pos);
    if (!target) return;
    POINT p = s.cursor_pos;
    // Wheel messages keep screen coordinates, while the others are made client-relative.
    if (msg != WM_MOUSEWHEEL) ScreenToClient(target, &p);
    msg = as_double_click(target, msg, s.cursor_pos);
    WPARAM keys = 0;
    if (s.keys[VK_LBUTTON]) keys |= MK_LBUTTON;
    if (s.keys[VK_RBUTTON]) keys |= MK_RBUTTON;
    if (s.keys[VK_MBUTTON]) keys |= MK_MBUTTON;
    if (s.keys[VK_SHIFT]) keys |= MK_SHIFT;
    if (s.keys[VK_CONTROL]) keys |= MK_CONTROL;
    // Both coordinates are cut to 16 bits, so negative client positions under capture keep their
    // sign.
    s.queue.push_back(make_msg(target, msg, keys | extra, MAKELPARAM((short)p.x, (short)p.y)));
}
void move_pointer(int x, int y) {
    State &s = state();
    // A request of 2000 on a 1920-wide screen lands at 1919.
    x = std::clamp(x, 0, s.screen_w - 1);
    y = std::clamp(y, 0, s.screen_h - 1);
    // An unchanged position posts no WM_MOUSEMOVE.
    if (x == s.cursor_pos.x && y == s.cursor_pos.y) return;
    s.cursor_pos = POINT{x, y};
    post_mouse(WM_MOUSEMOVE, 0);
}
}  // namespace

}  // namespace winapi

using namespace winapi;

// ---- Pointer, capture, keys ---------------------------------------------------------

HCURSOR SetCursor(HCURSOR cursor) {
    HCURSOR old = state().cursor;
    state().cursor = cursor;
    return old;
}

HCURSOR GetCursor(void) { return state().cursor; }

BOOL GetCursorPos(LPPOINT p) {
    if (!p) return FALSE;
    *p = state().cursor_pos;
    return TRUE;
}

BOOL SetCursorPos(int x, int y) {
    move_pointer(x, y);
    return TRUE;
}

void mouse_event(DWORD flags, DWORD dx, DWORD dy, DWORD data, ULONG_PTR) {
    State &s = state();
    if (flags & MOUSEEVENTF_MOVE) {
        if (flags & MOUSEEVENTF_ABSOLUTE)
            move_pointer((int)((long long)dx * s.screen_w / 65536), (int)((long long)dy * s.screen_h / 65536));
        else
            move_pointer(s.cursor_pos.x + (int)dx, s.cursor_pos.y + (int)dy);
    }
    struct Button {
        DWORD flag;
        int vk;
        UINT msg;
        bool down;
    };
    const Button buttons[] = {
        {MOUSEEVENTF_LEFTDOWN, VK_LBUTTON, WM_LBUTTONDOWN, true},
        {MOUSEEVENTF_LEFTUP, VK_LBUTTON, WM_LBUTTONUP, false},
        {MOUSEEVENTF_RIGHTDOWN, VK_RBUTTON, WM_RBUTTONDOWN, true},
        {MOUSEEVENTF_RIGHTUP, VK_RBUTTON, WM_RBUTTONUP, false},
        {MOUSEEVENTF_MIDDLEDOWN, VK_MBUTTON, WM_MBUTTONDOWN, true},
        {MOUSEEVENTF_MIDDLEUP, VK_MBUTTON, WM_MBUTTONUP, false},
    };
    // The table order posts a press before a release in the same call. The key is set before
    // posting, so a LEFTDOWN message carries MK_LBUTTON and a LEFTUP message does not.
    for (const Button &b : buttons)
        if (flags & b.flag) {
            s.keys[b.vk] = b.down;
            post_mouse(b.msg, 0);
        }
    // The wheel delta goes in the high word of wParam, and the key flags are in the low word.
    if (flags & MOUSEEVENTF_WHEEL) post_mouse(WM_MOUSEWHEEL, (WPARAM)MAKELONG(0, (WORD)data));
}

HWND SetCapture(HWND hwnd) {
    State &s = state();
    HWND old = s.capture;
    // An unknown handle leaves the capture as it was.
    if (!window(hwnd)) return old;
    s.capture = hwnd;
    // The capture is set before the notice, so GetCapture inside the old window's handler already
    // returns the new holder.
    if (old && old != hwnd && window(old)) SendMessageA(old, WM_CAPTURECHANGED, 0, (LPARAM)hwnd);
    return old;
}

BOOL ReleaseCapture(void) {
    State &s = state();
    HWND old = s.capture;
    s.capture = nullptr;
    if (old && window(old)) SendMessageA(old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture(void) { return state().capture; }

// Only the down bit 0x8000 is reported, with no toggle bit, and vk is reduced to its low byte.
SHORT GetKeyState(int vk) { return state().keys[vk & 0xff] ? (SHORT)0x8000 : 0; }
SHORT GetAsyncKeyState(int vk) { return GetKeyState(vk); }
