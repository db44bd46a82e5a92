// jump: the key table.

#include "jump/keys.h"

namespace jump {

namespace {

using A = KeyAction;

constexpr Key kKeys[] = {
    // Pressed
    {vk::enter, true, false, A::pick_cell, 0, false},
    {vk::right, true, false, A::pointer_right, 0, false},
    {vk::left, true, false, A::pointer_left, 0, false},
    {vk::down, true, true, A::move_one_later, 0, false},
    {vk::up, true, true, A::move_one_earlier, 0, false},
    {vk::page_down, true, true, A::page_later, 0, false},
    {vk::page_up, true, true, A::page_earlier, 0, false},
    {vk::home, true, true, A::mouse_scroll, 0, false},
    {'K', true, true, A::command, 40052, true},  // Next Key
    {'J', true, true, A::command, 40053, true},  // Prev Key
    {'N', true, true, A::command, 40054, true},  // Next Mark
    {'B', true, true, A::command, 40055, true},  // Prev Mark
    {'F', true, true, A::command, 40067, true},  // Next Profile
    {'D', true, true, A::command, 40068, true},  // Prev Profile
    {'P', true, true, A::command, 40060, true},  // Next Frame+
    {'O', true, true, A::command, 40061, true},  // Previous Frame-
    {'I', true, true, A::command, 40069, true},  // File Start
    {'U', true, true, A::command, 40070, true},  // File End
    {'Z', true, false, A::command, 40065, true},  // interval dialog
    {'X', true, false, A::command, 40066, true},  // cell-count dialog

    // Released
    {vk::page_down, false, true, A::page_release, 0, false},
    {vk::page_up, false, true, A::page_release, 0, false},
    {'C', false, true, A::command, 40043, false},  // Use Current Frame
    {'Q', false, true, A::command, 40039, false},  // selection start
    {'W', false, true, A::command, 40040, false},  // selection end
    {'R', false, false, A::command, 40041, false}, // Ref
    {'S', false, false, A::command, 40044, false}, // M in
    {'E', false, false, A::command, 40045, false}, // MOut
    {'M', false, false, A::command, 40048, false}, // Mk.
    {'H', false, false, A::command, 40071, false}, // key help
    {'A', false, false, A::command, 40074, false}, // cell size dialog
    {'0', false, false, A::command, 40010, false}, // cell-count presets: '0' the tenth
    {'1', false, false, A::command, 40011, false},
    {'2', false, false, A::command, 40012, false},
    {'3', false, false, A::command, 40013, false},
    {'4', false, false, A::command, 40014, false},
    {'5', false, false, A::command, 40015, false},
    {'6', false, false, A::command, 40016, false},
    {'7', false, false, A::command, 40017, false},
    {'8', false, false, A::command, 40018, false},
    {'9', false, false, A::command, 40019, false},
    {vk::numpad0 + 1, false, false, A::command, 130, false},  // interval 1
    {vk::numpad0 + 2, false, false, A::command, 131, false},  // custom intervals
    {vk::numpad0 + 3, false, false, A::command, 132, false},
    {vk::numpad0 + 4, false, false, A::command, 133, false},
    {vk::numpad0 + 5, false, false, A::command, 134, false},
    {vk::numpad0 + 6, false, false, A::command, 135, false},
    {vk::numpad0 + 7, false, false, A::command, 136, false},
    {vk::numpad0 + 8, false, false, A::command, 137, false},
    {vk::numpad0 + 9, false, false, A::command, 138, false},
    {vk::numpad0, false, false, A::command, 139, false},      // whole video
    {vk::decimal, false, false, A::fit_selection, 0, false},
    {vk::f1 + 0, false, false, A::width_command, 40001, false},  // 1/3 of the screen
    {vk::f1 + 1, false, false, A::width_command, 40002, false},
    {vk::f1 + 2, false, false, A::width_command, 40003, false},
    {vk::f1 + 3, false, false, A::width_command, 40004, false},
    {vk::f1 + 4, false, false, A::width_command, 40005, false},
    {vk::f1 + 5, false, false, A::width_command, 40006, false},  // full width
};

}  // namespace

int key_code(unsigned long long wparam) { return static_cast<signed char>(wparam & 0xFF); }

const Key *find_key(int code, bool down) {
    for (const Key &k : kKeys)
        if (k.code == code && k.down == down) return &k;
    return nullptr;
}

}  // namespace jump
