// The panel's popup menu, its four dialogs and the mouse, on the Win32
// stand-in: a user answers the menu and fills the dialogs, the clock runs
// Mouse-Scroll mode, and the host sees the steps the panel asks of itself.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <optional>
#include <string>
#include <vector>

#include "jump/moves.h"
#include "jump/panel.h"
#include "jump/runaway_guard.h"
#include "winapi/include/winapi_testing.h"

namespace {

using namespace jump;

Panel &P = panel();

// ---------------------------------------------------------------------------
// A host with one video of 1000 frames, which records what the panel asks.

struct Host {
    int current = 0;
    int sel_start = 0, sel_end = 0;
    std::vector<int> set_frames;
    std::vector<std::pair<int, int>> selections;
    struct Step {
        UINT msg;
        DWORD clock;
    };
    std::vector<Step> steps;          // the panel's step messages to itself
    std::vector<int> commands;        // WM_COMMAND ids that reached the panel
    std::function<void()> on_step;    // runs after each recorded step
    int fetched = 0;                  // pictures asked of the host
    std::vector<unsigned char> pixels = std::vector<unsigned char>(64 * 32 * 3, 90);
};
Host *g_host;

void *QP_CDECL get_frame_image(void *, int) {
    ++g_host->fetched;
    return g_host->pixels.data();
}
BOOL QP_CDECL is_video_open(void *) { return TRUE; }
int QP_CDECL get_current_frame(void *) { return g_host->current; }
int QP_CDECL get_frame_count(void *) { return 1000; }
BOOL QP_CDECL query_frame_size(void *, int *w, int *h) {
    *w = 64, *h = 32;
    return TRUE;
}
BOOL QP_CDECL set_current_frame(void *, int f) {
    g_host->set_frames.push_back(f);
    g_host->current = f;
    return TRUE;
}
BOOL QP_CDECL get_selection(void *, int *s, int *e) {
    *s = g_host->sel_start, *e = g_host->sel_end;
    return TRUE;
}
BOOL QP_CDECL set_selection(void *, int s, int e) {
    g_host->selections.push_back({s, e});
    g_host->sel_start = s, g_host->sel_end = e;
    return TRUE;
}

HOST_FUNC_TABLE host_table() {
    HOST_FUNC_TABLE t = {};
    t.get_frame_image = get_frame_image;
    t.is_video_open = is_video_open;
    t.get_current_frame = get_current_frame;
    t.get_frame_count = get_frame_count;
    t.query_frame_size = query_frame_size;
    t.set_current_frame = set_current_frame;
    t.get_selection = get_selection;
    t.set_selection = set_selection;
    return t;
}

HOST_FUNC_TABLE g_table = host_table();
FILTER g_filter;

LRESULT CALLBACK host_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    if (msg >= WM_JUMP_STEP_LATER && msg <= WM_JUMP_PAGE_EARLIER) {
        g_host->steps.push_back({msg, winapi_test_clock()});
        if (g_host->on_step) g_host->on_step();
    }
    if (msg == WM_COMMAND) g_host->commands.push_back(LOWORD(wparam));
    // Pictures are counted from the last click on: what ending a mode costs.
    if (msg == WM_LBUTTONDOWN || msg == WM_MBUTTONDOWN) g_host->fetched = 0;
    func_WndProc(hwnd, msg, wparam, lparam, g_host, &g_filter);
    return DefWindowProcA(hwnd, msg, wparam, lparam);
}

LPARAM at(int x, int y = 60) { return MAKELPARAM(x, y); }

class UiTest : public ::testing::Test {
  protected:
    void SetUp() override {
        winapi_test_reset();
        guard.emplace();
        P = Panel{};
        host = Host{};
        g_host = &host;
        g_filter = FILTER{};
        g_filter.host_func_table = &g_table;
        g_filter.instance_handle = GetModuleHandleA(nullptr);
        char tmpl[] = "/tmp/jump_ui_XXXXXX";
        dir = mkdtemp(tmpl);
        ASSERT_EQ(chdir(dir.c_str()), 0);
        static bool registered = false;
        if (!registered) {
            WNDCLASSA wc = {};
            wc.lpfnWndProc = host_proc;
            wc.lpszClassName = "JumpUiTest";
            ASSERT_NE(RegisterClassA(&wc), 0);
            registered = true;
        }
        objects = winapi_test_gdi_objects();
        hwnd = CreateWindowA("JumpUiTest", "Skimreel", WS_POPUP | WS_VISIBLE, 100, 200, 720, 150, nullptr,
                             nullptr, nullptr, nullptr);
        ASSERT_NE(hwnd, nullptr);
    }

