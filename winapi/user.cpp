// Windows, the message queue, timers, scroll bars, the pointer and painting.
#include "winapi/internal.h"

#include <winapi_testing.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace winapi {

namespace {

// Sizes in pixels of the frame parts, also reported by GetSystemMetrics.
constexpr int kCaption = 19;
constexpr int kScrollBar = 17;
constexpr int kThickFrame = 4;
constexpr int kDialogFrame = 3;
constexpr int kBorder = 1;

// The first style bit found decides: a thick frame over a dialog frame over a border. Since
// WS_CAPTION contains WS_DLGFRAME, a captioned window without WS_THICKFRAME gets the dialog frame
// of 3.
int frame_width(DWORD style) {
    if (style & WS_THICKFRAME) return kThickFrame;
    if (style & WS_DLGFRAME) return kDialogFrame;
    if (style & WS_BORDER) return kBorder;
    return 0;
}

// WS_CAPTION is WS_BORDER | WS_DLGFRAME, so both bits must be set; a window with only WS_BORDER
// gets no caption.
int caption_height(DWORD style) { return (style & WS_CAPTION) == WS_CAPTION ? kCaption : 0; }

// A WS_CHILD window with no parent is treated as top-level, with its rectangle in screen
// coordinates.
bool is_top_level(const Window *w) { return !(w->style & WS_CHILD) || !w->parent; }

}  // namespace

// All windows, classes, timers, the queue, the pointer and the clock live in this one object for
// the whole process.
State &state() {
    static State s;
    return s;
}

// Each handle is 4 above the one before.
uintptr_t new_handle() {
    State &s = state();
    s.next_handle += 4;
    return s.next_handle;
}

// Class names are stored in this form, so they match without regard to case.
std::string lower(const std::string &s) {
    std::string r = s;
    for (char &c : r) c = (char)std::tolower((unsigned char)c);
    return r;
}

// Null for any handle not in the table, including one already destroyed.
Window *window(HWND h) {
    State &s = state();
    auto it = s.windows.find((uintptr_t)h);
    return it == s.windows.end() ? nullptr : it->second.get();
}

Window *top_level(Window *w) {
    while (w && !is_top_level(w)) w = window(w->parent);
    return w;
}

// The client area within the window rectangle (window-relative).
static RECT client_in_window(const Window *w) {
    int f = frame_width(w->style);
    int wd = w->rect.right - w->rect.left;
    int ht = w->rect.bottom - w->rect.top;
    RECT r{f, f + caption_height(w->style), wd - f, ht - f};
    if (w->bars[SB_HORZ].shown) r.bottom -= kScrollBar;
    if (w->bars[SB_VERT].shown) r.right -= kScrollBar;
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
    return r;
}

// The client rectangle in its own coordinates, which always starts at (0, 0).
RECT client_rect(const Window *w) {
    RECT c = client_in_window(w);
    return RECT{0, 0, c.right - c.left, c.bottom - c.top};
}

// Adds, for each child up the chain, its position in its parent's client area plus its own client
// offset; the top-level window's offset is left out, so the result is a position in the top-level
// window's surface.
POINT client_origin_in_top(const Window *w) {
    POINT p{0, 0};
    while (w && !is_top_level(w)) {
        RECT c = client_in_window(w);
        p.x += w->rect.left + c.left;
        p.y += w->rect.top + c.top;
        w = window(w->parent);
    }
    return p;
}

// Adds the top-level window's rectangle and client offset: for a child at (10, 20) with a border
// in the test panel, 10 + 1 + 100 + 4 = 115 across.
POINT client_origin_on_screen(const Window *w) {
    POINT p = client_origin_in_top(w);
    const Window *t = top_level(const_cast<Window *>(w));
    if (t) {
        RECT c = client_in_window(t);
        p.x += t->rect.left + c.left;
        p.y += t->rect.top + c.top;
    }
    return p;
}

// children selects the reach: negative marks only this window, 0 follows each window's
// WS_CLIPCHILDREN, and positive reaches all descendants. The update area is one rectangle, the
// union of every area marked since the last validation.
void invalidate(Window *w, const RECT *r, bool erase, int children) {
    RECT c = client_rect(w);
    RECT u = c;
    // No rectangle means the whole client area; one outside the client area marks nothing.
    if (r && !IntersectRect(&u, r, &c)) return;
    if (IsRectEmpty(&u)) return;
    if (w->invalid)
        UnionRect(&w->update, &w->update, &u);
    else
        w->update = u;
    w->invalid = true;
    w->erase = w->erase || erase;
    w->frame_dirty = !is_top_level(w);  // its parent may paint over the frame first
    if (children < 0 || (children == 0 && (w->style & WS_CLIPCHILDREN))) return;
    std::vector<Window *> kids;
    for (auto &[h, k] : state().windows)
        if (k->parent == w->self && !is_top_level(k.get())) kids.push_back(k.get());
    for (Window *k : kids) {
        RECT part;
        // The child's rectangle is in the parent's client coordinates, like u; the overlap is then
        // moved into the child's client coordinates.
        if (!IntersectRect(&part, &u, &k->rect)) continue;
        RECT kc = client_in_window(k);
        OffsetRect(&part, -(k->rect.left + kc.left), -(k->rect.top + kc.top));
        // Below a level reached with a positive value every level is reached; otherwise each
        // child's own WS_CLIPCHILDREN decides again.
        invalidate(k, &part, erase, children > 0 ? 1 : 0);
    }
}

// Only top-level windows have a surface, kept at the client size; children draw into their
// top-level window's surface.
static void sync_surface(Window *w) {
    if (!is_top_level(w)) return;
    RECT c = client_rect(w);
    if (c.right != w->surface.w || c.bottom != w->surface.h) w->surface.resize(c.right, c.bottom, 0);
}

// Replaces any class of the same name, without the "already exists" check that RegisterClassA
// makes.
void register_builtin_class(const char *name, WNDPROC proc, HBRUSH background) {
    WindowClass wc;
    wc.name = name;
    wc.proc = proc;
    wc.background = background;
    state().classes[lower(name)] = wc;
}

