// Menus, modal dialogs and their controls in the stand-in.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "winapi/include/winapi_testing.h"
#include "winapi/testing/user.h"
#include "winapi/tests/fixture.h"

namespace {

// Command IDs the owner received through WM_COMMAND, in arrival order; SetUp clears them.
std::vector<int> g_commands;

// Records the low word of wParam, which is the command ID, and leaves all handling to the default
// procedure.
LRESULT CALLBACK owner_proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_COMMAND) g_commands.push_back(LOWORD(w));
    return DefWindowProcA(h, m, w, l);
}

// Fixture that resets the library's test state, registers the owner class once per process, and
// creates a visible popup owner of 400 x 300 at (50, 40).
class Ui : public ::testing::Test {
  protected:
    void SetUp() override {
        winapi_test_reset();
        g_commands.clear();
        // Static, so the class is registered only once however many tests run.
        static bool registered = false;
        if (!registered) {
            WNDCLASSA wc = {};
            wc.lpfnWndProc = owner_proc;
            wc.lpszClassName = "DialogsOwner";
            ASSERT_NE(RegisterClassA(&wc), 0);
            registered = true;
        }
        owner = CreateWindowA("DialogsOwner", "owner", WS_POPUP | WS_VISIBLE, 50, 40, 400, 300, nullptr, nullptr,
                              nullptr, nullptr);
        ASSERT_NE(owner, nullptr);
    }
    // The running program's module, from which the "MENU" and IDD_SIZE templates are loaded.
    HINSTANCE module() const { return GetModuleHandleA(nullptr); }
    HWND owner = nullptr;
};

// Returns the item text at a position. The buffer starts empty, so a failed lookup gives "".
std::string text_of(HMENU m, UINT pos) {
    char t[64] = "";
    GetMenuStringA(m, pos, t, sizeof t, MF_BYPOSITION);
    return t;
}

// ---------------------------------------------------------------------------
// Menus

TEST_F(Ui, LoadMenuReadsTheTemplate) {
    HMENU m = LoadMenuA(module(), "MENU");
    ASSERT_NE(m, nullptr);
    // Two menus are counted: the bar and its "Wth" popup.
    EXPECT_EQ(winapi_test_menus(), 2);
    ASSERT_EQ(GetMenuItemCount(m), 2);
    HMENU wth = GetSubMenu(m, 0);
    ASSERT_NE(wth, nullptr);
    EXPECT_EQ(text_of(m, 0), "Wth");
    EXPECT_EQ(text_of(m, 1), "?nicode");  // ANSI texts are ASCII
    EXPECT_EQ(GetMenuItemID(m, 1), 40080u);
    // Position 1 is a command item with ID 40080, so it has no submenu.
    EXPECT_EQ(GetSubMenu(m, 1), nullptr);
    ASSERT_EQ(GetMenuItemCount(wth), 3);
    EXPECT_EQ(text_of(wth, 0), "1/3 S.W.\t(F1)");
    EXPECT_EQ(GetMenuState(wth, 1, MF_BYPOSITION) & MF_SEPARATOR, UINT(MF_SEPARATOR));
    // A lookup by command searches submenus too: IDM_LOCKED is found inside Wth, checked and
    // greyed.
    EXPECT_EQ(GetMenuState(m, IDM_LOCKED, MF_BYCOMMAND), UINT(MF_CHECKED | MF_GRAYED));
    // An unknown command gives UINT(-1).
    EXPECT_EQ(GetMenuState(m, 12345, MF_BYCOMMAND), UINT(-1));
    EXPECT_TRUE(DestroyMenu(m));
    EXPECT_EQ(winapi_test_menus(), 0);  // the submenu went with it
    EXPECT_FALSE(IsMenu(wth));
    // Destroying the same handle a second time fails.
    EXPECT_FALSE(DestroyMenu(m));
    EXPECT_EQ(LoadMenuA(module(), "NOMENU"), nullptr);
    // A null module finds no template.
    EXPECT_EQ(LoadMenuA(nullptr, "MENU"), nullptr);
}

