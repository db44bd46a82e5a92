// Menus: built in code or read from a MENU resource, marked, greyed, and
// tracked with an answer that the test or host gives in the user's place.
#include "winapi/internal.h"

#include <winapi_testing.h>

#include <algorithm>
#include <functional>

namespace winapi {

namespace {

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

WINAPI_MENU_ANSWER g_answer = nullptr;
void *g_answer_context = nullptr;

// The item of a command, searched depth first through the submenus; with
// `owner` the menu that holds it.
Item *by_command(HMENU h, UINT id, HMENU *owner = nullptr, int depth = 0) {
    Menu *m = menu_of(h);
    if (!m || depth > 32) return nullptr;
    for (Item &it : m->items) {
        if (it.sub) {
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
        if (!c) break;
        s += c < 0x80 ? (char)c : c == 0xD7 ? 'x' : '?';  // the stand-in's ANSI texts are ASCII
    }
    *next = p;
    return s;
}

// Reads the items of one level of a classic menu template; false when cut.
bool read_items(HMENU h, const BYTE *&p, const BYTE *end, int depth) {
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
        if (it.state & MFS_GRAYED) continue;
        if (it.sub ? choosable(it.sub, id, depth + 1) : (it.id == id && !(it.type & MFT_SEPARATOR))) return true;
    }
    return false;
}

}  // namespace

void free_menus() {
    menus().clear();
    g_answer = nullptr;
    g_answer_context = nullptr;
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
    WORD version = p[0] | p[1] << 8, offset = p[2] | p[3] << 8;
    if (version != 0) return nullptr;  // the extended format is not read
    p += 4 + offset;
    HMENU h = new_menu();
    if (!read_items(h, p, end, 0)) {
        DestroyMenu(h);
        return nullptr;
    }
    return h;
}

BOOL DestroyMenu(HMENU h) {
    Menu *m = menu_of(h);
    if (!m) return FALSE;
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
    if (!m || !info || info->cbSize < sizeof(MENUITEMINFOA) - sizeof(HBITMAP)) return FALSE;
    Item it;
    if (info->fMask & (MIIM_TYPE | MIIM_FTYPE)) it.type = info->fType;
    if (info->fMask & MIIM_STATE) it.state = info->fState;
    if (info->fMask & MIIM_ID) it.id = info->wID;
    if (info->fMask & MIIM_SUBMENU) {
        if (info->hSubMenu && !menu_of(info->hSubMenu)) return FALSE;
        it.sub = info->hSubMenu;
    }
    bool has_text = (info->fMask & MIIM_STRING) || ((info->fMask & MIIM_TYPE) && !(info->fType & MFT_SEPARATOR));
    if (has_text && info->dwTypeData) it.text = info->dwTypeData;
    size_t at = m->items.size();
    if (by_position) {
        at = std::min<size_t>(item, m->items.size());
    } else {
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
    HMENU owner = h;
    if (!(flags & MF_BYPOSITION) && !by_command(h, first, &owner)) return FALSE;
    Menu *m = menu_of(owner);
    if (!m) return FALSE;
    bool found = false;
    for (size_t k = 0; k < m->items.size(); ++k) {
        Item &it = m->items[k];
        UINT key = (flags & MF_BYPOSITION) ? (UINT)k : it.id;
        if (it.sub || (it.type & MFT_SEPARATOR) || key < first || key > last) continue;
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
    UINT id = g_answer ? g_answer(g_answer_context, h, x, y, owner) : 0;
    if (id && !choosable(h, id)) id = 0;
    if (flags & TPM_RETURNCMD) return (BOOL)id;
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

UINT winapi_test_menu_find(HMENU h, const char *path) {
    // Each step names an item by its full text; a text may hold '/' itself,
    // so the longest text that matches the path's start wins.
    std::string rest = path ? path : "";
    for (int depth = 0; depth < 32; ++depth) {
        Menu *m = menu_of(h);
        if (!m) return 0;
        const Item *best = nullptr;
        for (const Item &it : m->items) {
            if (it.type & MFT_SEPARATOR) continue;
            const std::string &t = it.text;
            if (rest.compare(0, t.size(), t) != 0) continue;
            bool whole = rest.size() == t.size(), step = rest.size() > t.size() && rest[t.size()] == '/' && it.sub;
            if ((whole || step) && (!best || t.size() > best->text.size())) best = &it;
        }
        if (!best) return 0;
        if (rest.size() == best->text.size()) return best->sub ? 0 : best->id;
        rest = rest.substr(best->text.size() + 1);
        h = best->sub;
    }
    return 0;
}
