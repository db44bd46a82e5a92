// The panel's popup menu, its four dialogs and the mouse, on the Win32
// stand-in: a user answers the menu and fills the dialogs, the clock runs
// Mouse-Scroll mode, and the host sees the steps the panel asks of itself.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "jump/moves.h"
#include "jump/panel_fixture.h"
#include "winapi/include/winapi_testing.h"
#include "winapi/testing/user.h"

namespace jump {
namespace {

// What the host sees of the panel's own messages, besides what the video
// records.
struct Seen {
    struct Step {
        UINT msg;
        DWORD clock;
    };
    std::vector<Step> steps;        // the panel's step messages to itself
    std::vector<int> commands;      // WM_COMMAND ids that reached the panel
    std::function<void()> on_step;  // runs after each recorded step
};

LPARAM at(int x, int y = 60) { return MAKELPARAM(x, y); }

// The panel in a window 720 pixels wide: Mouse-Scroll mode's bands fall on
// whole pixels.
class UiTest : public PanelFixture {
  protected:
    void SetUp() override {
        window_width = 720;
        PanelFixture::SetUp();
        seen = Seen{};
        host.before_message = [this](UINT msg, WPARAM wparam, LPARAM) {
            if (msg >= WM_JUMP_STEP_LATER && msg <= WM_JUMP_PAGE_EARLIER) {
                seen.steps.push_back({msg, winapi_test_clock()});
                if (seen.on_step) seen.on_step();
            }
            if (msg == WM_COMMAND) seen.commands.push_back(LOWORD(wparam));
            // Pictures are counted from the last click on: what ending a mode costs.
            if (msg == WM_LBUTTONDOWN || msg == WM_MBUTTONDOWN) v.fetched.clear();
        };
    }

    BOOL mouse(UINT msg, LPARAM lparam, WPARAM wparam = 0) { return call(msg, wparam, lparam); }

    void open(const std::string &ini = "") {
        PanelFixture::open(ini);
        settle();
    }
    int fetched() const { return int(host.video.fetched.size()); }

