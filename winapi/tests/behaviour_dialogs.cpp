// Behaviour of modal dialogs and their controls, on both sides: the loop and
// how it ends, the owner disabled meanwhile, edits, and up-down buddies.
#include "winapi/tests/behaviour.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "winapi/tests/fixture.h"
#include "winapi/testing/user.h"

#ifndef EN_SETFOCUS  // the stand-in's edits send neither
// Defined only when the included headers leave them out, so that size_proc can still compare
// HIWORD(wParam) against them.
#define EN_SETFOCUS 0x0100
#define EN_KILLFOCUS 0x0200
#endif

namespace {

// Holds what size_proc saw during one modal run. run() resets it before each dialog, so cases in a
// loop never add to the previous case's commands or focus count.
struct DialogRun {
    // Stays -1 unless WM_INITDIALOG stores its lParam; run() passes 77, so any other value means
    // the init message was missed or carried the wrong value.
    LPARAM init_param = -1;
    std::vector<UINT> commands;  // commands of buttons and keys (BN_CLICKED)
    int focus_notes = 0;         // EN_SETFOCUS and EN_KILLFOCUS from the edit
    // Starts true, so the check for false passes only if WM_INITDIALOG actually ran and found the
    // owner disabled.
    bool owner_enabled_inside = true;
};
// Global because the dialog procedure is a plain callback with no context of its own; the tests
// read it after DialogBoxParamA has returned.
DialogRun g_run;

// Ends with 100 + the command on OK and Cancel.
INT_PTR CALLBACK size_proc(HWND d, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_INITDIALOG) {
        g_run.init_param = lp;
        // GetParent of the dialog gives the owner_ that was passed to DialogBoxParamA. Reading its
        // state here, inside the modal run, is what shows that the owner is disabled while the
        // dialog is up.
        g_run.owner_enabled_inside = IsWindowEnabled(GetParent(d));
    }
    // Only the total is kept, not the control or the order; the test only asks whether any
    // arrived.
    if (msg == WM_COMMAND && (HIWORD(wp) == EN_SETFOCUS || HIWORD(wp) == EN_KILLFOCUS)) ++g_run.focus_notes;
    if (msg == WM_COMMAND && HIWORD(wp) == BN_CLICKED) {
        g_run.commands.push_back(LOWORD(wp));
        // IDOK (1) ends with 101 and IDCANCEL (2) with 102, the results the cases expect for
        // Enter, Escape, the close box and a click.
        if (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL) EndDialog(d, 100 + LOWORD(wp));
    }
    // FALSE for every message, WM_COMMAND included, leaves all further handling to the dialog
    // manager.
    return FALSE;
}

void type(HWND edit, const char *text) {
    // One synchronous WM_CHAR per byte, with a repeat count of 1 in lParam. The cast through
    // unsigned char stops bytes above 127 from sign-extending into WPARAM.
    for (const char *c = text; *c; ++c) SendMessageA(edit, WM_CHAR, (WPARAM)(unsigned char)*c, 1);
}

std::string text_of(HWND d, int id) {
    // Holds at most 31 characters plus the terminator. The empty initializer means the result is
    // "" if nothing is written.
    char t[32] = "";
    GetDlgItemTextA(d, id, t, sizeof t);
    return t;
}

class Dialogs : public ::testing::Test {
protected:
    void SetUp() override {
        behaviour::fresh();
        behaviour::register_class("BehaviourDialogOwner", DefWindowProcA);
        owner_ = CreateWindowExA(0, "BehaviourDialogOwner", "Panel", WS_POPUP | WS_VISIBLE, 100, 50, 400, 200,
                                 nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        // An ASSERT in SetUp stops the test, so no test body runs without an owner window.
        ASSERT_NE(owner_, nullptr);
        behaviour::pump();
    }
    void TearDown() override {
        DestroyWindow(owner_);
        behaviour::fresh();
    }

    // Runs the fixture's dialog with this user; returns what EndDialog gave.
    INT_PTR run(std::function<void(HWND)> act) {
        // Reset before each dialog, because the cases call run() repeatedly in one test.
        g_run = DialogRun{};
        // user lives until DialogBoxParamA has returned. Its acted() is then checked, so a dialog
        // that ended without running the act fails the test.
        winapi::ModalUser user = winapi::ModalUser::dialog(std::move(act));
        // 77 arrives as the lParam of WM_INITDIALOG; EnterEscape… checks that g_run.init_param
        // equals 77 for every case.
        INT_PTR r = DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_SIZE), owner_, size_proc, 77);
        EXPECT_TRUE(user.acted());
        return r;
    }
    HWND owner_ = nullptr;
};