// Draws a child window's frame into its top-level window: a line in the
// window-frame colour, and the rest of a thicker frame in the button face.
void paint_frame(Window *w) {
    // Only visible child windows that have a frame are drawn.
    if (is_top_level(w) || !IsWindowVisible(w->self)) return;
    int f = frame_width(w->style);
    if (!f) return;
    Window *top = top_level(w);
    Window *parent = window(w->parent);
    if (!top || !parent) return;
    // The child's rectangle is in its parent's client coordinates; adding the parent's client
    // origin in the top-level window gives surface coordinates.
    POINT o = client_origin_in_top(parent);
    RECT r = w->rect;
    OffsetRect(&r, o.x, o.y);
    // Drawing is clipped to the parent's client area and the surface, so a frame partly outside
    // its parent is cut.
    RECT clip = client_rect(parent);
    OffsetRect(&clip, o.x, o.y);
    RECT inner = client_in_window(w);
    OffsetRect(&inner, r.left, r.top);
    COLORREF line = GetSysColor(COLOR_WINDOWFRAME), face = GetSysColor(COLOR_BTNFACE);
    Target t;
    t.s = &top->surface;
    RECT all{0, 0, top->surface.w, top->surface.h};
    IntersectRect(&t.clip, &clip, &all);
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            if (x >= inner.left && x < inner.right && y >= inner.top && y < inner.bottom) continue;
            // The outermost ring takes the frame colour and the rest the face colour: a one-pixel
            // border is all line, and a thick frame of 4 is one line and 3 of face.
            bool edge = x == r.left || x == r.right - 1 || y == r.top || y == r.bottom - 1;
            t.put(x, y, edge ? line : face);
        }
}

}  // namespace winapi

using namespace winapi;

namespace {

// Calls the procedure directly; without one the message goes to DefWindowProcA. The caller must
// pass a live window.
LRESULT send(Window *w, UINT msg, WPARAM wp, LPARAM lp) {
    HWND h = w->self;
    WNDPROC p = w->proc;
    return p ? p(h, msg, wp, lp) : DefWindowProcA(h, msg, wp, lp);
}

// After the window's rectangle or frame changed: surface, WM_SIZE, WM_MOVE.
void after_geometry_change(Window *w, RECT old_client, POINT old_origin, bool repaint) {
    HWND h = w->self;
    sync_surface(w);
    RECT c = client_rect(w);
    POINT o = w->parent && !is_top_level(w) ? POINT{w->rect.left, w->rect.top}
                                             : client_origin_on_screen(w);
    // Only the client size counts, so a frame change that keeps it sends no WM_SIZE.
    bool sized = c.right != old_client.right || c.bottom != old_client.bottom;
    bool moved = o.x != old_origin.x || o.y != old_origin.y;
    if (repaint && sized) invalidate(w, nullptr, true);  // a move alone keeps the pixels
    if (sized || moved) paint_frame(w);
    // As the platform's DefWindowProc answers WM_WINDOWPOSCHANGED: the move first.
    if (moved) {
        SendMessageA(h, WM_MOVE, 0, MAKELPARAM(o.x, o.y));
        // A WM_MOVE handler may destroy the window; then WM_SIZE is not sent.
        if (!window(h)) return;
    }
    if (sized) SendMessageA(h, WM_SIZE, SIZE_RESTORED, MAKELPARAM(c.right, c.bottom));
}

// The value that after_geometry_change compares against, taken before a change.
POINT origin_for_move(const Window *w) {
    return w->parent && !is_top_level(w) ? POINT{w->rect.left, w->rect.top}
                                          : client_origin_on_screen(w);
}

// With no page, any range wider than one position scrolls; otherwise the count of positions must
// exceed the page. Range 0..1 with page 2 is 2 positions, not more than 2, so it does not scroll;
// 0..100 with page 10 does.
bool bar_scrollable(const ScrollBar &b) {
    if (b.page == 0) return b.max > b.min;
    return (long long)b.max - b.min + 1 > (long long)b.page;
}

bool matches(const MSG &m, HWND filter, UINT first, UINT last) {
    // (HWND)-1 accepts only messages with no window; a window filter accepts its descendants as
    // well; null accepts all.
    if (filter == (HWND)-1) {
        if (m.hwnd) return false;
    } else if (filter && m.hwnd != filter && !IsChild(filter, m.hwnd)) {
        return false;
    }
    // 0 and 0 mean every message number.
    if (first == 0 && last == 0) return true;
    return m.message >= first && m.message <= last;
}

// Stamps the message with the test clock and the current pointer position.
MSG make_msg(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    MSG m{};
    m.hwnd = h;
    m.message = msg;
    m.wParam = wp;
    m.lParam = lp;
    m.time = state().clock;
    m.pt = state().cursor_pos;
    return m;
}

// The deepest visible, enabled window under a screen point.
HWND window_at(POINT p) {
    State &s = state();
    Window *best = nullptr;
    // Top-level windows: the newest one on top.
    for (auto &[h, w] : s.windows) {
        if (!is_top_level(w.get()) || !(w->style & WS_VISIBLE)) continue;
        // Right and bottom edges are outside; of overlapping windows the one with the highest
        // order, the newest, wins.
        if (p.x >= w->rect.left && p.x < w->rect.right && p.y >= w->rect.top && p.y < w->rect.bottom)
            if (!best || w->order > best->order) best = w.get();
    }
    if (!best) return nullptr;
    for (;;) {
        POINT o = client_origin_on_screen(best);
        Window *child = nullptr;
        // Descends one level at a time, testing each visible child's rectangle in its parent's
        // client coordinates, until no child holds the point.
        for (auto &[h, w] : s.windows) {
            if (w->parent != best->self || is_top_level(w.get()) || !(w->style & WS_VISIBLE)) continue;
            int x = p.x - o.x, y = p.y - o.y;
            if (x >= w->rect.left && x < w->rect.right && y >= w->rect.top && y < w->rect.bottom)
                if (!child || w->order > child->order) child = w.get();
        }
        if (!child) return best->self;
        best = child;
    }
}

void post_mouse(UINT msg, WPARAM extra) {
    State &s = state();
    // The capture window gets every pointer message; without one, the window under the pointer
    // gets it, and with no window there nothing is posted.
    HWND target = s.capture ? s.capture : window_at(s.cursor_pos);
    if (!target) return;
    POINT p = s.cursor_pos;
    // Wheel messages keep screen coordinates; the rest are made relative to the target's client
    // area.
    if (msg != WM_MOUSEWHEEL) ScreenToClient(target, &p);
    msg = as_double_click(target, msg, s.cursor_pos);
    // The modifier bits come from the key state, so a button message reflects the state that
    // mouse_event has already updated.
    WPARAM keys = 0;
    if (s.keys[VK_LBUTTON]) keys |= MK_LBUTTON;
    if (s.keys[VK_RBUTTON]) keys |= MK_RBUTTON;
    if (s.keys[VK_MBUTTON]) keys |= MK_MBUTTON;
    if (s.keys[VK_SHIFT]) keys |= MK_SHIFT;
    if (s.keys[VK_CONTROL]) keys |= MK_CONTROL;
    // Coordinates go in as signed shorts, so a position left of or above a captured window stays
    // negative.
    s.queue.push_back(make_msg(target, msg, keys | extra, MAKELPARAM((short)p.x, (short)p.y)));
}

void move_pointer(int x, int y) {
    State &s = state();
    // The position is clamped to the screen; a move to where the pointer already is posts nothing.
    x = std::clamp(x, 0, s.screen_w - 1);
    y = std::clamp(y, 0, s.screen_h - 1);
    if (x == s.cursor_pos.x && y == s.cursor_pos.y) return;
    s.cursor_pos = POINT{x, y};
    post_mouse(WM_MOUSEMOVE, 0);
}

// Sends WM_DESTROY to a window before its children and WM_NCDESTROY after theirs, so the deepest
// window is released first. Each step looks the window up again because a procedure may destroy
// it. send_messages false removes the tree silently, as after a failed WM_NCCREATE.
void destroy_tree(Window *w, bool send_messages) {
    State &s = state();
    HWND h = w->self;
    if (send_messages) send(w, WM_DESTROY, 0, 0);
    std::vector<HWND> children;
    for (auto &[k, c] : s.windows)
        if (c->parent == h) children.push_back(c->self);
    for (HWND c : children)
        if (Window *cw = window(c)) destroy_tree(cw, send_messages);
    if (Window *again = window(h); again && send_messages) send(again, WM_NCDESTROY, 0, 0);
    // The window loses capture, focus and activation, its timers and its queued messages before
    // its entry is freed.
    if (s.capture == h) s.capture = nullptr;
    if (s.focus == h) s.focus = nullptr;
    if (s.active == h) s.active = nullptr;
    std::erase_if(s.timers, [h](const Timer &t) { return t.hwnd == h; });
    std::erase_if(s.queue, [h](const MSG &m) { return m.hwnd == h; });
    s.windows.erase((uintptr_t)h);
}

// Whether some window needs painting and matches the filter; the oldest first.
Window *paint_candidate(HWND filter, UINT first, UINT last) {
    // Nothing when the filter's range leaves out WM_PAINT.
    if (!(first == 0 && last == 0) && !(WM_PAINT >= first && WM_PAINT <= last)) return nullptr;
    Window *best = nullptr;
    for (auto &[h, w] : state().windows) {
        // A window that is invalid but hidden, by itself or by an ancestor, is never chosen.
        if (!w->invalid || !IsWindowVisible(w->self)) continue;
        MSG m = make_msg(w->self, WM_PAINT, 0, 0);
        if (!matches(m, filter, first, last)) continue;
        // The lowest order is the oldest window.
        if (!best || w->order < best->order) best = w.get();
    }
    return best;
}

// Of the due timers matching the filter, the one due earliest; lParam carries the timer's
// callback, null for none.
Timer *due_timer(HWND filter, UINT first, UINT last) {
    State &s = state();
    Timer *best = nullptr;
    for (Timer &t : s.timers) {
        if (t.due > s.clock) continue;
        MSG m = make_msg(t.hwnd, WM_TIMER, t.id, (LPARAM)t.proc);
        if (!matches(m, filter, first, last)) continue;
        if (!best || t.due < best->due) best = &t;
    }
    return best;
}

}  // namespace

