// Menus: built in code or read from a MENU resource, marked, greyed, and
// tracked with an answer that the test or host gives in the user's place.
#include "winapi/internal.h"

#include "winapi/include/winapi_testing.h"

#include <algorithm>
#include <functional>

namespace winapi {

namespace {

// One menu item; sub is set only for popups, whose id is never matched, and text may hold a tab
// that splits it into a left and a right part when drawn.
struct Item {
    UINT type = MFT_STRING;  // MFT_*
    UINT state = 0;          // MFS_*
    UINT id = 0;
    HMENU sub = nullptr;
    std::string text;
};

struct Menu {
    std::vector<Item> items;
};

std::map<HMENU, Menu> &menus() {
    // All menus live in this map keyed by handle; std::map keeps each Menu at a fixed address
    // while others come and go, so a pointer from menu_of holds until its own menu is erased.
    static std::map<HMENU, Menu> m;
    return m;
}

Menu *menu_of(HMENU h) {
    auto it = menus().find(h);
    return it == menus().end() ? nullptr : &it->second;
}

HMENU new_menu() {
    HMENU h = (HMENU)new_handle();
    menus()[h];
    return h;
}

// The answer stands in for the user: given the open menu, it returns the chosen command, or 0 for
// none.
WINAPI_MENU_ANSWER g_answer = nullptr;
void *g_answer_context = nullptr;

// The item of a command, searched depth first through the submenus; with
// `owner` the menu that holds it.
Item *by_command(HMENU h, UINT id, HMENU *owner = nullptr, int depth = 0) {
    Menu *m = menu_of(h);
    // The depth limit stops a menu that holds itself, directly or through its submenus, from
    // recursing without end.
    if (!m || depth > 32) return nullptr;
    for (Item &it : m->items) {
        if (it.sub) {
            // A submenu is searched before the items after it, so with a duplicate id the first
            // found in this order wins.
            if (Item *found = by_command(it.sub, id, owner, depth + 1)) return found;
        } else if (it.id == id && !(it.type & MFT_SEPARATOR)) {
            if (owner) *owner = h;
            return &it;
        }
    }
    return nullptr;
}

Item *find(HMENU h, UINT item, bool by_position) {
    if (!by_position) return by_command(h, item);
    Menu *m = menu_of(h);
    return m && item < m->items.size() ? &m->items[item] : nullptr;
}

std::string utf16_to_ansi(const BYTE *p, const BYTE *end, const BYTE **next) {
    std::string s;
    while (p + 2 <= end) {
        unsigned c = p[0] | p[1] << 8;
        p += 2;
        // Units are little-endian and the text ends at a NUL or at the end of the data; *next
        // points past what was read.
        if (!c) break;
        s += c < 0x80 ? (char)c : c == 0xD7 ? 'x' : '?';  // the stand-in's ANSI texts are ASCII
    }
    *next = p;
    return s;
}

// Reads the items of one level of a classic menu template; false when cut.
bool read_items(HMENU h, const BYTE *&p, const BYTE *end, int depth) {
    // Each item is a flags word, an id word unless it is a popup, and NUL-terminated UTF-16 text;
    // a popup's children follow it at once, and MF_END closes the level.
    if (depth > 32) return false;
    for (;;) {
        if (p + 2 > end) return false;
        WORD flags = p[0] | p[1] << 8;
        p += 2;
        Item it;
        if (!(flags & MF_POPUP)) {
            if (p + 2 > end) return false;
            it.id = p[0] | p[1] << 8;
            p += 2;
        }
        it.text = utf16_to_ansi(p, end, &p);
        it.state = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED);
        it.type = flags & (MF_MENUBARBREAK | MF_MENUBREAK);
        if (!(flags & MF_POPUP) && it.id == 0 && it.text.empty()) it.type |= MFT_SEPARATOR;
        if (flags & MF_POPUP) {
            it.sub = new_menu();
            if (!read_items(it.sub, p, end, depth + 1)) {
                // The cut popup is still added so that LoadMenuA's DestroyMenu of the top menu
                // also frees its submenus.
                menu_of(h)->items.push_back(it);
                return false;
            }
        }
        menu_of(h)->items.push_back(it);
        if (flags & MF_END) return true;
    }
}

// Whether the item at the end of the path can be chosen: neither it nor a
// submenu on the way is greyed or disabled.
bool choosable(HMENU h, UINT id, int depth = 0) {
    Menu *m = menu_of(h);
    if (!m || depth > 32) return false;
    for (Item &it : m->items) {
        // A greyed popup hides its whole subtree; the id counts as choosable when any copy of it
        // is reachable through items that are not greyed.
        if (it.state & MFS_GRAYED) continue;
        if (it.sub ? choosable(it.sub, id, depth + 1) : (it.id == id && !(it.type & MFT_SEPARATOR))) return true;
    }
    return false;
}

// ---- The open menu, as the user sees it -------------------------------------------

// While a menu's answer runs, the menu is open at (x, y): its items along
// `lit` are lit, one position per menu from the top, and each submenu on the
// way is open beside its item.
struct Open {
    bool open = false;
    HMENU menu = nullptr;
    int x = 0, y = 0;
    // Positions of the lit items, one per level, set by winapi_test_open_menu_path while the
    // answer runs.
    std::vector<int> lit;
};
Open g_open;

constexpr int kItemH = 17, kSepH = 7, kMarkW = 18, kArrowW = 16, kBorder = 3;

struct Row {
    std::string left, right;  // text before and after the tab
    bool separator = false, greyed = false, checked = false, radio = false, sub = false, lit = false;
    int column = 0, y = 0;
};

// One menu's box on the screen.
struct Box {
    int x = 0, y = 0, w = 0, h = 0;
    std::vector<Row> rows;
    std::vector<int> column_x;  // left edge of each column, box coordinates
    int column_w = 0;
};

// Lays out one menu at screen point (x, y) in columns of equal width; `lit`:
// the position lit (-1: none).
Box lay_out(const Menu &m, int x, int y, int lit) {
    Box b;
    b.x = x, b.y = y;
    int col = 0, cy = kBorder, max_h = 0, longest = 0;
    for (size_t i = 0; i < m.items.size(); ++i) {
        const Item &it = m.items[i];
        // Only MFT_MENUBARBREAK starts a new column, and never on the first item; the new column
        // starts again at the top.
        if (i > 0 && (it.type & MFT_MENUBARBREAK)) {
            ++col;
            cy = kBorder;
        }
        Row r;
        r.separator = (it.type & MFT_SEPARATOR) != 0;
        const size_t tab = it.text.find('\t');
        r.left = it.text.substr(0, tab);
        r.right = tab == std::string::npos ? "" : it.text.substr(tab + 1);
        r.greyed = (it.state & MFS_GRAYED) != 0;
        r.checked = (it.state & MFS_CHECKED) != 0;
        r.radio = (it.type & MFT_RADIOCHECK) != 0;
        r.sub = it.sub != nullptr;
        r.lit = int(i) == lit;
        r.column = col;
        r.y = cy;
        // Rows stack downward: a text item and then a separator place rows at 3 and 20, max_h
        // becomes 27 and the box height 30.
        cy += r.separator ? kSepH : kItemH;
        max_h = std::max(max_h, cy);
        // A right-hand part adds two glyphs of gap: "Open\tCtrl+O" measures 4 + 2 + 6 = 12 glyph
        // widths.
        const int w = int(r.left.size()) * kGlyphW + (r.right.empty() ? 0 : (2 + int(r.right.size())) * kGlyphW);
        longest = std::max(longest, w);
        b.rows.push_back(r);
    }
    // Every column gets the widest row's width plus room for the mark and the arrow; columns sit 3
    // pixels apart.
    b.column_w = kMarkW + longest + kArrowW;
    for (int c = 0; c <= col; ++c) b.column_x.push_back(kBorder + c * (b.column_w + 3));
    b.w = kBorder * 2 + (col + 1) * b.column_w + col * 3;
    b.h = max_h + kBorder;
    return b;
}

// The boxes of the open menus, the top menu first.
std::vector<Box> open_boxes() {
    std::vector<Box> boxes;
    if (!g_open.open) return boxes;
    HMENU h = g_open.menu;
    int x = g_open.x, y = g_open.y;
    // One box per level: the top menu, then one submenu for each lit position that the path goes
    // past.
    for (size_t depth = 0; depth <= g_open.lit.size(); ++depth) {
        const Menu *m = menu_of(h);
        if (!m) break;
        const int lit = depth < g_open.lit.size() ? g_open.lit[depth] : -1;
        boxes.push_back(lay_out(*m, x, y, lit));
        // The submenu of the lit item opens beside it when the path goes on.
        if (lit < 0 || size_t(lit) >= m->items.size() || depth + 1 >= g_open.lit.size()) break;
        // Reached only when the path holds another position: with lit {2} only the top box shows,
        // while with {2, -1} item 2's submenu opens unlit beside it.
        h = m->items[size_t(lit)].sub;
        if (!h) break;
        const Box &b = boxes.back();
        const Row &row = b.rows[size_t(lit)];
        // The submenu's left edge overlaps the item's column by 2 pixels, and its top is raised by
        // the border so that its first row lines up with the item.
        x = b.x + b.column_x[size_t(row.column)] + b.column_w - 2;
        y = b.y + row.y - kBorder;
    }
    return boxes;
}

// A picture of a screen area, for drawing in screen coordinates.
struct Picture {
    COLORREF *px;
    RECT area;
    void fill(int x, int y, int w, int h, COLORREF c) const {
        // Drawing is clipped to area; px holds the area row by row, its first pixel at the area's
        // top-left corner.
        const int width = area.right - area.left;
        for (int j = std::max(y, int(area.top)); j < std::min(y + h, int(area.bottom)); ++j)
            for (int i = std::max(x, int(area.left)); i < std::min(x + w, int(area.right)); ++i)
                px[size_t(j - area.top) * width + (i - area.left)] = c;
    }
    void text(int x, int y, const std::string &t, COLORREF c) const {
        draw_glyphs(x, y, t, [&](int gx, int gy) { fill(gx, gy, 1, 1, c); });
    }
};

void draw_box(const Picture &s, const Box &b) {
    const COLORREF face = GetSysColor(COLOR_BTNFACE), shadow = GetSysColor(COLOR_BTNSHADOW);
    const COLORREF white = RGB(255, 255, 255), black = RGB(0, 0, 0);
    s.fill(b.x, b.y, b.w, b.h, face);
    s.fill(b.x, b.y, b.w, 1, white);
    s.fill(b.x, b.y, 1, b.h, white);
    s.fill(b.x, b.y + b.h - 1, b.w, 1, black);
    s.fill(b.x + b.w - 1, b.y, 1, b.h, black);
    for (size_t c = 1; c < b.column_x.size(); ++c)
        s.fill(b.x + b.column_x[c] - 2, b.y + kBorder, 1, b.h - 2 * kBorder, shadow);
    for (const Row &r : b.rows) {
        const int x = b.x + b.column_x[size_t(r.column)], y = b.y + r.y;
        if (r.separator) {
            s.fill(x + 1, y + 3, b.column_w - 2, 1, shadow);
            s.fill(x + 1, y + 4, b.column_w - 2, 1, white);
            continue;
        }
        COLORREF ink = r.greyed ? GetSysColor(COLOR_GRAYTEXT) : GetSysColor(COLOR_MENUTEXT);
        if (r.lit) {
            // A lit row is filled with the highlight colour and its text uses the highlight text
            // colour, even when greyed.
            s.fill(x, y, b.column_w, kItemH, GetSysColor(COLOR_HIGHLIGHT));
            ink = GetSysColor(COLOR_HIGHLIGHTTEXT);
        }
        const int ty = y + (kItemH - kGlyphH) / 2;
        // A checked radio item shows a small filled dot, a plain checked item a tick of two
        // slanting strokes.
        if (r.checked && r.radio) {
            s.fill(x + 7, ty + 2, 4, 5, ink);
            s.fill(x + 6, ty + 3, 6, 3, ink);
        } else if (r.checked) {
            for (int k = 0; k < 3; ++k) s.fill(x + 5 + k, ty + 4 + k, 1, 2, ink);
            for (int k = 0; k < 5; ++k) s.fill(x + 8 + k, ty + 5 - k, 1, 2, ink);
        }
        s.text(x + kMarkW, ty, r.left, ink);
        s.text(x + b.column_w - kArrowW - int(r.right.size()) * kGlyphW, ty, r.right, ink);
        if (r.sub)
            for (int k = 0; k < 4; ++k) s.fill(x + b.column_w - 10 + k, ty + 1 + k, 1, 8 - 2 * k, ink);
    }
}

}  // namespace

