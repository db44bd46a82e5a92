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

Panel &P = panel();

bool whole() { return whole_mode(P.set.interval_index, P.set.custom_interval_index); }

// ---------------------------------------------------------------------------
// Jumps

BOOL search(HWND hwnd, const Search &s, void *editp, FILTER *fp) {
    HOST_FUNC_TABLE &h = host(fp);
    const int cur = h.get_current_frame(editp);
    FRAME_STATE here = {};
    if (s.what != Match::step) h.read_frame_state(editp, cur, &here);
    const int target = search_target(cur, P.frame_count, s.forward, [&](int f) {
        if (s.what == Match::step) return h.is_step_frame(editp, f) != 0;
        h.read_frame_state(editp, f, &P.frame_status);
        return state_matches(s.what, P.frame_status, here);
    });
    jump_to(hwnd, fp, editp, target);
    return FALSE;
}

BOOL selection_jump(HWND hwnd, bool to_end, void *editp, FILTER *fp) {
    host(fp).get_selection(editp, &P.sel_start, &P.sel_end);
    jump_to(hwnd, fp, editp, to_end ? P.sel_end : P.sel_start);
    return FALSE;
}

// M in: the selection starts at the current frame, and ends there too when
// it ended before it.
BOOL mark_in(void *editp, FILTER *fp) {
    HOST_FUNC_TABLE &h = host(fp);
    const int cur = h.get_current_frame(editp);
    h.get_selection(editp, &P.sel_start, &P.sel_end);
    if (P.sel_end < cur) P.sel_end = cur;
    h.set_selection(editp, cur, P.sel_end);
    return TRUE;
}

// MOut: the selection ends at the current frame, and starts there too when
// it started after it.
BOOL mark_out(void *editp, FILTER *fp) {
    HOST_FUNC_TABLE &h = host(fp);
    h.get_selection(editp, &P.sel_start, &P.sel_end);
    const int cur = h.get_current_frame(editp);
    if (P.sel_start > cur) P.sel_start = cur;
    h.set_selection(editp, P.sel_start, cur);
    return TRUE;
}

// Mk.: toggles the mark of the current frame.
BOOL toggle_mark(void *editp, FILTER *fp) {
    HOST_FUNC_TABLE &h = host(fp);
    const int cur = h.get_current_frame(editp);
    h.read_frame_state(editp, cur, &P.frame_status);
    if (P.frame_status.mark_bits & FRAME_STATE_MARK)
        P.frame_status.mark_bits -= FRAME_STATE_MARK;
    else
        P.frame_status.mark_bits += FRAME_STATE_MARK;
    h.write_frame_state(editp, cur, &P.frame_status);
    return TRUE;
}

BOOL use_current_frame(HWND hwnd, void *editp, FILTER *fp) {
    centre_on(host(fp).get_current_frame(editp));
    update_scroll_bar(hwnd);
    if (P.painting) P.painting = 0;  // a running repaint stops when control returns to it
    repaint_strip(hwnd, fp, P.window_dc, editp);
    return FALSE;
}

BOOL redisplay(HWND hwnd, void *editp, FILTER *fp) {
    ReleaseDC(hwnd, P.window_dc);
    P.window_dc = GetDC(hwnd);
    repaint_strip(hwnd, fp, P.window_dc, editp);
    return FALSE;
}

// ---------------------------------------------------------------------------
// View settings

// The row after a new interval: centred on the current frame, the jump
// buttons usable again, repainted.
void show_interval(HWND hwnd, void *editp, FILTER *fp) {
    if (P.no_video) return;  // the next video opens with it
    HOST_FUNC_TABLE &h = host(fp);
    centre_on(h.get_current_frame(editp));
    P.frame_count = h.get_frame_count(editp);
    update_scroll_bar(hwnd);
    enable_jump_buttons(true);
    repaint_strip(hwnd, fp, P.window_dc, editp);
}

BOOL standard_interval(HWND hwnd, WPARAM wparam, int index, void *editp, FILTER *fp) {
    P.set.interval_index = short(index);
    P.pic_interval = kStandardIntervals[index];
    if (deferred(hwnd, WM_COMMAND, wparam)) return FALSE;
    P.set.custom_interval_index = short(index == 0 ? 0 : -1);
    show_interval(hwnd, editp, fp);
    return FALSE;
}

BOOL custom_interval(HWND hwnd, WPARAM wparam, int index, void *editp, FILTER *fp) {
    P.set.custom_interval_index = short(index);
    P.pic_interval = index == 0 ? 1 : P.set.custom_intervals[index - 1];
    if (deferred(hwnd, WM_COMMAND, wparam)) return FALSE;
    P.set.interval_index = short(index == 0 ? 0 : -1);
    show_interval(hwnd, editp, fp);
    return FALSE;
}