// ---- Rectangles ---------------------------------------------------------------

BOOL SetRect(LPRECT r, int l, int t, int rt, int b) {
    if (!r) return FALSE;
    *r = RECT{l, t, rt, b};
    return TRUE;
}
BOOL SetRectEmpty(LPRECT r) { return SetRect(r, 0, 0, 0, 0); }
BOOL CopyRect(LPRECT d, const RECT *s) {
    if (!d || !s) return FALSE;
    *d = *s;
    return TRUE;
}
// A null rectangle counts as empty, as does one with zero or negative width or height.
BOOL IsRectEmpty(const RECT *r) { return !r || r->right <= r->left || r->bottom <= r->top; }
// Right and bottom edges lie outside.
BOOL PtInRect(const RECT *r, POINT p) {
    return r && p.x >= r->left && p.x < r->right && p.y >= r->top && p.y < r->bottom;
}
BOOL OffsetRect(LPRECT r, int dx, int dy) {
    if (!r) return FALSE;
    r->left += dx;
    r->right += dx;
    r->top += dy;
    r->bottom += dy;
    return TRUE;
}
BOOL InflateRect(LPRECT r, int dx, int dy) {
    if (!r) return FALSE;
    r->left -= dx;
    r->right += dx;
    r->top -= dy;
    r->bottom += dy;
    return TRUE;
}
BOOL IntersectRect(LPRECT d, const RECT *a, const RECT *b) {
    if (!d || !a || !b) return FALSE;
    RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
           std::min(a->bottom, b->bottom)};
    // An empty overlap sets the result to all zeros and returns FALSE.
    if (IsRectEmpty(&r)) {
        *d = RECT{0, 0, 0, 0};
        return FALSE;
    }
    *d = r;
    return TRUE;
}
BOOL UnionRect(LPRECT d, const RECT *a, const RECT *b) {
    if (!d || !a || !b) return FALSE;
    // An empty input is ignored; the result tells whether the union is non-empty.
    if (IsRectEmpty(a)) {
        *d = IsRectEmpty(b) ? RECT{0, 0, 0, 0} : *b;
    } else if (IsRectEmpty(b)) {
        *d = *a;
    } else {
        *d = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                  std::max(a->bottom, b->bottom)};
    }
    return !IsRectEmpty(d);
}
BOOL EqualRect(const RECT *a, const RECT *b) {
    return a && b && a->left == b->left && a->top == b->top && a->right == b->right &&
           a->bottom == b->bottom;
}

// ---- Classes and windows --------------------------------------------------------

ATOM RegisterClassA(const WNDCLASSA *wc) {
    // A class name given as an integer atom is refused.
    if (!wc || !wc->lpszClassName || IS_INTRESOURCE(wc->lpszClassName)) return 0;
    std::string key = lower(wc->lpszClassName);
    State &s = state();
    register_common_controls();
    if (s.classes.count(key)) {
        s.last_error = 1410;  // class already exists
        return 0;
    }
    WindowClass c;
    c.name = wc->lpszClassName;
    c.proc = wc->lpfnWndProc;
    c.style = wc->style;
    c.instance = wc->hInstance;
    c.cursor = wc->hCursor;
    c.background = wc->hbrBackground;
    s.classes[key] = c;
    // The atom is 0xC000 plus the number of classes now in the table.
    return (ATOM)(0xC000 + s.classes.size());
}

ATOM RegisterClassExA(const WNDCLASSEXA *wc) {
    // cbSize must be exactly the structure's size.
    if (!wc || wc->cbSize != sizeof(WNDCLASSEXA)) return 0;
    WNDCLASSA a{wc->style,         wc->lpfnWndProc, wc->cbClsExtra,  wc->cbWndExtra,   wc->hInstance,
                wc->hIcon,         wc->hCursor,     wc->hbrBackground, wc->lpszMenuName, wc->lpszClassName};
    return RegisterClassA(&a);
}

BOOL UnregisterClassA(LPCSTR name, HINSTANCE) {
    if (!name || IS_INTRESOURCE(name)) return FALSE;
    // TRUE only if a class of that name was registered.
    return state().classes.erase(lower(name)) ? TRUE : FALSE;
}

