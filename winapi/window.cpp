// Windows and their classes: creation and destruction, geometry, text,
// focus, and the system metrics of their frames.
#include "winapi/internal.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace winapi {

namespace {

// Frame, caption and scroll-bar sizes in pixels; client_in_window lays out client areas with these
// and GetSystemMetrics reports the same values, so metrics that callers read match the geometry
// used here.
constexpr int kCaption = 19;
constexpr int kScrollBar = 17;
constexpr int kThickFrame = 4;
constexpr int kDialogFrame = 3;
constexpr int kBorder = 1;

// Only one frame kind counts, checked in this order: a style with both WS_THICKFRAME and WS_BORDER
// gets 4, not 5.
int frame_width(DWORD style) {
    if (style & WS_THICKFRAME) return kThickFrame;
    if (style & WS_DLGFRAME) return kDialogFrame;
    if (style & WS_BORDER) return kBorder;
    return 0;
}

// Every bit of WS_CAPTION must be present, so a window with WS_BORDER alone has a frame but no
// caption.
int caption_height(DWORD style) { return (style & WS_CAPTION) == WS_CAPTION ? kCaption : 0; }

}  // namespace

// A WS_CHILD window with a null parent also counts as top-level, so its rect is treated as screen
// coordinates.
bool is_top_level(const Window *w) { return !(w->style & WS_CHILD) || !w->parent; }

// The function-local static gives one shared State for the whole program, built on first use.
State &state() {
    static State s;
    return s;
}

// The counter only grows by 4 per call, so a destroyed window's handle is not returned again by
// later calls.
uintptr_t new_handle() {
    State &s = state();
    s.next_handle += 4;
    return s.next_handle;
}

// Class names are keyed case-insensitively; the cast to unsigned char keeps tolower defined for
// bytes above 127.
std::string lower(const std::string &s) {
    std::string r = s;
    for (char &c : r) c = (char)std::tolower((unsigned char)c);
    return r;
}

// Returns null for handles that were never created or are already destroyed; callers fetch the
// window again after sending messages, because a handler may destroy it.
Window *window(HWND h) {
    State &s = state();
    auto it = s.windows.find((uintptr_t)h);
    return it == s.windows.end() ? nullptr : it->second.get();
}

// Returns null if the chain reaches a parent handle that no longer names a window.
Window *top_level(Window *w) {
    while (w && !is_top_level(w)) w = window(w->parent);
    return w;
}

// The client area within the window rectangle (window-relative).
RECT client_in_window(const Window *w) {
    // Example: a 200x100 window with WS_THICKFRAME and a full caption gives {4, 23, 196, 96}; a
    // shown vertical bar moves right to 179, and the clamps keep tiny windows from getting a
    // negative width or height.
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

// Same size as the client area, with its origin moved to 0,0; the example above gives {0, 0, 192,
// 73}.
RECT client_rect(const Window *w) {
    RECT c = client_in_window(w);
    return RECT{0, 0, c.right - c.left, c.bottom - c.top};
}

// A child's rect is relative to its parent's client area, so each step adds the window's position
// plus its own client offset; the sum is relative to the top-level window's client origin.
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

// Example: a top-level at (100,50) with a thick frame and caption has its client origin at
// (104,73); a child at (10,10) with WS_BORDER inside it gets (115,84).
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

// r is in w's client coordinates and is clipped to the client area; the pending update is a single
// bounding rectangle grown by UnionRect. children < 0 stops at w, 0 recurses unless
// WS_CLIPCHILDREN, and > 0 passes 1 so every descendant is reached.
void invalidate(Window *w, const RECT *r, bool erase, int children) {
    RECT c = client_rect(w);
    RECT u = c;
    // On success IntersectRect leaves the clipped rectangle in u; a rectangle that misses the
    // client area changes nothing.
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
        // A child's rect shares u's coordinates, its parent's client space, so the two can be
        // intersected directly.
        if (!IntersectRect(&part, &u, &k->rect)) continue;
        RECT kc = client_in_window(k);
        // Moves the overlap into the child's client coordinates: a child at (10,10) with a 1-pixel
        // border turns (20,20)-(30,30) into (9,9)-(19,19).
        OffsetRect(&part, -(k->rect.left + kc.left), -(k->rect.top + kc.top));
        invalidate(k, &part, erase, children > 0 ? 1 : 0);
    }
}

// Only top-level windows own a surface, sized to their client area; child frames are drawn into
// their top-level's surface by paint_frame.
static void sync_surface(Window *w) {
    if (!is_top_level(w)) return;
    RECT c = client_rect(w);
    if (c.right != w->surface.w || c.bottom != w->surface.h) w->surface.resize(c.right, c.bottom, 0);
}