TEST_F(Dialogs, EnterEscapeTheCloseBoxAndEndDialogEndTheLoop) {
    struct Case {
        const char *what;
        std::function<void(HWND)> act;
        INT_PTR result;
        std::vector<UINT> commands;
    } cases[] = {
        {"Enter in the edit presses the default button",
         [](HWND d) { PostMessageA(GetDlgItem(d, IDC_WIDTH), WM_KEYDOWN, VK_RETURN, 0); }, 101, {IDOK}},
        {"Escape in the edit cancels", [](HWND d) { PostMessageA(GetDlgItem(d, IDC_WIDTH), WM_KEYDOWN, VK_ESCAPE, 0); },
         102, {IDCANCEL}},
        {"Enter on the dialog itself", [](HWND d) { PostMessageA(d, WM_KEYDOWN, VK_RETURN, 0); }, 101, {IDOK}},
        {"the close box cancels", [](HWND d) { PostMessageA(d, WM_CLOSE, 0, 0); }, 102, {IDCANCEL}},
        {"EndDialog from outside the procedure", [](HWND d) { EndDialog(d, 7); }, 7, {}},
        {"a click on OK",
         [](HWND d) {
             // The press and release are posted at client point (3, 3), inside the button, so both
             // go through the dialog's own loop. The BN_CLICKED that follows makes the dialog end
             // with 101.
             HWND ok = GetDlgItem(d, IDOK);
             PostMessageA(ok, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
             PostMessageA(ok, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
         },
         101, {IDOK}},
    };
    for (const Case &k : cases) {
        EXPECT_EQ(run(k.act), k.result) << k.what;
        EXPECT_EQ(g_run.init_param, 77) << k.what;
        EXPECT_FALSE(g_run.owner_enabled_inside) << k.what << ": the owner is disabled while the dialog runs";
        EXPECT_TRUE(IsWindowEnabled(owner_)) << k.what;
        EXPECT_EQ(g_run.commands, k.commands) << k.what;
        // Which expectation holds depends on WINAPI_DIFFERS: none when it reports a difference,
        // otherwise at least one, since the edit takes the focus as the dialog opens.
        if (WINAPI_DIFFERS("the stand-in's edits send no focus notifications (EN_SETFOCUS, EN_KILLFOCUS); "
                           "neither the panel nor the output dialog reads them")) {
            EXPECT_EQ(g_run.focus_notes, 0) << k.what;
        } else {
            EXPECT_GT(g_run.focus_notes, 0) << k.what << ": the edit has the focus first";
        }
    }
    // The template name "NODIALOG" cannot be loaded, so DialogBoxParamA returns -1 without running
    // a loop, and the owner must remain enabled.
    EXPECT_EQ(DialogBoxParamA(GetModuleHandleA(nullptr), "NODIALOG", owner_, size_proc, 0), -1);
    EXPECT_TRUE(IsWindowEnabled(owner_));
}

TEST_F(Dialogs, EditsTakeDigitsOnlyWithEsNumberAndReadBackWithinTheLimit) {
    std::string typed, cut, set;
    UINT cut_length = 0;
    HWND dialog = nullptr, edit = nullptr, focus_of_dialog = nullptr, focus_before = nullptr, focused = nullptr;
    run([&](HWND d) {
        HWND e = GetDlgItem(d, IDC_WIDTH);
        SetDlgItemTextA(d, IDC_WIDTH, "");
        // With ES_NUMBER, only the digits of "1a2-3 " survive typing, leaving "123".
        type(e, "1a2-3 ");
        typed = text_of(d, IDC_WIDTH);
        char t[8];
        // A size of 3 leaves room for two characters and the terminator, so "123" comes back as
        // "12" with a count of 2; t itself is larger than needed.
        cut_length = GetDlgItemTextA(d, IDC_WIDTH, t, 3);
        cut = t;
        EXPECT_TRUE(SetDlgItemTextA(d, IDC_WIDTH, "x9"));
        set = text_of(d, IDC_WIDTH);
        dialog = d;
        edit = e;
        // Focusing the dialog itself hands the focus to its first tab stop, which is the edit.
        // SetFocus(e) therefore returns e as the previous holder.
        SetFocus(d);
        focus_of_dialog = GetFocus();
        focus_before = SetFocus(e);
        focused = GetFocus();
        // Posted so that the close is handled by the modal loop after the act returns; the dialog
        // then ends through IDCANCEL.
        PostMessageA(d, WM_CLOSE, 0, 0);
    });
    EXPECT_EQ(typed, "123");
    EXPECT_EQ(cut_length, 2u);
    EXPECT_EQ(cut, "12") << "at most size - 1 characters";
    EXPECT_EQ(set, "x9") << "ES_NUMBER holds typing back, not text set in code";
    EXPECT_EQ(focus_of_dialog, edit) << "the dialog (" << dialog << ") passes the focus on to its first tab stop";
    EXPECT_EQ(focus_before, edit) << "SetFocus returns the window that had the focus";
    EXPECT_EQ(focused, edit);
}

TEST_F(Dialogs, SetWindowPosPlacesTheDialog) {
    RECT before{}, after{};
    run([&](HWND d) {
        GetWindowRect(d, &before);
        // The old width and height are passed again, so only the position may change; the test
        // compares the new position and an unchanged size.
        SetWindowPos(d, HWND_TOP, 130, 60, before.right - before.left, before.bottom - before.top, SWP_SHOWWINDOW);
        GetWindowRect(d, &after);
        PostMessageA(d, WM_CLOSE, 0, 0);
    });
    EXPECT_EQ(after.left, 130);
    EXPECT_EQ(after.top, 60);
    EXPECT_EQ(after.right - after.left, before.right - before.left);
    EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
}

TEST_F(Dialogs, UpDownWritesItsPositionIntoTheBuddy) {
    struct Case {
        const char *what;
        DWORD style;
        int lower, upper, pos;
        const char *set;  // the buddy's text before the clicks ("": leave it)
        bool up;
        int clicks;
        const char *want_first, *want_after;
        int want_pos;
    } cases[] = {
        {"up to the top and held there", UDS_NOTHOUSANDS, 2, 9999, 5000, "9998", true, 2, "5000", "9999", 9999},
        {"down reads the buddy first and stops at the bottom", UDS_NOTHOUSANDS, 2, 999, 40, "4", false, 4, "40",
         "2", 2},
        {"thousands separated unless UDS_NOTHOUSANDS", 0, 0, 9999, 1234, "", true, 1, "1,234", "1,235", 1235},
    };
    for (const Case &k : cases) {
        std::string first, after;
        int pos = -1;
        run([&](HWND d) {
            HWND e = GetDlgItem(d, IDC_WIDTH);
            // CreateUpDownControl takes the upper limit before the lower and the position last.
            // With UDS_SETBUDDYINT the position is written into e at once, so first reads "5000"
            // in the first case.
            HWND u = CreateUpDownControl(WS_CHILD | WS_VISIBLE | WS_BORDER | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | k.style,
                                         0, 0, 0, 0, d, 151, GetModuleHandleA(nullptr), e, k.upper, k.lower, k.pos);
            ASSERT_NE(u, nullptr);
            EXPECT_EQ((HWND)SendMessageA(u, UDM_GETBUDDY, 0, 0), e);
            first = text_of(d, IDC_WIDTH);
            // Set text is what the control reads next. In case two, the buddy reads "4" while the
            // position is 40; four down clicks go 4→3→2, then hold at the lower limit 2.
            if (*k.set) SetDlgItemTextA(d, IDC_WIDTH, k.set);
            RECT r;
            GetClientRect(u, &r);
            // y = 1 hits the upper arrow and r.bottom - 2 the lower one, just inside the client
            // area.
            const int y = k.up ? 1 : r.bottom - 2;
            for (int c = 0; c < k.clicks; ++c) {
                // Sent, not posted, so each click is complete before the next one and before the
                // buddy is read back.
                SendMessageA(u, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, y));
                SendMessageA(u, WM_LBUTTONUP, 0, MAKELPARAM(1, y));
            }
            after = text_of(d, IDC_WIDTH);
            pos = (int)SendMessageA(u, UDM_GETPOS32, 0, 0);
            PostMessageA(d, WM_CLOSE, 0, 0);
        });
        EXPECT_EQ(first, k.want_first) << k.what;
        EXPECT_EQ(after, k.want_after) << k.what;
        EXPECT_EQ(pos, k.want_pos) << k.what;
    }
}

}  // namespace