HWND CreateWindowExA(DWORD ex_style, LPCSTR class_name, LPCSTR title, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
    State &s = state();
    register_common_controls();
    if (!class_name || IS_INTRESOURCE(class_name)) return nullptr;
    auto cit = s.classes.find(lower(class_name));
    if (cit == s.classes.end()) {
        s.last_error = 1407;  // class does not exist
        return nullptr;
    }
    // A child window needs a live parent; a bad parent of a top-level window is dropped.
    if ((style & WS_CHILD) && !window(parent)) {
        s.last_error = ERROR_INVALID_WINDOW_HANDLE;
        return nullptr;
    }
    if (parent && !window(parent)) parent = nullptr;
    auto w = std::make_unique<Window>();
    HWND h = (HWND)new_handle();
    w->self = h;
    w->cls = cit->second.name;
    w->proc = cit->second.proc;
    w->style = style;
    w->ex_style = ex_style;
    w->parent = parent;
    // Only a child takes its id from the menu argument.
    w->id = (style & WS_CHILD) ? (LONG_PTR)menu : 0;
    w->instance = instance;
    w->background = cit->second.background;
    // Orders rise with each creation; window_at and paint_candidate use them for newest and
    // oldest.
    w->order = s.next_order++;
    // CW_USEDEFAULT for x places the window at (0, 0); for width it makes the window 640 x 480.
    if (x == CW_USEDEFAULT) x = y = 0;
    if (width == CW_USEDEFAULT) {
        width = 640;
        height = 480;
    }
    w->rect = RECT{x, y, x + std::max(width, 0), y + std::max(height, 0)};
    w->text = title && !IS_INTRESOURCE(title) ? title : "";
    if (style & WS_HSCROLL) w->bars[SB_HORZ].shown = true;
    if (style & WS_VSCROLL) w->bars[SB_VERT].shown = true;
    Window *wp = w.get();
    // The window is in the table before WM_NCCREATE, so its procedure can already use the handle.
    s.windows[(uintptr_t)h] = std::move(w);
    sync_surface(wp);

    CREATESTRUCTA cs{param, instance, menu, parent, height, width, y, x, (LONG)style, title,
                     class_name, ex_style};
    // FALSE from WM_NCCREATE removes the window without messages; -1 from WM_CREATE destroys it
    // with WM_DESTROY and WM_NCDESTROY.
    if (!send(wp, WM_NCCREATE, 0, (LPARAM)&cs) || !window(h)) {
        if (window(h)) destroy_tree(window(h), false);
        return nullptr;
    }
    if (send(wp, WM_CREATE, 0, (LPARAM)&cs) == -1) {
        if (Window *again = window(h)) destroy_tree(again, true);
        return nullptr;
    }
    // Each sent message may destroy the window, so it is looked up again after each.
    if (!(wp = window(h))) return nullptr;
    RECT c = client_rect(wp);
    SendMessageA(h, WM_SIZE, SIZE_RESTORED, MAKELPARAM(c.right, c.bottom));
    if (!(wp = window(h))) return nullptr;
    POINT o = origin_for_move(wp);
    SendMessageA(h, WM_MOVE, 0, MAKELPARAM(o.x, o.y));
    // A window created visible starts with its whole client area invalid and to be erased, and a
    // child gets its frame drawn.
    if ((wp = window(h)) && (wp->style & WS_VISIBLE)) {
        invalidate(wp, nullptr, true);
        paint_frame(wp);
    }
    return window(h) ? h : nullptr;
}

BOOL DestroyWindow(HWND hwnd) {
    Window *w = window(hwnd);
    if (!w) return FALSE;
    destroy_tree(w, true);
    return TRUE;
}

BOOL IsWindow(HWND hwnd) { return window(hwnd) != nullptr; }

BOOL IsWindowVisible(HWND hwnd) {
    // Every window from this one up to its top-level window must have WS_VISIBLE.
    for (Window *w = window(hwnd); w; w = is_top_level(w) ? nullptr : window(w->parent))
        if (!(w->style & WS_VISIBLE)) return FALSE;
    return window(hwnd) != nullptr;
}

BOOL IsWindowEnabled(HWND hwnd) {
    Window *w = window(hwnd);
    return w && w->enabled;
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
    Window *w = window(hwnd);
    if (!w) return FALSE;
    // Returns whether the window was disabled before; WM_ENABLE is sent only on a change.
    BOOL was_disabled = !w->enabled;
    if (w->enabled != (enable != 0)) {
        w->enabled = enable != 0;
        SendMessageA(hwnd, WM_ENABLE, enable, 0);
    }
    return was_disabled;
}

BOOL ShowWindow(HWND hwnd, int cmd) {
    Window *w = window(hwnd);
    if (!w) return FALSE;
    BOOL was = (w->style & WS_VISIBLE) != 0;
    // Every command but SW_HIDE shows. WM_SHOWWINDOW is sent before the style changes, and hiding
    // marks nothing invalid.
    bool show = cmd != SW_HIDE;
    if (show != (bool)was) {
        SendMessageA(hwnd, WM_SHOWWINDOW, show, 0);
        if (!(w = window(hwnd))) return was;
        if (show)
            w->style |= WS_VISIBLE;
        else
            w->style &= ~WS_VISIBLE;
        if (show) {
            invalidate(w, nullptr, true);
            paint_frame(w);
        }
    }
    return was;
}

BOOL UpdateWindow(HWND hwnd) {
    Window *w = window(hwnd);
    if (!w) return FALSE;
    // WM_PAINT goes straight to the procedure, not through the queue, and only while the window is
    // invalid and visible.
    if (w->invalid && IsWindowVisible(hwnd)) SendMessageA(hwnd, WM_PAINT, 0, 0);
    return TRUE;
}

HWND GetParent(HWND hwnd) {
    Window *w = window(hwnd);
    return w ? w->parent : nullptr;
}

BOOL IsChild(HWND parent, HWND hwnd) {
    Window *w = window(hwnd);
    // Follows only child links, so a top-level window is no window's child.
    while (w && !is_top_level(w)) {
        if (w->parent == parent) return TRUE;
        w = window(w->parent);
    }
    return FALSE;
}

HWND GetDlgItem(HWND parent, int id) {
    // The first child with that id met in the table.
    for (auto &[h, w] : state().windows)
        if (w->parent == parent && !is_top_level(w.get()) && w->id == id) return w->self;
    return nullptr;
}

int GetDlgCtrlID(HWND hwnd) {
    Window *w = window(hwnd);
    return w ? (int)w->id : 0;
}

