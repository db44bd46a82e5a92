// jump: the popup menu of commands. Its fixed part is the menu resource
// "MENU"; the interval and picture-count submenus are built afresh each time
// it opens, from the user's own values, and marked from the settings.

#include <windows.h>

#include <cstdlib>

#include "jump/layout.h"
#include "jump/panel.h"

namespace jump {

namespace {

Panel &P = panel();

// One entry of a built submenu: a fixed text, or the value of a list.
struct Entry {
    const char *text;  // nullptr: the decimal value below
    int list_index;    // index into the list the submenu shows
    UINT id;
    bool column_break;  // starts the second column
};

// "Pic Interval", standard list: ids 40021 + interval index, "whole" opens
// the second column.
constexpr Entry kStandardEntries[] = {
    {"1", 0, 40021, false},    {"5", 0, 40022, false},     {"10", 0, 40023, false},  {"12", 0, 40024, false},
    {"15", 0, 40025, false},   {"24", 0, 40026, false},    {"30", 0, 40027, false},  {"48", 0, 40028, false},
    {"whole", 0, 40036, true}, {"60", 0, 40029, false},    {"100", 0, 40030, false}, {"240", 0, 40031, false},
    {"300", 0, 40032, false},  {"480", 0, 40033, false},   {"600", 0, 40034, false}, {"1000", 0, 40035, false},
};

// "Pic Interval", custom list: ids 130 + custom index; the numbers are the
// user's intervals.
constexpr Entry kCustomEntries[] = {
    {"1", 0, 130, false},    {nullptr, 0, 131, false}, {nullptr, 1, 132, false}, {nullptr, 2, 133, false},
    {nullptr, 3, 134, false}, {"whole", 0, 139, true},  {nullptr, 4, 135, false}, {nullptr, 5, 136, false},
    {nullptr, 6, 137, false}, {nullptr, 7, 138, false},
};

// "No. Pics  ": ids 40010 + the digit key of each preset.
constexpr Entry kPicCountEntries[] = {
    {nullptr, 0, 40011, false}, {nullptr, 1, 40012, false}, {nullptr, 2, 40013, false}, {nullptr, 3, 40014, false},
    {nullptr, 4, 40015, false}, {nullptr, 5, 40016, true},  {nullptr, 6, 40017, false}, {nullptr, 7, 40018, false},
    {nullptr, 8, 40019, false}, {nullptr, 9, 40010, false},
};

// A radio group: the id range and the item to mark (none when outside).
struct Radio {
    UINT first, last;
    int offset;  // the setting's value, marked as first + offset
};

constexpr int kBiPosition = 2;        // "BI", after the two inserted submenus
constexpr int kMorePosition = 10;     // ">>"
constexpr int kWidthPosition = 1;     // "Wth" within ">>"
constexpr int kAspectPosition = 2;    // "Aspect" within ">>"

// The handles of one opening of the menu; nothing outlives the call.
struct MenuState {
    HMENU menu_resource;
    HMENU popup_menu;
    HMENU interval_menu;
    HMENU pic_count_menu;
    MENUITEMINFOA menu_item;
    char number_text[40];
};
MenuState M;

void reset_item() {
    M.menu_item = MENUITEMINFOA{};
    M.menu_item.cbSize = sizeof(MENUITEMINFOA);
    M.menu_item.fMask = MIIM_ID | MIIM_TYPE;
    M.menu_item.fType = MFT_STRING;
}

template <size_t n>
void fill(HMENU menu, const Entry (&entries)[n], const short *list) {
    reset_item();
    for (UINT pos = 0; pos < n; ++pos) {
        const Entry &e = entries[pos];
        if (e.text) {
            lstrcpynA(M.number_text, e.text, sizeof M.number_text);
        } else {
            _itoa(list[e.list_index], M.number_text, 10);
        }
        M.menu_item.fType = e.column_break ? MFT_MENUBARBREAK : MFT_STRING;
        M.menu_item.wID = e.id;
        M.menu_item.dwTypeData = M.number_text;
        InsertMenuItemA(menu, pos, TRUE, &M.menu_item);
    }
}

void insert_submenu(HMENU into, UINT pos, HMENU sub, const char *text) {
    lstrcpynA(M.number_text, text, sizeof M.number_text);
    M.menu_item.fMask = MIIM_SUBMENU | MIIM_TYPE;
    M.menu_item.fType = MFT_STRING;
    M.menu_item.hSubMenu = sub;
    M.menu_item.dwTypeData = M.number_text;
    InsertMenuItemA(into, pos, TRUE, &M.menu_item);
}

// Marks first + offset when it lies in the group; else no mark.
void mark(HMENU menu, const Radio &r) {
    if (r.offset < 0 || UINT(r.offset) > r.last - r.first) return;
    CheckMenuRadioItem(menu, r.first, r.last, r.first + UINT(r.offset), MF_BYCOMMAND);
}

}  // namespace

int show_popup_menu(HWND hwnd, FILTER *fp, int x, int y) {
    const Settings &s = P.set;
    POINT at{x, y};
    ClientToScreen(hwnd, &at);

    M.menu_resource = LoadMenuA(fp->instance_handle, "MENU");
    if (!M.menu_resource) return 0;
    M.popup_menu = GetSubMenu(M.menu_resource, 0);
    M.interval_menu = CreatePopupMenu();
    M.pic_count_menu = CreatePopupMenu();

    const bool custom = s.custom_intervals_on == 1;
    if (custom)
        fill(M.interval_menu, kCustomEntries, s.custom_intervals);
    else
        fill(M.interval_menu, kStandardEntries, nullptr);
    insert_submenu(M.popup_menu, 0, M.interval_menu, "Pic Interval");
    if (custom) {
        if (s.custom_interval_index != -1) mark(M.popup_menu, {130, 139, s.custom_interval_index});
    } else if (s.interval_index != -1) {
        mark(M.popup_menu, {40021, 40036, s.interval_index});
    }

    fill(M.pic_count_menu, kPicCountEntries, s.pic_presets);
    insert_submenu(M.popup_menu, 1, M.pic_count_menu, "No. Pics  ");

    mark(M.popup_menu, {40001, 40006, s.width_index});
    mark(M.popup_menu, {40010, 40019, s.pic_preset_index});
    mark(M.popup_menu, {40062, 40063, s.aspect_mode});
    mark(M.popup_menu, {40072, 40073, s.fixed_size_on});
    CheckMenuItem(M.popup_menu, 40037, MF_BYCOMMAND | (s.zero_based == 1 ? MF_CHECKED : MF_UNCHECKED));
    CheckMenuItem(M.popup_menu, 40064, MF_BYCOMMAND | (s.custom_intervals_on == 1 ? MF_CHECKED : MF_UNCHECKED));

    if (whole_mode(s.interval_index, s.custom_interval_index))
        EnableMenuItem(M.popup_menu, kBiPosition, MF_BYPOSITION | MF_GRAYED);
    if (s.fixed_size_on) {
        HMENU more = GetSubMenu(M.popup_menu, kMorePosition);
        EnableMenuItem(more, kWidthPosition, MF_BYPOSITION | MF_GRAYED);
        EnableMenuItem(more, kAspectPosition, MF_BYPOSITION | MF_GRAYED);
    }

    TrackPopupMenuEx(M.popup_menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_LEFTBUTTON, at.x, at.y, hwnd, nullptr);
    DestroyMenu(M.menu_resource);  // the inserted submenus go with it
    M = MenuState{};
    return 0;
}

}  // namespace jump
