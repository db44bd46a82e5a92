// qhost panel mode: the script commands that act as the panel's user (keys,
// clicks, the wheel, the scroll bar, toolbar buttons) and the checks of what
// the host holds afterwards (current frame, selection, marks, the row as the
// title shows it, pictures fetched).
#pragma once

#include <windows.h>

#include <istream>
#include <string>

#include "host/panel/video.h"

namespace qhost {

struct PanelInput {
    HWND hwnd = nullptr;
    PanelVideo *video = nullptr;
    int cells = 6;           // cells in the row, for `click` and `point` while it shows no picture
    int fetches_seen = 0;    // pictures fetched at the last `fetches`
};

enum class InputResult { unknown, ok, failed };

// Runs cmd with the rest of its line in args if it is one of the user's
// commands; on a failed check *why says what was found instead.
InputResult input_command(PanelInput &in, const std::string &cmd, std::istream &args, std::string *why);

}  // namespace qhost