std::vector<RECT> open_menu_rects() {
    std::vector<RECT> rects;
    for (const Box &b : open_boxes()) rects.push_back(RECT{b.x, b.y, b.x + b.w, b.y + b.h});
    return rects;
}

void draw_open_menus(COLORREF *out, const RECT &area) {
    const Picture s{out, area};
    for (const Box &b : open_boxes()) draw_box(s, b);
}

void free_menus() {
    menus().clear();
    g_answer = nullptr;
    g_answer_context = nullptr;
    g_open = Open{};
}

}  // namespace winapi

using namespace winapi;

HMENU CreateMenu(void) { return new_menu(); }
HMENU CreatePopupMenu(void) { return new_menu(); }

HMENU LoadMenuA(HINSTANCE instance, LPCSTR name) {
    const Resource *r = instance ? find_resource(name, MAKEINTRESOURCEA(4)) : nullptr;
    if (!r || r->size < 4) {
        state().last_error = ERROR_RESOURCE_NOT_FOUND;
        return nullptr;
    }
    const BYTE *p = (const BYTE *)r->data, *end = p + r->size;
    // The template starts with a version word and an offset word; the items begin offset bytes
    // after this 4-byte header.
    WORD version = p[0] | p[1] << 8, offset = p[2] | p[3] << 8;
    if (version != 0) return nullptr;  // the extended format is not read
    p += 4 + offset;
    HMENU h = new_menu();
    // A cut template frees all the menus already made for it and gives nullptr.
    if (!read_items(h, p, end, 0)) {
        DestroyMenu(h);
        return nullptr;
    }
    return h;
}

