// jump: carries out the key table of keys.cpp. Nothing happens while no
// video is shown. Commands go to the panel itself as WM_COMMAND, the way the
// menu and the toolbar send them.

#include <windows.h>

#include "jump/keys.h"
#include "jump/layout.h"
#include "jump/moves.h"
#include "jump/navigate.h"
#include "jump/panel.h"

namespace jump {

namespace {

Panel &st = panel();

bool whole() { return whole_mode(st.set.interval_index, st.set.custom_interval_index); }

void end_scroll(HWND hwnd, void *editp, FILTER *fp) {
    if (st.mouse_scroll_on) end_mouse_scroll(fp, editp, hwnd, st.window_dc);
}

void command(HWND hwnd, int id) { SendMessageA(hwnd, WM_COMMAND, WPARAM(id), 0); }

int cell_w() { return st.pic_count > 0 ? st.client_rect.right / st.pic_count : 0; }

POINT pointer_in_client(HWND hwnd) {
    POINT p;
    GetCursorPos(&p);
    ScreenToClient(hwnd, &p);
    return p;
}

// Enter: the cell under the pointer becomes the current frame.
BOOL pick_cell(HWND hwnd, void *editp, FILTER *fp) {
    if (st.mouse_scroll_on) {
        end_mouse_scroll(fp, editp, hwnd, st.window_dc);
        return FALSE;
    }
    if (!st.grid_live) return FALSE;
    const int i = cell_under(pointer_in_client(hwnd).x);
    if (i < 0) return FALSE;
    host(fp).set_current_frame(editp, st.first_frame + i * st.pic_interval);
    if (st.range_mode) SetCursor(st.range_cursor);
    return TRUE;
}

// Right and Left: the pointer one cell on or back, staying within the row;
// in Mouse-Scroll mode a nudge of W / 64 that changes the scroll speed.
void move_pointer(HWND hwnd, bool right) {
    if (st.mouse_scroll_on) {
        const int dx = st.client_rect.right >> 6;
        mouse_event(MOUSEEVENTF_MOVE, DWORD(right ? dx : -dx), 0, 0, 0);
        return;
    }
    POINT p = pointer_in_client(hwnd);
    const int cw = cell_w();
    // From the last cell there is no cell further right, from the first none
    // further left.
    if (right ? p.x >= cw * (st.pic_count - 1) : p.x < cw) return;
    p.x += right ? cw : -cw;
    ClientToScreen(hwnd, &p);
    SetCursorPos(p.x, p.y);
}

BOOL key_down(HWND hwnd, WPARAM wparam, int code, void *editp, FILTER *fp) {
    const Key *k = find_key(code, true);
    if (!k) {
        end_scroll(hwnd, editp, fp);
        return FALSE;
    }
    const Panel &p = st;
    switch (k->action) {
    case KeyAction::pick_cell: return pick_cell(hwnd, editp, fp);
    case KeyAction::pointer_right:
    case KeyAction::pointer_left:
        if (deferred(hwnd, WM_KEYDOWN, wparam)) return FALSE;
        move_pointer(hwnd, k->action == KeyAction::pointer_right);
        return FALSE;
    case KeyAction::move_one_later:
    case KeyAction::move_one_earlier: {
        // Deferral first, then whole mode, then Mouse-Scroll mode.
        if (deferred(hwnd, WM_KEYDOWN, wparam) || whole()) return FALSE;
        if (p.mouse_scroll_on) return end_mouse_scroll(fp, editp, hwnd, st.window_dc), FALSE;
        const bool later = k->action == KeyAction::move_one_later;
        apply_move(hwnd, fp, editp,
                   (later ? move_one_forward : move_one_back)(p.first_frame, p.pic_count, p.pic_interval,
                                                              p.frame_count));
        return FALSE;
    }
    case KeyAction::page_later:
    case KeyAction::page_earlier: {
        // Mouse-Scroll mode first, then whole mode, then the deferral.
        if (p.mouse_scroll_on) return end_mouse_scroll(fp, editp, hwnd, st.window_dc), FALSE;
        if (whole() || deferred(hwnd, WM_KEYDOWN, wparam)) return FALSE;
        const bool later = k->action == KeyAction::page_later;
        apply_move(hwnd, fp, editp,
                   (later ? move_range_forward : move_range_back)(p.first_frame, p.pic_count, p.pic_interval,
                                                                  p.frame_count));
        return FALSE;
    }
    case KeyAction::mouse_scroll: {
        if (whole()) return FALSE;
        if (p.mouse_scroll_on) return end_mouse_scroll(fp, editp, hwnd, st.window_dc), FALSE;
        const POINT at = pointer_in_client(hwnd);
        start_mouse_scroll(hwnd, at.x, at.y);
        return FALSE;
    }
    case KeyAction::command:
        if (k->blocked_in_whole && whole()) return FALSE;
        if (k->ends_scroll) end_scroll(hwnd, editp, fp);
        command(hwnd, k->command);
        return FALSE;
    default: return FALSE;
    }
}

BOOL key_up(HWND hwnd, WPARAM wparam, int code, void *editp, FILTER *fp) {
    const Key *k = find_key(code, false);
    if (!k || (k->blocked_in_whole && whole())) return FALSE;
    switch (k->action) {
    case KeyAction::page_release:
        if (!deferred(hwnd, WM_KEYUP, wparam)) refresh_strip(hwnd, fp, st.window_dc, editp);
        return FALSE;
    case KeyAction::command: command(hwnd, k->command); return FALSE;
    case KeyAction::fit_selection: return fit_row_to_selection(hwnd, editp, fp);
    case KeyAction::width_command:
        if (!st.set.fixed_size_on) command(hwnd, k->command);
        return FALSE;
    default: return FALSE;
    }
}

}  // namespace

BOOL on_key(HWND hwnd, UINT message, WPARAM wparam, void *editp, FILTER *fp) {
    if (!shows_video()) return FALSE;
    const int code = key_code(wparam);
    return message == WM_KEYDOWN ? key_down(hwnd, wparam, code, editp, fp) : key_up(hwnd, wparam, code, editp, fp);
}

}  // namespace jump
