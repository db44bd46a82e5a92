// jump: the navigator panel. It processes no pixels; its whole behaviour is
// the window callback below, which the host calls for every message of the
// panel window and for its own notifications, on its user-interface thread.

#include <windows.h>
#include <commctrl.h>

#include "jump/layout.h"
#include "jump/navigate.h"
#include "jump/panel.h"
#include "jump/settings.h"

namespace jump {

// ---------------------------------------------------------------------------
// Table

static FILTER_DLL filter = {
    0x008AAC04,  // flag
    0, 0,        // x, y
    "Skimreel",
    0, nullptr, nullptr, nullptr, nullptr,  // no tracks
    0, nullptr, nullptr,                    // no check boxes
    nullptr,                                // func_proc: no pixels
    nullptr, nullptr, nullptr,              // func_init, func_exit, func_update
    func_WndProc,
    nullptr, nullptr,  // track, check
    nullptr, 0,        // ex_data_ptr, ex_data_size
    "Skimreel frame navigator version 1.00",
    {},
};

}  // namespace jump

QP_EXTERN_C QP_EXPORT FILTER_DLL *QP_CDECL GetFilterTable(void) { return &jump::filter; }

namespace jump {

Panel &panel() {
    static Panel record;
    return record;
}

namespace {

Panel &st = panel();

// ---------------------------------------------------------------------------
// Toolbar

struct Button {
    int image;    // index in bitmap QP_BMP_TOOLBAR, or -1 for a separator
    int command;  // WM_COMMAND id
    BYTE style;
};
constexpr Button kButtons[kToolbarEntries] = {
    {0, QP_CMD_RANGE_MODE, TBSTYLE_CHECK},
    {1, QP_CMD_SEL_START, TBSTYLE_BUTTON},
    {2, QP_CMD_SEL_END, TBSTYLE_BUTTON},
    {-1, 0, TBSTYLE_SEP},
    {3, QP_CMD_PREV_KEY_OR_MARK, TBSTYLE_BUTTON},
    {4, QP_CMD_NEXT_KEY_OR_MARK, TBSTYLE_BUTTON},
    {-1, 0, TBSTYLE_SEP},
    {5, QP_CMD_PREV_BOUNDARY, TBSTYLE_BUTTON},
    {6, QP_CMD_NEXT_BOUNDARY, TBSTYLE_BUTTON},
    {-1, 0, TBSTYLE_SEP},
    {7, QP_CMD_USE_CURRENT, TBSTYLE_BUTTON},
    {-1, 0, TBSTYLE_SEP},
    {8, QP_CMD_REDISPLAY, TBSTYLE_BUTTON},
    {-1, 0, TBSTYLE_SEP},
    {9, QP_CMD_POPUP_MENU, TBSTYLE_BUTTON},
};

// The buttons that stay usable in whole-video mode.
bool whole_mode_button(int command) {
    return command == QP_CMD_RANGE_MODE || command == QP_CMD_REDISPLAY || command == QP_CMD_POPUP_MENU;
}

void create_toolbar(HWND hwnd) {
    for (int i = 0; i < kToolbarEntries; ++i) {
        TBBUTTON &b = st.toolbar_buttons[i];
        b = TBBUTTON{};
        b.iBitmap = kButtons[i].image < 0 ? 0 : kButtons[i].image;
        b.idCommand = kButtons[i].command;
        b.fsState = TBSTATE_ENABLED;
        b.fsStyle = kButtons[i].style;
    }
    st.toolbar_hwnd = CreateToolbarEx(hwnd, WS_CHILD | WS_VISIBLE | WS_BORDER | TBSTYLE_TOOLTIPS, kToolbarId, 15,
                                      st.module_instance, QP_BMP_TOOLBAR, st.toolbar_buttons, kToolbarEntries, 16, 16,
                                      16, 16, sizeof(TBBUTTON));
}

struct Tip {
    int command;
    const char *text;
};
constexpr Tip kTips[] = {
    {QP_CMD_RANGE_MODE,
     "Define Selection Range:\nDouble Left Click Start,\nDouble Right Click End \nOR\nLeft Click Start,\n"
     "Shift Left Click End "},
    {QP_CMD_SEL_START, "Jump to Start Marker  "},
    {QP_CMD_SEL_END, "Jump to End Marker    "},
    {QP_CMD_REDISPLAY, "Redisp"},
    {QP_CMD_POPUP_MENU, "Command "},
    {QP_CMD_USE_CURRENT, "Use Current Frame "},
    {QP_CMD_PREV_KEY_OR_MARK, "Previous [mark] or [key] frame"},
    {QP_CMD_NEXT_KEY_OR_MARK, "Next [mark] or [key] Frame    "},
    {QP_CMD_PREV_BOUNDARY, "Jump to the very start of the Input File  "},
    {QP_CMD_NEXT_BOUNDARY, "Jump to the very end of the Input File    "},
};

void on_notify(LPARAM lparam) {
    auto *info = reinterpret_cast<NMTTDISPINFOA *>(lparam);
    if (info->hdr.code != TTN_NEEDTEXTA) return;
    for (const Tip &t : kTips)
        if (UINT_PTR(t.command) == info->hdr.idFrom) info->lpszText = const_cast<char *>(t.text);
}

// ---------------------------------------------------------------------------
// Settings file

// The private profile calls on the host's settings file.
class IniFile : public ProfileIO {
  public:
    int get_int(const char *key, int def) override {
        return int(GetPrivateProfileIntA(kSection, key, def, st.ini_path));
    }
    void get_string(const char *key, const char *def, char *buf, int size) override {
        GetPrivateProfileStringA(kSection, key, def, buf, DWORD(size), st.ini_path);
    }
    void put_string(const char *key, const char *text) override {
        WritePrivateProfileStringA(kSection, key, text, st.ini_path);
    }
};

void read_settings_file(void *editp, FILTER *fp) {
    st.pic_interval = 1;
    const DWORD len = GetCurrentDirectoryA(MAX_PATH, st.ini_path);
    const size_t name = sizeof "\\quillet.ini";
    if (len + name > sizeof st.ini_path) st.ini_path[0] = '\0';  // too long a directory: only the file name
    lstrcatA(st.ini_path, kIniName);
    IniFile file;
    read_settings(st.set, file);
    const RowStart row = derive_row(st.set, host(fp).get_frame_count(editp));
    st.pic_count = row.pic_count;
    st.pic_interval = row.pic_interval;
}

// ---------------------------------------------------------------------------
// Back buffer

void create_back_buffer() {
    st.back_bitmap = CreateCompatibleBitmap(st.window_dc, st.client_rect.right, st.client_rect.bottom);
    st.back_dc = CreateCompatibleDC(st.window_dc);
    SelectObject(st.back_dc, st.back_bitmap);
}

void delete_back_buffer() {
    DeleteDC(st.back_dc);
    DeleteObject(st.back_bitmap);
    st.back_dc = nullptr;
    st.back_bitmap = nullptr;
}

void set_thumb_bitmap_info() {
    ZeroMemory(&st.thumb_bitmap_info, sizeof st.thumb_bitmap_info);
    BITMAPINFOHEADER &h = st.thumb_bitmap_info.bmiHeader;
    h.biSize = sizeof(BITMAPINFOHEADER);
    h.biWidth = st.source_width;
    h.biHeight = st.source_height;  // positive: bottom-up rows
    h.biPlanes = 1;
    h.biBitCount = 24;
    h.biCompression = BI_RGB;
}

// ---------------------------------------------------------------------------
// Host lifecycle

void on_init(HWND hwnd, void *editp, FILTER *fp) {
    forget_deferred(hwnd);
    st.grid_live = st.range_mode = st.mouse_scroll_on = 0;
    clear_scroll_loops();
    st.no_video = 1;
    st.module_instance = fp->instance_handle;
    st.range_cursor = LoadCursorA(st.module_instance, MAKEINTRESOURCEA(QP_CUR_RANGE));
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_BAR_CLASSES};
    InitCommonControlsEx(&icc);
    create_toolbar(hwnd);
    GetClientRect(hwnd, &st.client_rect);
    st.window_dc = GetDC(hwnd);
    create_back_buffer();
    FillRect(st.back_dc, &st.client_rect, GetSysColorBrush(COLOR_BTNFACE));
    FillRect(st.window_dc, &st.client_rect, GetSysColorBrush(COLOR_BTNFACE));
    st.initialised = 1;
    read_settings_file(editp, fp);
    enable_buttons(false);
    InitializeCriticalSection(&st.paint_lock);
    st.wheel_images = ImageList_Create(28, 28, ILC_MASK, 1, 0);
    HBITMAP wheel = LoadBitmapA(st.module_instance, "WHEEL");
    ImageList_AddMasked(st.wheel_images, wheel, RGB(0, 0, 255));
    DeleteObject(wheel);
    st.first_frame = 0;
    st.frame_count = 0;
    update_scroll_bar(hwnd);
}

void on_exit(HWND hwnd) {
    if (st.dialog_open) SendMessageA(st.dialog_hwnd, WM_CLOSE, 0, 0);
    st.painting = 0;
    clear_scroll_loops();
    // Mouse-Scroll mode ends with the panel: the host's window gets the
    // pointer back, and nothing is left to restore.
    if (st.mouse_scroll_on) {
        ReleaseCapture();
        st.mouse_scroll_on = st.scroll_paged = 0;
    }
    // A message that a repaint put off must not come back once everything it
    // would draw with is gone.
    forget_deferred(hwnd);
    delete_back_buffer();
    DeleteCriticalSection(&st.paint_lock);
    ImageList_Destroy(st.wheel_images);
    st.wheel_images = nullptr;
    // The window's own context goes back too; the window itself is the host's.
    ReleaseDC(hwnd, st.window_dc);
    st.window_dc = nullptr;
    IniFile file;
    write_settings(st.set, file);
    // Whatever reaches the panel while the host's window goes away finds
    // nothing left to draw with, and leaves it so.
    st.initialised = 0;
    st.grid_live = 0;
}

void on_update(HWND hwnd, WPARAM wparam, void *editp, FILTER *fp) {
    HOST_FUNC_TABLE &h = host(fp);
    if (h.is_video_open(editp) != 1) return;
    const int c = h.get_frame_count(editp);
    if (c != st.frame_count) {
        if (deferred(hwnd, WM_HOST_UPDATE, wparam)) return;
        // Keeps the current frame left of the middle by the plain half of N.
        st.first_frame = h.get_current_frame(editp) - (st.pic_count / 2 - 1) * st.pic_interval;
        st.frame_count = c;
        update_scroll_bar(hwnd);
        repaint_strip(hwnd, fp, st.window_dc, editp);
        return;
    }
    if (!st.grid_live) return;
    int cur;
    set_panel_title(hwnd, fp, editp, &cur);
    cur = h.get_current_frame(editp);
    const int cw = st.client_rect.right / st.pic_count;
    BitBlt(st.window_dc, 0, kRowTop, cw * st.pic_count + 2, st.client_rect.bottom - kRowTop, st.back_dc, 0, kRowTop,
           SRCCOPY);
    if (st.first_frame <= cur && cur <= st.first_frame + (st.pic_count - 1) * st.pic_interval)
        draw_current_mark(st.window_dc, cur);
}

void on_video_open(HWND hwnd, WPARAM wparam, void *editp, FILTER *fp) {
    if (deferred(hwnd, WM_HOST_VIDEO_OPEN, wparam)) return;
    HOST_FUNC_TABLE &h = host(fp);
    enable_buttons(true);
    centre_on(h.get_current_frame(editp));
    h.query_frame_size(editp, &st.source_width, &st.source_height);
    st.frame_count = h.get_frame_count(editp);
    if (whole_mode(st.set.interval_index, st.set.custom_interval_index)) {
        st.first_frame = 0;
        st.pic_interval = (st.frame_count - 1) / (st.pic_count - 1);
    }
    if (st.pic_interval == 0) st.pic_interval = 1;
    update_scroll_bar(hwnd);

    GetClientRect(hwnd, &st.client_rect);
    delete_back_buffer();
    ReleaseDC(hwnd, st.window_dc);
    st.window_dc = GetDC(hwnd);
    GetClientRect(hwnd, &st.client_rect);
    set_thumb_bitmap_info();
    create_back_buffer();
    SetStretchBltMode(st.back_dc, COLORONCOLOR);

    clear_scroll_loops();
    st.no_video = 0;
    st.grid_live = 1;
    st.resized = 0;
    refit_panel_height(hwnd);  // a new size repaints through WM_SIZE
    if (!st.resized) {
        GetClientRect(hwnd, &st.client_rect);
        repaint_strip(hwnd, fp, st.window_dc, editp);
    }
}

void show_bare_title(HWND hwnd) {
    wsprintfA(st.title_text, "%s", kSection);
    SetWindowTextA(hwnd, st.title_text);
}

void on_video_close(HWND hwnd, WPARAM wparam) {
    if (deferred(hwnd, WM_HOST_VIDEO_CLOSE, wparam)) return;
    enable_buttons(false);
    st.first_frame = 0;
    st.frame_count = 1;
    update_scroll_bar(hwnd);
    show_bare_title(hwnd);
    FillRect(st.back_dc, &st.client_rect, GetSysColorBrush(COLOR_BTNFACE));
    fill_row_area(st.window_dc);
    st.grid_live = 0;
    st.no_video = 1;
}

void on_suspend(HWND hwnd) {
    st.no_video = 1;
    st.painting = 0;
    clear_scroll_loops();
    st.frame_count = 0;
    st.first_frame = 0;
    update_scroll_bar(hwnd);
    show_bare_title(hwnd);
    fill_row_area(st.window_dc);  // the back buffer keeps its pictures
    enable_buttons(false);
    st.grid_live = 0;
}

void on_resume(HWND hwnd, void *editp, FILTER *fp) {
    st.no_video = 0;
    st.grid_live = 1;
    enable_buttons(true);
    centre_on(host(fp).get_current_frame(editp));
    st.frame_count = host(fp).get_frame_count(editp);
    update_scroll_bar(hwnd);
    repaint_strip(hwnd, fp, st.window_dc, editp);
}

// ---------------------------------------------------------------------------
// Window messages

void on_size(HWND hwnd, WPARAM wparam, LPARAM lparam, void *editp, FILTER *fp) {
    // Before the set-up there is no back buffer to rebuild; the set-up reads
    // the size itself.
    if (!st.initialised) return;
    if (deferred(hwnd, WM_SIZE, wparam)) return;
    SendMessageA(st.toolbar_hwnd, WM_SIZE, wparam, lparam);
    delete_back_buffer();
    GetClientRect(hwnd, &st.client_rect);
    create_back_buffer();
    SetStretchBltMode(st.back_dc, COLORONCOLOR);
    if (st.grid_live) {
        repaint_strip(hwnd, fp, st.window_dc, editp);
        st.resized = 1;
    }
}

void on_paint(HWND hwnd, void *editp, FILTER *fp) {
    const int w = st.client_rect.right, h = st.client_rect.bottom;
    if (st.no_video) {
        fill_row_area(st.window_dc);
    } else if (st.initialised) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        BitBlt(dc, 0, kRowTop, w, h - kRowTop, st.back_dc, 0, kRowTop, SRCCOPY);
        const int cur = host(fp).get_current_frame(editp);
        if (st.grid_live && st.first_frame <= cur && cur <= st.first_frame + (st.pic_count - 1) * st.pic_interval)
            draw_current_mark(dc, cur);
        EndPaint(hwnd, &ps);
        // A repaint ends Mouse-Scroll mode in full: capture, loops and marker
        // go with it, so no loop keeps scrolling with nobody to stop it.
        if (st.mouse_scroll_on) end_mouse_scroll(fp, editp, hwnd, st.window_dc);
    } else {
        st.pic_interval = 1;
    }
}

