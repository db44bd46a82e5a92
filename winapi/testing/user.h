// A user inside the modal loops of popup menus and dialog boxes, for tests
// and for the reference host's panel scripts, on both sides: the Linux
// stand-in and the platform's own libraries (under Wine in the Windows
// builds).
//
// A popup menu or a modal dialog runs a loop of its own, and the call that
// opened it returns only once it has closed, so the user is armed before
// that call and acts inside the loop:
// - on the stand-in through its hooks (winapi_test_set_menu_answer,
//   winapi_test_set_dialog_user), which call the user in that loop at once;
// - on Windows through a thread timer every kTickMs, which the platform's
//   loop dispatches: it finds the open menu ("#32768") or dialog ("#32770")
//   of this thread, waits for what the user is to see, and acts on it.
//
// One menu user and one dialog user can be armed at a time; arming another
// of the same kind disarms the first. Each acts on the next menu or dialog
// that opens, once, and is disarmed when it goes out of scope.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace winapi {

// The period of the Windows timer, and how many of its ticks the user waits
// for a menu or dialog to open, or for a look to be done, before it gives up
// and complains: 10 s, ample on a loaded two-core machine.
constexpr UINT kTickMs = 50;
constexpr int kTicksToWait = 200;

// The position of the item of `menu` that the path starts with: the longest
// text that is the whole path, or is followed by '/' and the rest of the path
// in its submenu (a text may hold '/' itself). -1 for none; *length is the
// text's length. Separators never match.
int menu_path_item(HMENU menu, const std::string &path, size_t *length);

// The positions of the items along a path of item texts joined by '/', one
// per menu from the top, as far as the path leads.
std::vector<int> menu_path_positions(HMENU menu, const std::string &path);

// The command of the item at the end of the path, e.g. ">>/Wth/1/2 S.W.\t(F2)";
// 0 when the path leads nowhere or to a submenu.
UINT menu_command(HMENU menu, const std::string &path);

// A popup menu as it opened.
struct OpenMenu {
    HMENU menu = nullptr;  // the top menu
    POINT at{0, 0};        // stand-in: the point it was asked to open at; Windows: its window's top-left
    std::vector<HWND> windows;  // Windows: the open menus' windows, the top menu first; stand-in: none
};

// What the user does in the next popup menu.
struct MenuPlan {
    // The item chosen, by its path; empty: the menu is cancelled (unless
    // keys are given).
    std::string path;
    // Instead of a path: keys pressed in the menu in turn (VK_DOWN, VK_RIGHT,
    // VK_RETURN, VK_ESCAPE). On the stand-in they walk the menu as the
    // platform's does: Down, the next item that is no separator (from none to
    // the first); Right or Return on a submenu, into it on its first item;
    // Return, that item; Escape, none. Keys that leave the menu open end in
    // the menu being cancelled.
    std::vector<int> keys;
    // Reads what the user sees before choosing: called with the menu open
    // and, when `path` is given, its items lit along the path with each
    // submenu on the way open. false: not yet, ask again a moment later (on
    // Windows, after the next tick).
    std::function<bool(const OpenMenu &)> look;
    // Told in one line what went wrong ("none opened", "no item ... to choose").
    std::function<void(const std::string &why)> complain;
};

// How a user ends a dialog.
enum class DialogEnd { none, ok, cancel, close_box, enter, escape };

// What the user does in the next modal dialog, in this order.
struct DialogPlan {
    // Edits cleared and typed into, one character at a time: control id, text.
    std::vector<std::pair<int, std::string>> fills;
    // Up-down controls clicked: control id, clicks on the upper half (> 0) or
    // the lower half (< 0).
    std::vector<std::pair<int, int>> spins;
    // Anything else, given the dialog.
    std::function<void(HWND dialog)> act;
    // Reads what the user sees once all that has been drawn; false: not yet,
    // ask again a moment later.
    std::function<bool(HWND dialog)> look;
    // Then: OK or Cancel clicked, WM_CLOSE as from the close box, Enter or
    // Escape pressed on the focus. A dialog still open after all of it is
    // closed as by its close box when its loop next asks the user.
    DialogEnd end = DialogEnd::none;
    std::function<void(const std::string &why)> complain;
};

// The user's words for a way to end a dialog: "ok", "abort", "close",
// "enter", "esc"; false for any other word.
bool dialog_end_named(const std::string &word, DialogEnd *end);

class ModalUser {
  public:
    // Armed for the next popup menu that `owner` tracks.
    static ModalUser menu(HWND owner, MenuPlan plan);
    // Armed for the next modal dialog.
    static ModalUser dialog(DialogPlan plan);
    // Armed for the next dialog with only this to do.
    static ModalUser dialog(std::function<void(HWND)> act);

    ModalUser() = default;
    ModalUser(ModalUser &&other) noexcept;
    ModalUser &operator=(ModalUser &&other) noexcept;
    ModalUser(const ModalUser &) = delete;
    ModalUser &operator=(const ModalUser &) = delete;
    ~ModalUser();

    // Whether the menu or dialog opened and the user acted on it.
    bool acted() const;
    // Whether the dialog was still open after the user's acts, so that the
    // user closed it as by its close box.
    bool closed_it() const;

    struct Plan;

  private:
    explicit ModalUser(Plan *plan) : plan_(plan) {}
    void disarm();
    Plan *plan_ = nullptr;
};

// A user's acts on a dialog's controls, the same on both sides: the edit
// cleared and typed into, the up-down control clicked n times up (n > 0) or
// down, the dialog ended. false (and nothing done) when the dialog has no
// such control.
bool fill_edit(HWND dialog, int id, const std::string &text);
bool spin(HWND dialog, int id, int n);
void end_dialog(HWND dialog, DialogEnd end);

}  // namespace winapi