// Unlike RegisterClassA, this overwrites an existing entry of the same name and sets only name,
// procedure and background.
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
    // Hidden windows, top-level windows and frameless styles draw nothing here.
    if (is_top_level(w) || !IsWindowVisible(w->self)) return;
    int f = frame_width(w->style);
    if (!f) return;
    Window *top = top_level(w);
    Window *parent = window(w->parent);
    if (!top || !parent) return;
    // The child's rect and its parent's client area are moved into the top-level window's client
    // coordinates, the space of its surface.
    POINT o = client_origin_in_top(parent);
    RECT r = w->rect;
    OffsetRect(&r, o.x, o.y);
    RECT clip = client_rect(parent);
    OffsetRect(&clip, o.x, o.y);
    RECT inner = client_in_window(w);
    OffsetRect(&inner, r.left, r.top);
    COLORREF line = GetSysColor(COLOR_WINDOWFRAME), face = GetSysColor(COLOR_BTNFACE);
    Target t;
    t.s = &top->surface;
    RECT all{0, 0, top->surface.w, top->surface.h};
    // The clip is the parent's client area cut to the surface bounds.
    IntersectRect(&t.clip, &clip, &all);
    // Every pixel between the outer rect and the client area is painted, caption and scroll-bar
    // strips included; only the outermost ring uses the frame colour.
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            if (x >= inner.left && x < inner.right && y >= inner.top && y < inner.bottom) continue;
            bool edge = x == r.left || x == r.right - 1 || y == r.top || y == r.bottom - 1;
            t.put(x, y, edge ? line : face);
        }
}


// Calls the window procedure directly, without the queue; a window whose class has no procedure
// gets the default handling.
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
    // WM_MOVE reports a child's position in its parent's client area and a top-level's client
    // origin on screen, the same rule as origin_for_move.
    POINT o = w->parent && !is_top_level(w) ? POINT{w->rect.left, w->rect.top}
                                             : client_origin_on_screen(w);
    bool sized = c.right != old_client.right || c.bottom != old_client.bottom;
    bool moved = o.x != old_origin.x || o.y != old_origin.y;
    if (repaint && sized) invalidate(w, nullptr, true);  // a move alone keeps the pixels
    if (sized || moved) paint_frame(w);
    // As the platform's DefWindowProc answers WM_WINDOWPOSCHANGED: the move first.
    if (moved) {
        SendMessageA(h, WM_MOVE, 0, MAKELPARAM(o.x, o.y));
        // A WM_MOVE handler may destroy the window; WM_SIZE is then not sent to the dead handle.
        if (!window(h)) return;
    }
    if (sized) SendMessageA(h, WM_SIZE, SIZE_RESTORED, MAKELPARAM(c.right, c.bottom));
}
// Callers record this before changing rect so after_geometry_change can tell whether the window
// moved.
POINT origin_for_move(const Window *w) {
    return w->parent && !is_top_level(w) ? POINT{w->rect.left, w->rect.top}
                                          : client_origin_on_screen(w);
}
// WM_DESTROY goes to a window before its children, WM_NCDESTROY only after all of them are gone;
// children are found by parent handle alone, so owned top-level windows are destroyed too.
void destroy_tree(Window *w, bool send_messages) {
    State &s = state();
    HWND h = w->self;
    if (send_messages) send(w, WM_DESTROY, 0, 0);
    // Handles are collected first because the recursion erases entries from the map being walked;
    // each is looked up again, since an earlier sibling's handlers may already have destroyed it.
    std::vector<HWND> children;
    for (auto &[k, c] : s.windows)
        if (c->parent == h) children.push_back(c->self);
    for (HWND c : children)
        if (Window *cw = window(c)) destroy_tree(cw, send_messages);
    if (Window *again = window(h); again && send_messages) send(again, WM_NCDESTROY, 0, 0);
    // Capture, focus, activation, timers and queued messages are cleared so nothing still names h;
    // erasing the entry frees the Window, so w must not be used afterwards.
    if (s.capture == h) s.capture = nullptr;
    if (s.focus == h) s.focus = nullptr;
    if (s.active == h) s.active = nullptr;
    std::erase_if(s.timers, [h](const Timer &t) { return t.hwnd == h; });
    std::erase_if(s.queue, [h](const MSG &m) { return m.hwnd == h; });
    s.windows.erase((uintptr_t)h);
}
}  // namespace winapi

using namespace winapi;

// ---- Classes and windows --------------------------------------------------------

ATOM RegisterClassA(const WNDCLASSA *wc) {
    // Null names and integer atoms are rejected.
    if (!wc || !wc->lpszClassName || IS_INTRESOURCE(wc->lpszClassName)) return 0;
    std::string key = lower(wc->lpszClassName);
    State &s = state();
    // Runs before the duplicate check, so whatever it registers counts as an existing class.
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
    // The atom follows the table size, built-in classes included: five entries after insertion
    // give 0xC005.
    return (ATOM)(0xC000 + s.classes.size());
}

