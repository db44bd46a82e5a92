// qhost panel mode: the host's side of one panel window (see panel_host.h).

#include "host/panel/panel_host.h"

#include "host/foreign_call.h"

namespace qhost {

namespace {

constexpr const char *kClassName = "QuilletPanelHost";
// Set by the constructor and cleared by the destructor only while it still points at that host, so
// window_proc hands every message of every window of this class to the host constructed last.
PanelHost *g_host;  // the one host

}  // namespace

PanelHost::PanelHost() : table(panel_host_table()) { g_host = this; }

PanelHost::~PanelHost() {
    destroy_window();
    if (g_host == this) g_host = nullptr;
}

bool PanelHost::load(TableFunction get_table, HINSTANCE module) {
    // A null get_table is never called and gives no table, so load fails just as it does for a
    // plug-in without a window callback.
    const FILTER_DLL *t = get_table ? foreign_call("GetFilterTable", get_table) : nullptr;
    if (!t || !t->func_WndProc) return false;
    // Clearing the record first leaves every field not copied below at zero; host_func_table then
    // points into this host's own table member, so the record is tied to this object.
    filter = FILTER{};
    filter.flag = t->flag;
    filter.x = t->x;
    filter.y = t->y;
    filter.name = t->name;
    filter.track_n = t->track_n;
    filter.track_name = t->track_name;
    filter.track_default = t->track_default;
    filter.track_s = t->track_s;
    filter.track_e = t->track_e;
    filter.check_n = t->check_n;
    filter.check_name = t->check_name;
    filter.check_default = t->check_default;
    filter.func_proc = t->func_proc;
    filter.func_init = t->func_init;
    filter.func_exit = t->func_exit;
    filter.func_update = t->func_update;
    filter.func_WndProc = t->func_WndProc;
    filter.information = t->information;
    filter.host_func_table = &table;
    filter.instance_handle = module;
    return true;
}

HWND PanelHost::create_window(const char *title, DWORD style, int x, int y, int width, int height) {
    // Each host keeps at most one window: a second create_window destroys the first, and the
    // plug-in sees that window's destroy messages.
    destroy_window();
    WNDCLASSA wc = {};
    wc.lpfnWndProc = window_proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = kClassName;
    RegisterClassA(&wc);  // fails harmlessly once it is registered
    hwnd_ = CreateWindowA(kClassName, title, style, x, y, width, height, nullptr, nullptr, wc.hInstance, nullptr);
    return hwnd_;
}

void PanelHost::destroy_window() {
    // IsWindow guards against a handle whose window is already gone, for example one that
    // DefWindowProcA destroyed on WM_CLOSE.
    if (hwnd_ && IsWindow(hwnd_)) DestroyWindow(hwnd_);
    hwnd_ = nullptr;
}

BOOL PanelHost::call(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (!filter.func_WndProc) return FALSE;
    // The plug-in may send messages to its own window from inside its callback, so calls nest;
    // only the outermost sets entered_. With an outer call at 0 ms and a nested one at 5 ms,
    // time_inside at 8 ms reports 8 ms.
    if (depth_++ == 0) entered_ = std::chrono::steady_clock::now();
    const BOOL redraw = foreign_call("func_WndProc", filter.func_WndProc, hwnd, message, wparam, lparam,
                                     static_cast<void *>(&video), &filter);
    --depth_;
    return redraw;
}

std::chrono::steady_clock::duration PanelHost::time_inside() const {
    return depth_ > 0 ? std::chrono::steady_clock::now() - entered_ : std::chrono::steady_clock::duration{};
}

LRESULT CALLBACK PanelHost::window_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    PanelHost *h = g_host;
    if (h) {
        if (h->before_message) h->before_message(message, wparam, lparam);
        if (h->call(hwnd, message, wparam, lparam)) {
            // The panel changed the current frame, the selection or a mark:
            // the host brings its view up to date and, if it tells its
            // filter windows, the panel hears of it once this handler has
            // returned.
            ++h->redraws;
            // Posted rather than sent, so the update arrives after the current callback has
            // returned.
            if (h->tell_panel) PostMessageA(hwnd, WM_HOST_UPDATE, 0, 0);
        }
        // Returning here skips DefWindowProcA, which would destroy the window; the plug-in has
        // already seen WM_CLOSE through call.
        if (message == WM_CLOSE && h->close_quits) {
            PostQuitMessage(0);
            return 0;
        }
    }
    return DefWindowProcA(hwnd, message, wparam, lparam);
}

}  // namespace qhost