// Messages that use what the set-up makes. A host may send them in any
// order: before WM_HOST_INIT, after WM_HOST_EXIT, or a second WM_HOST_INIT
// while set up; the panel then ignores them rather than touch (or create
// twice) its drawing resources and its lock.
bool out_of_order(UINT message) {
    if (message == WM_HOST_INIT) return st.initialised != 0;
    const bool host_message = message >= WM_HOST_UPDATE && message <= WM_HOST_RESUME;
    const bool view_message = message >= WM_JUMP_STEP_LATER && message <= WM_JUMP_FINISH_SCROLL;
    return (host_message || view_message) && !st.initialised;
}

}  // namespace

// ---------------------------------------------------------------------------
// Shared with the handlers of keys, commands, the scroll bar and the mouse

void enable_buttons(bool enable) {
    const bool whole = whole_mode(st.set.interval_index, st.set.custom_interval_index);
    for (const Button &b : kButtons) {
        if (b.image < 0) continue;
        const bool on = enable && (!whole || whole_mode_button(b.command));
        SendMessageA(st.toolbar_hwnd, TB_ENABLEBUTTON, WPARAM(b.command), MAKELONG(on, 0));
    }
}

void enable_jump_buttons(bool enable) {
    for (const Button &b : kButtons) {
        if (b.image < 0 || whole_mode_button(b.command)) continue;
        SendMessageA(st.toolbar_hwnd, TB_ENABLEBUTTON, WPARAM(b.command), MAKELONG(enable, 0));
    }
}

