// jump: the popup menu of commands. Its fixed part is the menu resource
// "MENU"; the interval and picture-count submenus are built afresh each time
// it opens, from the user's own values, and marked from the settings.

#include <windows.h>

#include <cstdlib>

#include "jump/layout.h"
#include "jump/panel.h"

namespace jump {

namespace {

Panel &st = panel();

// One entry of a built submenu: a fixed text, or the value of a list.
struct Entry {
    const char *text;  // nullptr: the decimal value below
    int list_index;    // index into the list the submenu shows
    UINT id;
    bool column_break;  // starts the second column
};

// "Pic Interval", standard list: one item per interval index, "whole"
// opens the second column.
constexpr UINT kInterval = QP_CMD_INTERVAL_FIRST;
constexpr Entry kStandardEntries[] = {
    {"1", 0, kInterval + 0, false},   {"5", 0, kInterval + 1, false},
    {"10", 0, kInterval + 2, false},  {"12", 0, kInterval + 3, false},
    {"15", 0, kInterval + 4, false},  {"24", 0, kInterval + 5, false},
    {"30", 0, kInterval + 6, false},  {"48", 0, kInterval + 7, false},
    {"whole", 0, QP_CMD_WHOLE_VIDEO, true},
    {"60", 0, kInterval + 8, false},  {"100", 0, kInterval + 9, false},
    {"240", 0, kInterval + 10, false}, {"300", 0, kInterval + 11, false},
    {"480", 0, kInterval + 12, false}, {"600", 0, kInterval + 13, false},
    {"1000", 0, kInterval + 14, false},
};

// "Pic Interval", custom list: one item per custom index; the numbers are
// the user's intervals.
constexpr UINT kCustom = QP_CMD_CUSTOM_INTERVAL_FIRST;
constexpr Entry kCustomEntries[] = {
    {"1", 0, kCustom + 0, false},     {nullptr, 0, kCustom + 1, false}, {nullptr, 1, kCustom + 2, false},
    {nullptr, 2, kCustom + 3, false}, {nullptr, 3, kCustom + 4, false},
    {"whole", 0, QP_CMD_CUSTOM_WHOLE_VIDEO, true},
    {nullptr, 4, kCustom + 5, false}, {nullptr, 5, kCustom + 6, false}, {nullptr, 6, kCustom + 7, false},
    {nullptr, 7, kCustom + 8, false},
};

// "No. Pics  ": one item per digit key, from 1 to 9, then 0.
constexpr UINT kPicCount = QP_CMD_PIC_COUNT_FIRST;
constexpr Entry kPicCountEntries[] = {
    {nullptr, 0, kPicCount + 1, false}, {nullptr, 1, kPicCount + 2, false}, {nullptr, 2, kPicCount + 3, false},
    {nullptr, 3, kPicCount + 4, false}, {nullptr, 4, kPicCount + 5, false}, {nullptr, 5, kPicCount + 6, true},
    {nullptr, 6, kPicCount + 7, false}, {nullptr, 7, kPicCount + 8, false}, {nullptr, 8, kPicCount + 9, false},
    {nullptr, 9, kPicCount + 0, false},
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
MenuState opening;

void reset_item() {
    opening.menu_item = MENUITEMINFOA{};
    opening.menu_item.cbSize = sizeof(MENUITEMINFOA);
    opening.menu_item.fMask = MIIM_ID | MIIM_TYPE;
    opening.menu_item.fType = MFT_STRING;
}

template <size_t n>
void fill(HMENU menu, const Entry (&entries)[n], const short *list) {
    reset_item();
    for (UINT pos = 0; pos < n; ++pos) {
        const Entry &e = entries[pos];
        if (e.text) {
            lstrcpynA(opening.number_text, e.text, sizeof opening.number_text);
        } else {
            _itoa(list[e.list_index], opening.number_text, 10);
        }
        opening.menu_item.fType = e.column_break ? MFT_MENUBARBREAK : MFT_STRING;
        opening.menu_item.wID = e.id;
        opening.menu_item.dwTypeData = opening.number_text;
        InsertMenuItemA(menu, pos, TRUE, &opening.menu_item);
    }
}

void insert_submenu(HMENU into, UINT pos, HMENU sub, const char *text) {
    lstrcpynA(opening.number_text, text, sizeof opening.number_text);
    opening.menu_item.fMask = MIIM_SUBMENU | MIIM_TYPE;
    opening.menu_item.fType = MFT_STRING;
    opening.menu_item.hSubMenu = sub;
    opening.menu_item.dwTypeData = opening.number_text;
    InsertMenuItemA(into, pos, TRUE, &opening.menu_item);
}

// Marks first + offset when it lies in the group; else no mark.
void mark(HMENU menu, const Radio &r) {
    if (r.offset < 0 || UINT(r.offset) > r.last - r.first) return;
    CheckMenuRadioItem(menu, r.first, r.last, r.first + UINT(r.offset), MF_BYCOMMAND);
}

}  // namespace

int show_popup_menu(HWND hwnd, FILTER *fp, int x, int y) {
    const Settings &s = st.set;
    POINT at{x, y};
    ClientToScreen(hwnd, &at);

    opening.menu_resource = LoadMenuA(fp->instance_handle, "MENU");
    if (!opening.menu_resource) return 0;
    opening.popup_menu = GetSubMenu(opening.menu_resource, 0);
    opening.interval_menu = CreatePopupMenu();
    opening.pic_count_menu = CreatePopupMenu();

    const bool custom = s.custom_intervals_on == 1;
    if (custom)
        fill(opening.interval_menu, kCustomEntries, s.custom_intervals);
    else
        fill(opening.interval_menu, kStandardEntries, nullptr);
    insert_submenu(opening.popup_menu, 0, opening.interval_menu, "Pic Interval");
    if (custom) {
        if (s.custom_interval_index != -1)
            mark(opening.popup_menu,
                 {QP_CMD_CUSTOM_INTERVAL_FIRST, QP_CMD_CUSTOM_WHOLE_VIDEO, s.custom_interval_index});
    } else if (s.interval_index != -1) {
        mark(opening.popup_menu, {QP_CMD_INTERVAL_FIRST, QP_CMD_WHOLE_VIDEO, s.interval_index});
    }

    fill(opening.pic_count_menu, kPicCountEntries, s.pic_presets);
    insert_submenu(opening.popup_menu, 1, opening.pic_count_menu, "No. Pics  ");

    mark(opening.popup_menu, {QP_CMD_WIDTH_FIRST, QP_CMD_WIDTH_LAST, s.width_index});
    mark(opening.popup_menu, {QP_CMD_PIC_COUNT_FIRST, QP_CMD_PIC_COUNT_LAST, s.pic_preset_index});
    mark(opening.popup_menu, {QP_CMD_ASPECT_4_3, QP_CMD_ASPECT_SOURCE, s.aspect_mode});
    mark(opening.popup_menu, {QP_CMD_UNLOCKED, QP_CMD_LOCKED, s.fixed_size_on});
    CheckMenuItem(opening.popup_menu, QP_CMD_ZERO_BASED,
                  MF_BYCOMMAND | (s.zero_based == 1 ? MF_CHECKED : MF_UNCHECKED));
    CheckMenuItem(opening.popup_menu, QP_CMD_CUSTOM_LIST,
                  MF_BYCOMMAND | (s.custom_intervals_on == 1 ? MF_CHECKED : MF_UNCHECKED));

    if (whole_mode(s.interval_index, s.custom_interval_index))
        EnableMenuItem(opening.popup_menu, kBiPosition, MF_BYPOSITION | MF_GRAYED);
    if (s.fixed_size_on) {
        HMENU more = GetSubMenu(opening.popup_menu, kMorePosition);
        EnableMenuItem(more, kWidthPosition, MF_BYPOSITION | MF_GRAYED);
        EnableMenuItem(more, kAspectPosition, MF_BYPOSITION | MF_GRAYED);
    }

    TrackPopupMenuEx(opening.popup_menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_LEFTBUTTON, at.x, at.y, hwnd, nullptr);
    DestroyMenu(opening.menu_resource);  // the inserted submenus go with it
    opening = MenuState{};
    return 0;
}

}  // namespace jump