BOOL DestroyMenu(HMENU h) {
    Menu *m = menu_of(h);
    if (!m) return FALSE;
    // Submenu handles are collected before the erase, since m no longer exists after it; each is
    // then destroyed in turn.
    std::vector<HMENU> subs;
    for (Item &it : m->items)
        if (it.sub) subs.push_back(it.sub);
    menus().erase(h);
    for (HMENU s : subs) DestroyMenu(s);
    return TRUE;
}

BOOL IsMenu(HMENU h) { return menu_of(h) != nullptr; }

HMENU GetSubMenu(HMENU h, int pos) {
    Menu *m = menu_of(h);
    return m && pos >= 0 && pos < (int)m->items.size() ? m->items[pos].sub : nullptr;
}

int GetMenuItemCount(HMENU h) {
    Menu *m = menu_of(h);
    return m ? (int)m->items.size() : -1;
}

UINT GetMenuItemID(HMENU h, int pos) {
    Menu *m = menu_of(h);
    if (!m || pos < 0 || pos >= (int)m->items.size() || m->items[pos].sub) return (UINT)-1;
    return m->items[pos].id;
}

BOOL InsertMenuItemA(HMENU h, UINT item, BOOL by_position, LPCMENUITEMINFOA info) {
    Menu *m = menu_of(h);
    // The size check accepts a structure as short as the full one without its final bitmap handle.
    if (!m || !info || info->cbSize < sizeof(MENUITEMINFOA) - sizeof(HBITMAP)) return FALSE;
    Item it;
    if (info->fMask & (MIIM_TYPE | MIIM_FTYPE)) it.type = info->fType;
    if (info->fMask & MIIM_STATE) it.state = info->fState;
    if (info->fMask & MIIM_ID) it.id = info->wID;
    if (info->fMask & MIIM_SUBMENU) {
        if (info->hSubMenu && !menu_of(info->hSubMenu)) return FALSE;
        it.sub = info->hSubMenu;
    }
    // Text is taken for MIIM_STRING, or for MIIM_TYPE when the item is not a separator, and is
    // held in the item's own string.
    bool has_text = (info->fMask & MIIM_STRING) || ((info->fMask & MIIM_TYPE) && !(info->fType & MFT_SEPARATOR));
    if (has_text && info->dwTypeData) it.text = info->dwTypeData;
    size_t at = m->items.size();
    if (by_position) {
        // Positions past the end append, so (UINT)-1 always adds at the end.
        at = std::min<size_t>(item, m->items.size());
    } else {
        // By command, the new item goes before the last item of this menu alone that has that id,
        // or at the end when none has it.
        for (size_t k = 0; k < m->items.size(); ++k)
            if (!m->items[k].sub && m->items[k].id == item) at = k;
    }
    m->items.insert(m->items.begin() + (long)at, it);
    return TRUE;
}