TEST_F(Ui, InsertByPositionAndMarks) {
    HMENU m = CreatePopupMenu(), sub = CreatePopupMenu();
    MENUITEMINFOA mi{};
    mi.cbSize = sizeof mi;
    mi.fMask = MIIM_ID | MIIM_TYPE;
    const char *texts[] = {"b", "a", "d", "c"};
    const UINT positions[] = {0, 0, 9, 2};  // past the end appends
    for (int k = 0; k < 4; ++k) {
        // IDs are 100 plus the letter's offset. Traced: b at 0 gives [b]; a at 0 gives [a,b]; d at
        // 9 is appended, giving [a,b,d]; c at 2 gives [a,b,c,d]. That is IDs 100..103 in order.
        mi.wID = 100 + UINT(texts[k][0] - 'a');
        mi.dwTypeData = const_cast<char *>(texts[k]);
        ASSERT_TRUE(InsertMenuItemA(m, positions[k], TRUE, &mi));
    }
    for (UINT k = 0; k < 4; ++k) EXPECT_EQ(GetMenuItemID(m, int(k)), 100 + k);
    mi.fMask = MIIM_SUBMENU | MIIM_TYPE;
    mi.hSubMenu = sub;
    mi.dwTypeData = const_cast<char *>("sub");
    // Inserting at 1 pushes b, c and d down one place. Items are added to sub after insertion, and
    // GetSubMenu still returns the same handle.
    ASSERT_TRUE(InsertMenuItemA(m, 1, TRUE, &mi));
    AppendMenuA(sub, MF_STRING, 200, "x");
    AppendMenuA(sub, MF_STRING, 201, "y");
    EXPECT_EQ(GetSubMenu(m, 1), sub);

    // Radio marks by command reach into the submenu; a check outside the
    // group leaves none.
    EXPECT_TRUE(CheckMenuRadioItem(m, 200, 201, 201, MF_BYCOMMAND));
    EXPECT_EQ(GetMenuState(sub, 1, MF_BYPOSITION) & (MF_CHECKED | MFT_RADIOCHECK), UINT(MF_CHECKED | MFT_RADIOCHECK));
    EXPECT_FALSE(CheckMenuRadioItem(m, 200, 201, 205, MF_BYCOMMAND));
    EXPECT_EQ(GetMenuState(sub, 1, MF_BYPOSITION) & MF_CHECKED, 0u);
    // No item with an ID from 300 to 301 exists, so the call fails.
    EXPECT_FALSE(CheckMenuRadioItem(m, 300, 301, 300, MF_BYCOMMAND));

    // CheckMenuItem returns the previous state: unchecked before the first call, checked before
    // the second.
    EXPECT_EQ(CheckMenuItem(m, 102, MF_BYCOMMAND | MF_CHECKED), DWORD(MF_UNCHECKED));
    EXPECT_EQ(CheckMenuItem(m, 102, MF_BYCOMMAND | MF_UNCHECKED), DWORD(MF_CHECKED));
    EXPECT_EQ(CheckMenuItem(m, 999, MF_BYCOMMAND), DWORD(-1));
    // Position 1 is now the "sub" item; each call returns its state before the change.
    EXPECT_EQ(EnableMenuItem(m, 1, MF_BYPOSITION | MF_GRAYED), MF_ENABLED);
    EXPECT_EQ(EnableMenuItem(m, 1, MF_BYPOSITION | MF_ENABLED), MF_GRAYED);
    // m and sub are both counted; destroying m takes sub with it.
    EXPECT_EQ(winapi_test_menus(), 2);
    DestroyMenu(m);
    EXPECT_EQ(winapi_test_menus(), 0);
}

// The path the simulated user picks, how many times the menu asked, and the point it was shown at.
struct Answer {
    std::string path;
    int asked = 0;
    POINT at{};
};
// Returns 0, meaning no choice, for an empty path; otherwise returns the command that
// winapi::menu_command finds along the slash-separated item texts.
UINT answer(void *context, HMENU menu, int x, int y, HWND) {
    auto *a = static_cast<Answer *>(context);
    ++a->asked;
    a->at = POINT{x, y};
    return a->path.empty() ? 0 : winapi::menu_command(menu, a->path);
}

