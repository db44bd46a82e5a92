// qhost panel mode: the user's own gestures, for the script commands
//
//   menu PATH [shot FILE] | menu cancel [shot FILE]
//       answers the next popup menu with the item at PATH, its texts joined
//       by '/' (in quotes when it holds blanks; \t stands for a tab), or
//       cancels it; with shot, FILE.png shows the window with the menu open
//       along the path
//   dialog [ID=TEXT]... [spin ID N]... [shot FILE] ok|abort|close|enter|esc
//       fills the next dialog: types TEXT into edit ID (after clearing it),
//       clicks up-down ID N times up (N > 0) or down, takes the shot, then
//       presses OK, Abort, the close box, Enter or Esc
//   middle X           the middle button pressed and let go at client x
//   steps N            the panel has asked itself for N steps (WM_JUMP_STEP_*,
//                      WM_JUMP_PAGE_*) since the last such check
//   nosettings         the settings file in the current folder is removed
//   setting KEY VALUE  the settings file holds VALUE under KEY (after exit)
//   move X [steps N]   the pointer moves to client x; with steps, it comes back
//                      to where the middle button was pressed once the panel
//                      has made N steps (Mouse-Scroll mode scrolls meanwhile;
//                      without steps, after 10000)
//
// The user inside the menu and the dialogs is winapi/testing/user.h's, on
// both sides. A shot is taken once the picture holds still: on Linux the
// stand-in draws the window with the menus open along the path, or the
// dialog; on Windows it is read from the screen, the menus opened along the
// path as the pointer opens them, or the dialog with the panel behind it. A
// menu or dialog that does not open, or a picture that cannot be taken,
// fails the run.
#pragma once

#include <windows.h>

#include <sstream>
#include <string>

#include "winapi/testing/user.h"

namespace qhost {

class UserActions {
  public:
    explicit UserActions(HWND panel, std::string out_dir);
    ~UserActions();

    // Runs cmd when it is one of the commands above: true then, with *ok
    // false and *why set when it failed.
    bool command(const std::string &cmd, std::istringstream &in, bool *ok, std::string *why);

    // Whether a menu or dialog answered since the last call went wrong (it
    // said why on stderr).
    bool late_failure();

    // Every message of the panel window passes here first.
    void note(UINT msg);

  private:
    // The next menu's or dialog's user, from the command's words; false with
    // *why set for words that make no sense.
    bool arm_menu(std::istringstream &in, std::string *why);
    bool arm_dialog(std::istringstream &in, std::string *why);

    HWND panel_;
    std::string out_;
    int anchor_x_ = 0;
    int steps_left_ = -1;  // steps until the pointer returns; -1: not counting
    int steps_seen_ = 0;   // steps since the last `steps` check
    winapi::ModalUser menu_user_, dialog_user_;
};

}  // namespace qhost
