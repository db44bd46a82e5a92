// jump: the key table.

#include "jump/keys.h"

#include "jump/resource.h"

namespace jump {

namespace {

using A = KeyAction;

// Each row is looked up by its key code together with press or release, so PageDown and PageUp can
// have one row for each. Letter keys use their uppercase character codes. Digits '0' to '9' map to
// QP_CMD_PIC_COUNT_FIRST plus the digit. Numpad 1 to 9 map to QP_CMD_CUSTOM_INTERVAL_FIRST plus
// one less than the digit: numpad 3 (0x63) gives FIRST + 2. F1 to F6 map to the width commands 0
// to 5. Every code here is below 0x80.
constexpr Key kKeys[] = {
    // Pressed
    {vk::kEnter, true, false, A::pick_cell, 0, false},
    {vk::kRight, true, false, A::pointer_right, 0, false},
    {vk::kLeft, true, false, A::pointer_left, 0, false},
    {vk::kDown, true, true, A::move_one_later, 0, false},
    {vk::kUp, true, true, A::move_one_earlier, 0, false},
    {vk::kPageDown, true, true, A::page_later, 0, false},
    {vk::kPageUp, true, true, A::page_earlier, 0, false},
    {vk::kHome, true, true, A::mouse_scroll, 0, false},
    {'K', true, true, A::command, QP_CMD_NEXT_KEY, true},
    {'J', true, true, A::command, QP_CMD_PREV_KEY, true},
    {'N', true, true, A::command, QP_CMD_NEXT_MARK, true},
    {'B', true, true, A::command, QP_CMD_PREV_MARK, true},
    {'F', true, true, A::command, QP_CMD_NEXT_PROFILE, true},
    {'D', true, true, A::command, QP_CMD_PREV_PROFILE, true},
    {'P', true, true, A::command, QP_CMD_NEXT_STEP, true},
    {'O', true, true, A::command, QP_CMD_PREV_STEP, true},
    {'I', true, true, A::command, QP_CMD_NEXT_FILE, true},
    {'U', true, true, A::command, QP_CMD_PREV_FILE, true},
    {'Z', true, false, A::command, QP_CMD_INTERVAL_DIALOG, true},
    {'X', true, false, A::command, QP_CMD_PIC_COUNT_DIALOG, true},

    // Released
    {vk::kPageDown, false, true, A::page_release, 0, false},
    {vk::kPageUp, false, true, A::page_release, 0, false},
    {'C', false, true, A::command, QP_CMD_USE_CURRENT, false},
    {'Q', false, true, A::command, QP_CMD_SEL_START, false},
    {'W', false, true, A::command, QP_CMD_SEL_END, false},
    {'R', false, false, A::command, QP_CMD_REDISPLAY, false},
    {'S', false, false, A::command, QP_CMD_MARK_IN, false},
    {'E', false, false, A::command, QP_CMD_MARK_OUT, false},
    {'M', false, false, A::command, QP_CMD_TOGGLE_MARK, false},
    {'H', false, false, A::command, QP_CMD_HELP_DIALOG, false},
    {'A', false, false, A::command, QP_CMD_SIZE_DIALOG, false},
    {'0', false, false, A::command, QP_CMD_PIC_COUNT_FIRST, false},  // cell-count presets: '0' the tenth
    {'1', false, false, A::command, QP_CMD_PIC_COUNT_FIRST + 1, false},
    {'2', false, false, A::command, QP_CMD_PIC_COUNT_FIRST + 2, false},
    {'3', false, false, A::command, QP_CMD_PIC_COUNT_FIRST + 3, false},
    {'4', false, false, A::command, QP_CMD_PIC_COUNT_FIRST + 4, false},
    {'5', false, false, A::command, QP_CMD_PIC_COUNT_FIRST + 5, false},
    {'6', false, false, A::command, QP_CMD_PIC_COUNT_FIRST + 6, false},
    {'7', false, false, A::command, QP_CMD_PIC_COUNT_FIRST + 7, false},
    {'8', false, false, A::command, QP_CMD_PIC_COUNT_FIRST + 8, false},
    {'9', false, false, A::command, QP_CMD_PIC_COUNT_FIRST + 9, false},
    {vk::kNumpad0 + 1, false, false, A::command, QP_CMD_CUSTOM_INTERVAL_FIRST, false},  // interval 1
    {vk::kNumpad0 + 2, false, false, A::command, QP_CMD_CUSTOM_INTERVAL_FIRST + 1, false},  // custom intervals
    {vk::kNumpad0 + 3, false, false, A::command, QP_CMD_CUSTOM_INTERVAL_FIRST + 2, false},
    {vk::kNumpad0 + 4, false, false, A::command, QP_CMD_CUSTOM_INTERVAL_FIRST + 3, false},
    {vk::kNumpad0 + 5, false, false, A::command, QP_CMD_CUSTOM_INTERVAL_FIRST + 4, false},
    {vk::kNumpad0 + 6, false, false, A::command, QP_CMD_CUSTOM_INTERVAL_FIRST + 5, false},
    {vk::kNumpad0 + 7, false, false, A::command, QP_CMD_CUSTOM_INTERVAL_FIRST + 6, false},
    {vk::kNumpad0 + 8, false, false, A::command, QP_CMD_CUSTOM_INTERVAL_FIRST + 7, false},
    {vk::kNumpad0 + 9, false, false, A::command, QP_CMD_CUSTOM_INTERVAL_FIRST + 8, false},
    {vk::kNumpad0, false, false, A::command, QP_CMD_CUSTOM_WHOLE_VIDEO, false},  // whole video
    {vk::kDecimal, false, false, A::fit_selection, 0, false},
    {vk::kF1 + 0, false, false, A::width_command, QP_CMD_WIDTH_FIRST, false},  // 1/3 of the screen
    {vk::kF1 + 1, false, false, A::width_command, QP_CMD_WIDTH_FIRST + 1, false},
    {vk::kF1 + 2, false, false, A::width_command, QP_CMD_WIDTH_FIRST + 2, false},
    {vk::kF1 + 3, false, false, A::width_command, QP_CMD_WIDTH_FIRST + 3, false},
    {vk::kF1 + 4, false, false, A::width_command, QP_CMD_WIDTH_FIRST + 4, false},
    {vk::kF1 + 5, false, false, A::width_command, QP_CMD_WIDTH_FIRST + 5, false},  // full width
};

}  // namespace

// Keeps the low byte and reads it as a signed char. So F1 (0x70) stays 112, but a code such as
// 0xBA becomes -70 and can never match a row.
int key_code(unsigned long long wparam) { return static_cast<signed char>(wparam & 0xFF); }

// Returns a pointer into the static table, which stays valid for the whole program, so callers may
// keep it without copying the row.
const Key *find_key(int code, bool down) {
    // A plain scan of about sixty rows. The first row that matches both the code and the press or
    // release wins, so a later duplicate row would never be reached.
    for (const Key &k : kKeys)
        if (k.code == code && k.down == down) return &k;
    // No row was found. On a press, on_key's caller takes this as "end Mouse-Scroll mode" and does
    // nothing else. On a release the event is simply ignored.
    return nullptr;
}

}  // namespace jump