BOOL AppendMenuA(HMENU h, UINT flags, UINT_PTR id, LPCSTR text) {
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_TYPE | MIIM_STATE | ((flags & MF_POPUP) ? MIIM_SUBMENU : MIIM_ID);
    info.fType = flags & (MF_SEPARATOR | MF_MENUBARBREAK | MF_MENUBREAK);
    info.fState = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED);
    if (flags & MF_POPUP)
        info.hSubMenu = (HMENU)id;
    else
        info.wID = (UINT)id;
    info.dwTypeData = (LPSTR)text;
    return InsertMenuItemA(h, (UINT)-1, TRUE, &info);
}

BOOL GetMenuItemInfoA(HMENU h, UINT item, BOOL by_position, LPMENUITEMINFOA info) {
    Item *it = find(h, item, by_position);
    if (!it || !info) return FALSE;
    if (info->fMask & (MIIM_TYPE | MIIM_FTYPE)) info->fType = it->type;
    if (info->fMask & MIIM_STATE) info->fState = it->state;
    if (info->fMask & MIIM_ID) info->wID = it->id;
    if (info->fMask & MIIM_SUBMENU) info->hSubMenu = it->sub;
    if (info->fMask & (MIIM_TYPE | MIIM_STRING)) {
        if (info->dwTypeData && info->cch > 0) {
            // Text is cut to cch - 1 characters, but cch is set to the full length: "File" with
            // cch 3 gives "Fi" and a cch of 4.
            size_t n = std::min<size_t>(it->text.size(), info->cch - 1);
            memcpy(info->dwTypeData, it->text.data(), n);
            info->dwTypeData[n] = 0;
        }
        info->cch = (UINT)it->text.size();
    }
    return TRUE;
}