HWND SetFocus(HWND hwnd) {
    State &s = state();
    if (hwnd && !window(hwnd)) return nullptr;
    HWND old = s.focus;
    // The same window sends no messages. Otherwise the focus changes first, then WM_KILLFOCUS goes
    // to the old window and WM_SETFOCUS to the new.
    if (old == hwnd) return old;
    s.focus = hwnd;
    if (old && window(old)) SendMessageA(old, WM_KILLFOCUS, (WPARAM)hwnd, 0);
    if (hwnd && window(hwnd)) SendMessageA(hwnd, WM_SETFOCUS, (WPARAM)old, 0);
    // The new focus's top-level window becomes the active one; clearing the focus leaves
    // activation as it was.
    if (hwnd) s.active = top_level(window(hwnd)) ? top_level(window(hwnd))->self : nullptr;
    return old;
}

HWND GetFocus(void) { return state().focus; }
HWND GetActiveWindow(void) { return state().active; }
HWND WindowFromPoint(POINT p) { return window_at(p); }

LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    // A null procedure answers 0.
    return proc ? proc(hwnd, msg, wp, lp) : 0;
}

LRESULT DefWindowProcA(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    Window *w = window(hwnd);
    if (!w) return 0;
    switch (msg) {
    case WM_NCCREATE:
        return TRUE;
    case WM_SETTEXT:
        w->text = lp ? (const char *)lp : "";
        return TRUE;
    case WM_GETTEXT: {
        // A buffer of 0 gets nothing; otherwise it gets at most wp - 1 characters and a
        // terminator, and the count without the terminator is returned.
        if (wp == 0) return 0;
        char *out = (char *)lp;
        size_t n = std::min(w->text.size(), (size_t)wp - 1);
        memcpy(out, w->text.data(), n);
        out[n] = 0;
        return (LRESULT)n;
    }
    case WM_GETTEXTLENGTH:
        return (LRESULT)w->text.size();
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // BeginPaint is what validates the window, so a procedure passing WM_PAINT here gets no
        // more until the window is invalidated again.
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND: {
        if (!w->background) return 0;
        RECT r;
        GetClientRect(hwnd, &r);
        // From BeginPaint the window is already marked valid, so the whole client area is filled;
        // from GetUpdateRect, with the window still invalid, only the update rectangle is.
        if (w->invalid) r = w->update;
        FillRect((HDC)wp, &r, w->background);
        // 1 tells BeginPaint that the background is erased; a class without a brush returns 0.
        return 1;
    }
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_NCACTIVATE:
        return TRUE;
    case WM_MOUSEWHEEL:
        // A child passes the wheel to its parent, which may pass it on in turn.
        if (w->parent && !is_top_level(w)) return SendMessageA(w->parent, msg, wp, lp);
        return 0;
    default:
        return 0;
    }
}

LONG_PTR GetWindowLongPtrA(HWND hwnd, int index) {
    Window *w = window(hwnd);
    if (!w) return 0;
    switch (index) {
    case GWLP_WNDPROC: return (LONG_PTR)w->proc;
    case GWLP_HINSTANCE: return (LONG_PTR)w->instance;
    // Readable here, but SetWindowLongPtrA has no case for it, so setting it returns 0 and changes
    // nothing.
    case GWLP_HWNDPARENT: return (LONG_PTR)w->parent;
    case GWLP_ID: return w->id;
    case GWL_STYLE: return (LONG)w->style;
    case GWL_EXSTYLE: return (LONG)w->ex_style;
    case GWLP_USERDATA: return w->user_data;
    default: return 0;
    }
}

LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value) {
    Window *w = window(hwnd);
    if (!w) return 0;
    // The old value is read before the change and returned; an index not listed returns 0.
    LONG_PTR old = GetWindowLongPtrA(hwnd, index);
    switch (index) {
    case GWLP_WNDPROC: w->proc = (WNDPROC)value; break;
    case GWLP_HINSTANCE: w->instance = (HINSTANCE)value; break;
    case GWLP_ID: w->id = value; break;
    case GWL_STYLE: w->style = (DWORD)value; break;
    case GWL_EXSTYLE: w->ex_style = (DWORD)value; break;
    case GWLP_USERDATA: w->user_data = value; break;
    default: return 0;
    }
    return old;
}

LONG GetWindowLongA(HWND hwnd, int index) { return (LONG)GetWindowLongPtrA(hwnd, index); }
LONG SetWindowLongA(HWND hwnd, int index, LONG value) {
    return (LONG)SetWindowLongPtrA(hwnd, index, value);
}

BOOL SetWindowTextA(HWND hwnd, LPCSTR text) {
    if (!window(hwnd)) return FALSE;
    // Fails when the procedure answers WM_SETTEXT with 0; a null text is set as empty.
    return SendMessageA(hwnd, WM_SETTEXT, 0, (LPARAM)(text ? text : "")) ? TRUE : FALSE;
}

int GetWindowTextA(HWND hwnd, LPSTR out, int size) {
    if (!window(hwnd) || !out || size <= 0) return 0;
    return (int)SendMessageA(hwnd, WM_GETTEXT, (WPARAM)size, (LPARAM)out);
}

int GetWindowTextLengthA(HWND hwnd) {
    return window(hwnd) ? (int)SendMessageA(hwnd, WM_GETTEXTLENGTH, 0, 0) : 0;
}

BOOL GetWindowRect(HWND hwnd, LPRECT r) {
    Window *w = window(hwnd);
    if (!w || !r) return FALSE;
    *r = w->rect;
    // A child's rectangle, stored in its parent's client coordinates, is moved to screen
    // coordinates.
    if (!is_top_level(w)) {
        Window *p = window(w->parent);
        POINT o = client_origin_on_screen(p);
        OffsetRect(r, o.x, o.y);
    }
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, LPRECT r) {
    Window *w = window(hwnd);
    if (!w || !r) return FALSE;
    *r = client_rect(w);
    return TRUE;
}

// The insert-after handle is ignored, so the stacking order never changes here.
BOOL SetWindowPos(HWND hwnd, HWND, int x, int y, int cx, int cy, UINT flags) {
    Window *w = window(hwnd);
    if (!w) return FALSE;
    RECT old_client = client_rect(w);
    POINT old_origin = origin_for_move(w);
    RECT r = w->rect;
    if (!(flags & SWP_NOMOVE)) OffsetRect(&r, x - r.left, y - r.top);
    if (!(flags & SWP_NOSIZE)) {
        r.right = r.left + std::max(cx, 0);
        r.bottom = r.top + std::max(cy, 0);
    }
    // Showing or hiding happens only when the visibility actually changes; a hide marks nothing
    // invalid.
    bool show = (flags & SWP_SHOWWINDOW) && !(w->style & WS_VISIBLE);
    bool hide = (flags & SWP_HIDEWINDOW) && (w->style & WS_VISIBLE);
    w->rect = r;
    if (show) w->style |= WS_VISIBLE;
    if (hide) w->style &= ~WS_VISIBLE;
    bool repaint = !(flags & SWP_NOREDRAW);
    if (show && repaint) invalidate(w, nullptr, true);
    // SWP_FRAMECHANGED redraws a child's frame even when nothing moves.
    if (flags & SWP_FRAMECHANGED) paint_frame(w);
    after_geometry_change(w, old_client, old_origin, repaint);
    return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
    Window *w = window(hwnd);
    if (!w) return FALSE;
    RECT old_client = client_rect(w);
    POINT old_origin = origin_for_move(w);
    // A negative size becomes 0. Visibility is left alone, and repaint only decides whether a new
    // size invalidates.
    w->rect = RECT{x, y, x + std::max(width, 0), y + std::max(height, 0)};
    after_geometry_change(w, old_client, old_origin, repaint != 0);
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, LPPOINT p) {
    Window *w = window(hwnd);
    if (!w || !p) return FALSE;
    POINT o = client_origin_on_screen(w);
    p->x -= o.x;
    p->y -= o.y;
    return TRUE;
}

