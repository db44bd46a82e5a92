// jump: moves of the row that leave the current frame alone: the four steps
// behind WM_JUMP_STEP_LATER .. WM_JUMP_PAGE_EARLIER, and the scroll bar. The
// arithmetic is in moves.cpp; this applies it and draws the cheap way.

#include <windows.h>

#include "jump/layout.h"
#include "jump/moves.h"
#include "jump/navigate.h"
#include "jump/panel.h"

namespace jump {

namespace {

Panel &st = panel();

bool whole() { return whole_mode(st.set.interval_index, st.set.custom_interval_index); }

Move step(UINT message) {
    const int f = st.first_frame, n = st.pic_count, iv = st.pic_interval, c = st.frame_count;
    switch (message) {
    case WM_JUMP_STEP_LATER: return step_later(f, n, iv, c);
    case WM_JUMP_STEP_EARLIER: return step_earlier(f, n, iv, c);
    case WM_JUMP_PAGE_LATER: return page_later(f, n, iv, c);
    case WM_JUMP_PAGE_EARLIER: return page_earlier(f, n, iv, c);
    default: return {f, Draw::none};
    }
}

}  // namespace

int cell_under(int x) {
    const int i = cell_at(x, st.client_rect.right, st.pic_count);
    return i >= 0 && st.first_frame + i * st.pic_interval < st.frame_count ? i : -1;
}

void apply_move(HWND hwnd, FILTER *fp, void *editp, const Move &m) {
    if (m.draw == Draw::none) return;
    const int before = st.first_frame;
    st.first_frame = m.first_frame;
    update_scroll_bar(hwnd);
    HDC dc = st.window_dc;
    switch (m.draw) {
    case Draw::none: break;
    case Draw::shift_left: shift_strip_left(hwnd, fp, dc, editp); break;
    case Draw::shift_right: shift_strip_right(hwnd, fp, dc, editp); break;
    case Draw::page_forward: quick_page_forward(hwnd, fp, dc, editp); break;
    case Draw::page_back: quick_page_back(hwnd, fp, dc, editp); break;
    case Draw::show_ends:
        // A clamped page that the scroll bar put back where the row was shows
        // the same ends again: nothing to fetch.
        if (st.first_frame != before) quick_show_ends(hwnd, fp, dc, editp);
        break;
    case Draw::repaint: repaint_strip(hwnd, fp, dc, editp); break;
    }
}

BOOL on_step(HWND hwnd, UINT message, void *editp, FILTER *fp) {
    // In whole-video mode the row spans the video and stays at frame 0.
    if (!shows_video() || whole()) return FALSE;
    apply_move(hwnd, fp, editp, step(message));
    return FALSE;
}

BOOL on_hscroll(HWND hwnd, WPARAM wparam, void *editp, FILTER *fp) {
    if (!shows_video()) return FALSE;
    const int code = LOWORD(wparam);
    if (st.mouse_scroll_on) {
        if (!deferred(hwnd, WM_HSCROLL, wparam)) refresh_strip(hwnd, fp, st.window_dc, editp);
        return FALSE;
    }
    switch (code) {
    case SB_LINELEFT:
    case SB_LINERIGHT:
    case SB_PAGELEFT:
    case SB_PAGERIGHT: {
        if (deferred(hwnd, WM_HSCROLL, wparam)) return FALSE;
        static constexpr UINT kSteps[] = {WM_JUMP_STEP_EARLIER, WM_JUMP_STEP_LATER, WM_JUMP_PAGE_EARLIER,
                                          WM_JUMP_PAGE_LATER};
        st.scrolled_far = code == SB_PAGELEFT || code == SB_PAGERIGHT;
        on_step(hwnd, kSteps[code], editp, fp);
        return FALSE;
    }
    case SB_THUMBTRACK: {
        if (deferred(hwnd, WM_HSCROLL, wparam)) return FALSE;
        st.scrolled_far = 1;
        SCROLLINFO si = {};
        si.cbSize = sizeof si;
        si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;
        GetScrollInfo(hwnd, SB_HORZ, &si);
        // While the pointer still moves, this position is already old: the
        // next one follows at once.
        MSG waiting;
        if (PeekMessageA(&waiting, hwnd, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_NOREMOVE)) return FALSE;
        st.first_frame = thumb_first(si.nTrackPos, st.first_frame, st.pic_interval);
        update_scroll_bar(hwnd);
        quick_show_ends(hwnd, fp, st.window_dc, editp);
        return FALSE;
    }
    case SB_ENDSCROLL:
        if (st.scrolled_far) PostMessageA(hwnd, WM_JUMP_FINISH_SCROLL, 0, 0);
        return FALSE;
    default: return FALSE;
    }
}

}  // namespace jump