BOOL whole_video(HWND hwnd, WPARAM wparam, void *editp, FILTER *fp) {
    if (deferred(hwnd, WM_COMMAND, wparam)) return FALSE;
    P.set.interval_index = 15;
    P.set.custom_interval_index = 9;
    if (P.no_video) return FALSE;  // the next video opens in whole mode
    P.first_frame = 0;
    P.frame_count = host(fp).get_frame_count(editp);
    P.pic_interval = whole_interval(P.frame_count, P.pic_count);
    update_scroll_bar(hwnd);
    enable_jump_buttons(false);
    repaint_strip(hwnd, fp, P.window_dc, editp);
    return FALSE;
}

BOOL fit_to_selection(HWND hwnd, void *editp, FILTER *fp) {
    if (P.no_video) return FALSE;
    HOST_FUNC_TABLE &h = host(fp);
    int s = 0, e = 0;
    h.get_selection(editp, &s, &e);
    const Fit fit = fit_selection(s, e, P.pic_count);
    P.pic_interval = fit.interval;
    P.first_frame = fit.first_frame;
    P.frame_count = h.get_frame_count(editp);
    P.set.interval_index = P.set.custom_interval_index = -2;
    update_scroll_bar(hwnd);
    enable_jump_buttons(true);
    repaint_strip(hwnd, fp, P.window_dc, editp);
    return FALSE;
}

BOOL cell_count(HWND hwnd, int index, void *editp, FILTER *fp) {
    P.set.pic_preset_index = short(index);
    P.pic_count = preset_count(P.set.pic_presets, index);
    if (P.no_video) return FALSE;  // sized when the next video opens
    if (whole()) {
        P.pic_interval = whole_interval(P.frame_count, P.pic_count);
        P.first_frame = 0;
    } else {
        centre_on(host(fp).get_current_frame(editp));
    }
    update_scroll_bar(hwnd);
    // A new size repaints through WM_SIZE; a panel that keeps its size (a
    // locked row as wide as the screen, say) still has the old cells drawn.
    P.resized = 0;
    apply_width_preset(hwnd);
    if (!P.resized) repaint_strip(hwnd, fp, P.window_dc, editp);
    return FALSE;
}

BOOL toggle_zero_based(HWND hwnd, void *editp, FILTER *fp) {
    P.set.zero_based = P.set.zero_based ? 0 : 1;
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
    repaint_strip(hwnd, fp, P.window_dc, editp);
}

BOOL on_command(HWND hwnd, WPARAM wparam, void *editp, FILTER *fp) {
    const int id = LOWORD(wparam);
    // Before the set-up and after the shut-down there is nothing to work on.
    if (!P.initialised) return FALSE;

    // Commands that need the video shown; while idle the toolbar is disabled
    // and the keys are ignored, and a command that comes anyway does nothing.
    const bool navigation = find_search(id) || (id >= 40038 && id <= 40048);
    if (navigation && P.no_video) return FALSE;

    if (const Search *s = find_search(id)) {
        if (deferred(hwnd, WM_COMMAND, wparam)) return FALSE;
        return search(hwnd, *s, editp, fp);
    }
    if (id >= 40021 && id <= 40035) return standard_interval(hwnd, wparam, id - 40021, editp, fp);
    if (id >= 130 && id <= 138) return custom_interval(hwnd, wparam, id - 130, editp, fp);
    if (id >= 40010 && id <= 40019) return cell_count(hwnd, id - 40010, editp, fp);
    if (id >= 40001 && id <= 40006) {
        P.set.width_index = short(id - 40001);
        apply_width_preset(hwnd);
        return FALSE;
    }
    switch (id) {
    case 40036:
    case 139: return whole_video(hwnd, wparam, editp, fp);
    case 40037: return toggle_zero_based(hwnd, editp, fp);
    case 40038: P.range_mode = P.range_mode ? 0 : 1; return FALSE;
    case 40039:
    case 40040:
        if (deferred(hwnd, WM_COMMAND, wparam)) return FALSE;
        return selection_jump(hwnd, id == 40040, editp, fp);
    case 40041:
        if (deferred(hwnd, WM_COMMAND, wparam)) return FALSE;
        return redisplay(hwnd, editp, fp);
    case 40042: show_popup_menu(hwnd, fp, 257, 14); return FALSE;
    case 40043: return use_current_frame(hwnd, editp, fp);
    case 40044: return mark_in(editp, fp);
    case 40045: return mark_out(editp, fp);
    case 40048: return toggle_mark(editp, fp);
    case 40062:
    case 40063:
        P.set.aspect_mode = short(id - 40062);
        refit_panel_height(hwnd);
        return FALSE;
    case 40064: P.set.custom_intervals_on = P.set.custom_intervals_on ? 0 : 1; return FALSE;
    case 40065:
    case 40066:
    case 40071:
    case 40074: run_dialog(hwnd, fp, id); return FALSE;
    case 40072:
    case 40073: P.set.fixed_size_on = short(id - 40072); return FALSE;
    default: return FALSE;
    }
}

// The numeric pad's decimal point has no command id of its own.
BOOL fit_row_to_selection(HWND hwnd, void *editp, FILTER *fp) { return fit_to_selection(hwnd, editp, fp); }

}  // namespace jump