ATOM RegisterClassExA(const WNDCLASSEXA *wc) {
    // cbSize must match exactly; the fields are copied in WNDCLASSA order and the extra extended
    // fields are dropped.
    if (!wc || wc->cbSize != sizeof(WNDCLASSEXA)) return 0;
    WNDCLASSA a{wc->style,         wc->lpfnWndProc, wc->cbClsExtra,  wc->cbWndExtra,   wc->hInstance,
                wc->hIcon,         wc->hCursor,     wc->hbrBackground, wc->lpszMenuName, wc->lpszClassName};
    return RegisterClassA(&a);
}

// Case-insensitive; the instance is ignored, and built-in classes can be removed as well.
BOOL UnregisterClassA(LPCSTR name, HINSTANCE) {
    if (!name || IS_INTRESOURCE(name)) return FALSE;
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
    // A child needs a live parent; for other styles a stale parent handle is silently dropped.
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
    // Only children keep menu as their control ID, which GetDlgItem searches.
    w->id = (style & WS_CHILD) ? (LONG_PTR)menu : 0;
    w->instance = instance;
    w->background = cit->second.background;
    w->order = s.next_order++;
    // CW_USEDEFAULT for x resets y as well, and for width it sets 640x480 whatever height was;
    // negative sizes clamp to 0.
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
    // The window is stored and its surface sized before any message, so handlers can already look
    // it up and draw.
    s.windows[(uintptr_t)h] = std::move(w);
    sync_surface(wp);

    // CREATESTRUCTA field order: create param, instance, menu, parent, cy, cx, y, x, style, name,
    // class, ex style; the sizes are the adjusted ones.
    CREATESTRUCTA cs{param, instance, menu, parent, height, width, y, x, (LONG)style, title,
                     class_name, ex_style};
    // WM_NCCREATE returning FALSE destroys the window without messages, while WM_CREATE returning
    // -1 destroys it with WM_DESTROY and WM_NCDESTROY.
    if (!send(wp, WM_NCCREATE, 0, (LPARAM)&cs) || !window(h)) {
        if (window(h)) destroy_tree(window(h), false);
        return nullptr;
    }
    if (send(wp, WM_CREATE, 0, (LPARAM)&cs) == -1) {
        if (Window *again = window(h)) destroy_tree(again, true);
        return nullptr;
    }
    // Each later step fetches the window again, because any handler may have destroyed it.
    if (!(wp = window(h))) return nullptr;
    RECT c = client_rect(wp);
    SendMessageA(h, WM_SIZE, SIZE_RESTORED, MAKELPARAM(c.right, c.bottom));
    if (!(wp = window(h))) return nullptr;
    POINT o = origin_for_move(wp);
    SendMessageA(h, WM_MOVE, 0, MAKELPARAM(o.x, o.y));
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
    // The window and each ancestor up to its top-level window must have WS_VISIBLE; the final
    // check makes an unknown handle count as hidden.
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
    // Returns whether the window was disabled before; WM_ENABLE is sent only on a real change.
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
    // Any command other than SW_HIDE shows the window.
    bool show = cmd != SW_HIDE;
    if (show != (bool)was) {
        // WM_SHOWWINDOW arrives before the style changes; hiding invalidates nothing.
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
    // Paints synchronously only when an update is pending and the window is visible through its
    // ancestors.
    if (w->invalid && IsWindowVisible(hwnd)) SendMessageA(hwnd, WM_PAINT, 0, 0);
    return TRUE;
}

HWND GetParent(HWND hwnd) {
    Window *w = window(hwnd);
    return w ? w->parent : nullptr;
}

BOOL IsChild(HWND parent, HWND hwnd) {
    Window *w = window(hwnd);
    // The walk stops at a top-level window, so owned top-level windows are not reported as
    // children.
    while (w && !is_top_level(w)) {
        if (w->parent == parent) return TRUE;
        w = window(w->parent);
    }
    return FALSE;
}

HWND GetDlgItem(HWND parent, int id) {
    // Returns the first match found in map order; top-level windows with a parent are skipped.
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
    if (old == hwnd) return old;
    // Focus changes before the messages, so GetFocus inside WM_KILLFOCUS already returns the new
    // window.
    s.focus = hwnd;
    if (old && window(old)) SendMessageA(old, WM_KILLFOCUS, (WPARAM)hwnd, 0);
    if (hwnd && window(hwnd)) SendMessageA(hwnd, WM_SETFOCUS, (WPARAM)old, 0);
    // The active window becomes the new focus's top-level ancestor; clearing focus with null
    // leaves it unchanged.
    if (hwnd) s.active = top_level(window(hwnd)) ? top_level(window(hwnd))->self : nullptr;
    return old;
}

HWND GetFocus(void) { return state().focus; }
HWND GetActiveWindow(void) { return state().active; }
HWND WindowFromPoint(POINT p) { return window_at(p); }

LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    // A null procedure yields 0 rather than default handling.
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
        if (wp == 0) return 0;
        char *out = (char *)lp;
        // The buffer size counts the terminator: text "Hello" with wp 4 copies "Hel" and returns
        // 3; wp 0 writes nothing.
        size_t n = std::min(w->text.size(), (size_t)wp - 1);
        memcpy(out, w->text.data(), n);
        out[n] = 0;
        return (LRESULT)n;
    }
    case WM_GETTEXTLENGTH:
        return (LRESULT)w->text.size();
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // Begin and end paint with no drawing, which clears the pending update.
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND: {
        if (!w->background) return 0;
        RECT r;
        GetClientRect(hwnd, &r);
        // wp carries the DC; only the pending update rectangle is filled when one exists.
        if (w->invalid) r = w->update;
        FillRect((HDC)wp, &r, w->background);
        return 1;
    }
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_NCACTIVATE:
        return TRUE;
    case WM_MOUSEWHEEL:
        // Unhandled wheel messages climb to the parent until a top-level window is reached.
        if (w->parent && !is_top_level(w)) return SendMessageA(w->parent, msg, wp, lp);
        return 0;
    default:
        return 0;
    }
}

