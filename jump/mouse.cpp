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

Panel &st = panel();

void show_cursor(int id) { SetCursor(LoadCursorA(st.module_instance, MAKEINTRESOURCEA(id))); }

// Copies the row to the window and draws the green mark around cell i.
void mark_cell(int i) {
    const int cw = st.client_rect.right / st.pic_count;
    BitBlt(st.window_dc, 0, kRowTop, cw * st.pic_count + 2, st.client_rect.bottom - kRowTop, st.back_dc, 0, kRowTop,
           SRCCOPY);
    draw_current_mark(st.window_dc, st.first_frame + i * st.pic_interval);
}

// One repeating Mouse-Scroll loop: a step, then every waiting message (which
// may run this handler again, nested), until its flag is cleared.
void scroll_loop(HWND hwnd, int &flag, UINT step) {
    do {
        Sleep(DWORD(st.scroll_delay));
        SendMessageA(hwnd, step, 0, 0);
        while (PeekMessageA(&st.pump_msg, nullptr, 0, 0, PM_REMOVE)) {
            if (st.pump_msg.message == WM_QUIT) {
                // The host's loop must still see it; scrolling ends here.
                PostQuitMessage(int(st.pump_msg.wParam));
                clear_scroll_loops();
                break;
            }
            TranslateMessage(&st.pump_msg);
            DispatchMessageA(&st.pump_msg);
        }
    } while (flag);
}

// One side of the speed control. near/far are that side's loop flags.
void scroll_side(HWND hwnd, const ScrollSpeed &s, int &near_on, int &far_on, UINT step, UINT page) {
    st.scroll_delay = short(s.delay);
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
        st.scroll_paged = 1;
        scroll_loop(hwnd, far_on, page);
    }
}

void speed_control(HWND hwnd, LPARAM lparam, WPARAM wparam) {
    const int x = short(LOWORD(lparam));
    const ScrollSpeed s = scroll_speed(x, st.wheel_x, st.client_rect.right);
    if (s.side == 0) {
        show_cursor(QP_CUR_SCROLL_HUB);
        clear_scroll_loops();
        return;
    }
    show_cursor(s.side < 0 ? QP_CUR_SCROLL_LEFT : QP_CUR_SCROLL_RIGHT);
    if (deferred(hwnd, WM_MOUSEMOVE, wparam)) return;
    if (s.side < 0) {
        st.step_right_on = st.page_right_on = 0;
        scroll_side(hwnd, s, st.step_left_on, st.page_left_on, WM_JUMP_STEP_EARLIER, WM_JUMP_PAGE_EARLIER);
    } else {
        st.step_left_on = st.page_left_on = 0;
        scroll_side(hwnd, s, st.step_right_on, st.page_right_on, WM_JUMP_STEP_LATER, WM_JUMP_PAGE_LATER);
    }
}

BOOL left_down(int x, void *editp, FILTER *fp, HWND hwnd) {
    if (st.no_video) return FALSE;
    if (st.mouse_scroll_on) {
        end_mouse_scroll(fp, editp, hwnd, st.window_dc);
        return FALSE;
    }
    if (!st.grid_live) return FALSE;
    const int i = cell_under(x);
    if (i < 0) return FALSE;
    host(fp).set_current_frame(editp, st.first_frame + i * st.pic_interval);
    if (st.range_mode) SetCursor(st.range_cursor);
    return TRUE;
}

BOOL right_down(int x, int y, void *editp, FILTER *fp, HWND hwnd) {
    if (st.no_video) return FALSE;
    if (st.mouse_scroll_on) {
        end_mouse_scroll(fp, editp, hwnd, st.window_dc);
        return FALSE;
    }
    if (!st.grid_live) return FALSE;
    if (!st.range_mode) {
        show_popup_menu(hwnd, fp, x, y);
        return FALSE;
    }
    const int i = cell_under(x);
    if (i < 0) return FALSE;
    host(fp).set_current_frame(editp, st.first_frame + i * st.pic_interval);
    mark_cell(i);
    SetCursor(st.range_cursor);
    return TRUE;
}