UINT GetMenuState(HMENU h, UINT item, UINT flags) {
    Item *it = find(h, item, flags & MF_BYPOSITION);
    if (!it) return (UINT)-1;
    UINT s = it->type | it->state;
    // A popup adds MF_POPUP and its item count shifted into the second byte: three items give
    // 0x300.
    if (it->sub) s |= MF_POPUP | ((UINT)GetMenuItemCount(it->sub) << 8);
    return s;
}

int GetMenuStringA(HMENU h, UINT item, LPSTR out, int size, UINT flags) {
    Item *it = find(h, item, flags & MF_BYPOSITION);
    if (!it) return 0;
    if (!out || size <= 0) return (int)it->text.size();
    int n = std::min((int)it->text.size(), size - 1);
    memcpy(out, it->text.data(), n);
    out[n] = 0;
    return n;
}

DWORD CheckMenuItem(HMENU h, UINT item, UINT flags) {
    Item *it = find(h, item, flags & MF_BYPOSITION);
    if (!it) return (DWORD)-1;
    DWORD before = it->state & MF_CHECKED;
    // Only the check bit changes; the previous one is returned, or -1 when there is no such item.
    it->state = (it->state & ~MF_CHECKED) | (flags & MF_CHECKED);
    return before;
}

BOOL EnableMenuItem(HMENU h, UINT item, UINT flags) {
    Item *it = find(h, item, flags & MF_BYPOSITION);
    if (!it) return (BOOL)-1;
    BOOL before = (BOOL)(it->state & (MF_GRAYED | MF_DISABLED));
    it->state = (it->state & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    return before;
}

BOOL CheckMenuRadioItem(HMENU h, UINT first, UINT last, UINT check, UINT flags) {
    // By command, the range applies in the menu that holds first, which may be a submenu; by
    // position, in h itself.
    HMENU owner = h;
    if (!(flags & MF_BYPOSITION) && !by_command(h, first, &owner)) return FALSE;
    Menu *m = menu_of(owner);
    if (!m) return FALSE;
    bool found = false;
    for (size_t k = 0; k < m->items.size(); ++k) {
        Item &it = m->items[k];
        UINT key = (flags & MF_BYPOSITION) ? (UINT)k : it.id;
        if (it.sub || (it.type & MFT_SEPARATOR) || key < first || key > last) continue;
        // Checking 11 in 10..12 checks item 11 and marks it as a radio item, and unchecks 10 and
        // 12; popups and separators in range are skipped.
        if (key == check) {
            it.state |= MF_CHECKED;
            it.type |= MFT_RADIOCHECK;
            found = true;
        } else {
            it.state &= ~MF_CHECKED;
        }
    }
    return found;
}

BOOL TrackPopupMenuEx(HMENU h, UINT flags, int x, int y, HWND owner, LPTPMPARAMS) {
    if (!menu_of(h) || !IsWindow(owner)) return FALSE;
    UINT id = 0;
    // Without an answer nothing is chosen; with one, the menu counts as open at (x, y) while it
    // runs, so the answer can read the open boxes or light a path.
    if (g_answer) {
        g_open = Open{true, h, x, y, {}};
        id = g_answer(g_answer_context, h, x, y, owner);
        g_open = Open{};
    }
    // A command that is absent, or greyed on its way, counts as no choice.
    if (id && !choosable(h, id)) id = 0;
    // With TPM_RETURNCMD the command itself is returned, 0 for none, and nothing is posted.
    if (flags & TPM_RETURNCMD) return (BOOL)id;
    // The WM_COMMAND is posted, so the owner sees it only when the queue is next read; TRUE is
    // returned whether or not a command was chosen.
    if (id && !(flags & TPM_NONOTIFY)) PostMessageA(owner, WM_COMMAND, MAKEWPARAM(id, 0), 0);
    return TRUE;
}

BOOL TrackPopupMenu(HMENU h, UINT flags, int x, int y, int, HWND owner, const RECT *) {
    return TrackPopupMenuEx(h, flags, x, y, owner, nullptr);
}

void winapi_test_set_menu_answer(WINAPI_MENU_ANSWER answer, void *context) {
    g_answer = answer;
    g_answer_context = context;
}

int winapi_test_menus(void) { return (int)menus().size(); }

BOOL winapi_test_open_menu_path(const int *positions, int count) {
    if (!g_open.open || count < 0 || (count && !positions)) return FALSE;
    g_open.lit.assign(positions, positions + count);
    return TRUE;
}

int winapi_test_open_menus(RECT *rects, int max) {
    const std::vector<RECT> open = open_menu_rects();
    for (int k = 0; k < max && k < int(open.size()); ++k) rects[k] = open[size_t(k)];
    return int(open.size());
}