// Unknown indexes read as 0.
LONG_PTR GetWindowLongPtrA(HWND hwnd, int index) {
    Window *w = window(hwnd);
    if (!w) return 0;
    switch (index) {
    case GWLP_WNDPROC: return (LONG_PTR)w->proc;
    case GWLP_HINSTANCE: return (LONG_PTR)w->instance;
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
    // The old value is read first; GWLP_HWNDPARENT falls to default, so it is never changed here
    // and returns 0. Style changes do not touch scroll bars, frames or the surface.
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

// Values are truncated to 32 bits.
LONG GetWindowLongA(HWND hwnd, int index) { return (LONG)GetWindowLongPtrA(hwnd, index); }
LONG SetWindowLongA(HWND hwnd, int index, LONG value) {
    return (LONG)SetWindowLongPtrA(hwnd, index, value);
}

BOOL SetWindowTextA(HWND hwnd, LPCSTR text) {
    if (!window(hwnd)) return FALSE;
    // Goes through WM_SETTEXT so the window procedure sees the change; null text becomes an empty
    // string.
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
    // A top-level rect is already in screen coordinates; a child's is moved by its parent's client
    // origin on screen.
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

// The insert-after handle is ignored; there is no z-order.
BOOL SetWindowPos(HWND hwnd, HWND, int x, int y, int cx, int cy, UINT flags) {
    Window *w = window(hwnd);
    if (!w) return FALSE;
    RECT old_client = client_rect(w);
    POINT old_origin = origin_for_move(w);
    RECT r = w->rect;
    // Shifts the rect by the difference so its size is kept when only the position changes.
    if (!(flags & SWP_NOMOVE)) OffsetRect(&r, x - r.left, y - r.top);
    if (!(flags & SWP_NOSIZE)) {
        r.right = r.left + std::max(cx, 0);
        r.bottom = r.top + std::max(cy, 0);
    }
    // Show and hide apply only when they change visibility; hiding repaints nothing.
    bool show = (flags & SWP_SHOWWINDOW) && !(w->style & WS_VISIBLE);
    bool hide = (flags & SWP_HIDEWINDOW) && (w->style & WS_VISIBLE);
    w->rect = r;
    if (show) w->style |= WS_VISIBLE;
    if (hide) w->style &= ~WS_VISIBLE;
    bool repaint = !(flags & SWP_NOREDRAW);
    if (show && repaint) invalidate(w, nullptr, true);
    // SWP_FRAMECHANGED redraws the frame even when the geometry stays the same.
    if (flags & SWP_FRAMECHANGED) paint_frame(w);
    after_geometry_change(w, old_client, old_origin, repaint);
    return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
    Window *w = window(hwnd);
    if (!w) return FALSE;
    RECT old_client = client_rect(w);
    POINT old_origin = origin_for_move(w);
    // Unlike SetWindowPos, position and size are always both replaced.
    w->rect = RECT{x, y, x + std::max(width, 0), y + std::max(height, 0)};
    after_geometry_change(w, old_client, old_origin, repaint != 0);
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, LPPOINT p) {
    Window *w = window(hwnd);
    if (!w || !p) return FALSE;
    // Subtracting the client origin on screen: with origin (115,84), screen point (120,90) becomes
    // (5,6).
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
    // Icons and cursors are reported as 32 pixels; unlisted metrics read as 0.
    case SM_CYCURSOR: return 32;
    default: return 0;
    }
}