BOOL ClientToScreen(HWND hwnd, LPPOINT p) {
    Window *w = window(hwnd);
    if (!w || !p) return FALSE;
    POINT o = client_origin_on_screen(w);
    p->x += o.x;
    p->y += o.y;
    return TRUE;
}

int GetSystemMetrics(int index) {
    State &s = state();
    switch (index) {
    case SM_CXSCREEN: return s.screen_w;
    case SM_CYSCREEN: return s.screen_h;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL: return kScrollBar;
    case SM_CYCAPTION: return kCaption;
    case SM_CXBORDER:
    case SM_CYBORDER: return kBorder;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return kDialogFrame;
    case SM_CXFRAME:
    case SM_CYFRAME: return kThickFrame;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32;
    default: return 0;
    }
}

// ---- Messages -------------------------------------------------------------------

LRESULT SendMessageA(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    // An unknown handle sets the last error and answers 0. Otherwise the procedure runs at once
    // within this call, so a handler may send again and nest.
    Window *w = window(hwnd);
    if (!w) {
        state().last_error = ERROR_INVALID_WINDOW_HANDLE;
        return 0;
    }
    return send(w, msg, wp, lp);
}

BOOL PostMessageA(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    // A null window makes a thread message, which reaches no procedure.
    if (hwnd && !window(hwnd)) {
        state().last_error = ERROR_INVALID_WINDOW_HANDLE;
        return FALSE;
    }
    state().queue.push_back(make_msg(hwnd, msg, wp, lp));
    return TRUE;
}

void PostQuitMessage(int code) {
    state().quit = true;
    state().quit_code = code;
}

// Sources in order: posted messages oldest first, then WM_QUIT, then WM_PAINT, then a due timer;
// when none matches, the idle callback runs and FALSE is returned.
BOOL PeekMessageA(LPMSG out, HWND hwnd, UINT first, UINT last, UINT remove) {
    State &s = state();
    if (!out) return FALSE;
    bool take = remove & PM_REMOVE;
    for (auto it = s.queue.begin(); it != s.queue.end(); ++it) {
        if (!matches(*it, hwnd, first, last)) continue;
        *out = *it;
        // The iterator is not used after the erase, because the function returns at once.
        if (take) s.queue.erase(it);
        // Only posted messages set the time that GetMessageTime reports.
        s.message_time = out->time;
        return TRUE;
    }
    // WM_QUIT comes only to a null or (HWND)-1 filter whose range includes it; taking it clears
    // the request.
    if (s.quit && (hwnd == nullptr || hwnd == (HWND)-1) &&
        ((first == 0 && last == 0) || (WM_QUIT >= first && WM_QUIT <= last))) {
        *out = make_msg(nullptr, WM_QUIT, (WPARAM)s.quit_code, 0);
        if (take) s.quit = false;
        return TRUE;
    }
    if (Window *w = paint_candidate(hwnd, first, last)) {
        *out = make_msg(w->self, WM_PAINT, 0, 0);  // stays until validated
        return TRUE;
    }
    if (Timer *t = due_timer(hwnd, first, last)) {
        *out = make_msg(t->hwnd, WM_TIMER, t->id, (LPARAM)t->proc);
        // Taking a timer message sets its next due time from the current clock, however late it
        // came; a look leaves it due.
        if (take) t->due = s.clock + t->elapse;
        return TRUE;
    }
    if (s.idle) s.idle(s.idle_context);
    return FALSE;
}

BOOL GetMessageA(LPMSG out, HWND hwnd, UINT first, UINT last) {
    State &s = state();
    // Instead of blocking, the loop moves the test clock to the earliest timer and tries again;
    // with no timer at all it makes up WM_QUIT with code 0 and returns FALSE.
    for (;;) {
        if (PeekMessageA(out, hwnd, first, last, PM_REMOVE)) return out->message != WM_QUIT;
        DWORD next = 0;
        bool any = false;
        for (const Timer &t : s.timers)
            if (!any || t.due < next) {
                next = t.due;
                any = true;
            }
        if (!any) {
            *out = make_msg(nullptr, WM_QUIT, 0, 0);
            return FALSE;
        }
        if (next > s.clock) s.clock = next;
    }
}

BOOL TranslateMessage(const MSG *m) {
    if (!m || (m->message != WM_KEYDOWN && m->message != WM_SYSKEYDOWN)) return FALSE;
    // The key is the low byte of wParam.
    int vk = (int)(m->wParam & 0xff);
    State &s = state();
    bool shift = s.keys[VK_SHIFT] != 0;
    int ch = 0;
    // With shift, a letter stays upper case and a digit key gives nothing; the numeric pad gives
    // digits; space, enter, backspace, tab and escape give their own codes. Other keys return
    // FALSE.
    if (vk >= 'A' && vk <= 'Z')
        ch = shift ? vk : vk - 'A' + 'a';
    else if (vk >= '0' && vk <= '9' && !shift)
        ch = vk;
    else if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9)
        ch = '0' + vk - VK_NUMPAD0;
    else if (vk == VK_SPACE || vk == VK_RETURN || vk == VK_BACK || vk == VK_TAB || vk == VK_ESCAPE)
        ch = vk;
    if (!ch) return FALSE;
    UINT msg = m->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
    // The character goes to the end of the queue, with the key message's lParam.
    s.queue.push_back(make_msg(m->hwnd, msg, (WPARAM)ch, m->lParam));
    return TRUE;
}

LRESULT DispatchMessageA(const MSG *m) {
    if (!m) return 0;
    // A timer with a callback calls it, with the test clock as the time, instead of the window
    // procedure.
    if (m->message == WM_TIMER && m->lParam) {
        ((TIMERPROC)m->lParam)(m->hwnd, WM_TIMER, (UINT_PTR)m->wParam, state().clock);
        return 0;
    }
    // A thread message has no procedure to reach.
    if (!m->hwnd) return 0;
    return SendMessageA(m->hwnd, m->message, m->wParam, m->lParam);
}

