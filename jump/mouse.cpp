// jump: clicks, double-clicks, the wheel and Mouse-Scroll mode. A click on a
// cell makes its frame current; in selection-range mode double-clicks set the
// selection's ends; Mouse-Scroll mode turns the pointer's distance from where
// the mode started into a scrolling speed. The view itself moves only through
// the panel's own step messages.

#include <windows.h>
#include <commctrl.h>

#include "jump/layout.h"
#include "jump/navigate.h"
#include "jump/panel.h"
#include "jump/scroll_speed.h"

namespace jump {

namespace {

Panel &P = panel();

constexpr int kStartCursor = 105;        // after a double-click set the selection start
constexpr int kEndCursor = 112;          // after a double-click set the selection end
constexpr int kScrollRightCursor = 119;  // Mouse-Scroll, pointer right of the marker
constexpr int kScrollLeftCursor = 120;   // Mouse-Scroll, pointer left of the marker
constexpr int kScrollHubCursor = 121;    // Mouse-Scroll, pointer over the marker

// Pointer moves put off by a running repaint (through the panel's one
// deferral queue) come back from the timer with lparam 0; each then takes the
// pointer's position at that moment, which is where the user has it now.
int moves_deferred = 0;

void show_cursor(int id) { SetCursor(LoadCursorA(P.module_instance, MAKEINTRESOURCEA(id))); }

// Copies the row to the window and draws the green mark around cell i.
void mark_cell(int i) {
    const int cw = P.client_rect.right / P.pic_count;
    BitBlt(P.window_dc, 0, kRowTop, cw * P.pic_count + 2, P.client_rect.bottom - kRowTop, P.back_dc, 0, kRowTop,
           SRCCOPY);
    draw_current_mark(P.window_dc, P.first_frame + i * P.pic_interval);
}

// One repeating Mouse-Scroll loop: a step, then every waiting message (which
// may run this handler again, nested), until its flag is cleared.
void scroll_loop(HWND hwnd, int &flag, UINT step) {
    do {
        Sleep(DWORD(P.scroll_delay));
        SendMessageA(hwnd, step, 0, 0);
        while (PeekMessageA(&P.pump_msg, nullptr, 0, 0, PM_REMOVE)) {
            if (P.pump_msg.message == WM_QUIT) {
                // The host's loop must still see it; scrolling ends here.
                PostQuitMessage(int(P.pump_msg.wParam));
                clear_scroll_loops();
                break;
            }
            TranslateMessage(&P.pump_msg);
            DispatchMessageA(&P.pump_msg);
        }
    } while (flag);
}

// One side of the speed control. near/far are that side's loop flags.
void scroll_side(HWND hwnd, const ScrollSpeed &s, int &near_on, int &far_on, UINT step, UINT page) {
    P.scroll_delay = short(s.delay);
    if (!s.pages) {
        if (!near_on) {
            far_on = 0;
            near_on = 1;
            scroll_loop(hwnd, near_on, step);
        }
    }
    if (!far_on && s.pages) {
        near_on = 0;
        far_on = 1;
        P.scroll_paged = 1;
        scroll_loop(hwnd, far_on, page);
    }
}

void speed_control(HWND hwnd, LPARAM lparam, WPARAM wparam) {
    const int x = short(LOWORD(lparam));
    const ScrollSpeed s = scroll_speed(x, P.wheel_x, P.client_rect.right);
    if (s.side == 0) {
        show_cursor(kScrollHubCursor);
        clear_scroll_loops();
        return;
    }
    show_cursor(s.side < 0 ? kScrollLeftCursor : kScrollRightCursor);
    if (deferred(hwnd, WM_MOUSEMOVE, wparam)) {
        ++moves_deferred;
        return;
    }
    if (s.side < 0) {
        P.step_right_on = P.page_right_on = 0;
        scroll_side(hwnd, s, P.step_left_on, P.page_left_on, WM_JUMP_STEP_EARLIER, WM_JUMP_PAGE_EARLIER);
    } else {
        P.step_left_on = P.page_left_on = 0;
        scroll_side(hwnd, s, P.step_right_on, P.page_right_on, WM_JUMP_STEP_LATER, WM_JUMP_PAGE_LATER);
    }
}

BOOL left_down(int x, void *editp, FILTER *fp, HWND hwnd) {
    if (P.no_video) return FALSE;
    if (P.mouse_scroll_on) {
        end_mouse_scroll(fp, editp, hwnd, P.window_dc);
        return FALSE;
    }
    if (!P.grid_live) return FALSE;
    const int i = cell_under(x);
    if (i < 0) return FALSE;
    host(fp).set_current_frame(editp, P.first_frame + i * P.pic_interval);
    if (P.range_mode) SetCursor(P.range_cursor);
    return TRUE;
}

BOOL right_down(int x, int y, void *editp, FILTER *fp, HWND hwnd) {
    if (P.no_video) return FALSE;
    if (P.mouse_scroll_on) {
        end_mouse_scroll(fp, editp, hwnd, P.window_dc);
        return FALSE;
    }
    if (!P.grid_live) return FALSE;
    if (!P.range_mode) {
        show_popup_menu(hwnd, fp, x, y);
        return FALSE;
    }
    const int i = cell_under(x);
    if (i < 0) return FALSE;
    host(fp).set_current_frame(editp, P.first_frame + i * P.pic_interval);
    mark_cell(i);
    SetCursor(P.range_cursor);
    return TRUE;
}

BOOL middle_down(int x, int y, void *editp, FILTER *fp, HWND hwnd) {
    if (P.no_video) return FALSE;
    if (P.range_mode && P.grid_live) {
        show_popup_menu(hwnd, fp, x, y);
    } else if (P.mouse_scroll_on) {
        end_mouse_scroll(fp, editp, hwnd, P.window_dc);
    } else if (!whole_mode(P.set.interval_index, P.set.custom_interval_index)) {
        start_mouse_scroll(hwnd, x, y);
    }
    return FALSE;
}

// A double-click in selection-range mode: the cell's frame becomes current
// and one end of the selection; the other end follows when it would be
// passed. An idle panel has no video to select in and ignores it.
BOOL double_click(bool start, int x, void *editp, FILTER *fp) {
    if (!P.range_mode || !P.grid_live) return FALSE;
    const int i = cell_under(x);
    if (i < 0) return FALSE;
    HOST_FUNC_TABLE &h = host(fp);
    const int f = P.first_frame + i * P.pic_interval;
    h.set_current_frame(editp, f);
    mark_cell(i);
    P.pick_cursor = LoadCursorA(P.module_instance, MAKEINTRESOURCEA(start ? kStartCursor : kEndCursor));
    h.get_selection(editp, &P.sel_start, &P.sel_end);
    if (start) {
        if (f > P.sel_end) P.sel_end = f;
        h.set_selection(editp, f, P.sel_end);
    } else {
        if (f < P.sel_start) P.sel_start = f;
        h.set_selection(editp, P.sel_start, f);
    }
    SetCursor(P.pick_cursor);
    return TRUE;
}

void wheel(HWND hwnd, WPARAM wparam) {
    if (deferred(hwnd, WM_MOUSEWHEEL, wparam)) return;
    if (whole_mode(P.set.interval_index, P.set.custom_interval_index) || P.mouse_scroll_on || P.no_video) return;
    const short delta = short(HIWORD(wparam));
    if (delta > 0)
        SendMessageA(hwnd, WM_JUMP_STEP_EARLIER, 0, 0);
    else if (delta < 0)
        SendMessageA(hwnd, WM_JUMP_STEP_LATER, 0, 0);
}

}  // namespace

void start_mouse_scroll(HWND hwnd, int x, int y) {
    P.wheel_x = short(x);
    P.wheel_y = short(y);
    ImageList_Draw(P.wheel_images, 0, P.window_dc, P.wheel_x - kDeadZone, 0, ILD_NORMAL);
    P.mouse_scroll_on = 1;
    P.scroll_paged = 0;
    show_cursor(kScrollHubCursor);
    SetCapture(hwnd);
}

BOOL on_mouse(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, void *editp, FILTER *fp) {
    // Click handlers read x unsigned; Mouse-Scroll reads it signed.
    const int x = LOWORD(lparam), y = HIWORD(lparam);
    switch (message) {
    case WM_LBUTTONDOWN: return left_down(x, editp, fp, hwnd);
    case WM_RBUTTONDOWN: return right_down(x, y, editp, fp, hwnd);
    case WM_MBUTTONDOWN: return middle_down(x, y, editp, fp, hwnd);
    case WM_LBUTTONDBLCLK: return double_click(true, x, editp, fp);
    case WM_RBUTTONDBLCLK: return double_click(false, x, editp, fp);
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        if (P.range_mode) SetCursor(P.range_cursor);
        return FALSE;
    case WM_MBUTTONUP:
        if (P.mouse_scroll_on) show_cursor(kScrollHubCursor);
        return FALSE;
    case WM_MOUSEMOVE:
        if (lparam == 0 && moves_deferred > 0) {
            // A put-off move, back from the timer without its position.
            --moves_deferred;
            POINT p;
            GetCursorPos(&p);
            ScreenToClient(hwnd, &p);
            lparam = MAKELPARAM(WORD(p.x), WORD(p.y));
        }
        if (P.no_video) return FALSE;
        if (P.range_mode)
            SetCursor(P.range_cursor);
        else if (P.mouse_scroll_on)
            speed_control(hwnd, lparam, wparam);
        return FALSE;
    case WM_MOUSEWHEEL: wheel(hwnd, wparam); return FALSE;
    default: return FALSE;
    }
}

}  // namespace jump
