// Scroll bars of windows (WS_HSCROLL, WS_VSCROLL).
#include "winapi/internal.h"

#include <algorithm>

namespace winapi {

namespace {

bool bar_scrollable(const ScrollBar &b) {
    // With no page, any range wider than one value scrolls. Otherwise the count of positions must
    // exceed the page. For example, 0..99 with page 100 gives 100 > 100, which is false, so the
    // bar does not scroll; page 50 does scroll. The long long keeps max - min + 1 from
    // overflowing.
    if (b.page == 0) return b.max > b.min;
    return (long long)b.max - b.min + 1 > (long long)b.page;
}
}  // namespace

ScrollBar *bar_of(HWND hwnd, int bar, Window **win) {
    Window *w = window(hwnd);
    // Only SB_HORZ and SB_VERT have a bar here. Any other value returns null and leaves *win
    // untouched.
    if (!w || (bar != SB_HORZ && bar != SB_VERT)) return nullptr;
    if (win) *win = w;
    return &w->bars[bar];
}

}  // namespace winapi

using namespace winapi;

// ---- Scroll bars ------------------------------------------------------------------

int SetScrollInfo(HWND hwnd, int bar, LPCSCROLLINFO si, BOOL) {
    Window *w = nullptr;
    ScrollBar *b = bar_of(hwnd, bar, &w);
    if (!b || !si) return 0;
    // Whether the range or page changed: only then does the bar show or hide.
    bool changed = false;
    if (si->fMask & SIF_RANGE) {
        changed = changed || b->min != si->nMin || b->max != si->nMax;
        b->min = si->nMin;
        b->max = si->nMax;
    }
    if (si->fMask & SIF_PAGE) {
        changed = changed || b->page != si->nPage;
        b->page = si->nPage;
    }
    if (si->fMask & SIF_POS) {
        b->pos = si->nPos;
        // An explicit position ends any drag, so SIF_TRACKPOS reports pos again.
        b->dragging = false;
    }
    long long span = (long long)b->max - b->min + 1;
    // An inverted range, such as min 5 and max 3, gives a span of -1. It is clamped to 0, and the
    // page is then clamped to 0 as well.
    if (span < 0) span = 0;
    if ((long long)b->page > span) b->page = (UINT)span;
    // top is the last position where a full page still fits. With 0..99 and page 10 it is 90, so a
    // pos of 95 is clamped to 90. It never falls below min.
    int top = (int)std::max<long long>(b->min, (long long)b->max - std::max<long long>((long long)b->page - 1, 0));
    b->pos = std::clamp(b->pos, b->min, std::max(b->min, top));
    if (si->fMask & (SIF_RANGE | SIF_PAGE)) {
        // As the platform does it: SIF_DISABLENOSCROLL keeps a shown bar
        // (disabled) but does not bring back a hidden one; a page change
        // alone shows none.
        bool scrollable = bar_scrollable(*b);
        bool show = b->shown;
        if (!scrollable) {
            b->disabled = true;
            if (!(si->fMask & SIF_DISABLENOSCROLL) && changed) show = false;
        } else if ((si->fMask & (SIF_RANGE | SIF_PAGE | SIF_DISABLENOSCROLL)) != SIF_PAGE) {
            b->disabled = false;
            if (changed) show = true;
        }
        if (show != b->shown) {
            // The client rectangle and origin are taken before the style changes, so
            // after_geometry_change can compare the old geometry with the new.
            RECT old_client = client_rect(w);
            POINT old_origin = origin_for_move(w);
            b->shown = show;
            if (show)
                w->style |= bar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL;
            else
                w->style &= ~(bar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL);
            after_geometry_change(w, old_client, old_origin, false);
            // The bar is looked up again after the geometry change, which can run window code. If
            // the window is gone, the call returns 0.
            if (!(b = bar_of(hwnd, bar))) return 0;
        }
    }
    return b->pos;
}

BOOL GetScrollInfo(HWND hwnd, int bar, LPSCROLLINFO si) {
    ScrollBar *b = bar_of(hwnd, bar);
    if (!b || !si) return FALSE;
    if (si->fMask & SIF_RANGE) {
        si->nMin = b->min;
        si->nMax = b->max;
    }
    if (si->fMask & SIF_PAGE) si->nPage = b->page;
    if (si->fMask & SIF_POS) si->nPos = b->pos;
    // Outside a drag the platform reports the position itself.
    if (si->fMask & SIF_TRACKPOS) si->nTrackPos = b->dragging ? b->track : b->pos;
    // A mask with none of the SIF_ALL bits fills nothing and returns FALSE.
    return (si->fMask & SIF_ALL) ? TRUE : FALSE;
}

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
    ScrollBar *b = bar_of(hwnd, bar);
    if (!b) return 0;
    // The previous position is returned, not the one SetScrollInfo may clamp pos to.
    int old = b->pos;
    SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, pos, 0};
    SetScrollInfo(hwnd, bar, &si, redraw);
    return old;
}

int GetScrollPos(HWND hwnd, int bar) {
    ScrollBar *b = bar_of(hwnd, bar);
    return b ? b->pos : 0;
}

BOOL SetScrollRange(HWND hwnd, int bar, int min, int max, BOOL redraw) {
    if (!bar_of(hwnd, bar)) return FALSE;
    SCROLLINFO si{sizeof si, SIF_RANGE, min, max, 0, 0, 0};
    SetScrollInfo(hwnd, bar, &si, redraw);
    return TRUE;
}