LONG GetMessageTime(void) { return (LONG)state().message_time; }

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
    State &s = state();
    // An unknown window gets 0.
    if (hwnd && !window(hwnd)) return 0;
    if (elapse < USER_TIMER_MINIMUM) elapse = USER_TIMER_MINIMUM;
    if (!hwnd) {
        // A thread timer gets an id of its own.
        static UINT_PTR next_id = 0x7000;
        // A thread timer with id 0 gets a new id, counting up from 0x7001.
        if (!id) id = ++next_id;
    }
    // Setting an existing window-and-id pair again restarts it with the new interval and callback.
    for (Timer &t : s.timers)
        if (t.hwnd == hwnd && t.id == id) {
            t.elapse = elapse;
            t.proc = proc;
            t.due = s.clock + elapse;
            return id ? id : 1;
        }
    s.timers.push_back(Timer{hwnd, id, elapse, proc, s.clock + elapse});
    return id ? id : 1;  // a window's timer: its own id, as the platform returns it
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
    State &s = state();
    // Also drops WM_TIMER messages of that pair already posted to the queue.
    auto n = std::erase_if(s.timers, [&](const Timer &t) { return t.hwnd == hwnd && t.id == id; });
    std::erase_if(s.queue, [&](const MSG &m) {
        return m.message == WM_TIMER && m.hwnd == hwnd && m.wParam == id;
    });
    return n ? TRUE : FALSE;
}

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
    // A null rectangle validates everything.
    if (!r) {
        w->invalid = false;
        w->erase = false;
        return TRUE;
    }
    // The update area is kept as one rectangle: validating a part that covers
    // it fully clears it, and a band across one side trims it.
    RECT u = w->update;
    // For example, update (0, 0, 100, 50) and a validated (0, 0, 100, 20) spanning its width give
    // (0, 20, 100, 50); a rectangle inside the update that spans no full side leaves it as it was.
    if (r->left <= u.left && r->right >= u.right) {
        if (r->top <= u.top && r->bottom > u.top) u.top = std::min(r->bottom, u.bottom);
        if (r->bottom >= u.bottom && r->top < u.bottom) u.bottom = std::max(r->top, u.top);
    }
    if (r->top <= u.top && r->bottom >= u.bottom) {
        if (r->left <= u.left && r->right > u.left) u.left = std::min(r->right, u.right);
        if (r->right >= u.right && r->left < u.right) u.right = std::max(r->left, u.left);
    }
    w->update = u;
    // Only an update trimmed to nothing makes the window valid.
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
    // With erase TRUE the background is erased once: the flag is cleared before WM_ERASEBKGND is
    // sent.
    if (erase && w->invalid && w->erase) {
        HDC dc = GetDC(hwnd);
        w->erase = false;
        SendMessageA(hwnd, WM_ERASEBKGND, (WPARAM)dc, 0);
        ReleaseDC(hwnd, dc);
    }
    return w->invalid;
}

// Paints the window, then the children that the update reaches.
static void update_now(HWND hwnd, int children) {
    Window *w = window(hwnd);
    if (!w) return;
    // children as in invalidate: negative paints only this window, 0 stops at WS_CLIPCHILDREN, and
    // positive goes through every level.
    bool clip = children < 0 || (children == 0 && (w->style & WS_CLIPCHILDREN));
    if (w->invalid) UpdateWindow(hwnd);
    if (clip) return;
    std::vector<HWND> kids;
    for (auto &[h, k] : state().windows)
        if (k->parent == hwnd && !is_top_level(k.get())) kids.push_back(k->self);
    for (HWND k : kids) update_now(k, children > 0 ? 1 : 0);
}

BOOL RedrawWindow(HWND hwnd, const RECT *r, HRGN, UINT flags) {
    if (!hwnd) return FALSE;
    Window *w = window(hwnd);
    if (!w) return FALSE;
    // RDW_ALLCHILDREN wins when both flags are given.
    int children = (flags & RDW_ALLCHILDREN) ? 1 : (flags & RDW_NOCHILDREN) ? -1 : 0;
    if (flags & RDW_INVALIDATE) invalidate(w, r, (flags & RDW_ERASE) != 0, children);
    if ((flags & RDW_INVALIDATE) && (flags & RDW_FRAME)) paint_frame(w);
    // Validation comes after invalidation, so with both flags the area ends valid.
    if (flags & RDW_VALIDATE) ValidateRect(hwnd, r);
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
    // The paint rectangle is copied before the window is marked valid.
    o->dc.paint_rect = w->invalid ? w->update : RECT{0, 0, 0, 0};
    ps->hdc = dc;
    ps->rcPaint = o->dc.paint_rect;
    bool erase = w->invalid && w->erase;
    // The window is valid before WM_ERASEBKGND is sent, so a handler that invalidates again starts
    // a new update.
    w->invalid = false;
    w->erase = false;
    // fErase is TRUE when the handler did not erase, answering 0.
    if (erase) ps->fErase = SendMessageA(hwnd, WM_ERASEBKGND, (WPARAM)dc, 0) ? FALSE : TRUE;
    return dc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT *ps) {
    if (!ps) return FALSE;
    ReleaseDC(hwnd, ps->hdc);
    return TRUE;
}

// ---- Scroll bars ------------------------------------------------------------------

static ScrollBar *bar_of(HWND hwnd, int bar, Window **win = nullptr) {
    Window *w = window(hwnd);
    // Only SB_HORZ and SB_VERT have bars.
    if (!w || (bar != SB_HORZ && bar != SB_VERT)) return nullptr;
    if (win) *win = w;
    return &w->bars[bar];
}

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
        // A new position ends any drag, so the track position follows it again.
        b->dragging = false;
    }
    long long span = (long long)b->max - b->min + 1;
    if (span < 0) span = 0;
    // The page is cut to the number of positions in the range.
    if ((long long)b->page > span) b->page = (UINT)span;
    // The highest position the thumb can reach, with a page of 0 counted as 1: range 0..90 with
    // page 11 gives 80, so a position of 10 stays.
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
        // Showing or hiding changes the client area, so it sends WM_SIZE but invalidates nothing;
        // the bar is looked up again since a handler may destroy the window.
        if (show != b->shown) {
            RECT old_client = client_rect(w);
            POINT old_origin = origin_for_move(w);
            b->shown = show;
            if (show)
                w->style |= bar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL;
            else
                w->style &= ~(bar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL);
            after_geometry_change(w, old_client, old_origin, false);
            if (!(b = bar_of(hwnd, bar))) return 0;
        }
    }
    // Returns the position after clamping.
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
    // TRUE only when the mask asks for some field.
    return (si->fMask & SIF_ALL) ? TRUE : FALSE;
}

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
    ScrollBar *b = bar_of(hwnd, bar);
    if (!b) return 0;
    int old = b->pos;
    SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, pos, 0};
    // Going through SetScrollInfo clamps the position and ends any drag; the old position is
    // returned.
    SetScrollInfo(hwnd, bar, &si, redraw);
    return old;
}

