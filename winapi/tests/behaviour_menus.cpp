// Behaviour of popup menus, on both sides: loading, building by position,
// marks and greying, and what tracking one gives its owner.
#include "winapi/tests/behaviour.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "winapi/tests/fixture.h"
#include "winapi/testing/user.h"

namespace {

// Command ids the owner received, in arrival order. It is cleared before each case and compared
// with that case's expected list.
std::vector<UINT> g_commands;

// Logs only the command id (LOWORD of wp) from WM_COMMAND and passes every message on to
// DefWindowProcA.
LRESULT CALLBACK owner_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_COMMAND) g_commands.push_back(LOWORD(wp));
    return DefWindowProcA(hwnd, msg, wp, lp);
}

// Reads an item's text by position. If the call fails, the buffer keeps its initial contents, so a
// missing item gives an empty string. Texts longer than 63 characters are cut.
std::string text_of(HMENU m, UINT pos) {
    char t[64] = "";
    GetMenuStringA(m, pos, t, sizeof t, MF_BYPOSITION);
    return t;
}

// The check and radio marks and the greying of an item, by position.
UINT marks(HMENU m, UINT pos) {
    MENUITEMINFOA mi{};
    mi.cbSize = sizeof mi;
    mi.fMask = MIIM_FTYPE | MIIM_STATE;
    // Returning (UINT)-1 for a missing position keeps a missing item from passing for an item that
    // has no marks.
    if (!GetMenuItemInfoA(m, pos, TRUE, &mi)) return (UINT)-1;
    // Only the checked and greyed state bits and the radio type bit are kept, so other item state
    // does not disturb the comparisons.
    return (mi.fState & (MFS_CHECKED | MFS_GRAYED)) | (mi.fType & MFT_RADIOCHECK);
}

// A user who presses these keys in the next menu that owner tracks.
winapi::ModalUser pressing(HWND owner, std::vector<int> keys) {
    // The returned ModalUser presses the keys while the owner tracks a menu. Callers keep it in a
    // block that ends after TrackPopupMenuEx returns.
    winapi::MenuPlan plan;
    plan.keys = std::move(keys);
    return winapi::ModalUser::menu(owner, std::move(plan));
}