TEST_F(Ui, TrackPopupMenuTakesTheAnswer) {
    HMENU m = LoadMenuA(module(), "MENU");
    // Without an answer the menu is cancelled.
    EXPECT_TRUE(TrackPopupMenuEx(m, 0, 1, 2, owner, nullptr));
    winapi_test_pump(0);
    EXPECT_TRUE(g_commands.empty());

    // The item text itself contains a slash and a tab, and the whole path still resolves to
    // IDM_THIRD.
    Answer a{"Wth/1/3 S.W.\t(F1)"};
    winapi_test_set_menu_answer(answer, &a);
    EXPECT_TRUE(TrackPopupMenuEx(m, 0, 10, 20, owner, nullptr));
    EXPECT_TRUE(g_commands.empty());  // posted, not sent
    winapi_test_pump(0);
    EXPECT_EQ(g_commands, std::vector<int>{IDM_THIRD});
    EXPECT_EQ(a.at.x, 10);
    EXPECT_EQ(a.at.y, 20);
    // TPM_RETURNCMD returns the command instead.
    g_commands.clear();
    // The ID comes back as the return value, and nothing is posted, as the pump that follows
    // shows.
    EXPECT_EQ(TrackPopupMenuEx(m, TPM_RETURNCMD, 0, 0, owner, nullptr), IDM_THIRD);
    winapi_test_pump(0);
    EXPECT_TRUE(g_commands.empty());
    // A greyed item, or one in a greyed submenu, cannot be chosen.
    a.path = "Wth/Locked   ";
    TrackPopupMenuEx(m, 0, 0, 0, owner, nullptr);
    a.path = "Wth/1/3 S.W.\t(F1)";
    // Greying the Wth popup blocks IDM_THIRD inside it, although that item is itself enabled.
    EnableMenuItem(m, 0, MF_BYPOSITION | MF_GRAYED);
    TrackPopupMenuEx(m, 0, 0, 0, owner, nullptr);
    winapi_test_pump(0);
    EXPECT_TRUE(g_commands.empty());
    // Paths that lead nowhere, or to a submenu.
    EXPECT_EQ(winapi::menu_command(m, "Wth"), 0u);
    // Texts are matched whole, so a cut-off "1/3" matches no item.
    EXPECT_EQ(winapi::menu_command(m, "Wth/1/3"), 0u);
    EXPECT_EQ(winapi::menu_command(m, "?nicode"), 40080u);
    DestroyMenu(m);
}

// ---------------------------------------------------------------------------
// Double-clicks

std::vector<UINT> g_presses;
// The range from WM_LBUTTONDOWN to WM_MBUTTONDBLCLK includes the three up messages; they are left
// out, so only presses and double-clicks are recorded.
LRESULT CALLBACK clicks_proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m >= WM_LBUTTONDOWN && m <= WM_MBUTTONDBLCLK && m != WM_LBUTTONUP && m != WM_RBUTTONUP && m != WM_MBUTTONUP)
        g_presses.push_back(m);
    return DefWindowProcA(h, m, w, l);
}

