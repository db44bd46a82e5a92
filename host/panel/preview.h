// qhost panel mode, interactive: the panel in a real window beside a preview
// window beside it that plays the part of the editor's main window (Windows
// builds).
#pragma once

#include <windows.h>

#include "host/panel/video.h"

namespace qhost {

// Keys of the preview window: they move the current frame as the editor's
// own keys would, and the panel then hears of it through WM_HOST_UPDATE.
//
//   Left, Right         one frame earlier, later
//   PageUp, PageDown    ten frames earlier, later
//   Home, End           the first, the last frame
//
// The preview shows the current frame as large as its window allows, and
// under it a bar of the whole video: the selection, key frames (grey), marked
// frames (red) and the current frame (black). Its title names the current
// frame, its state and the selection, as kPreviewTitle formats them.
constexpr const char kPreviewTitle[] = "Preview: frame %d / %d, selection %d - %d%s%s";

// Shows the panel window `panel` (set up and opened by the caller) with the
// preview beside it, and runs the thread's messages until the user closes
// either window. The caller then sends the panel its exit message, which
// saves the settings. Returns false when the preview cannot be created.
bool run_interactive(HWND panel, PanelVideo &video);

}  // namespace qhost
