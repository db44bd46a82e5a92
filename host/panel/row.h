// qhost panel mode: the panel window as the host sees it, pixel by pixel:
// screenshots, and the row of cells read off them.
#pragma once

#include <windows.h>

#include <string>

#include "host/panel/png.h"

namespace qhost {

// The client area, rows from the top.
Screenshot capture_client(HWND hwnd);
// What a person sees: the whole window with its title and scroll bar, as the
// stand-in renders it or as the screen shows it.
Screenshot capture_window(HWND hwnd);

// The row shows n cells with pictures, the separators between them keep the
// button face, and only cell `mark` carries the green outline (-1: no cell).
// Returns an empty string when all holds, else what did not.
std::string check_row(const Screenshot &client, int n, int mark);

// The width of the row's cells as the client shows them, read off the
// pictures (each starts one column into its cell and ends one column before
// the next cell) and the green mark (its two sides stand one cell width
// apart); cells past the video's end, which show nothing, are as wide. 0 when
// the row shows no picture.
int cell_width(const Screenshot &client);

}  // namespace qhost
