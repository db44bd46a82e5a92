// Double-clicks: the second press of a button that follows the first closely
// enough, on a window whose class asks for them, arrives as a double-click.
#include "winapi/internal.h"

namespace winapi {

namespace {

constexpr DWORD kDoubleClickTime = 500;  // ms, GetDoubleClickTime's default
constexpr int kDoubleClickSlop = 2;      // pixels either way (SM_CXDOUBLECLK / 2)

struct LastPress {
    HWND hwnd = nullptr;
    UINT msg = 0;
    DWORD time = 0;
    POINT at{0, 0};
};
LastPress g_last;

bool wants_double_clicks(HWND h) {
    Window *w = window(h);
    if (!w) return false;
    auto it = state().classes.find(lower(w->cls));
    return it != state().classes.end() && (it->second.style & CS_DBLCLKS);
}

}  // namespace

UINT as_double_click(HWND target, UINT msg, POINT screen) {
    if (msg != WM_LBUTTONDOWN && msg != WM_RBUTTONDOWN && msg != WM_MBUTTONDOWN) return msg;
    const DWORD now = state().clock;
    const bool second = g_last.hwnd == target && g_last.msg == msg && now - g_last.time <= kDoubleClickTime &&
                        std::abs(screen.x - g_last.at.x) <= kDoubleClickSlop &&
                        std::abs(screen.y - g_last.at.y) <= kDoubleClickSlop;
    if (second && wants_double_clicks(target)) {
        g_last = LastPress{};  // a third press starts anew
        return msg + (WM_LBUTTONDBLCLK - WM_LBUTTONDOWN);
    }
    g_last = LastPress{target, msg, now, screen};
    return msg;
}

void forget_clicks() { g_last = LastPress{}; }

}  // namespace winapi

UINT GetDoubleClickTime(void) { return winapi::kDoubleClickTime; }