class Menus : public ::testing::Test {
protected:
    // fresh() runs before registering and creating, so each test starts from a clean state. The
    // pump and the clear then drop whatever creation produced, so g_commands starts empty.
    void SetUp() override {
        behaviour::fresh();
        behaviour::register_class("BehaviourMenuOwner", owner_proc);
        owner_ = CreateWindowExA(0, "BehaviourMenuOwner", "Panel", WS_POPUP | WS_VISIBLE, 100, 50, 400, 200, nullptr,
                                 nullptr, GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(owner_, nullptr);
        behaviour::pump();
        g_commands.clear();
    }
    // The owner is destroyed before fresh() resets the state.
    void TearDown() override {
        DestroyWindow(owner_);
        behaviour::fresh();
    }
    HWND owner_ = nullptr;
};

TEST_F(Menus, LoadMenuReadsTheTemplateAndDestroyMenuTakesTheSubmenus) {
    HMENU m = LoadMenuA(GetModuleHandleA(nullptr), "MENU");
    ASSERT_NE(m, nullptr);
    // The template has two top items: a submenu at position 0 and a plain command at position 1.
    ASSERT_EQ(GetMenuItemCount(m), 2);
    HMENU wth = GetSubMenu(m, 0);
    ASSERT_NE(wth, nullptr);
    EXPECT_EQ(GetSubMenu(m, 1), nullptr) << "a plain item has no submenu";
    EXPECT_EQ(GetSubMenu(m, 5), nullptr) << "no such position";
    EXPECT_EQ(text_of(m, 0), "Wth");
    EXPECT_EQ(GetMenuItemID(m, 1), 40080u);
    EXPECT_EQ(GetMenuItemID(m, 0), (UINT)-1) << "a submenu's item has no command";
    ASSERT_EQ(GetMenuItemCount(wth), 3);
    EXPECT_EQ(text_of(wth, 0), "1/3 S.W.\t(F1)");
    EXPECT_EQ(text_of(wth, 2), "Locked   ") << "trailing blanks stay";
    EXPECT_EQ(GetMenuState(wth, 1, MF_BYPOSITION) & MF_SEPARATOR, (UINT)MF_SEPARATOR);
    EXPECT_EQ(marks(wth, 2), (UINT)(MFS_CHECKED | MF_GRAYED));
    EXPECT_EQ(GetMenuState(m, 12345, MF_BYCOMMAND), (UINT)-1);
    // Destroying the top menu also destroys its submenu, so IsMenu fails on both. A second
    // DestroyMenu on the same handle fails.
    EXPECT_TRUE(DestroyMenu(m));
    EXPECT_FALSE(IsMenu(m));
    EXPECT_FALSE(IsMenu(wth)) << "the submenu went with its menu";
    EXPECT_FALSE(DestroyMenu(m));
    EXPECT_EQ(LoadMenuA(GetModuleHandleA(nullptr), "NOMENU"), nullptr);
}

TEST_F(Menus, InsertByPositionCheckRadioAndEnable) {
    HMENU m = CreatePopupMenu(), sub = CreatePopupMenu();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(GetMenuItemCount(m), 0);
    MENUITEMINFOA mi{};
    mi.cbSize = sizeof mi;
    mi.fMask = MIIM_ID | MIIM_TYPE;
    struct Insert {
        const char *text;
        UINT pos;
    } inserts[] = {{"b", 0}, {"a", 0}, {"d", 9 /* past the end appends */}, {"c", 2}};
    // Inserted in this order, the items end up as a, b, c, d: b goes at 0, a goes before it, d is
    // appended because 9 is past the end, and c goes at 2 between b and d. Each id is 100 plus the
    // letter's offset, so positions 0 to 3 hold ids 100 to 103.
    for (const Insert &k : inserts) {
        mi.wID = 100 + (UINT)(k.text[0] - 'a');
        mi.dwTypeData = const_cast<char *>(k.text);
        ASSERT_TRUE(InsertMenuItemA(m, k.pos, TRUE, &mi)) << k.text;
    }
    for (UINT k = 0; k < 4; ++k) EXPECT_EQ(GetMenuItemID(m, (int)k), 100 + k);
    mi.fMask = MIIM_SUBMENU | MIIM_TYPE;
    mi.hSubMenu = sub;
    mi.dwTypeData = const_cast<char *>("sub");
    // Putting the submenu at 1 and the separator at 2 moves c to position 4 and d to 5, for six
    // items. That is why command 102 shows its check mark at position 4 below.
    ASSERT_TRUE(InsertMenuItemA(m, 1, TRUE, &mi));
    EXPECT_EQ(GetSubMenu(m, 1), sub);
    EXPECT_EQ(text_of(m, 1), "sub");
    mi.fMask = MIIM_FTYPE;
    mi.fType = MFT_SEPARATOR;
    ASSERT_TRUE(InsertMenuItemA(m, 2, TRUE, &mi));
    // The submenu gets ids 200 to 202 only after it is attached. CheckMenuRadioItem by command on
    // m still finds them through the submenu.
    for (UINT id = 200; id < 203; ++id) AppendMenuA(sub, MF_STRING, id, "x");
    ASSERT_EQ(GetMenuItemCount(m), 6);

    // Radio marks by command reach into the submenu; a mark outside the
    // group clears the others and reports failure.
    EXPECT_TRUE(CheckMenuRadioItem(m, 200, 202, 201, MF_BYCOMMAND));
    EXPECT_EQ(marks(sub, 0), 0u);
    EXPECT_EQ(marks(sub, 1), (UINT)(MFS_CHECKED | MFT_RADIOCHECK));
    EXPECT_TRUE(CheckMenuRadioItem(m, 200, 202, 202, MF_BYCOMMAND));
    EXPECT_EQ(marks(sub, 1) & MFS_CHECKED, 0u) << "the old mark goes";
    EXPECT_EQ(marks(sub, 2), (UINT)(MFS_CHECKED | MFT_RADIOCHECK));
    EXPECT_FALSE(CheckMenuRadioItem(m, 200, 202, 205, MF_BYCOMMAND));
    EXPECT_EQ(marks(sub, 2) & MFS_CHECKED, 0u);
    EXPECT_FALSE(CheckMenuRadioItem(m, 300, 301, 300, MF_BYCOMMAND)) << "no such items";

    // CheckMenuItem and EnableMenuItem return the previous state.
    EXPECT_EQ(CheckMenuItem(m, 102, MF_BYCOMMAND | MF_CHECKED), (DWORD)MF_UNCHECKED);
    EXPECT_EQ(marks(m, 4), (UINT)MFS_CHECKED);
    EXPECT_EQ(CheckMenuItem(m, 102, MF_BYCOMMAND | MF_UNCHECKED), (DWORD)MF_CHECKED);
    EXPECT_EQ(CheckMenuItem(m, 999, MF_BYCOMMAND | MF_CHECKED), (DWORD)-1);
    // Position 1 is the submenu's item, which is greyed and then enabled again. Each call returns
    // the state before the call, and -1 for a position past the end.
    EXPECT_EQ(EnableMenuItem(m, 1, MF_BYPOSITION | MF_GRAYED), (BOOL)MF_ENABLED);
    EXPECT_EQ(marks(m, 1), (UINT)MF_GRAYED) << "the submenu's item";
    EXPECT_EQ(EnableMenuItem(m, 1, MF_BYPOSITION | MF_GRAYED), (BOOL)MF_GRAYED);
    EXPECT_EQ(EnableMenuItem(m, 1, MF_BYPOSITION | MF_ENABLED), (BOOL)MF_GRAYED);
    EXPECT_EQ(EnableMenuItem(m, 9, MF_BYPOSITION | MF_GRAYED), -1);
    EXPECT_TRUE(DestroyMenu(m));
    EXPECT_FALSE(IsMenu(sub));
}

TEST_F(Menus, TrackingPostsTheChosenCommandToTheOwner) {
    HMENU m = LoadMenuA(GetModuleHandleA(nullptr), "MENU");
    ASSERT_NE(m, nullptr);
    HMENU wth = GetSubMenu(m, 0);
    // A popup with a submenu first, as the panel's has.
    HMENU nested = CreatePopupMenu(), sub = CreatePopupMenu();
    AppendMenuA(sub, MF_STRING, 200, "x");
    AppendMenuA(sub, MF_STRING, 201, "y");
    AppendMenuA(nested, MF_POPUP, (UINT_PTR)sub, "sub");
    AppendMenuA(nested, MF_STRING, 300, "after");
    // Each case names which popup to track, the keys pressed, any extra TPM flags, the expected
    // return and the commands the owner gets once its queue is drained. Tracking starts with no
    // item selected, so the first VK_DOWN selects item 0.
    struct Case {
        const char *what;
        bool whole;  // the nested popup, else the template's submenu
        std::vector<int> keys;
        UINT flags;
        BOOL result;
        std::vector<UINT> posted;
    } cases[] = {
        {"the first item", false, {VK_DOWN, VK_RETURN}, 0, TRUE, {IDM_THIRD}},
        {"Down passes the separator; a greyed item closes the menu and gives nothing", false,
         {VK_DOWN, VK_DOWN, VK_RETURN}, 0, TRUE, {}},
        {"Escape", false, {VK_DOWN, VK_ESCAPE}, 0, TRUE, {}},
        {"Right opens a submenu on its first item", true, {VK_DOWN, VK_RIGHT, VK_DOWN, VK_RETURN}, 0, TRUE, {201}},
        {"so does Return", true, {VK_DOWN, VK_RETURN, VK_RETURN}, 0, TRUE, {200}},
        {"past the submenu", true, {VK_DOWN, VK_DOWN, VK_RETURN}, 0, TRUE, {300}},
        {"TPM_RETURNCMD returns the command and posts none", false, {VK_DOWN, VK_RETURN}, TPM_RETURNCMD, IDM_THIRD,
         {}},
        {"TPM_RETURNCMD, cancelled", false, {VK_ESCAPE}, TPM_RETURNCMD, 0, {}},
    };
    for (const Case &k : cases) {
        g_commands.clear();
        BOOL got;
        {
            // The user is kept in an inner block so it is gone before the results are checked.
            winapi::ModalUser user = pressing(owner_, k.keys);
            // Without TPM_RETURNCMD the call returns TRUE whether or not a command was chosen.
            // With it, the return is the chosen command id, or 0 when the menu is cancelled.
            got = TrackPopupMenuEx(k.whole ? nested : wth, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_LEFTBUTTON | k.flags, 150,
                                   80, owner_, nullptr);
            EXPECT_TRUE(user.acted()) << k.what;
        }
        EXPECT_EQ(got, k.result) << k.what;
        // No WM_COMMAND reaches the procedure during tracking. It is posted, so only the
        // PeekMessageA loop below dispatches it.
        EXPECT_TRUE(g_commands.empty()) << k.what << ": posted, not sent";
        MSG msg;
        while (PeekMessageA(&msg, owner_, WM_COMMAND, WM_COMMAND, PM_REMOVE)) DispatchMessageA(&msg);
        EXPECT_EQ(g_commands, k.posted) << k.what;
        // The pump clears any other messages tracking left behind before the next case starts.
        behaviour::pump();
    }
    // The greying the panel sets by position holds in the menu it tracks.
    EnableMenuItem(wth, 0, MF_BYPOSITION | MF_GRAYED);
    {
        // With the first item greyed by position, Down and Return choose nothing, so TPM_RETURNCMD
        // gives 0.
        winapi::ModalUser user = pressing(owner_, {VK_DOWN, VK_RETURN});
        EXPECT_EQ(TrackPopupMenuEx(wth, TPM_RETURNCMD, 150, 80, owner_, nullptr), 0);
    }
    // nested is not part of m, so it needs its own DestroyMenu, and its submenu goes with it.
    DestroyMenu(m);
    DestroyMenu(nested);
}

}  // namespace
