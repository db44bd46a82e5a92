// qhost panel mode: the script commands that act as the panel's user (keys,
// clicks, the wheel, the scroll bar, toolbar buttons) and the checks of what
// the host holds afterwards (current frame, selection, marks, the row as the
// title shows it, pictures fetched).
#pragma once

#include <windows.h>

#include <istream>
#include <string>
#include <vector>

#include "host/panel/video.h"

namespace qhost {

struct PanelInput {
    HWND hwnd = nullptr;
    PanelVideo *video = nullptr;
    int cells = 6;           // cells in the row, for `click` and `point` while it shows no picture
    int fetches_seen = 0;    // pictures fetched at the last `fetches`
    std::vector<int> held;   // keys pressed by `key NAME down` and not let go since
    bool counting = false;   // a script line runs: its key messages are counted
    int keys_unseen = 0;     // key messages the line sent that the panel has not had
};

enum class InputResult { unknown, ok, failed };

// Runs cmd with the rest of its line in args if it is one of the user's
// commands; on a failed check *why says what was found instead.
InputResult input_command(PanelInput &in, const std::string &cmd, std::istream &args, std::string *why);

// While a script line runs (in.counting), every message that it sends or
// posts to the panel passes here (the user's commands' own included), and
// every message of the panel window as it arrives: together they count the
// key messages on their way. Keys that a person types between lines, in a
// window on a real display, are theirs and not counted.
void input_sent(PanelInput &in, UINT msg, LPARAM lparam);
void input_note(PanelInput &in, UINT msg, LPARAM lparam);

// Once a line's messages are dispatched: whether the panel had exactly the
// key messages that the line sent, one per press, repeat and release, and no
// more (*why says what it had otherwise). The count ends with the line.
bool input_settled(PanelInput &in, std::string *why);

}  // namespace qhost