    Seen seen;
};

// ---------------------------------------------------------------------------
// Popup menu

// What a user sees in the open menu, read while it is open.
struct MenuView {
    bool seen = false;
    POINT point{};
    std::vector<UINT> checked;  // ids with a mark
    std::vector<UINT> radio;    // ids whose mark is a radio dot
    std::vector<std::pair<std::string, UINT>> items;  // path and id of every item
    std::vector<std::string> greyed;
    std::vector<std::string> column_breaks;
    std::string choose;  // path of the item to choose, empty: cancel
};

void walk(HMENU m, const std::string &path, MenuView &v) {
    for (int i = 0; i < GetMenuItemCount(m); ++i) {
        char text[64] = "";
        MENUITEMINFOA mi{};
        mi.cbSize = sizeof mi;
        mi.fMask = MIIM_TYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU;
        mi.dwTypeData = text;
        mi.cch = sizeof text;
        ASSERT_TRUE(GetMenuItemInfoA(m, UINT(i), TRUE, &mi));
        if (mi.fType & MFT_SEPARATOR) continue;
        const std::string p = path + text;
        if (mi.fState & MFS_GRAYED) v.greyed.push_back(p);
        if (mi.fType & MFT_MENUBARBREAK) v.column_breaks.push_back(p);
        if (mi.hSubMenu) {
            walk(mi.hSubMenu, p + "/", v);
            continue;
        }
        v.items.push_back({p, mi.wID});
        if (mi.fState & MFS_CHECKED) v.checked.push_back(mi.wID);
        if ((mi.fState & MFS_CHECKED) && (mi.fType & MFT_RADIOCHECK)) v.radio.push_back(mi.wID);
    }
}

// A user who opens the next menu, reads it into v, and chooses v.choose
// (empty: cancels it).
winapi::ModalUser user_in_menu(HWND owner, MenuView &v) {
    winapi::MenuPlan plan;
    plan.path = v.choose;
    plan.look = [&v](const winapi::OpenMenu &open) {
        v.seen = true;
        v.point = open.at;
        walk(open.menu, "", v);
        return true;
    };
    return winapi::ModalUser::menu(owner, std::move(plan));
}

template <class T>
bool has(const std::vector<T> &list, const T &item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

TEST_F(UiTest, RightClickShowsTheMenuBuiltFromTheSettings) {
    open();
    MenuView v;
    winapi::ModalUser user = user_in_menu(hwnd, v);
    EXPECT_FALSE(mouse(WM_RBUTTONDOWN, at(50, 70)));
    ASSERT_TRUE(v.seen);
    EXPECT_EQ(v.point.x, 150);  // client to screen
    EXPECT_EQ(v.point.y, 270);
    // The two built submenus lead the menu, the resource's items follow.
    EXPECT_TRUE(has(v.items, {"Pic Interval/1", QP_CMD_INTERVAL_FIRST}));
    EXPECT_TRUE(has(v.items, {"Pic Interval/whole", QP_CMD_WHOLE_VIDEO}));
    EXPECT_TRUE(has(v.items, {"Pic Interval/1000", QP_CMD_INTERVAL_FIRST + 14}));
    EXPECT_TRUE(has(v.items, {"No. Pics  /6", QP_CMD_PIC_COUNT_FIRST + 1}));
    EXPECT_TRUE(has(v.items, {"No. Pics  /30", QP_CMD_PIC_COUNT_FIRST}));
    EXPECT_TRUE(has(v.items, {"BI/Next Frame+    \t(P)", QP_CMD_NEXT_STEP}));
    EXPECT_TRUE(has(v.items, {">>/Wth/1/2 S.W.\t(F2)", QP_CMD_WIDTH_FIRST + 1}));
    EXPECT_TRUE(has(v.items, {">>/Customize Windows/Locked   ", QP_CMD_LOCKED}));
    EXPECT_TRUE(has(v.items, {">>/Help   \t(H)", QP_CMD_HELP_DIALOG}));
    EXPECT_EQ(v.column_breaks, (std::vector<std::string>{"Pic Interval/whole", "No. Pics  /16"}));
    // Defaults: interval index 0, preset 1, width 0, aspect 0, unlocked.
    EXPECT_EQ(v.radio, (std::vector<UINT>{QP_CMD_INTERVAL_FIRST, QP_CMD_PIC_COUNT_FIRST + 1, QP_CMD_UNLOCKED,
                                          QP_CMD_WIDTH_FIRST, QP_CMD_ASPECT_4_3}));
    EXPECT_TRUE(v.greyed.empty());
    EXPECT_EQ(winapi_test_menus(), 0);  // destroyed with its submenus
    EXPECT_TRUE(seen.commands.empty());  // cancelled
}

TEST_F(UiTest, MenuMarksAndGreying) {
    struct Case {
        const char *ini;
        std::vector<UINT> checked;
        std::vector<std::string> greyed;
    };
    // The marks of the defaults: interval 1, the first preset, unlocked, a
    // third of the screen, 4 : 3.
    constexpr UINT kInterval1 = QP_CMD_INTERVAL_FIRST, kPics1 = QP_CMD_PIC_COUNT_FIRST + 1;
    constexpr UINT kWidth0 = QP_CMD_WIDTH_FIRST, kAspect0 = QP_CMD_ASPECT_4_3;
    const Case cases[] = {
        // preset index 0 marks the last entry; index 3 marks position 2
        {"frnum=0\r\n", {kInterval1, QP_CMD_PIC_COUNT_FIRST, QP_CMD_UNLOCKED, kWidth0, kAspect0}, {}},
        {"frnum=3\r\n", {kInterval1, QP_CMD_PIC_COUNT_FIRST + 3, QP_CMD_UNLOCKED, kWidth0, kAspect0}, {}},
        // whole mode: the mark on "whole", "BI" greyed
        {"ivframe=15\r\n", {QP_CMD_WHOLE_VIDEO, kPics1, QP_CMD_UNLOCKED, kWidth0, kAspect0}, {"BI"}},
        // the custom list with index 0 marks "1", and "Unknown Function" is checked
        {"CustomFrame=1\r\nivframe2=0\r\n",
         {QP_CMD_CUSTOM_INTERVAL_FIRST, kPics1, QP_CMD_UNLOCKED, kWidth0, kAspect0, QP_CMD_CUSTOM_LIST},
         {}},
        // the other list in use (-1), or fitted to a selection (-2): no interval mark
        {"ivframe=-1\r\n", {kPics1, QP_CMD_UNLOCKED, kWidth0, kAspect0}, {}},
        {"ivframe=-2\r\nivframe2=-2\r\n", {kPics1, QP_CMD_UNLOCKED, kWidth0, kAspect0}, {}},
        // a preset index out of its group: no mark there
        {"frnum=12\r\n", {kInterval1, QP_CMD_UNLOCKED, kWidth0, kAspect0}, {}},
        // Locked greys width and aspect, not "Customize Windows"
        {"fix_fsize=1\r\nsize=2\r\naspect=1\r\nst0=1\r\n",
         {kInterval1, kPics1, QP_CMD_LOCKED, QP_CMD_WIDTH_FIRST + 2, QP_CMD_ASPECT_SOURCE, QP_CMD_ZERO_BASED},
         {">>/Wth", ">>/Aspect"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ini);
        TearDown();
        SetUp();
        open(c.ini);
        MenuView v;
        winapi::ModalUser user = user_in_menu(hwnd, v);
        mouse(WM_RBUTTONDOWN, at(10));
        ASSERT_TRUE(v.seen);
        std::vector<UINT> got = v.checked;
        std::sort(got.begin(), got.end());
        std::vector<UINT> want = c.checked;
        std::sort(want.begin(), want.end());
        EXPECT_EQ(got, want);
        EXPECT_EQ(v.greyed, c.greyed);
        EXPECT_EQ(winapi_test_menus(), 0);
    }
}

TEST_F(UiTest, ChosenItemReachesThePanelAsCommand) {
    open();
    MenuView v;
    v.choose = ">>/Wth/1/2 S.W.\t(F2)";
    winapi::ModalUser user = user_in_menu(hwnd, v);
    mouse(WM_RBUTTONDOWN, at(10));
    winapi_test_pump(0);
    EXPECT_EQ(seen.commands, std::vector<int>{QP_CMD_WIDTH_FIRST + 1});
    // ... and runs: the panel takes half the screen's width.
    EXPECT_EQ(st.set.width_index, 1);
    RECT r;
    GetWindowRect(hwnd, &r);
    EXPECT_EQ(r.right - r.left, 1920 / 2);

    // A greyed item cannot be chosen.
    seen.commands.clear();
    st.set.fixed_size_on = 1;
    user = user_in_menu(hwnd, v);
    mouse(WM_RBUTTONDOWN, at(10));
    EXPECT_TRUE(user.acted());
    winapi_test_pump(0);
    EXPECT_TRUE(seen.commands.empty());
}

TEST_F(UiTest, CommandButtonOpensTheMenuBelowIt) {
    open();
    MenuView v;
    winapi::ModalUser user = user_in_menu(hwnd, v);
    EXPECT_FALSE(send(WM_COMMAND, QP_CMD_POPUP_MENU));
    ASSERT_TRUE(v.seen);
    EXPECT_EQ(v.point.x, 100 + 257);  // client point (257, 14) on the screen
    EXPECT_EQ(v.point.y, 200 + 14);
}

TEST_F(UiTest, CustomIntervalsBreakTheirColumnAtWhole) {
    open("CustomFrame=1\r\n");
    MenuView v;
    winapi::ModalUser user = user_in_menu(hwnd, v);
    mouse(WM_RBUTTONDOWN, at(10));
    ASSERT_TRUE(v.seen);
    EXPECT_EQ(v.column_breaks, (std::vector<std::string>{"Pic Interval/whole", "No. Pics  /16"}));
    std::vector<std::pair<std::string, UINT>> intervals;
    for (const auto &item : v.items)
        if (item.first.rfind("Pic Interval/", 0) == 0) intervals.push_back(item);
    constexpr UINT kCustom = QP_CMD_CUSTOM_INTERVAL_FIRST;
    EXPECT_EQ(intervals, (std::vector<std::pair<std::string, UINT>>{
                             {"Pic Interval/1", kCustom},
                             {"Pic Interval/5", kCustom + 1},
                             {"Pic Interval/15", kCustom + 2},
                             {"Pic Interval/30", kCustom + 3},
                             {"Pic Interval/60", kCustom + 4},
                             {"Pic Interval/whole", QP_CMD_CUSTOM_WHOLE_VIDEO},
                             {"Pic Interval/100", kCustom + 5},
                             {"Pic Interval/300", kCustom + 6},
                             {"Pic Interval/600", kCustom + 7},
                             {"Pic Interval/1000", kCustom + 8},
                         }));
}

TEST_F(UiTest, MiddleClickOpensTheMenuInRangeMode) {
    open();
    MenuView v;
    winapi::ModalUser user = user_in_menu(hwnd, v);
    st.range_mode = 1;
    EXPECT_FALSE(mouse(WM_MBUTTONDOWN, at(30)));
    EXPECT_TRUE(v.seen);
    EXPECT_EQ(st.mouse_scroll_on, 0);
}

// ---------------------------------------------------------------------------
// Dialogs

// A user who acts once on the dialog that opens, then leaves it to its loop;
// what the dialog was is kept.
struct User {
    std::function<void(HWND)> act;
    HWND dialog = nullptr;
    RECT rect{};

    winapi::ModalUser arm() {
        return winapi::ModalUser::dialog([this](HWND d) {
            dialog = d;
            GetWindowRect(d, &rect);
            act(d);
        });
    }
};

TEST_F(UiTest, SettingDialogsStoreClampedValues) {
    struct Case {
        int command;
        int edit;
        const char *typed;
        std::function<int()> field;
        int stored;
    };
    const Case cases[] = {
        // 4 characters read
        {QP_CMD_INTERVAL_DIALOG, QP_IDC_PAD2, "12345", [] { return st.set.custom_intervals[0]; }, 1234},
        {QP_CMD_INTERVAL_DIALOG, QP_IDC_PAD9, "1", [] { return st.set.custom_intervals[7]; }, 2},
        // letters refused
        {QP_CMD_INTERVAL_DIALOG, QP_IDC_PAD5, "abc77", [] { return st.set.custom_intervals[3]; }, 77},
        {QP_CMD_PIC_COUNT_DIALOG, QP_IDC_KEY1, "", [] { return st.set.pic_presets[0]; }, 2},  // cleared: the minimum
        {QP_CMD_PIC_COUNT_DIALOG, QP_IDC_KEY0, "150", [] { return st.set.pic_presets[9]; }, 15},  // 2 characters read
        {QP_CMD_SIZE_DIALOG, QP_IDC_FIX_W, "2", [] { return int(st.set.fixed_pic_w); }, 4},
        {QP_CMD_SIZE_DIALOG, QP_IDC_FIX_H, "2", [] { return int(st.set.fixed_pic_h); }, 3},
        {QP_CMD_SIZE_DIALOG, QP_IDC_FIX_H, "12345", [] { return int(st.set.fixed_pic_h); }, 123},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        TearDown();
        SetUp();
        open();
        User u;
        u.act = [&](HWND d) {
            winapi::fill_edit(d, c.edit, c.typed);
            winapi::end_dialog(d, winapi::DialogEnd::ok);
        };
        winapi::ModalUser user = u.arm();
        run_dialog(hwnd, filter(), c.command);
        ASSERT_NE(u.dialog, nullptr);
        EXPECT_FALSE(IsWindow(u.dialog));
        EXPECT_EQ(c.field(), c.stored);
        EXPECT_EQ(st.dialog_open, 0);
    }
}

TEST_F(UiTest, DialogStartsFromTheSettingsAndSpinsWithinItsRange) {
    open("interval=7,15,30,60,100,300,600,9999\r\n");
    User u;
    std::string first, last, width_after;
    u.act = [&](HWND d) {
        char t[16];
        GetDlgItemTextA(d, QP_IDC_PAD2, t, sizeof t);
        first = t;
        // Spin the last entry up at its maximum, the first down below its minimum.
        EXPECT_TRUE(winapi::spin(d, QP_IDC_UPDOWN_FIRST + 7, 1));
        EXPECT_TRUE(winapi::spin(d, QP_IDC_UPDOWN_FIRST, -8));
        winapi::end_dialog(d, winapi::DialogEnd::ok);
    };
    winapi::ModalUser user = u.arm();
    run_dialog(hwnd, filter(), QP_CMD_INTERVAL_DIALOG);
    EXPECT_EQ(first, "7");
    EXPECT_EQ(st.set.custom_intervals[0], 2);
    EXPECT_EQ(st.set.custom_intervals[7], 9999);
    // Centred across the panel's client width, level with its top.
    const int w = u.rect.right - u.rect.left;
    EXPECT_EQ(u.rect.left, 100 + (720 - w) / 2);
    EXPECT_EQ(u.rect.top, 200);
}

TEST_F(UiTest, LockedSizeSpinsDownToTwoAndStoresTheMinimum) {
    open("fix_w=5\r\nfix_h=4\r\n");
    User u;
    u.act = [&](HWND d) {
        for (int id : {QP_IDC_UPDOWN_FIRST, QP_IDC_UPDOWN_FIRST + 1}) EXPECT_TRUE(winapi::spin(d, id, -5));
        winapi::end_dialog(d, winapi::DialogEnd::ok);
    };
    winapi::ModalUser user = u.arm();
    run_dialog(hwnd, filter(), QP_CMD_SIZE_DIALOG);
    EXPECT_EQ(st.set.fixed_pic_w, 4);
    EXPECT_EQ(st.set.fixed_pic_h, 3);
}

TEST_F(UiTest, AbortEscAndCloseBoxStoreNothing) {
    const std::function<void(HWND)> ways[] = {
        [](HWND d) { winapi::end_dialog(d, winapi::DialogEnd::cancel); },
        [](HWND d) { PostMessageA(GetDlgItem(d, QP_IDC_KEY1), WM_KEYDOWN, VK_ESCAPE, 0); },
        [](HWND d) { PostMessageA(d, WM_CLOSE, 0, 0); },
    };
    for (const auto &way : ways) {
        TearDown();
        SetUp();
        open();
        User u;
        u.act = [&](HWND d) {
            winapi::fill_edit(d, QP_IDC_KEY1, "77");
            way(d);
        };
        winapi::ModalUser user = u.arm();
        run_dialog(hwnd, filter(), QP_CMD_PIC_COUNT_DIALOG);
        EXPECT_EQ(st.set.pic_presets[0], 6);
        EXPECT_FALSE(IsWindow(u.dialog));
        EXPECT_EQ(st.dialog_open, 0);
    }
    // Enter presses the default button, OK.
    User u;
    u.act = [&](HWND d) {
        winapi::fill_edit(d, QP_IDC_KEY1, "77");
        PostMessageA(GetDlgItem(d, QP_IDC_KEY1), WM_KEYDOWN, VK_RETURN, 0);
    };
    winapi::ModalUser user = u.arm();
    run_dialog(hwnd, filter(), QP_CMD_PIC_COUNT_DIALOG);
    EXPECT_EQ(st.set.pic_presets[0], 77);
}

TEST_F(UiTest, KeyHelpClosesOnAnyClickOrCommand) {
    const std::function<void(HWND)> ways[] = {
        [](HWND d) { winapi_test_click(d, 3, 3); },                      // the background
        [](HWND d) { winapi_test_click(d, 40, 60); },                    // a text inside the group box
        [](HWND d) { PostMessageA(d, WM_RBUTTONDOWN, 0, MAKELPARAM(200, 250)); },
        [](HWND d) { winapi::end_dialog(d, winapi::DialogEnd::ok); },                                  // Done
        [](HWND d) { PostMessageA(d, WM_KEYDOWN, VK_ESCAPE, 0); },
        [](HWND d) { PostMessageA(d, WM_CLOSE, 0, 0); },
    };
    int k = 0;
    for (const auto &way : ways) {
        SCOPED_TRACE(k++);
        User u;
        bool still_open_after_act = false;
        u.act = [&](HWND d) {
            way(d);
            still_open_after_act = IsWindow(d);
        };
        winapi::ModalUser user = u.arm();
        st.dialog_open = 0;
        run_dialog(hwnd, filter(), QP_CMD_HELP_DIALOG);
        EXPECT_TRUE(still_open_after_act);
        EXPECT_FALSE(user.closed_it());  // closed by the act, not by the loop giving up
        EXPECT_EQ(st.dialog_open, 0);
    }
}

TEST_F(UiTest, ExitWhileADialogIsOpenClosesItAsAbort) {
    open();
    User u;
    u.act = [&](HWND d) {
        winapi::fill_edit(d, QP_IDC_KEY1, "33");
        EXPECT_EQ(st.dialog_hwnd, d);
        send(WM_HOST_EXIT);
    };
    winapi::ModalUser user = u.arm();
    run_dialog(hwnd, filter(), QP_CMD_PIC_COUNT_DIALOG);
    EXPECT_FALSE(user.closed_it());  // the exit closed it; the loop never had to
    EXPECT_EQ(st.set.pic_presets[0], 6);
    EXPECT_NE(read_ini().find("pieces=6,8,10,12,14,16,18,20,24,30"), std::string::npos);
}

TEST_F(UiTest, ACustomValueChangedInItsDialogShowsInTheNextMenu) {
    open("CustomFrame=1\r\n");
    User u;
    u.act = [&](HWND d) {
        winapi::fill_edit(d, QP_IDC_PAD3, "42");
        winapi::end_dialog(d, winapi::DialogEnd::ok);
    };
    winapi::ModalUser in_dialog = u.arm();
    run_dialog(hwnd, filter(), QP_CMD_INTERVAL_DIALOG);
    MenuView v;
    winapi::ModalUser in_menu = user_in_menu(hwnd, v);
    mouse(WM_RBUTTONDOWN, at(10));
    EXPECT_TRUE(has(v.items, {"Pic Interval/42", QP_CMD_CUSTOM_INTERVAL_FIRST + 2}));
    // Chosen, it sets the row's interval.
    v.choose = "Pic Interval/42";
    in_menu = user_in_menu(hwnd, v);
    mouse(WM_RBUTTONDOWN, at(10));
    winapi_test_pump(0);
    EXPECT_EQ(st.pic_interval, 42);
    EXPECT_EQ(st.set.custom_interval_index, 2);
}

// ---------------------------------------------------------------------------
// Clicks and the wheel

TEST_F(UiTest, ClicksOnCells) {
    open("frnum=4\r\n");  // 12 cells of 60 pixels
    ASSERT_EQ(st.pic_count, 12);
    const int f = st.first_frame;
    EXPECT_TRUE(mouse(WM_LBUTTONDOWN, at(0)));
    EXPECT_TRUE(mouse(WM_LBUTTONDOWN, at(119)));
    EXPECT_TRUE(mouse(WM_LBUTTONDOWN, at(719)));
    EXPECT_EQ(v.set_frames, (std::vector<int>{f, f + 1, f + 11}));
    // 720 / 7 = 102: beyond 7 x 102 = 714 lies no cell.
    TearDown();
    SetUp();
    open("frnum=0\r\npieces=6,8,10,12,14,16,18,20,24,7\r\n");
    ASSERT_EQ(st.pic_count, 7);
    ASSERT_EQ(st.client_rect.right, 720);
    ASSERT_EQ(st.grid_live, 1);
    EXPECT_FALSE(mouse(WM_LBUTTONDOWN, at(714)));
    send(WM_COMMAND, QP_CMD_RANGE_MODE);
    for (UINT m : {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK})
        EXPECT_FALSE(mouse(m, at(714))) << m;
    EXPECT_TRUE(v.set_frames.empty());
    EXPECT_TRUE(v.selections.empty());
    EXPECT_TRUE(mouse(WM_LBUTTONDOWN, at(713)));
}

TEST_F(UiTest, RightClickInRangeModePicksAndMarksTheCell) {
    open();  // 6 cells of 120 pixels
    MenuView menu;
    winapi::ModalUser user = user_in_menu(hwnd, menu);
    send(WM_COMMAND, QP_CMD_RANGE_MODE);
    ASSERT_EQ(st.range_mode, 1);
    SetCursor(nullptr);
    EXPECT_TRUE(mouse(WM_RBUTTONDOWN, at(250)));
    EXPECT_FALSE(menu.seen);
    EXPECT_EQ(v.current, st.first_frame + 2);
    EXPECT_EQ(marked(), std::vector<int>{2});
    EXPECT_EQ(GetCursor(), st.range_cursor);
}

// A cell past the video's end shows no frame: clicks and double-clicks on it
// pick nothing, as Enter does.
TEST_F(UiTest, ClicksPastTheVideosEndPickNothing) {
    v.set_plain_frames(120);
    open("ivframe=6\r\n");  // interval 30: cells 0 .. 3 show 0, 30, 60, 90; cells 4 and 5 nothing
    ASSERT_EQ(st.first_frame, 0);
    ASSERT_EQ(st.pic_interval, 30);
    struct Case {
        UINT msg;
        int range_mode;
    } cases[] = {
        {WM_LBUTTONDOWN, 0}, {WM_LBUTTONDOWN, 1}, {WM_RBUTTONDOWN, 1}, {WM_LBUTTONDBLCLK, 1}, {WM_RBUTTONDBLCLK, 1},
    };
    for (const Case &c : cases) {
        st.range_mode = c.range_mode;
        v.clear_records();
        EXPECT_FALSE(mouse(c.msg, at(5 * 120 + 10))) << c.msg;
        EXPECT_TRUE(v.set_frames.empty()) << c.msg;
        EXPECT_TRUE(v.selections.empty()) << c.msg;
        EXPECT_TRUE(mouse(c.msg, at(3 * 120 + 10))) << c.msg;
        EXPECT_EQ(v.set_frames, std::vector<int>{90}) << c.msg;
    }
    EXPECT_EQ(v.current, 90);
    EXPECT_EQ(v.sel_end, 90);
}

TEST_F(UiTest, IdlePanelIgnoresTheMouse) {
    send(WM_HOST_INIT);
    st.range_mode = 1;
    for (UINT m : {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN, WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK, WM_MOUSEMOVE})
        EXPECT_FALSE(mouse(m, at(10))) << m;
    EXPECT_TRUE(v.set_frames.empty());
    EXPECT_TRUE(v.selections.empty());
    EXPECT_EQ(st.mouse_scroll_on, 0);
}

TEST_F(UiTest, DoubleClicksSetTheSelectionInRangeMode) {
    open();  // 6 cells of 120 pixels, interval 1
    const int f = st.first_frame;
    EXPECT_FALSE(mouse(WM_LBUTTONDBLCLK, at(10)));  // not in range mode
    st.range_mode = 1;
    v.sel_start = f, v.sel_end = f + 2;
    // A start after the selection's end takes the end along.
    EXPECT_TRUE(mouse(WM_LBUTTONDBLCLK, at(500)));
    EXPECT_EQ(v.selections.back(), std::make_pair(f + 4, f + 4));
    EXPECT_EQ(winapi_test_cursor_id(GetCursor()), QP_CUR_START);
    // An end before the start takes the start along.
    EXPECT_TRUE(mouse(WM_RBUTTONDBLCLK, at(130)));
    EXPECT_EQ(v.selections.back(), std::make_pair(f + 1, f + 1));
    EXPECT_EQ(winapi_test_cursor_id(GetCursor()), QP_CUR_END);
    EXPECT_EQ(v.current, f + 1);
    mouse(WM_LBUTTONUP, at(130));
    EXPECT_EQ(GetCursor(), st.range_cursor);
}

TEST_F(UiTest, WheelStepsOneInterval) {
    open();
    EXPECT_FALSE(mouse(WM_MOUSEWHEEL, at(10), MAKEWPARAM(0, 240)));   // away from the user
    EXPECT_FALSE(mouse(WM_MOUSEWHEEL, at(10), MAKEWPARAM(0, WORD(-120))));
    mouse(WM_MOUSEWHEEL, at(10), MAKEWPARAM(0, 0));
    ASSERT_EQ(seen.steps.size(), 2u);
    EXPECT_EQ(seen.steps[0].msg, WM_JUMP_STEP_EARLIER);
    EXPECT_EQ(seen.steps[1].msg, WM_JUMP_STEP_LATER);
    // Nothing in whole mode or in Mouse-Scroll mode.
    st.set.interval_index = 15;
    mouse(WM_MOUSEWHEEL, at(10), MAKEWPARAM(0, 120));
    st.set.interval_index = 0;
    mouse(WM_MBUTTONDOWN, at(360));
    ASSERT_EQ(st.mouse_scroll_on, 1);
    mouse(WM_MOUSEWHEEL, at(10), MAKEWPARAM(0, 120));
    EXPECT_EQ(seen.steps.size(), 2u);
    mouse(WM_MBUTTONDOWN, at(360));
    EXPECT_EQ(st.mouse_scroll_on, 0);
}

// ---------------------------------------------------------------------------
// Mouse-Scroll mode

class ScrollTest : public UiTest {
  protected:
    // Starts the mode at x 360 of the 720-pixel client, then moves the pointer
    // to x; after `steps` steps the pointer returns to the marker.
    void scroll_to(int x, size_t steps) {
        seen.on_step = [this, steps] {
            if (seen.steps.size() == steps) PostMessageA(hwnd, WM_MOUSEMOVE, 0, at(360));
        };
        mouse(WM_MOUSEMOVE, at(x));
    }
    std::vector<DWORD> gaps() const {
        std::vector<DWORD> g;
        for (size_t k = 1; k < seen.steps.size(); ++k) g.push_back(seen.steps[k].clock - seen.steps[k - 1].clock);
        return g;
    }
    void SetUp() override {
        UiTest::SetUp();
        open();
        ASSERT_EQ(st.client_rect.right, 720);
        EXPECT_FALSE(mouse(WM_MBUTTONDOWN, at(360, 50)));
        ASSERT_EQ(st.mouse_scroll_on, 1);
    }
};

TEST_F(ScrollTest, StartsWithMarkerCursorAndCapture) {
    EXPECT_EQ(st.wheel_x, 360);
    EXPECT_EQ(GetCapture(), hwnd);
    EXPECT_EQ(winapi_test_cursor_id(GetCursor()), QP_CUR_SCROLL_HUB);
    mouse(WM_MBUTTONUP, at(360));
    EXPECT_EQ(winapi_test_cursor_id(GetCursor()), QP_CUR_SCROLL_HUB);
    // The middle button again ends it.
    mouse(WM_MBUTTONDOWN, at(360));
    EXPECT_EQ(st.mouse_scroll_on, 0);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(ScrollTest, SpeedBandsAtW720) {
    struct Case {
        int x;
        UINT msg;
        DWORD gap;
        int cursor;
    };
    const Case cases[] = {
        {340, WM_JUMP_STEP_EARLIER, 120, 120}, {310, WM_JUMP_STEP_EARLIER, 60, 120},
        {200, WM_JUMP_STEP_EARLIER, 0, 120},   {150, WM_JUMP_PAGE_EARLIER, 60, 120},
        {100, WM_JUMP_PAGE_EARLIER, 0, 120},   {380, WM_JUMP_STEP_LATER, 120, 119},
        {570, WM_JUMP_PAGE_LATER, 60, 119},    {700, WM_JUMP_PAGE_LATER, 0, 119},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.x);
        seen.steps.clear();
        int cursor = 0;
        seen.on_step = [&] {
            cursor = winapi_test_cursor_id(GetCursor());
            if (seen.steps.size() == 4) PostMessageA(hwnd, WM_MOUSEMOVE, 0, at(360));
        };
        mouse(WM_MOUSEMOVE, at(c.x));
        ASSERT_EQ(seen.steps.size(), 4u);
        for (const auto &s : seen.steps) EXPECT_EQ(s.msg, c.msg);
        EXPECT_EQ(gaps(), std::vector<DWORD>(3, c.gap));
        EXPECT_EQ(cursor, c.cursor);
        EXPECT_EQ(st.step_left_on + st.step_right_on + st.page_left_on + st.page_right_on, 0);
        EXPECT_EQ(winapi_test_cursor_id(GetCursor()), QP_CUR_SCROLL_HUB);
        EXPECT_EQ(st.mouse_scroll_on, 1);  // the dead zone stops, it does not end the mode
    }
}

TEST_F(ScrollTest, DeadZoneDoesNotScroll) {
    for (int x : {346, 374, 360}) {
        mouse(WM_MOUSEMOVE, at(x));
        EXPECT_TRUE(seen.steps.empty()) << x;
        EXPECT_EQ(winapi_test_cursor_id(GetCursor()), QP_CUR_SCROLL_HUB);
    }
}

TEST_F(ScrollTest, MovingOutwardNestsThePageLoopInTheStepLoop) {
    seen.on_step = [this] {
        if (seen.steps.size() == 2) PostMessageA(hwnd, WM_MOUSEMOVE, 0, at(150));
        if (seen.steps.size() == 5) PostMessageA(hwnd, WM_MOUSEMOVE, 0, at(360));
    };
    mouse(WM_MOUSEMOVE, at(340));
    std::vector<UINT> msgs;
    for (const auto &s : seen.steps) msgs.push_back(s.msg);
    EXPECT_EQ(msgs, (std::vector<UINT>{WM_JUMP_STEP_EARLIER, WM_JUMP_STEP_EARLIER, WM_JUMP_PAGE_EARLIER,
                                       WM_JUMP_PAGE_EARLIER, WM_JUMP_PAGE_EARLIER}));
    // Turning to the other side stops the left loops and runs the right one.
    seen.steps.clear();
    seen.on_step = [this] {
        if (seen.steps.size() == 2) PostMessageA(hwnd, WM_MOUSEMOVE, 0, at(420));
        if (seen.steps.size() == 4) PostMessageA(hwnd, WM_MOUSEMOVE, 0, at(360));
    };
    mouse(WM_MOUSEMOVE, at(340));
    msgs.clear();
    for (const auto &s : seen.steps) msgs.push_back(s.msg);
    EXPECT_EQ(msgs, (std::vector<UINT>{WM_JUMP_STEP_EARLIER, WM_JUMP_STEP_EARLIER, WM_JUMP_STEP_LATER,
                                       WM_JUMP_STEP_LATER}));
}

TEST_F(ScrollTest, OnlyPageStepsCostARefreshWhenTheModeEnds) {
    // Single steps leave every cell drawn: ending the mode fetches nothing.
    scroll_to(200, 3);
    SendMessageA(hwnd, WM_MBUTTONDOWN, 0, at(360));
    EXPECT_EQ(st.mouse_scroll_on, 0);
    EXPECT_EQ(fetched(), 0);
    // Page steps leave the middle cells black: one refresh of the row, when
    // the mode ends while the page loop runs.
    SendMessageA(hwnd, WM_MBUTTONDOWN, 0, at(360));
    seen.on_step = [this] {
        if (seen.steps.size() == 6) PostMessageA(hwnd, WM_LBUTTONDOWN, 0, at(360));
    };
    mouse(WM_MOUSEMOVE, at(100));
    EXPECT_EQ(st.mouse_scroll_on, 0);
    EXPECT_EQ(fetched(), st.pic_count);
}

TEST_F(ScrollTest, EachStepFetchesOnePictureAndPagesRefreshOnceAtTheEnd) {
    // Away from either end of the video, so that every step moves the row.
    mouse(WM_MBUTTONDOWN, at(360));
    v.current = 500;
    send(WM_COMMAND, QP_CMD_USE_CURRENT);
    mouse(WM_MBUTTONDOWN, at(360));
    ASSERT_EQ(st.mouse_scroll_on, 1);
    const int f0 = st.first_frame;
    v.fetched.clear();
    scroll_to(500, 3);  // near band: three single steps
    EXPECT_EQ(st.first_frame, f0 + 3);
    EXPECT_EQ(fetched(), 3);
    seen.steps.clear();
    scroll_to(600, 2);  // far band: two page steps
    const Move page1 = page_later(f0 + 3, st.pic_count, st.pic_interval, 1000);
    EXPECT_EQ(st.first_frame, page_later(page1.first_frame, st.pic_count, st.pic_interval, 1000).first_frame);
    EXPECT_EQ(fetched(), 5);
    // The pointer is back in the dead zone; ending the mode still repaints
    // the middle cells that the pages left black, once.
    mouse(WM_MBUTTONDOWN, at(360));
    EXPECT_EQ(st.mouse_scroll_on, 0);
    EXPECT_EQ(fetched(), 5 + st.pic_count);
    // A later mode with single steps only costs nothing at its end.
    mouse(WM_MBUTTONDOWN, at(360));
    seen.steps.clear();
    scroll_to(500, 1);
    mouse(WM_MBUTTONDOWN, at(360));
    EXPECT_EQ(fetched(), 5 + st.pic_count + 1);
}

TEST_F(ScrollTest, ClickEndsTheModeAndItsLoops) {
    seen.on_step = [this] {
        if (seen.steps.size() == 3) PostMessageA(hwnd, WM_LBUTTONDOWN, 0, at(360));
    };
    mouse(WM_MOUSEMOVE, at(150));
    EXPECT_EQ(seen.steps.size(), 3u);
    EXPECT_EQ(st.mouse_scroll_on, 0);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_TRUE(v.set_frames.empty());  // the click only ended the mode
}

TEST_F(ScrollTest, RepaintEndsTheModeInFull) {
    seen.on_step = [this] {
        if (seen.steps.size() == 2) InvalidateRect(hwnd, nullptr, FALSE);
    };
    mouse(WM_MOUSEMOVE, at(200));
    EXPECT_EQ(seen.steps.size(), 2u);
    EXPECT_EQ(st.mouse_scroll_on, 0);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(st.step_left_on, 0);
}

TEST_F(ScrollTest, DeferredMoveUsesWherePointerIsNow) {
    // A move while a repaint runs is put off; it comes back without its
    // position and takes the pointer's.
    st.painting = 1;
    mouse(WM_MOUSEMOVE, at(340));
    EXPECT_TRUE(seen.steps.empty());
    EXPECT_EQ(st.deferral.waiting[0].message, unsigned(WM_MOUSEMOVE));
    POINT p{200, 60};
    ClientToScreen(hwnd, &p);
    winapi_test_set_cursor_pos(p.x, p.y);
    seen.on_step = [this] {
        if (seen.steps.size() == 2) PostMessageA(hwnd, WM_MOUSEMOVE, 0, at(360));
    };
    winapi_test_advance_clock(20);
    winapi_test_pump(0);
    ASSERT_EQ(seen.steps.size(), 2u);
    EXPECT_EQ(gaps(), std::vector<DWORD>{0});  // x 200: no pause, as the pointer is there now
}

TEST_F(ScrollTest, PointerInRangeModeOnlyShowsItsCursor) {
    send(WM_COMMAND, QP_CMD_RANGE_MODE);
    for (int x : {100, 340, 600}) {
        EXPECT_FALSE(mouse(WM_MOUSEMOVE, at(x)));
        EXPECT_EQ(GetCursor(), st.range_cursor) << x;
    }
    EXPECT_TRUE(seen.steps.empty());
    EXPECT_EQ(st.mouse_scroll_on, 1);
    EXPECT_EQ(st.step_left_on + st.step_right_on + st.page_left_on + st.page_right_on, 0);
}

// The host's exit while the mode is on, after page steps: the pointer goes
// back to the host, and what comes after the exit touches nothing that is gone.
TEST_F(ScrollTest, ExitEndsTheMode) {
    scroll_to(100, 2);
    ASSERT_EQ(st.mouse_scroll_on, 1);
    send(WM_HOST_EXIT);
    EXPECT_EQ(st.mouse_scroll_on, 0);
    EXPECT_EQ(GetCapture(), nullptr);
    seen.steps.clear();
    send(WM_NCACTIVATE, FALSE);
    send(WM_MBUTTONDOWN, 0, at(360));
    send(WM_MOUSEMOVE, 0, at(100));
    send(WM_LBUTTONDOWN, 0, at(360));
    EXPECT_TRUE(seen.steps.empty());
    EXPECT_EQ(st.mouse_scroll_on, 0);
}

TEST_F(ScrollTest, NoModeInWholeVideo) {
    mouse(WM_MBUTTONDOWN, at(360));  // ends it
    st.set.interval_index = 15;
    mouse(WM_MBUTTONDOWN, at(360));
    EXPECT_EQ(st.mouse_scroll_on, 0);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(ScrollTest, NcActivateEndsTheMode) {
    send(WM_NCACTIVATE, FALSE);
    EXPECT_EQ(st.mouse_scroll_on, 0);
    EXPECT_EQ(GetCapture(), nullptr);
}

// ---------------------------------------------------------------------------
// Nothing leaks across many menus, dialogs and scrolls

TEST_F(UiTest, NothingLeaks) {
    open();
    const int base_objects = winapi_test_gdi_objects(), base_windows = winapi_test_windows();
    for (int round = 0; round < 20; ++round) {
        MenuView v;
        winapi::ModalUser in_menu = user_in_menu(hwnd, v);
        mouse(WM_RBUTTONDOWN, at(10));
        EXPECT_TRUE(v.seen);
        for (int command : {QP_CMD_INTERVAL_DIALOG, QP_CMD_PIC_COUNT_DIALOG, QP_CMD_SIZE_DIALOG, QP_CMD_HELP_DIALOG}) {
            winapi::ModalUser in_dialog = winapi::ModalUser::dialog(
                [](HWND d) { winapi::end_dialog(d, winapi::DialogEnd::ok); });
            run_dialog(hwnd, filter(), command);
            EXPECT_TRUE(in_dialog.acted());
        }
        mouse(WM_MBUTTONDOWN, at(360));
        seen.on_step = [this] { PostMessageA(hwnd, WM_MOUSEMOVE, 0, at(360)); };
        mouse(WM_MOUSEMOVE, at(100));
        mouse(WM_MBUTTONDOWN, at(360));
        winapi_test_pump(0);
    }
    EXPECT_EQ(winapi_test_menus(), 0);
    EXPECT_EQ(winapi_test_gdi_objects(), base_objects);
    EXPECT_EQ(winapi_test_windows(), base_windows);
    EXPECT_EQ(st.mouse_scroll_on, 0);
}

}  // namespace
}  // namespace jump
