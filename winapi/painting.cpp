// Painting: update areas, WM_PAINT and WM_ERASEBKGND, redrawing.
#include "winapi/internal.h"

#include <algorithm>
#include <cstring>

using namespace winapi;

namespace {

// Paints the window, then the children that the update reaches.
void update_now(HWND hwnd, int children) {
    Window *w = window(hwnd);
    if (!w) return;
    // The three cases come from RedrawWindow: a negative value stops at this window, zero stops
    // only when it has WS_CLIPCHILDREN, and a positive value always goes on to the children.
    bool clip = children < 0 || (children == 0 && (w->style & WS_CLIPCHILDREN));
    // Only a window with a pending update is painted. A valid window is skipped, but its children
    // are still visited.
    if (w->invalid) UpdateWindow(hwnd);
    if (clip) return;
    // The children are gathered first and painted afterwards. Painting runs window procedures, and
    // these may add or remove windows while state().windows is being walked.
    std::vector<HWND> kids;
    for (auto &[h, k] : state().windows)
        if (k->parent == hwnd && !is_top_level(k.get())) kids.push_back(k->self);
    // A positive value passes down unchanged. Otherwise each child gets 0, so its own
    // WS_CLIPCHILDREN decides whether the walk goes deeper.
    for (HWND k : kids) update_now(k, children > 0 ? 1 : 0);
}

}  // namespace

// ---- Painting -------------------------------------------------------------------

BOOL InvalidateRect(HWND hwnd, const RECT *r, BOOL erase) {
    Window *w = window(hwnd);
    if (!w) return FALSE;
    invalidate(w, r, erase != 0);
    return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT *r) {
    Window *w = window(hwnd);
    if (!w) return FALSE;
    // With a null rectangle the whole window becomes valid. w->update keeps its old value, but
    // GetUpdateRect and BeginPaint then report an empty rectangle.
    if (!r) {
        w->invalid = false;
        w->erase = false;
        return TRUE;
    }
    // The update area is kept as one rectangle: validating a part that covers
    // it fully clears it, and a band across one side trims it.
    RECT u = w->update;
    // For example, update {0,0,100,100} validated by {0,0,100,40} becomes {0,40,100,100}. A
    // rectangle lying inside the area, touching no full side, leaves it unchanged.
    if (r->left <= u.left && r->right >= u.right) {
        if (r->top <= u.top && r->bottom > u.top) u.top = std::min(r->bottom, u.bottom);
        // The max against the already trimmed u.top keeps bottom from going above top, so a band
        // that covers the rest leaves an empty rectangle.
        if (r->bottom >= u.bottom && r->top < u.bottom) u.bottom = std::max(r->top, u.top);
    }
    if (r->top <= u.top && r->bottom >= u.bottom) {
        if (r->left <= u.left && r->right > u.left) u.left = std::min(r->right, u.right);
        if (r->right >= u.right && r->left < u.right) u.right = std::max(r->left, u.left);
    }
    w->update = u;
    if (IsRectEmpty(&u)) {
        w->invalid = false;
        w->erase = false;
    }
    return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, LPRECT r, BOOL erase) {
    Window *w = window(hwnd);
    if (!w) return FALSE;
    if (r) *r = w->invalid ? w->update : RECT{0, 0, 0, 0};
    if (erase && w->invalid && w->erase) {
        HDC dc = GetDC(hwnd);
        // The flag is cleared before the message is sent, so a handler that calls BeginPaint or
        // GetUpdateRect again does not erase a second time.
        w->erase = false;
        SendMessageA(hwnd, WM_ERASEBKGND, (WPARAM)dc, 0);
        ReleaseDC(hwnd, dc);
    }
    return w->invalid;
}

BOOL RedrawWindow(HWND hwnd, const RECT *r, HRGN, UINT flags) {
    if (!hwnd) return FALSE;
    Window *w = window(hwnd);
    if (!w) return FALSE;
    // RDW_ALLCHILDREN wins when both child flags are set.
    int children = (flags & RDW_ALLCHILDREN) ? 1 : (flags & RDW_NOCHILDREN) ? -1 : 0;
    if (flags & RDW_INVALIDATE) invalidate(w, r, (flags & RDW_ERASE) != 0, children);
    if ((flags & RDW_INVALIDATE) && (flags & RDW_FRAME)) paint_frame(w);
    // Validation runs after invalidation, so when both flags are given, r ends up validated.
    if (flags & RDW_VALIDATE) ValidateRect(hwnd, r);
    // Painting comes last, so it sees the update area that the earlier steps left.
    if (flags & RDW_UPDATENOW) update_now(hwnd, children);
    return TRUE;
}

HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT ps) {
    Window *w = window(hwnd);
    if (!w || !ps) return nullptr;
    memset(ps, 0, sizeof *ps);
    if (w->frame_dirty) {  // the frame of a child that its parent painted over
        w->frame_dirty = false;
        paint_frame(w);
    }
    HDC dc = GetDC(hwnd);
    GdiObject *o = gdi(dc, Kind::dc);
    o->dc.paint = true;
    o->dc.paint_rect = w->invalid ? w->update : RECT{0, 0, 0, 0};
    ps->hdc = dc;
    ps->rcPaint = o->dc.paint_rect;
    bool erase = w->invalid && w->erase;
    // The update is cleared before WM_ERASEBKGND goes out, but ps->rcPaint already holds it.
    w->invalid = false;
    w->erase = false;
    // fErase is TRUE when the handler returned 0, meaning it did not erase, so the WM_PAINT code
    // must erase itself. It stays FALSE when no erase was pending.
    if (erase) ps->fErase = SendMessageA(hwnd, WM_ERASEBKGND, (WPARAM)dc, 0) ? FALSE : TRUE;
    return dc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT *ps) {
    if (!ps) return FALSE;
    ReleaseDC(hwnd, ps->hdc);
    return TRUE;
}