TEST_F(Ui, DoubleClicksNeedTheClassStyleTimeAndPlace) {
    // Two classes that differ only in CS_DBLCLKS, registered once per process.
    static bool registered = false;
    if (!registered) {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = clicks_proc;
        wc.style = CS_DBLCLKS;
        wc.lpszClassName = "Clicks";
        ASSERT_NE(RegisterClassA(&wc), 0);
        wc.style = 0;
        wc.lpszClassName = "NoDoubleClicks";
        ASSERT_NE(RegisterClassA(&wc), 0);
        registered = true;
    }
    struct Case {
        const char *cls;
        DWORD pause;
        int dx;
        DWORD second;  // the second press's button
        std::vector<UINT> want;
    };
    // Traced: a second left press 100 ms later at the same point is a double-click. 500 ms or 2
    // pixels still count; 501 ms or 3 pixels do not, and then the third press pairs with the
    // second instead. In the first case the third press after a double-click is a plain press. A
    // right press in between breaks the pairing, and without CS_DBLCLKS every press is plain.
    const Case cases[] = {
        {"Clicks", 100, 0, MOUSEEVENTF_LEFTDOWN, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN}},
        {"Clicks", 500, 2, MOUSEEVENTF_LEFTDOWN, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN}},
        {"Clicks", 501, 0, MOUSEEVENTF_LEFTDOWN, {WM_LBUTTONDOWN, WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}},
        {"Clicks", 100, 3, MOUSEEVENTF_LEFTDOWN, {WM_LBUTTONDOWN, WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}},
        {"Clicks", 100, 0, MOUSEEVENTF_RIGHTDOWN, {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_LBUTTONDOWN}},
        {"NoDoubleClicks", 100, 0, MOUSEEVENTF_LEFTDOWN, {WM_LBUTTONDOWN, WM_LBUTTONDOWN, WM_LBUTTONDOWN}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.cls) + " " + std::to_string(c.pause) + " " + std::to_string(c.dx));
        // Reset for each case, so the previous case's clicks and clock cannot pair with this one.
        winapi_test_reset();
        g_presses.clear();
        HWND h = CreateWindowA(c.cls, "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200, nullptr, nullptr, nullptr, nullptr);
        SetCursorPos(50, 50);
        mouse_event(MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
        // Advances the test clock instead of sleeping, so the pause is exact to the millisecond.
        winapi_test_advance_clock(c.pause);
        SetCursorPos(50 + c.dx, 50);
        // The second event pairs the press with the release of the same button.
        const DWORD up = c.second == MOUSEEVENTF_LEFTDOWN ? MOUSEEVENTF_LEFTUP : MOUSEEVENTF_RIGHTUP;
        mouse_event(c.second | up, 0, 0, 0, 0);
        winapi_test_advance_clock(10);
        mouse_event(MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
        winapi_test_pump(0);
        EXPECT_EQ(g_presses, c.want);
        DestroyWindow(h);
    }
}

// ---------------------------------------------------------------------------
// Dialogs

struct DialogRun {
    std::function<void(HWND)> act;  // once, when the loop first waits
    std::vector<UINT> seen;         // messages the procedure got
    // IDs of the WM_COMMAND messages the dialog procedure got.
    std::vector<int> commands;
    // lParam of WM_INITDIALOG, checked against the 77 passed to DialogBoxParamA.
    LPARAM init_param = 0;
    // How many times the dialog loop called run_user.
    int turns = 0;
    // Whether the owner was enabled while the dialog was running.
    bool owner_enabled_inside = true;
};
// Dialog procedures take no context, so size_proc reaches the current run through this pointer,
// which Dialogs::run sets.
DialogRun *g_run;

// Ends the dialog with 100 plus the ID: IDOK (1) gives 101 and IDCANCEL (2) gives 102. It returns
// FALSE on every message, so default handling goes on.
INT_PTR CALLBACK size_proc(HWND d, UINT m, WPARAM w, LPARAM l) {
    g_run->seen.push_back(m);
    if (m == WM_INITDIALOG) g_run->init_param = l;
    if (m == WM_COMMAND) {
        g_run->commands.push_back(LOWORD(w));
        if (LOWORD(w) == IDOK || LOWORD(w) == IDCANCEL) EndDialog(d, 100 + LOWORD(w));
    }
    return FALSE;
}

// Only the first turn records the owner's state, runs act and returns TRUE; later turns return
// FALSE. The null-act case shows the dialog then ends as by the close box, with 102.
BOOL run_user(void *context, HWND d) {
    auto *r = static_cast<DialogRun *>(context);
    if (r->turns++) return FALSE;
    r->owner_enabled_inside = IsWindowEnabled(GetParent(d));
    if (r->act) r->act(d);
    return TRUE;
}

class Dialogs : public Ui {
  protected:
    // Resets r, points g_run at it, installs run_user and runs IDD_SIZE modally with 77 as the
    // init parameter; returns the value given to EndDialog.
    INT_PTR run(std::function<void(HWND)> act) {
        r = DialogRun{};
        r.act = act;
        g_run = &r;
        winapi_test_set_dialog_user(run_user, &r);
        return DialogBoxParamA(module(), MAKEINTRESOURCEA(IDD_SIZE), owner, size_proc, 77);
    }
    // A member, so the tests can inspect it after run returns.
    DialogRun r;
};

TEST_F(Dialogs, KeysAndCloseBox) {
    struct Case {
        const char *name;
        std::function<void(HWND)> act;
        INT_PTR result;
    };
    const Case cases[] = {
        {"Enter presses the default button", [](HWND d) { PostMessageA(GetDlgItem(d, IDC_WIDTH), WM_KEYDOWN, VK_RETURN, 0); }, 101},
        {"Esc cancels", [](HWND d) { PostMessageA(d, WM_KEYDOWN, VK_ESCAPE, 0); }, 102},
        {"the close box cancels", [](HWND d) { PostMessageA(d, WM_CLOSE, 0, 0); }, 102},
        {"a click on OK", [](HWND d) { winapi_test_click(GetDlgItem(d, IDOK), 3, 3); }, 101},
        {"a user who does nothing: closed as by the close box", nullptr, 102},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(run(c.act), c.result);
        EXPECT_EQ(r.init_param, 77);
        // The owner is disabled while the modal loop runs and enabled again afterwards.
        EXPECT_FALSE(r.owner_enabled_inside);
        EXPECT_TRUE(IsWindowEnabled(owner));
        // Exactly one command per run; Esc and the close box arrive as IDCANCEL.
        EXPECT_EQ(r.commands.size(), 1u);
        EXPECT_EQ(winapi_test_windows(), 1);  // only the owner is left
    }
}

TEST_F(Dialogs, MissingTemplate) {
    // A missing template gives -1 and leaves the owner enabled.
    EXPECT_EQ(DialogBoxParamA(module(), "NODIALOG", owner, size_proc, 0), -1);
    EXPECT_TRUE(IsWindowEnabled(owner));
}

TEST_F(Dialogs, ControlsFromTheTemplate) {
    std::string typed, cut, after_spin;
    RECT edit{}, spin{};
    // Every check on the controls runs inside act, because no more loop turns call run_user once
    // act returns.
    run([&](HWND d) {
        HWND e = GetDlgItem(d, IDC_WIDTH);
        ASSERT_NE(e, nullptr);
        GetWindowRect(e, &edit);
        POINT o{0, 0};
        ClientToScreen(d, &o);
        // Makes the edit's screen rectangle relative to the dialog's client origin.
        OffsetRect(&edit, -o.x, -o.y);
        // Digits only.
        winapi_test_type(e, "1a2-3");
        char t[8];
        GetDlgItemTextA(d, IDC_WIDTH, t, sizeof t);
        typed = t;
        // A 3-byte buffer holds two characters and the terminator, so the call returns 2.
        EXPECT_EQ(GetDlgItemTextA(d, IDC_WIDTH, t, 3), 2u);
        cut = t;
        // An up-down made in code sits inside the edit's right edge.
        HWND u = CreateUpDownControl(WS_CHILD | WS_VISIBLE | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_NOTHOUSANDS, 0,
                                     0, 0, 0, d, 151, nullptr, e, 9999, 2, 5000);
        // The up-down has range 2..9999 and position 5000, and UDS_SETBUDDYINT writes 5000 into
        // the edit.
        GetWindowRect(u, &spin);
        OffsetRect(&spin, -o.x, -o.y);
        char v[16];
        GetDlgItemTextA(d, IDC_WIDTH, v, sizeof v);
        EXPECT_STREQ(v, "5000");
        // Without ES_AUTOHSCROLL typing stops at the edit's width (now 43
        // pixels: six characters); set text is taken whole.
        SetDlgItemTextA(d, IDC_WIDTH, "");
        winapi_test_type(e, "123456789");
        GetDlgItemTextA(d, IDC_WIDTH, v, sizeof v);
        EXPECT_STREQ(v, "123456");
        SetDlgItemTextA(d, IDC_WIDTH, "9998");
        // Clicks at (1, 1) fall in the upper half: the first steps 9998 to 9999, and the second is
        // held there.
        winapi_test_click(u, 1, 1);
        winapi_test_click(u, 1, 1);
        winapi_test_pump(0);
        GetDlgItemTextA(d, IDC_WIDTH, v, sizeof v);
        after_spin = v;
        EXPECT_EQ(SendMessageA(u, UDM_GETPOS32, 0, 0), 9999);
        PostMessageA(d, WM_CLOSE, 0, 0);
    });
    EXPECT_EQ(typed, "123");
    EXPECT_EQ(cut, "12");
    EXPECT_EQ(after_spin, "9999");  // held at the top of the range
    // Dialog units: x * 6 / 4, y * 12 / 8; the edit narrowed by the up-down.
    const int sb = GetSystemMetrics(SM_CXVSCROLL);
    EXPECT_EQ(edit.left, 15);
    EXPECT_EQ(edit.top, 15);
    // 18 pixels of height is 12 dialog units at y * 12 / 8.
    EXPECT_EQ(edit.bottom - edit.top, 18);
    EXPECT_EQ(spin.right, 15 + 60);
    // The up-down is one vertical scroll bar wide and ends at the edit's old right edge.
    EXPECT_EQ(spin.right - spin.left, sb);
    EXPECT_EQ(spin.bottom - spin.top, 18);
}

TEST_F(Dialogs, SpinDownStopsAtTheBottomAndReadsTheBuddyFirst) {
    std::string text;
    run([&](HWND d) {
        HWND e = GetDlgItem(d, IDC_WIDTH);
        HWND u = CreateUpDownControl(WS_CHILD | WS_VISIBLE | UDS_SETBUDDYINT | UDS_ALIGNRIGHT, 0, 0, 0, 0, d, 151,
                                     nullptr, e, 999, 2, 40);
        SetDlgItemTextA(d, IDC_WIDTH, "4");
        RECT rc;
        GetClientRect(u, &rc);
        // Clicks on the bottom row step down. The buddy's "4" is read first, so the values go 4 to
        // 3 to 2, and the last two clicks are held at 2.
        for (int k = 0; k < 4; ++k) winapi_test_click(u, 1, rc.bottom - 1);
        winapi_test_pump(0);
        char v[8];
        GetDlgItemTextA(d, IDC_WIDTH, v, sizeof v);
        text = v;
        PostMessageA(d, WM_CLOSE, 0, 0);
    });
    EXPECT_EQ(text, "2");
}

}  // namespace
