// qhost panel mode: pictures of what the screen shows (Windows builds). On
// Linux the stand-in renders windows itself; see winapi_testing.h.
#pragma once

#include <windows.h>

#include <vector>

#include "host/panel/png.h"

namespace qhost {

// The smallest screen rectangle that holds every window of `windows` (those
// that are visible), read from the screen as it shows them now. Pixels that
// lie in none of the windows take the desktop's colour, so that whatever else
// the display shows around them stays out of the picture. Empty (width 0)
// when no window is visible or the screen cannot be read.
Screenshot capture_screen(const std::vector<HWND> &windows);

}  // namespace qhost