int GetScrollPos(HWND hwnd, int bar) {
    ScrollBar *b = bar_of(hwnd, bar);
    return b ? b->pos : 0;
}

BOOL SetScrollRange(HWND hwnd, int bar, int min, int max, BOOL redraw) {
    if (!bar_of(hwnd, bar)) return FALSE;
    // Sets the range only, with the page as it was; the bar may show or hide.
    SCROLLINFO si{sizeof si, SIF_RANGE, min, max, 0, 0, 0};
    SetScrollInfo(hwnd, bar, &si, redraw);
    return TRUE;
}

// ---- Pointer, capture, keys ---------------------------------------------------------

HCURSOR SetCursor(HCURSOR cursor) {
    HCURSOR old = state().cursor;
    state().cursor = cursor;
    return old;
}

HCURSOR GetCursor(void) { return state().cursor; }

BOOL GetCursorPos(LPPOINT p) {
    if (!p) return FALSE;
    *p = state().cursor_pos;
    return TRUE;
}

BOOL SetCursorPos(int x, int y) {
    move_pointer(x, y);
    return TRUE;
}

void mouse_event(DWORD flags, DWORD dx, DWORD dy, DWORD data, ULONG_PTR) {
    State &s = state();
    if (flags & MOUSEEVENTF_MOVE) {
        // Absolute coordinates run from 0 to 65536 across the screen: 32768 on a 1024-wide screen
        // is 512.
        if (flags & MOUSEEVENTF_ABSOLUTE)
            move_pointer((int)((long long)dx * s.screen_w / 65536), (int)((long long)dy * s.screen_h / 65536));
        else
            move_pointer(s.cursor_pos.x + (int)dx, s.cursor_pos.y + (int)dy);
    }
    struct Button {
        DWORD flag;
        int vk;
        UINT msg;
        bool down;
    };
    const Button buttons[] = {
        {MOUSEEVENTF_LEFTDOWN, VK_LBUTTON, WM_LBUTTONDOWN, true},
        {MOUSEEVENTF_LEFTUP, VK_LBUTTON, WM_LBUTTONUP, false},
        {MOUSEEVENTF_RIGHTDOWN, VK_RBUTTON, WM_RBUTTONDOWN, true},
        {MOUSEEVENTF_RIGHTUP, VK_RBUTTON, WM_RBUTTONUP, false},
        {MOUSEEVENTF_MIDDLEDOWN, VK_MBUTTON, WM_MBUTTONDOWN, true},
        {MOUSEEVENTF_MIDDLEUP, VK_MBUTTON, WM_MBUTTONUP, false},
    };
    // Buttons are handled after the move, in table order, each setting its key state before its
    // message is posted.
    for (const Button &b : buttons)
        if (flags & b.flag) {
            s.keys[b.vk] = b.down;
            post_mouse(b.msg, 0);
        }
    // The wheel amount goes in the high word of wParam.
    if (flags & MOUSEEVENTF_WHEEL) post_mouse(WM_MOUSEWHEEL, (WPARAM)MAKELONG(0, (WORD)data));
}

HWND SetCapture(HWND hwnd) {
    State &s = state();
    HWND old = s.capture;
    // An unknown window leaves the capture as it was; the window losing the capture gets
    // WM_CAPTURECHANGED naming the new one.
    if (!window(hwnd)) return old;
    s.capture = hwnd;
    if (old && old != hwnd && window(old)) SendMessageA(old, WM_CAPTURECHANGED, 0, (LPARAM)hwnd);
    return old;
}

BOOL ReleaseCapture(void) {
    State &s = state();
    HWND old = s.capture;
    s.capture = nullptr;
    // Always TRUE, even with nothing captured.
    if (old && window(old)) SendMessageA(old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture(void) { return state().capture; }

// Only the down bit is reported; there is no toggle bit.
SHORT GetKeyState(int vk) { return state().keys[vk & 0xff] ? (SHORT)0x8000 : 0; }
SHORT GetAsyncKeyState(int vk) { return GetKeyState(vk); }

// ---- Test controls ----------------------------------------------------------------

void winapi_test_set_screen_size(int width, int height) {
    state().screen_w = width;
    state().screen_h = height;
}

DWORD winapi_test_clock(void) { return state().clock; }
void winapi_test_advance_clock(DWORD ms) { state().clock += ms; }

int winapi_test_pump(int limit) {
    // A limit of 0 or less means 100000.
    if (limit <= 0) limit = 100000;
    int n = 0;
    MSG m;
    while (n < limit && PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE)) {
        // WM_QUIT is left in place and stops the pump; it is not counted.
        if (m.message == WM_QUIT) break;
        // The second look finds the same message, since nothing changed after the first.
        PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE);
        TranslateMessage(&m);
        DispatchMessageA(&m);
        ++n;
    }
    return n;
}

int winapi_test_queue_length(void) { return (int)state().queue.size(); }

// Moves the pointer without posting any message, unlike SetCursorPos.
void winapi_test_set_cursor_pos(int x, int y) { state().cursor_pos = POINT{x, y}; }

int winapi_test_windows(void) { return (int)state().windows.size(); }
int winapi_test_timers(void) { return (int)state().timers.size(); }

// Starts a drag that lasts until the position is next set.
void winapi_test_set_scroll_track(HWND hwnd, int bar, int pos) {
    if (ScrollBar *b = bar_of(hwnd, bar)) {
        b->track = pos;
        b->dragging = true;
    }
}

BOOL winapi_test_scroll_bar_visible(HWND hwnd, int bar) {
    ScrollBar *b = bar_of(hwnd, bar);
    return b && b->shown;
}

void winapi_test_set_key_state(int vk, BOOL down) { state().keys[vk & 0xff] = down ? 1 : 0; }

// The callback runs each time PeekMessageA finds nothing.
void winapi_test_set_idle(WINAPI_IDLE idle, void *context) {
    state().idle = idle;
    state().idle_context = context;
}

COLORREF winapi_test_pixel(HWND hwnd, int x, int y) {
    Window *w = window(hwnd);
    if (!w) return CLR_INVALID;
    RECT c = client_rect(w);
    // Outside the client area the answer is CLR_INVALID.
    if (x < 0 || y < 0 || x >= c.right || y >= c.bottom) return CLR_INVALID;
    Window *t = top_level(w);
    // Client coordinates are moved into the top-level window's surface, where children draw too.
    POINT o = client_origin_in_top(w);
    Target tg;
    tg.s = &t->surface;
    return tg.get(x + o.x, y + o.y);
}

BOOL winapi_test_read_client(HWND hwnd, COLORREF *out, int width, int height) {
    Window *w = window(hwnd);
    if (!w || !out) return FALSE;
    RECT c = client_rect(w);
    // The size must equal the client area; pixels go row by row.
    if (c.right != width || c.bottom != height) return FALSE;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) out[(size_t)y * width + x] = winapi_test_pixel(hwnd, x, y);
    return TRUE;
}