BOOL middle_down(int x, int y, void *editp, FILTER *fp, HWND hwnd) {
    if (st.no_video) return FALSE;
    if (st.range_mode && st.grid_live) {
        show_popup_menu(hwnd, fp, x, y);
    } else if (st.mouse_scroll_on) {
        end_mouse_scroll(fp, editp, hwnd, st.window_dc);
    } else if (!whole_mode(st.set.interval_index, st.set.custom_interval_index)) {
        start_mouse_scroll(hwnd, x, y);
    }
    return FALSE;
}

// A double-click in selection-range mode: the cell's frame becomes current
// and one end of the selection; the other end follows when it would be
// passed. An idle panel has no video to select in and ignores it.
BOOL double_click(bool start, int x, void *editp, FILTER *fp) {
    if (!st.range_mode || !st.grid_live) return FALSE;
    const int i = cell_under(x);
    if (i < 0) return FALSE;
    HOST_FUNC_TABLE &h = host(fp);
    const int f = st.first_frame + i * st.pic_interval;
    h.set_current_frame(editp, f);
    mark_cell(i);
    st.pick_cursor = LoadCursorA(st.module_instance, MAKEINTRESOURCEA(start ? QP_CUR_START : QP_CUR_END));
    h.get_selection(editp, &st.sel_start, &st.sel_end);
    if (start) {
        if (f > st.sel_end) st.sel_end = f;
        h.set_selection(editp, f, st.sel_end);
    } else {
        if (f < st.sel_start) st.sel_start = f;
        h.set_selection(editp, st.sel_start, f);
    }
    SetCursor(st.pick_cursor);
    return TRUE;
}

void wheel(HWND hwnd, WPARAM wparam) {
    if (deferred(hwnd, WM_MOUSEWHEEL, wparam)) return;
    if (whole_mode(st.set.interval_index, st.set.custom_interval_index) || st.mouse_scroll_on || st.no_video) return;
    const short delta = short(HIWORD(wparam));
    if (delta > 0)
        SendMessageA(hwnd, WM_JUMP_STEP_EARLIER, 0, 0);
    else if (delta < 0)
        SendMessageA(hwnd, WM_JUMP_STEP_LATER, 0, 0);
}

}  // namespace

void start_mouse_scroll(HWND hwnd, int x, int y) {
    st.wheel_x = short(x);
    st.wheel_y = short(y);
    ImageList_Draw(st.wheel_images, 0, st.window_dc, st.wheel_x - kDeadZone, 0, ILD_NORMAL);
    st.mouse_scroll_on = 1;
    st.scroll_paged = 0;
    show_cursor(QP_CUR_SCROLL_HUB);
    SetCapture(hwnd);
}

BOOL on_mouse(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, void *editp, FILTER *fp) {
    // Before the set-up and after the shut-down there is no marker to draw, no
    // row to scroll and no paint lock to take.
    if (!st.initialised) return FALSE;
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
        if (st.range_mode) SetCursor(st.range_cursor);
        return FALSE;
    case WM_MBUTTONUP:
        if (st.mouse_scroll_on) show_cursor(QP_CUR_SCROLL_HUB);
        return FALSE;
    case WM_MOUSEMOVE:
        if (resending_move()) {
            // A move that a repaint put off, back from the timer without its
            // position: it takes the pointer's, which is where the user has it now.
            POINT p;
            GetCursorPos(&p);
            ScreenToClient(hwnd, &p);
            lparam = MAKELPARAM(WORD(p.x), WORD(p.y));
        }
        if (st.no_video) return FALSE;
        if (st.range_mode)
            SetCursor(st.range_cursor);
        else if (st.mouse_scroll_on)
            speed_control(hwnd, lparam, wparam);
        return FALSE;
    case WM_MOUSEWHEEL: wheel(hwnd, wparam); return FALSE;
    default: return FALSE;
    }
}

}  // namespace jump