void centre_on(int frame) { st.first_frame = centred_first(frame, st.pic_count, st.pic_interval); }

bool shows_video() { return st.initialised && !st.no_video; }

BOOL QP_CDECL func_WndProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, void *editp, FILTER *fp) {
    if (out_of_order(message)) return FALSE;
    switch (message) {
    case WM_HOST_INIT: on_init(hwnd, editp, fp); return FALSE;
    case WM_HOST_EXIT: on_exit(hwnd); return FALSE;
    case WM_HOST_UPDATE: on_update(hwnd, wparam, editp, fp); return FALSE;
    case WM_HOST_VIDEO_OPEN: on_video_open(hwnd, wparam, editp, fp); return FALSE;
    case WM_HOST_VIDEO_CLOSE: on_video_close(hwnd, wparam); return FALSE;
    case WM_HOST_SUSPEND: on_suspend(hwnd); return FALSE;
    case WM_HOST_RESUME: on_resume(hwnd, editp, fp); return FALSE;
    case WM_JUMP_HOST_REDRAW: return TRUE;
    case WM_JUMP_STEP_LATER:
    case WM_JUMP_STEP_EARLIER:
    case WM_JUMP_PAGE_LATER:
    case WM_JUMP_PAGE_EARLIER: return on_step(hwnd, message, editp, fp);
    case WM_JUMP_FINISH_SCROLL:
        if (!deferred(hwnd, message, wparam)) refresh_strip(hwnd, fp, st.window_dc, editp);
        return FALSE;
    case WM_SIZE: on_size(hwnd, wparam, lparam, editp, fp); return FALSE;
    case WM_PAINT: on_paint(hwnd, editp, fp); return FALSE;
    case WM_TIMER: resend_deferred(hwnd); return FALSE;
    case WM_NCACTIVATE:
        if (st.initialised && st.mouse_scroll_on) end_mouse_scroll(fp, editp, hwnd, st.window_dc);
        return FALSE;
    case WM_NOTIFY: on_notify(lparam); return FALSE;
    case WM_KEYDOWN:
    case WM_KEYUP: return on_key(hwnd, message, wparam, editp, fp);
    case WM_COMMAND: return on_command(hwnd, wparam, editp, fp);
    case WM_HSCROLL: return on_hscroll(hwnd, wparam, editp, fp);
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MOUSEWHEEL: return on_mouse(hwnd, message, wparam, lparam, editp, fp);
    default: return FALSE;
    }
}

}  // namespace jump
