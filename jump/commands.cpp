// jump: the WM_COMMAND handlers. Jumps change the host's current frame and
// re-centre the row on it; the view settings change how the row is built.
// The menu, the toolbar and the key handlers all arrive here by command id.

#include <windows.h>

#include "jump/layout.h"
#include "jump/moves.h"
#include "jump/navigate.h"
#include "jump/panel.h"

namespace jump {

namespace {

Panel &st = panel();

// Where the toolbar's Command button opens the menu, in client coordinates.
constexpr int kMenuButtonX = 257, kMenuButtonY = 14;

bool whole() { return whole_mode(st.set.interval_index, st.set.custom_interval_index); }

// ---------------------------------------------------------------------------
// Jumps

BOOL search(HWND hwnd, const Search &s, void *editp, FILTER *fp) {
    HOST_FUNC_TABLE &h = host(fp);
    const int cur = h.get_current_frame(editp);
    FRAME_STATE here = {};
    if (s.what != Match::step) h.read_frame_state(editp, cur, &here);
    const int target = search_target(cur, st.frame_count, s.forward, [&](int f) {
        if (s.what == Match::step) return h.is_step_frame(editp, f) != 0;
        h.read_frame_state(editp, f, &st.frame_status);
        return state_matches(s.what, st.frame_status, here);
    });
    jump_to(hwnd, fp, editp, target);
    return FALSE;
}

BOOL selection_jump(HWND hwnd, bool to_end, void *editp, FILTER *fp) {
    host(fp).get_selection(editp, &st.sel_start, &st.sel_end);
    jump_to(hwnd, fp, editp, to_end ? st.sel_end : st.sel_start);
    return FALSE;
}

// M in: the selection starts at the current frame, and ends there too when
// it ended before it.
BOOL mark_in(void *editp, FILTER *fp) {
    HOST_FUNC_TABLE &h = host(fp);
    const int cur = h.get_current_frame(editp);
    h.get_selection(editp, &st.sel_start, &st.sel_end);
    if (st.sel_end < cur) st.sel_end = cur;
    h.set_selection(editp, cur, st.sel_end);
    return TRUE;
}

// MOut: the selection ends at the current frame, and starts there too when
// it started after it.
BOOL mark_out(void *editp, FILTER *fp) {
    HOST_FUNC_TABLE &h = host(fp);
    h.get_selection(editp, &st.sel_start, &st.sel_end);
    const int cur = h.get_current_frame(editp);
    if (st.sel_start > cur) st.sel_start = cur;
    h.set_selection(editp, st.sel_start, cur);
    return TRUE;
}

// Mk.: toggles the mark of the current frame.
BOOL toggle_mark(void *editp, FILTER *fp) {
    HOST_FUNC_TABLE &h = host(fp);
    const int cur = h.get_current_frame(editp);
    h.read_frame_state(editp, cur, &st.frame_status);
    if (st.frame_status.mark_bits & FRAME_STATE_MARK)
        st.frame_status.mark_bits -= FRAME_STATE_MARK;
    else
        st.frame_status.mark_bits += FRAME_STATE_MARK;
    h.write_frame_state(editp, cur, &st.frame_status);
    return TRUE;
}

BOOL use_current_frame(HWND hwnd, void *editp, FILTER *fp) {
    centre_on(host(fp).get_current_frame(editp));
    update_scroll_bar(hwnd);
    if (st.painting) st.painting = 0;  // a running repaint stops when control returns to it
    repaint_strip(hwnd, fp, st.window_dc, editp);
    return FALSE;
}

BOOL redisplay(HWND hwnd, void *editp, FILTER *fp) {
    ReleaseDC(hwnd, st.window_dc);
    st.window_dc = GetDC(hwnd);
    repaint_strip(hwnd, fp, st.window_dc, editp);
    return FALSE;
}

// ---------------------------------------------------------------------------
// View settings

// The row after a new interval: centred on the current frame, the jump
// buttons usable again, repainted.
void show_interval(HWND hwnd, void *editp, FILTER *fp) {
    if (st.no_video) return;  // the next video opens with it
    HOST_FUNC_TABLE &h = host(fp);
    centre_on(h.get_current_frame(editp));
    st.frame_count = h.get_frame_count(editp);
    update_scroll_bar(hwnd);
    enable_jump_buttons(true);
    repaint_strip(hwnd, fp, st.window_dc, editp);
}

BOOL standard_interval(HWND hwnd, WPARAM wparam, int index, void *editp, FILTER *fp) {
    st.set.interval_index = short(index);
    st.pic_interval = kStandardIntervals[index];
    if (deferred(hwnd, WM_COMMAND, wparam)) return FALSE;
    st.set.custom_interval_index = short(index == 0 ? 0 : -1);
    show_interval(hwnd, editp, fp);
    return FALSE;
}

BOOL custom_interval(HWND hwnd, WPARAM wparam, int index, void *editp, FILTER *fp) {
    st.set.custom_interval_index = short(index);
    st.pic_interval = index == 0 ? 1 : st.set.custom_intervals[index - 1];
    if (deferred(hwnd, WM_COMMAND, wparam)) return FALSE;
    st.set.interval_index = short(index == 0 ? 0 : -1);
    show_interval(hwnd, editp, fp);
    return FALSE;
}

BOOL whole_video(HWND hwnd, WPARAM wparam, void *editp, FILTER *fp) {
    if (deferred(hwnd, WM_COMMAND, wparam)) return FALSE;
    st.set.interval_index = 15;
    st.set.custom_interval_index = 9;
    if (st.no_video) return FALSE;  // the next video opens in whole mode
    st.first_frame = 0;
    st.frame_count = host(fp).get_frame_count(editp);
    st.pic_interval = whole_interval(st.frame_count, st.pic_count);
    update_scroll_bar(hwnd);
    enable_jump_buttons(false);
    repaint_strip(hwnd, fp, st.window_dc, editp);
    return FALSE;
}

BOOL fit_to_selection(HWND hwnd, void *editp, FILTER *fp) {
    if (st.no_video) return FALSE;
    HOST_FUNC_TABLE &h = host(fp);
    int s = 0, e = 0;
    h.get_selection(editp, &s, &e);
    const Fit fit = fit_selection(s, e, st.pic_count);
    st.pic_interval = fit.interval;
    st.first_frame = fit.first_frame;
    st.frame_count = h.get_frame_count(editp);
    st.set.interval_index = st.set.custom_interval_index = -2;
    update_scroll_bar(hwnd);
    enable_jump_buttons(true);
    repaint_strip(hwnd, fp, st.window_dc, editp);
    return FALSE;
}

BOOL cell_count(HWND hwnd, int index, void *editp, FILTER *fp) {
    st.set.pic_preset_index = short(index);
    st.pic_count = preset_count(st.set.pic_presets, index);
    if (st.no_video) return FALSE;  // sized when the next video opens
    if (whole()) {
        st.pic_interval = whole_interval(st.frame_count, st.pic_count);
        st.first_frame = 0;
    } else {
        centre_on(host(fp).get_current_frame(editp));
    }
    update_scroll_bar(hwnd);
    // A new size repaints through WM_SIZE; a panel that keeps its size (a
    // locked row as wide as the screen, say) still has the old cells drawn.
    st.resized = 0;
    apply_width_preset(hwnd);
    if (!st.resized) repaint_strip(hwnd, fp, st.window_dc, editp);
    return FALSE;
}

BOOL toggle_zero_based(HWND hwnd, void *editp, FILTER *fp) {
    st.set.zero_based = st.set.zero_based ? 0 : 1;
    int cur;
    set_panel_title(hwnd, fp, editp, &cur);
    return FALSE;
}

}  // namespace

void jump_to(HWND hwnd, FILTER *fp, void *editp, int frame) {
    host(fp).set_current_frame(editp, frame);
    SendMessageA(hwnd, WM_JUMP_HOST_REDRAW, 0, 0);
    centre_on(frame);
    update_scroll_bar(hwnd);
    repaint_strip(hwnd, fp, st.window_dc, editp);
}

BOOL on_command(HWND hwnd, WPARAM wparam, void *editp, FILTER *fp) {
    const int id = LOWORD(wparam);
    // Before the set-up and after the shut-down there is nothing to work on.
    if (!st.initialised) return FALSE;

    // Commands that need the video shown; while idle the toolbar is disabled
    // and the keys are ignored, and a command that comes anyway does nothing.
    const bool navigation = find_search(id) || (id >= QP_CMD_RANGE_MODE && id <= QP_CMD_TOGGLE_MARK);
    if (navigation && st.no_video) return FALSE;

    if (const Search *s = find_search(id)) {
        if (deferred(hwnd, WM_COMMAND, wparam)) return FALSE;
        return search(hwnd, *s, editp, fp);
    }
    if (id >= QP_CMD_INTERVAL_FIRST && id <= QP_CMD_INTERVAL_LAST)
        return standard_interval(hwnd, wparam, id - QP_CMD_INTERVAL_FIRST, editp, fp);
    if (id >= QP_CMD_CUSTOM_INTERVAL_FIRST && id <= QP_CMD_CUSTOM_INTERVAL_LAST)
        return custom_interval(hwnd, wparam, id - QP_CMD_CUSTOM_INTERVAL_FIRST, editp, fp);
    if (id >= QP_CMD_PIC_COUNT_FIRST && id <= QP_CMD_PIC_COUNT_LAST)
        return cell_count(hwnd, id - QP_CMD_PIC_COUNT_FIRST, editp, fp);
    if (id >= QP_CMD_WIDTH_FIRST && id <= QP_CMD_WIDTH_LAST) {
        st.set.width_index = short(id - QP_CMD_WIDTH_FIRST);
        apply_width_preset(hwnd);
        return FALSE;
    }
    switch (id) {
    case QP_CMD_WHOLE_VIDEO:
    case QP_CMD_CUSTOM_WHOLE_VIDEO: return whole_video(hwnd, wparam, editp, fp);
    case QP_CMD_ZERO_BASED: return toggle_zero_based(hwnd, editp, fp);
    case QP_CMD_RANGE_MODE: st.range_mode = st.range_mode ? 0 : 1; return FALSE;
    case QP_CMD_SEL_START:
    case QP_CMD_SEL_END:
        if (deferred(hwnd, WM_COMMAND, wparam)) return FALSE;
        return selection_jump(hwnd, id == QP_CMD_SEL_END, editp, fp);
    case QP_CMD_REDISPLAY:
        if (deferred(hwnd, WM_COMMAND, wparam)) return FALSE;
        return redisplay(hwnd, editp, fp);
    case QP_CMD_POPUP_MENU: show_popup_menu(hwnd, fp, kMenuButtonX, kMenuButtonY); return FALSE;
    case QP_CMD_USE_CURRENT: return use_current_frame(hwnd, editp, fp);
    case QP_CMD_MARK_IN: return mark_in(editp, fp);
    case QP_CMD_MARK_OUT: return mark_out(editp, fp);
    case QP_CMD_TOGGLE_MARK: return toggle_mark(editp, fp);
    case QP_CMD_ASPECT_4_3:
    case QP_CMD_ASPECT_SOURCE:
        st.set.aspect_mode = short(id - QP_CMD_ASPECT_4_3);
        refit_panel_height(hwnd);
        return FALSE;
    case QP_CMD_CUSTOM_LIST: st.set.custom_intervals_on = st.set.custom_intervals_on ? 0 : 1; return FALSE;
    case QP_CMD_INTERVAL_DIALOG:
    case QP_CMD_PIC_COUNT_DIALOG:
    case QP_CMD_HELP_DIALOG:
    case QP_CMD_SIZE_DIALOG: run_dialog(hwnd, fp, id); return FALSE;
    case QP_CMD_UNLOCKED:
    case QP_CMD_LOCKED: st.set.fixed_size_on = short(id - QP_CMD_UNLOCKED); return FALSE;
    default: return FALSE;
    }
}

// The numeric pad's decimal point has no command id of its own.
BOOL fit_row_to_selection(HWND hwnd, void *editp, FILTER *fp) { return fit_to_selection(hwnd, editp, fp); }

}  // namespace jump