    void TearDown() override {
        guard.reset();
        winapi_test_set_menu_answer(nullptr, nullptr);
        winapi_test_set_dialog_user(nullptr, nullptr);
        if (hwnd) DestroyWindow(hwnd);
        std::remove((dir + "/quillet.ini").c_str());
        rmdir(dir.c_str());
    }

    BOOL send(UINT msg, WPARAM wparam = 0, LPARAM lparam = 0) { return BOOL(SendMessageA(hwnd, msg, wparam, lparam)); }
    BOOL mouse(UINT msg, LPARAM lparam, WPARAM wparam = 0) {
        return func_WndProc(hwnd, msg, wparam, lparam, g_host, &g_filter);
    }

    void open(const std::string &ini = "") {
        if (!ini.empty()) std::ofstream(dir + "/quillet.ini") << "[Skimreel]\r\n" << ini;
        send(WM_HOST_INIT);
        send(WM_HOST_VIDEO_OPEN);
        winapi_test_pump(0);
    }

    std::string read_ini() {
        std::ifstream in(dir + "/quillet.ini", std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    Host host;
    std::string dir;
    std::optional<RunawayGuard> guard;
    HWND hwnd = nullptr;
    int objects = 0;
};

// ---------------------------------------------------------------------------
// Popup menu

// What a user sees in the open menu, read while it is open.
struct MenuView {
    bool seen = false;
    POINT point{};
    std::vector<UINT> checked;  // ids with a mark
    std::vector<UINT> radio;    // ids whose mark is a radio dot
    std::vector<std::string> texts;  // "path=id" of every item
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
        v.texts.push_back(p + "=" + std::to_string(mi.wID));
        if (mi.fState & MFS_CHECKED) v.checked.push_back(mi.wID);
        if ((mi.fState & MFS_CHECKED) && (mi.fType & MFT_RADIOCHECK)) v.radio.push_back(mi.wID);
    }
}

UINT answer_menu(void *context, HMENU menu, int x, int y, HWND) {
    auto *v = static_cast<MenuView *>(context);
    v->seen = true;
    v->point = POINT{x, y};
    walk(menu, "", *v);
    return v->choose.empty() ? 0 : winapi_test_menu_find(menu, v->choose.c_str());
}

bool has(const std::vector<std::string> &list, const std::string &s) {
    return std::find(list.begin(), list.end(), s) != list.end();
}

TEST_F(UiTest, RightClickShowsTheMenuBuiltFromTheSettings) {
    open();
    MenuView v;
    winapi_test_set_menu_answer(answer_menu, &v);
    EXPECT_FALSE(mouse(WM_RBUTTONDOWN, at(50, 70)));
    ASSERT_TRUE(v.seen);
    EXPECT_EQ(v.point.x, 150);  // client to screen
    EXPECT_EQ(v.point.y, 270);
    // The two built submenus lead the menu, the resource's items follow.
    EXPECT_TRUE(has(v.texts, "Pic Interval/1=40021"));
    EXPECT_TRUE(has(v.texts, "Pic Interval/whole=40036"));
    EXPECT_TRUE(has(v.texts, "Pic Interval/1000=40035"));
    EXPECT_TRUE(has(v.texts, "No. Pics  /6=40011"));
    EXPECT_TRUE(has(v.texts, "No. Pics  /30=40010"));
    EXPECT_TRUE(has(v.texts, "BI/Next Frame+    \t(P)=40060"));
    EXPECT_TRUE(has(v.texts, ">>/Wth/1/2 S.W.\t(F2)=40002"));
    EXPECT_TRUE(has(v.texts, ">>/Customize Windows/Locked   =40073"));
    EXPECT_TRUE(has(v.texts, ">>/Help   \t(H)=40071"));
    EXPECT_EQ(v.column_breaks, (std::vector<std::string>{"Pic Interval/whole", "No. Pics  /16"}));
    // Defaults: interval index 0, preset 1, width 0, aspect 0, unlocked.
    EXPECT_EQ(v.radio, (std::vector<UINT>{40021, 40011, 40072, 40001, 40062}));
    EXPECT_TRUE(v.greyed.empty());
    EXPECT_EQ(winapi_test_menus(), 0);  // destroyed with its submenus
    EXPECT_TRUE(host.commands.empty());  // cancelled
}

TEST_F(UiTest, MenuMarksAndGreying) {
    struct Case {
        const char *ini;
        std::vector<UINT> checked;
        std::vector<std::string> greyed;
    };
    const Case cases[] = {
        // preset index 0 marks the last entry; index 3 marks position 2
        {"frnum=0\r\n", {40021, 40010, 40072, 40001, 40062}, {}},
        {"frnum=3\r\n", {40021, 40013, 40072, 40001, 40062}, {}},
        // whole mode: the mark on "whole", "BI" greyed
        {"ivframe=15\r\n", {40036, 40011, 40072, 40001, 40062}, {"BI"}},
        // the custom list with index 0 marks "1" (130), and 40064 is checked
        {"CustomFrame=1\r\nivframe2=0\r\n", {130, 40011, 40072, 40001, 40062, 40064}, {}},
        // the other list in use (-1), or fitted to a selection (-2): no interval mark
        {"ivframe=-1\r\n", {40011, 40072, 40001, 40062}, {}},
        {"ivframe=-2\r\nivframe2=-2\r\n", {40011, 40072, 40001, 40062}, {}},
        // a preset index out of its group: no mark there
        {"frnum=12\r\n", {40021, 40072, 40001, 40062}, {}},
        // Locked greys width and aspect, not "Customize Windows"
        {"fix_fsize=1\r\nsize=2\r\naspect=1\r\nst0=1\r\n", {40021, 40011, 40073, 40003, 40063, 40037},
         {">>/Wth", ">>/Aspect"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ini);
        TearDown();
        SetUp();
        open(c.ini);
        MenuView v;
        winapi_test_set_menu_answer(answer_menu, &v);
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
    winapi_test_set_menu_answer(answer_menu, &v);
    mouse(WM_RBUTTONDOWN, at(10));
    winapi_test_pump(0);
    EXPECT_EQ(host.commands, std::vector<int>{40002});
    // ... and runs: the panel takes half the screen's width.
    EXPECT_EQ(P.set.width_index, 1);
    RECT r;
    GetWindowRect(hwnd, &r);
    EXPECT_EQ(r.right - r.left, 1920 / 2);

    // A greyed item cannot be chosen.
    host.commands.clear();
    P.set.fixed_size_on = 1;
    mouse(WM_RBUTTONDOWN, at(10));
    winapi_test_pump(0);
    EXPECT_TRUE(host.commands.empty());
}

TEST_F(UiTest, MiddleClickOpensTheMenuInRangeMode) {
    open();
    MenuView v;
    winapi_test_set_menu_answer(answer_menu, &v);
    P.range_mode = 1;
    EXPECT_FALSE(mouse(WM_MBUTTONDOWN, at(30)));
    EXPECT_TRUE(v.seen);
    EXPECT_EQ(P.mouse_scroll_on, 0);
}

// ---------------------------------------------------------------------------
// Dialogs

// A user who acts once on the dialog that opens, then leaves it to its loop.
struct User {
    std::function<void(HWND)> act;
    HWND dialog = nullptr;
    RECT rect{};
    int turns = 0;
};

BOOL user_acts(void *context, HWND dialog) {
    auto *u = static_cast<User *>(context);
    if (u->turns++) return FALSE;
    u->dialog = dialog;
    GetWindowRect(dialog, &u->rect);
    u->act(dialog);
    return TRUE;
}

void type_into(HWND dialog, int id, const char *text) {
    SetDlgItemTextA(dialog, id, "");
    winapi_test_type(GetDlgItem(dialog, id), text);
}

void press(HWND dialog, int id) { winapi_test_click(GetDlgItem(dialog, id), 2, 2); }

TEST_F(UiTest, SettingDialogsStoreClampedValues) {
    struct Case {
        int command;
        int edit;
        const char *typed;
        std::function<int()> field;
        int stored;
    };
    const Case cases[] = {
        {40065, 1015, "12345", [] { return P.set.custom_intervals[0]; }, 1234},  // 4 characters read
        {40065, 1022, "1", [] { return P.set.custom_intervals[7]; }, 2},
        {40065, 1018, "abc77", [] { return P.set.custom_intervals[3]; }, 77},  // letters refused
        {40066, 1015, "", [] { return P.set.pic_presets[0]; }, 2},  // cleared: the minimum
        {40066, 1024, "150", [] { return P.set.pic_presets[9]; }, 15},  // 2 characters read
        {40074, 1015, "2", [] { return int(P.set.fixed_pic_w); }, 4},
        {40074, 1016, "2", [] { return int(P.set.fixed_pic_h); }, 3},
        {40074, 1016, "12345", [] { return int(P.set.fixed_pic_h); }, 123},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        TearDown();
        SetUp();
        open();
        User u;
        u.act = [&](HWND d) {
            type_into(d, c.edit, c.typed);
            press(d, IDOK);
        };
        winapi_test_set_dialog_user(user_acts, &u);
        run_dialog(hwnd, &g_filter, c.command);
        ASSERT_NE(u.dialog, nullptr);
        EXPECT_FALSE(IsWindow(u.dialog));
        EXPECT_EQ(c.field(), c.stored);
        EXPECT_EQ(P.dialog_open, 0);
    }
}

TEST_F(UiTest, DialogStartsFromTheSettingsAndSpinsWithinItsRange) {
    open("interval=7,15,30,60,100,300,600,9999\r\n");
    User u;
    std::string first, last, width_after;
    u.act = [&](HWND d) {
        char t[16];
        GetDlgItemTextA(d, 1015, t, sizeof t);
        first = t;
        // Spin the last entry up at its maximum, the first down below its minimum.
        HWND up8 = GetDlgItem(d, 158);
        ASSERT_NE(up8, nullptr);
        RECT r;
        GetClientRect(up8, &r);
        winapi_test_click(up8, 1, 1);
        HWND up1 = GetDlgItem(d, 151);
        for (int k = 0; k < 8; ++k) winapi_test_click(up1, 1, r.bottom - 2);
        press(d, IDOK);
    };
    winapi_test_set_dialog_user(user_acts, &u);
    run_dialog(hwnd, &g_filter, 40065);
    EXPECT_EQ(first, "7");
    EXPECT_EQ(P.set.custom_intervals[0], 2);
    EXPECT_EQ(P.set.custom_intervals[7], 9999);
    // Centred across the panel's client width, level with its top.
    const int w = u.rect.right - u.rect.left;
    EXPECT_EQ(u.rect.left, 100 + (720 - w) / 2);
    EXPECT_EQ(u.rect.top, 200);
}

TEST_F(UiTest, LockedSizeSpinsDownToTwoAndStoresTheMinimum) {
    open("fix_w=5\r\nfix_h=4\r\n");
    User u;
    u.act = [&](HWND d) {
        for (int id : {151, 152}) {
            RECT r;
            GetClientRect(GetDlgItem(d, id), &r);
            for (int k = 0; k < 5; ++k) winapi_test_click(GetDlgItem(d, id), 1, r.bottom - 2);
        }
        press(d, IDOK);
    };
    winapi_test_set_dialog_user(user_acts, &u);
    run_dialog(hwnd, &g_filter, 40074);
    EXPECT_EQ(P.set.fixed_pic_w, 4);
    EXPECT_EQ(P.set.fixed_pic_h, 3);
}

TEST_F(UiTest, AbortEscAndCloseBoxStoreNothing) {
    const std::function<void(HWND)> ways[] = {
        [](HWND d) { press(d, IDCANCEL); },
        [](HWND d) { PostMessageA(GetDlgItem(d, 1015), WM_KEYDOWN, VK_ESCAPE, 0); },
        [](HWND d) { PostMessageA(d, WM_CLOSE, 0, 0); },
    };
    for (const auto &way : ways) {
        TearDown();
        SetUp();
        open();
        User u;
        u.act = [&](HWND d) {
            type_into(d, 1015, "77");
            way(d);
        };
        winapi_test_set_dialog_user(user_acts, &u);
        run_dialog(hwnd, &g_filter, 40066);
        EXPECT_EQ(P.set.pic_presets[0], 6);
        EXPECT_FALSE(IsWindow(u.dialog));
        EXPECT_EQ(P.dialog_open, 0);
    }
    // Enter presses the default button, OK.
    User u;
    u.act = [&](HWND d) {
        type_into(d, 1015, "77");
        PostMessageA(GetDlgItem(d, 1015), WM_KEYDOWN, VK_RETURN, 0);
    };
    winapi_test_set_dialog_user(user_acts, &u);
    run_dialog(hwnd, &g_filter, 40066);
    EXPECT_EQ(P.set.pic_presets[0], 77);
}

TEST_F(UiTest, KeyHelpClosesOnAnyClickOrCommand) {
    const std::function<void(HWND)> ways[] = {
        [](HWND d) { winapi_test_click(d, 3, 3); },                      // the background
        [](HWND d) { winapi_test_click(d, 40, 60); },                    // a text inside the group box
        [](HWND d) { PostMessageA(d, WM_RBUTTONDOWN, 0, MAKELPARAM(200, 250)); },
        [](HWND d) { press(d, IDOK); },                                  // Done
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
        winapi_test_set_dialog_user(user_acts, &u);
        P.dialog_open = 0;
        run_dialog(hwnd, &g_filter, 40071);
        EXPECT_TRUE(still_open_after_act);
        EXPECT_EQ(u.turns, 1);  // closed by the act, not by the loop giving up
        EXPECT_EQ(P.dialog_open, 0);
    }
}

TEST_F(UiTest, ExitWhileADialogIsOpenClosesItAsAbort) {
    open();
    User u;
    u.act = [&](HWND d) {
        type_into(d, 1015, "33");
        EXPECT_EQ(P.dialog_hwnd, d);
        send(WM_HOST_EXIT);
    };
    winapi_test_set_dialog_user(user_acts, &u);
    run_dialog(hwnd, &g_filter, 40066);
    EXPECT_EQ(u.turns, 1);  // the exit closed it; the loop never had to
    EXPECT_EQ(P.set.pic_presets[0], 6);
    EXPECT_NE(read_ini().find("pieces=6,8,10,12,14,16,18,20,24,30"), std::string::npos);
}

TEST_F(UiTest, ACustomValueChangedInItsDialogShowsInTheNextMenu) {
    open("CustomFrame=1\r\n");
    User u;
    u.act = [&](HWND d) {
        type_into(d, 1016, "42");
        press(d, IDOK);
    };
    winapi_test_set_dialog_user(user_acts, &u);
    run_dialog(hwnd, &g_filter, 40065);
    MenuView v;
    winapi_test_set_menu_answer(answer_menu, &v);
    mouse(WM_RBUTTONDOWN, at(10));
    EXPECT_TRUE(has(v.texts, "Pic Interval/42=132"));
    // Chosen, it sets the row's interval.
    v.choose = "Pic Interval/42";
    mouse(WM_RBUTTONDOWN, at(10));
    winapi_test_pump(0);
    EXPECT_EQ(P.pic_interval, 42);
    EXPECT_EQ(P.set.custom_interval_index, 2);
}

// ---------------------------------------------------------------------------
// Clicks and the wheel

TEST_F(UiTest, ClicksOnCells) {
    open("frnum=4\r\n");  // 12 cells of 60 pixels
    ASSERT_EQ(P.pic_count, 12);
    const int f = P.first_frame;
    EXPECT_TRUE(mouse(WM_LBUTTONDOWN, at(0)));
    EXPECT_TRUE(mouse(WM_LBUTTONDOWN, at(119)));
    EXPECT_TRUE(mouse(WM_LBUTTONDOWN, at(719)));
    EXPECT_EQ(host.set_frames, (std::vector<int>{f, f + 1, f + 11}));
    // 720 / 7 = 102: beyond 7 x 102 = 714 lies no cell.
    TearDown();
    SetUp();
    open("frnum=0\r\npieces=6,8,10,12,14,16,18,20,24,7\r\n");
    ASSERT_EQ(P.pic_count, 7);
    ASSERT_EQ(P.client_rect.right, 720);
    ASSERT_EQ(P.grid_live, 1);
    EXPECT_FALSE(mouse(WM_LBUTTONDOWN, at(714)));
    EXPECT_FALSE(mouse(WM_RBUTTONDOWN, at(714)) && P.range_mode);
    EXPECT_TRUE(host.set_frames.empty());
    EXPECT_TRUE(mouse(WM_LBUTTONDOWN, at(713)));
}

TEST_F(UiTest, IdlePanelIgnoresTheMouse) {
    send(WM_HOST_INIT);
    P.range_mode = 1;
    for (UINT m : {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN, WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK, WM_MOUSEMOVE})
        EXPECT_FALSE(mouse(m, at(10))) << m;
    EXPECT_TRUE(host.set_frames.empty());
    EXPECT_TRUE(host.selections.empty());
    EXPECT_EQ(P.mouse_scroll_on, 0);
}

TEST_F(UiTest, DoubleClicksSetTheSelectionInRangeMode) {
    open();  // 6 cells of 120 pixels, interval 1
    const int f = P.first_frame;
    EXPECT_FALSE(mouse(WM_LBUTTONDBLCLK, at(10)));  // not in range mode
    P.range_mode = 1;
    host.sel_start = f, host.sel_end = f + 2;
    // A start after the selection's end takes the end along.
    EXPECT_TRUE(mouse(WM_LBUTTONDBLCLK, at(500)));
    EXPECT_EQ(host.selections.back(), std::make_pair(f + 4, f + 4));
    EXPECT_EQ(winapi_test_cursor_id(GetCursor()), 105);
    // An end before the start takes the start along.
    EXPECT_TRUE(mouse(WM_RBUTTONDBLCLK, at(130)));
    EXPECT_EQ(host.selections.back(), std::make_pair(f + 1, f + 1));
    EXPECT_EQ(winapi_test_cursor_id(GetCursor()), 112);
    EXPECT_EQ(host.current, f + 1);
    mouse(WM_LBUTTONUP, at(130));
    EXPECT_EQ(GetCursor(), P.range_cursor);
}

TEST_F(UiTest, WheelStepsOneInterval) {
    open();
    EXPECT_FALSE(mouse(WM_MOUSEWHEEL, at(10), MAKEWPARAM(0, 240)));   // away from the user
    EXPECT_FALSE(mouse(WM_MOUSEWHEEL, at(10), MAKEWPARAM(0, WORD(-120))));
    mouse(WM_MOUSEWHEEL, at(10), MAKEWPARAM(0, 0));
    ASSERT_EQ(host.steps.size(), 2u);
    EXPECT_EQ(host.steps[0].msg, WM_JUMP_STEP_EARLIER);
    EXPECT_EQ(host.steps[1].msg, WM_JUMP_STEP_LATER);
    // Nothing in whole mode or in Mouse-Scroll mode.
    P.set.interval_index = 15;
    mouse(WM_MOUSEWHEEL, at(10), MAKEWPARAM(0, 120));
    P.set.interval_index = 0;
    mouse(WM_MBUTTONDOWN, at(360));
    ASSERT_EQ(P.mouse_scroll_on, 1);
    mouse(WM_MOUSEWHEEL, at(10), MAKEWPARAM(0, 120));
    EXPECT_EQ(host.steps.size(), 2u);
    mouse(WM_MBUTTONDOWN, at(360));
    EXPECT_EQ(P.mouse_scroll_on, 0);
}

// ---------------------------------------------------------------------------
// Mouse-Scroll mode

class ScrollTest : public UiTest {
  protected:
    // Starts the mode at x 360 of the 720-pixel client, then moves the pointer
    // to x; after `steps` steps the pointer returns to the marker.
    void scroll_to(int x, size_t steps) {
        host.on_step = [this, steps] {
            if (host.steps.size() == steps) PostMessageA(hwnd, WM_MOUSEMOVE, 0, at(360));
        };
        mouse(WM_MOUSEMOVE, at(x));
    }
    std::vector<DWORD> gaps() const {
        std::vector<DWORD> g;
        for (size_t k = 1; k < host.steps.size(); ++k) g.push_back(host.steps[k].clock - host.steps[k - 1].clock);
        return g;
    }
    void SetUp() override {
        UiTest::SetUp();
        open();
        ASSERT_EQ(P.client_rect.right, 720);
        EXPECT_FALSE(mouse(WM_MBUTTONDOWN, at(360, 50)));
        ASSERT_EQ(P.mouse_scroll_on, 1);
    }
};

TEST_F(ScrollTest, StartsWithMarkerCursorAndCapture) {
    EXPECT_EQ(P.wheel_x, 360);
    EXPECT_EQ(GetCapture(), hwnd);
    EXPECT_EQ(winapi_test_cursor_id(GetCursor()), 121);
    mouse(WM_MBUTTONUP, at(360));
    EXPECT_EQ(winapi_test_cursor_id(GetCursor()), 121);
    // The middle button again ends it.
    mouse(WM_MBUTTONDOWN, at(360));
    EXPECT_EQ(P.mouse_scroll_on, 0);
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
        host.steps.clear();
        int cursor = 0;
        host.on_step = [&] {
            cursor = winapi_test_cursor_id(GetCursor());
            if (host.steps.size() == 4) PostMessageA(hwnd, WM_MOUSEMOVE, 0, at(360));
        };
        mouse(WM_MOUSEMOVE, at(c.x));
        ASSERT_EQ(host.steps.size(), 4u);
        for (const auto &s : host.steps) EXPECT_EQ(s.msg, c.msg);
        EXPECT_EQ(gaps(), std::vector<DWORD>(3, c.gap));
        EXPECT_EQ(cursor, c.cursor);
        EXPECT_EQ(P.step_left_on + P.step_right_on + P.page_left_on + P.page_right_on, 0);
        EXPECT_EQ(winapi_test_cursor_id(GetCursor()), 121);
        EXPECT_EQ(P.mouse_scroll_on, 1);  // the dead zone stops, it does not end the mode
    }
}

TEST_F(ScrollTest, DeadZoneDoesNotScroll) {
    for (int x : {346, 374, 360}) {
        mouse(WM_MOUSEMOVE, at(x));
        EXPECT_TRUE(host.steps.empty()) << x;
        EXPECT_EQ(winapi_test_cursor_id(GetCursor()), 121);
    }
}

TEST_F(ScrollTest, MovingOutwardNestsThePageLoopInTheStepLoop) {
    host.on_step = [this] {
        if (host.steps.size() == 2) PostMessageA(hwnd, WM_MOUSEMOVE, 0, at(150));
        if (host.steps.size() == 5) PostMessageA(hwnd, WM_MOUSEMOVE, 0, at(360));
    };
    mouse(WM_MOUSEMOVE, at(340));
    std::vector<UINT> msgs;
    for (const auto &s : host.steps) msgs.push_back(s.msg);
    EXPECT_EQ(msgs, (std::vector<UINT>{WM_JUMP_STEP_EARLIER, WM_JUMP_STEP_EARLIER, WM_JUMP_PAGE_EARLIER,
                                       WM_JUMP_PAGE_EARLIER, WM_JUMP_PAGE_EARLIER}));
    // Turning to the other side stops the left loops and runs the right one.
    host.steps.clear();
    host.on_step = [this] {
        if (host.steps.size() == 2) PostMessageA(hwnd, WM_MOUSEMOVE, 0, at(420));
        if (host.steps.size() == 4) PostMessageA(hwnd, WM_MOUSEMOVE, 0, at(360));
    };
    mouse(WM_MOUSEMOVE, at(340));
    msgs.clear();
    for (const auto &s : host.steps) msgs.push_back(s.msg);
    EXPECT_EQ(msgs, (std::vector<UINT>{WM_JUMP_STEP_EARLIER, WM_JUMP_STEP_EARLIER, WM_JUMP_STEP_LATER,
                                       WM_JUMP_STEP_LATER}));
}

TEST_F(ScrollTest, OnlyPageStepsCostARefreshWhenTheModeEnds) {
    // Single steps leave every cell drawn: ending the mode fetches nothing.
    scroll_to(200, 3);
    SendMessageA(hwnd, WM_MBUTTONDOWN, 0, at(360));
    EXPECT_EQ(P.mouse_scroll_on, 0);
    EXPECT_EQ(host.fetched, 0);
    // Page steps leave the middle cells black: one refresh of the row, when
    // the mode ends while the page loop runs.
    SendMessageA(hwnd, WM_MBUTTONDOWN, 0, at(360));
    host.on_step = [this] {
        if (host.steps.size() == 6) PostMessageA(hwnd, WM_LBUTTONDOWN, 0, at(360));
    };
    mouse(WM_MOUSEMOVE, at(100));
    EXPECT_EQ(P.mouse_scroll_on, 0);
    EXPECT_EQ(host.fetched, P.pic_count);
}

TEST_F(ScrollTest, EachStepFetchesOnePictureAndPagesRefreshOnceAtTheEnd) {
    // Away from either end of the video, so that every step moves the row.
    mouse(WM_MBUTTONDOWN, at(360));
    host.current = 500;
    send(WM_COMMAND, 40043);
    mouse(WM_MBUTTONDOWN, at(360));
    ASSERT_EQ(P.mouse_scroll_on, 1);
    const int f0 = P.first_frame;
    host.fetched = 0;
    scroll_to(500, 3);  // near band: three single steps
    EXPECT_EQ(P.first_frame, f0 + 3);
    EXPECT_EQ(host.fetched, 3);
    host.steps.clear();
    scroll_to(600, 2);  // far band: two page steps
    const Move page1 = page_later(f0 + 3, P.pic_count, P.pic_interval, 1000);
    EXPECT_EQ(P.first_frame, page_later(page1.first_frame, P.pic_count, P.pic_interval, 1000).first_frame);
    EXPECT_EQ(host.fetched, 5);
    // The pointer is back in the dead zone; ending the mode still repaints
    // the middle cells that the pages left black, once.
    mouse(WM_MBUTTONDOWN, at(360));
    EXPECT_EQ(P.mouse_scroll_on, 0);
    EXPECT_EQ(host.fetched, 5 + P.pic_count);
    // A later mode with single steps only costs nothing at its end.
    mouse(WM_MBUTTONDOWN, at(360));
    host.steps.clear();
    scroll_to(500, 1);
    mouse(WM_MBUTTONDOWN, at(360));
    EXPECT_EQ(host.fetched, 5 + P.pic_count + 1);
}

TEST_F(ScrollTest, ClickEndsTheModeAndItsLoops) {
    host.on_step = [this] {
        if (host.steps.size() == 3) PostMessageA(hwnd, WM_LBUTTONDOWN, 0, at(360));
    };
    mouse(WM_MOUSEMOVE, at(150));
    EXPECT_EQ(host.steps.size(), 3u);
    EXPECT_EQ(P.mouse_scroll_on, 0);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_TRUE(host.set_frames.empty());  // the click only ended the mode
}

TEST_F(ScrollTest, RepaintEndsTheModeInFull) {
    host.on_step = [this] {
        if (host.steps.size() == 2) InvalidateRect(hwnd, nullptr, FALSE);
    };
    mouse(WM_MOUSEMOVE, at(200));
    EXPECT_EQ(host.steps.size(), 2u);
    EXPECT_EQ(P.mouse_scroll_on, 0);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(P.step_left_on, 0);
}

TEST_F(ScrollTest, DeferredMoveUsesWherePointerIsNow) {
    // A move while a repaint runs is put off; it comes back without its
    // position and takes the pointer's.
    P.painting = 1;
    mouse(WM_MOUSEMOVE, at(340));
    EXPECT_TRUE(host.steps.empty());
    EXPECT_EQ(P.deferred_msg, unsigned(WM_MOUSEMOVE));
    POINT p{200, 60};
    ClientToScreen(hwnd, &p);
    winapi_test_set_cursor_pos(p.x, p.y);
    host.on_step = [this] {
        if (host.steps.size() == 2) PostMessageA(hwnd, WM_MOUSEMOVE, 0, at(360));
    };
    winapi_test_advance_clock(20);
    winapi_test_pump(0);
    ASSERT_EQ(host.steps.size(), 2u);
    EXPECT_EQ(gaps(), std::vector<DWORD>{0});  // x 200: no pause, as the pointer is there now
}

TEST_F(ScrollTest, NoModeInWholeVideo) {
    mouse(WM_MBUTTONDOWN, at(360));  // ends it
    P.set.interval_index = 15;
    mouse(WM_MBUTTONDOWN, at(360));
    EXPECT_EQ(P.mouse_scroll_on, 0);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(ScrollTest, NcActivateEndsTheMode) {
    send(WM_NCACTIVATE, FALSE);
    EXPECT_EQ(P.mouse_scroll_on, 0);
    EXPECT_EQ(GetCapture(), nullptr);
}

// ---------------------------------------------------------------------------
// Nothing leaks across many menus, dialogs and scrolls

TEST_F(UiTest, NothingLeaks) {
    open();
    const int base_objects = winapi_test_gdi_objects(), base_windows = winapi_test_windows();
    MenuView v;
    winapi_test_set_menu_answer(answer_menu, &v);
    for (int round = 0; round < 20; ++round) {
        mouse(WM_RBUTTONDOWN, at(10));
        for (int command : {40065, 40066, 40074, 40071}) {
            User u;
            u.act = [](HWND d) { press(d, IDOK); };
            winapi_test_set_dialog_user(user_acts, &u);
            run_dialog(hwnd, &g_filter, command);
        }
        mouse(WM_MBUTTONDOWN, at(360));
        host.on_step = [this] { PostMessageA(hwnd, WM_MOUSEMOVE, 0, at(360)); };
        mouse(WM_MOUSEMOVE, at(100));
        mouse(WM_MBUTTONDOWN, at(360));
        winapi_test_pump(0);
    }
    EXPECT_EQ(winapi_test_menus(), 0);
    EXPECT_EQ(winapi_test_gdi_objects(), base_objects);
    EXPECT_EQ(winapi_test_windows(), base_windows);
    EXPECT_EQ(P.mouse_scroll_on, 0);
}

}  // namespace
