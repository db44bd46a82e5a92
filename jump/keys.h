// jump: the panel's keys as data. Which key acts on its press or on its
// release, which keys whole-video mode blocks, and what each one does. Free
// of window types; keys_win.cpp carries the actions out.
#pragma once

namespace jump {

// Virtual-key codes of the keys the panel knows.
namespace vk {
constexpr int kEnter = 0x0D, kPageUp = 0x21, kPageDown = 0x22, kHome = 0x24;
constexpr int kLeft = 0x25, kUp = 0x26, kRight = 0x27, kDown = 0x28;
constexpr int kNumpad0 = 0x60, kDecimal = 0x6E, kF1 = 0x70;
}  // namespace vk

enum class KeyAction {
    end_scroll,      // any other key pressed: only ends Mouse-Scroll mode
    pick_cell,       // Enter: the cell under the pointer becomes current
    pointer_right,   // Right: the pointer one cell on (a nudge in Mouse-Scroll mode)
    pointer_left,    // Left
    move_one_later,  // Down: the row one interval on
    move_one_earlier,// Up
    page_later,      // PageDown pressed: a page on, quickly drawn
    page_earlier,    // PageUp pressed
    page_release,    // PageDown or PageUp released: the row drawn properly
    mouse_scroll,    // Home: starts or ends Mouse-Scroll mode
    command,         // sends WM_COMMAND `command`, first ending Mouse-Scroll mode if `ends_scroll`
    fit_selection,   // numeric-pad decimal point released: the row fitted to the selection
    width_command,   // F1..F6 released: WM_COMMAND `command` while the size is not locked
};

struct Key {
    int code;             // virtual-key code
    bool down;            // acts on the press (true) or the release
    bool blocked_in_whole;// ignored in whole-video mode
    KeyAction action;
    int command;          // for command and width_command
    bool ends_scroll;     // command: Mouse-Scroll mode ends first
};

// The key code of a WM_KEYDOWN or WM_KEYUP wparam: its low byte taken as a
// signed value, so codes from 0x80 up match no row.
int key_code(unsigned long long wparam);

// The row for code on its press (down) or release; null when the key does
// nothing on that event, which on a press means it ends Mouse-Scroll mode.
const Key *find_key(int code, bool down);

}  // namespace jump
