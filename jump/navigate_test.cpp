// The panel driven as a user drives it, on the Win32 stand-in: keys, the
// toolbar's and the menu's commands, the scroll bar and the four steps, and
// what each costs in pictures asked of the host.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "jump/layout.h"
#include "jump/panel_fixture.h"
#include "winapi/include/winapi_testing.h"

namespace jump {
namespace {

class NavigateTest : public PanelFixture {
  protected:
    // Opens the video with the given settings, the current frame cur;
    // nothing fetched or redrawn yet after.
    void open(const std::string &ini, int cur) {
        v.current = cur;
        PanelFixture::open(ini);
        settle();
        v.clear_records();
        host.redraws = 0;
    }
    // N = 10 (third preset), IV = 5 (second standard interval)
    void open_ten_by_five(int cur = 500) { open("frnum=3\r\nivframe=1\r\n", cur); }
};

// ---------------------------------------------------------------------------
// Jumps

TEST_F(NavigateTest, SearchesReachTheEndsAndTellTheHost) {
    v.states[30].mark_bits = FRAME_STATE_KEY;
    open("", 100);
    struct Case {
        const char *what;
        int from, vk;
        int want;
    } cases[] = {
        {"next key: none after", 100, 'K', 999},
        {"prev key", 100, 'J', 30},
        {"prev key: none before", 30, 'J', 0},
        {"next key on C - 2", 998, 'K', 999},
        {"next mark: none", 10, 'N', 999},
    };
    for (const Case &c : cases) {
        v.current = c.from;
        v.fetched.clear();
        v.tested.clear();
        host.redraws = 0;
        key(c.vk);
        EXPECT_EQ(v.current, c.want) << c.what;
        EXPECT_EQ(host.redraws, 1) << c.what;  // the host heard of it through WM_JUMP_HOST_REDRAW
        EXPECT_EQ(v.fetched.size(), size_t(st.pic_count)) << c.what;  // one full repaint
        EXPECT_EQ(row(), expected_row()) << c.what;
        for (int f : v.tested) {
            if (f == c.from) continue;  // the current frame's own state, read once first
            EXPECT_NE(f, 0) << c.what;
            EXPECT_NE(f, 999) << c.what;
        }
    }
    v.current = 998;
    v.tested.clear();
    key('K');
    EXPECT_EQ(v.tested, std::vector<int>{998});  // C - 2: no frame tested
}

TEST_F(NavigateTest, EverySearchCommand) {
    v.set_plain_frames(300);
    for (int f = 0; f < 300; ++f) {
        v.states[size_t(f)].profile_no = f < 150 ? 0 : 1;
        v.states[size_t(f)].file_no = f < 200 ? 0 : 1;
    }
    v.states[60].mark_bits = FRAME_STATE_KEY;
    v.states[45].mark_bits = FRAME_STATE_MARK;
    v.states[210].mark_bits = FRAME_STATE_MARK;
    v.step_frames = {40, 90, 120};
    open("", 100);
    struct Case {
        int command, from, want;
    } cases[] = {
        {QP_CMD_NEXT_KEY, 50, 60},           {QP_CMD_PREV_KEY, 100, 60},
        {QP_CMD_NEXT_MARK, 50, 210},         {QP_CMD_PREV_MARK, 100, 45},
        {QP_CMD_NEXT_KEY_OR_MARK, 50, 60},   {QP_CMD_PREV_KEY_OR_MARK, 59, 45},
        {QP_CMD_NEXT_PROFILE, 100, 150},     {QP_CMD_PREV_PROFILE, 250, 149},
        {QP_CMD_NEXT_FILE, 100, 200},        {QP_CMD_PREV_FILE, 250, 199},
        {QP_CMD_NEXT_BOUNDARY, 100, 150},    {QP_CMD_NEXT_BOUNDARY, 160, 200},
        {QP_CMD_PREV_BOUNDARY, 250, 199},    {QP_CMD_PREV_BOUNDARY, 180, 149},
        {QP_CMD_NEXT_STEP, 50, 90},          {QP_CMD_PREV_STEP, 100, 90},
        {QP_CMD_PREV_STEP, 30, 0},
    };
    for (const Case &c : cases) {
        v.current = c.from;
        send(WM_COMMAND, WPARAM(c.command));
        EXPECT_EQ(v.current, c.want) << c.command << " from " << c.from;
    }
}

TEST_F(NavigateTest, SelectionJumpsAndEdits) {
    open("", 500);
    v.sel_start = 100, v.sel_end = 200;
    key('W');
    EXPECT_EQ(v.current, 200);
    EXPECT_EQ(row(), expected_row());
    key('Q');
    EXPECT_EQ(v.current, 100);
    EXPECT_EQ(host.redraws, 2);

    struct Case {
        int vk, cur, s, e, want_s, want_e;
    } cases[] = {
        {'S', 150, 100, 200, 150, 200},  // M in
        {'S', 300, 100, 200, 300, 300},  // M in past the end: both ends
        {'E', 150, 100, 200, 100, 150},  // MOut
        {'E', 50, 100, 200, 50, 50},     // MOut before the start: both ends
    };
    for (const Case &c : cases) {
        v.current = c.cur, v.sel_start = c.s, v.sel_end = c.e;
        host.redraws = 0;
        v.fetched.clear();
        key(c.vk);
        EXPECT_EQ(v.sel_start, c.want_s) << char(c.vk) << c.cur;
        EXPECT_EQ(v.sel_end, c.want_e) << char(c.vk) << c.cur;
        EXPECT_EQ(host.redraws, 1);  // the command's TRUE
        EXPECT_TRUE(v.fetched.empty());
    }

    v.current = 77;
    v.states[77].mark_bits = FRAME_STATE_KEY;
    key('M');
    EXPECT_EQ(v.states[77].mark_bits, FRAME_STATE_KEY | FRAME_STATE_MARK);
    key('M');
    EXPECT_EQ(v.states[77].mark_bits, FRAME_STATE_KEY);
}

TEST_F(NavigateTest, UseCurrentFrameAndRedisplay) {
    open("", 500);
    v.current = 40;
    key('C');
    EXPECT_EQ(st.first_frame, 38);
    EXPECT_EQ(v.fetched.size(), 6u);
    EXPECT_EQ(row(), expected_row());
    v.fetched.clear();
    key('R');
    EXPECT_EQ(v.fetched.size(), 6u);
    EXPECT_EQ(v.current, 40);
}

// ---------------------------------------------------------------------------
// Moves of the view, and what they cost

TEST_F(NavigateTest, DownAndUp) {
    v.set_plain_frames(100);
    open_ten_by_five(0);
    struct Case {
        int vk, from, want;
        size_t fetches;
    } cases[] = {
        {VK_DOWN, 40, 45, 1},   // one cell
        {VK_DOWN, 48, 50, 10},  // clamped at C - N x IV: repainted in full
        {VK_DOWN, 50, 50, 0},   // 100 - 45 - 50 = 5 is not above IV
        {VK_UP, 3, 3, 0},       // F below IV
        {VK_UP, 45, 40, 1},
    };
    for (const Case &c : cases) {
        st.first_frame = c.from;
        repaint_strip(hwnd, filter(), st.window_dc, editp());
        v.fetched.clear();
        send(WM_KEYDOWN, WPARAM(c.vk));
        EXPECT_EQ(st.first_frame, c.want) << c.from;
        EXPECT_EQ(v.fetched.size(), c.fetches) << c.from;
        if (c.fetches == 1) {
            EXPECT_EQ(row(), expected_row()) << c.from;
        }
    }
}

TEST_F(NavigateTest, HeldPageDownFetchesAtMostOnePicturePerRepeat) {
    v.set_plain_frames(100);
    open_ten_by_five(0);
    ASSERT_EQ(st.first_frame, 0);
    std::vector<size_t> per_repeat;
    std::vector<int> firsts;
    for (int i = 0; i < 4; ++i) {
        v.fetched.clear();
        send(WM_KEYDOWN, VK_NEXT);
        per_repeat.push_back(v.fetched.size());
        firsts.push_back(st.first_frame);
    }
    // A page, then the clamp at C - N x IV (both ends), then nothing more.
    EXPECT_EQ(firsts, (std::vector<int>{45, 50, 50, 50}));
    EXPECT_EQ(per_repeat, (std::vector<size_t>{1, 2, 0, 0}));
    v.fetched.clear();
    send(WM_KEYUP, VK_NEXT);
    EXPECT_EQ(v.fetched.size(), 10u);  // one refresh of the row
    EXPECT_EQ(row(), expected_row());

    v.fetched.clear();
    send(WM_KEYDOWN, VK_PRIOR);
    EXPECT_EQ(st.first_frame, 5);
    EXPECT_EQ(v.fetched, std::vector<int>{5});
    send(WM_KEYDOWN, VK_PRIOR);
    EXPECT_EQ(st.first_frame, 0);
    send(WM_KEYUP, VK_PRIOR);
    EXPECT_EQ(row(), expected_row());
}

TEST_F(NavigateTest, FourSteps) {
    v.set_plain_frames(100);
    open("frnum=1\r\nivframe=1\r\n", 0);  // N = 6, IV = 5
    struct Case {
        UINT msg;
        int from, want;
        std::vector<int> fetched;
    } cases[] = {
        {WM_JUMP_STEP_LATER, 10, 15, {40}},
        {WM_JUMP_STEP_LATER, 74, 74, {}},       // its last cell would be past 99
        {WM_JUMP_STEP_EARLIER, 10, 5, {5}},
        {WM_JUMP_STEP_EARLIER, 4, 4, {}},
        {WM_JUMP_PAGE_LATER, 10, 35, {60}},
        {WM_JUMP_PAGE_LATER, 60, 65, {90}},     // near the end: one interval
        {WM_JUMP_PAGE_LATER, 70, 70, {}},       // F 95 then 75: its last cell 100 is past 99
        {WM_JUMP_PAGE_EARLIER, 40, 15, {15}},
        {WM_JUMP_PAGE_EARLIER, 12, 7, {7}},
        {WM_JUMP_PAGE_EARLIER, 4, 4, {}},
    };
    for (const Case &c : cases) {
        st.first_frame = c.from;
        v.fetched.clear();
        send(c.msg);
        EXPECT_EQ(st.first_frame, c.want) << c.msg << " from " << c.from;
        EXPECT_EQ(v.fetched, c.fetched) << c.msg << " from " << c.from;
    }
}

TEST_F(NavigateTest, ScrollBar) {
    open_ten_by_five(500);
    const int f0 = st.first_frame;  // 480
    v.fetched.clear();
    send(WM_HSCROLL, SB_LINERIGHT);
    send(WM_HSCROLL, SB_ENDSCROLL);
    EXPECT_EQ(st.first_frame, f0 + 5);
    EXPECT_EQ(v.fetched.size(), 1u);
    EXPECT_EQ(winapi_test_queue_length(), 0);  // a line move needs no finishing repaint

    v.fetched.clear();
    send(WM_HSCROLL, SB_PAGERIGHT);
    EXPECT_EQ(st.first_frame, f0 + 50);
    EXPECT_EQ(v.fetched.size(), 1u);
    send(WM_HSCROLL, SB_ENDSCROLL);
    winapi_test_pump(0);
    EXPECT_EQ(v.fetched.size(), 11u);  // WM_JUMP_FINISH_SCROLL refreshed the row
    EXPECT_EQ(row(), expected_row());

    // A drag: while a mouse move waits for the panel the position is skipped.
    v.fetched.clear();
    winapi_test_set_scroll_track(hwnd, SB_HORZ, 40);
    PostMessageA(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(10, 10));
    send(WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 40));
    EXPECT_EQ(st.first_frame, f0 + 50);
    EXPECT_TRUE(v.fetched.empty());
    winapi_test_pump(0);  // the move is gone
    send(WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 40));
    EXPECT_EQ(st.first_frame, 200);  // 40 x 5 + 480 mod 5
    EXPECT_EQ(v.fetched, (std::vector<int>{200, 245}));
    EXPECT_EQ(GetScrollPos(hwnd, SB_HORZ), 40);
    v.fetched.clear();
    send(WM_HSCROLL, SB_ENDSCROLL);
    winapi_test_pump(0);
    EXPECT_EQ(v.fetched.size(), 10u);
    EXPECT_EQ(row(), expected_row());

    // A line move ends the fast scrolling: no finishing repaint after it.
    send(WM_HSCROLL, SB_LINELEFT);
    send(WM_HSCROLL, SB_ENDSCROLL);
    EXPECT_EQ(winapi_test_queue_length(), 0);
    EXPECT_EQ(st.first_frame, 195);
}

TEST_F(NavigateTest, ScrollBarInMouseScrollModeOnlyRefreshes) {
    open_ten_by_five(500);
    const int f0 = st.first_frame;
    put_pointer(300, 70);
    send(WM_KEYDOWN, VK_HOME);  // Mouse-Scroll mode at the pointer
    ASSERT_EQ(st.mouse_scroll_on, 1);
    send(WM_HSCROLL, SB_PAGERIGHT);
    EXPECT_EQ(st.first_frame, f0);
    EXPECT_EQ(v.fetched.size(), 10u);
    send(WM_KEYDOWN, VK_HOME);
    EXPECT_EQ(st.mouse_scroll_on, 0);
}

// ---------------------------------------------------------------------------
// The pointer keys

TEST_F(NavigateTest, EnterPicksTheCellUnderThePointer) {
    open("", 500);  // N = 6, cells of 100 from frame 498
    put_pointer(250, 60);
    host.redraws = 0;
    send(WM_KEYDOWN, VK_RETURN);
    EXPECT_EQ(v.current, 500);
    EXPECT_EQ(host.redraws, 1);
    put_pointer(-30, 60);  // left of the panel: still cell 0
    send(WM_KEYDOWN, VK_RETURN);
    EXPECT_EQ(v.current, 498);

    // A cell past the end of the video shows nothing and picks nothing.
    v.set_plain_frames(500);
    send(WM_HOST_UPDATE);
    v.current = 499;
    send(WM_COMMAND, QP_CMD_USE_CURRENT);
    ASSERT_EQ(st.first_frame, 494);  // cells 494 .. 499
    st.first_frame = 496;            // as a short video leaves it
    put_pointer(550, 60);
    host.redraws = 0;
    send(WM_KEYDOWN, VK_RETURN);
    EXPECT_EQ(v.current, 499);
    EXPECT_EQ(host.redraws, 0);
}

TEST_F(NavigateTest, RightAndLeftMoveThePointerByOneCell) {
    open("", 500);
    const int w = cw();
    struct Case {
        int vk, x, want_x;
    } cases[] = {
        {VK_RIGHT, 250, 250 + w},
        {VK_RIGHT, 5 * w + 10, 5 * w + 10},  // in the last cell: stays
        {VK_RIGHT, 5 * w, 5 * w},             // its first column too
        {VK_LEFT, 250, 250 - w},
        {VK_LEFT, w - 1, w - 1},              // in the first cell: stays
        {VK_LEFT, w, 0},
    };
    for (const Case &c : cases) {
        put_pointer(c.x, 70);
        send(WM_KEYDOWN, WPARAM(c.vk));
        const POINT p = pointer_in_client();
        EXPECT_EQ(p.x, c.want_x) << c.vk << " from " << c.x;
        EXPECT_EQ(p.y, 70);
    }

    // In Mouse-Scroll mode, started by Home at the pointer, a nudge of W / 64,
    // which the panel then hears of. The nudge stays in the dead zone.
    put_pointer(300, 70);
    send(WM_KEYDOWN, VK_HOME);
    ASSERT_EQ(st.mouse_scroll_on, 1);
    send(WM_KEYDOWN, VK_RIGHT);
    EXPECT_EQ(pointer_in_client().x, 300 + (st.client_rect.right >> 6));
    MSG m;
    EXPECT_TRUE(PeekMessageA(&m, hwnd, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_NOREMOVE));
    send(WM_KEYDOWN, VK_LEFT);
    EXPECT_EQ(pointer_in_client().x, 300);
    v.fetched.clear();
    winapi_test_pump(0);
    EXPECT_TRUE(v.fetched.empty());  // no step from inside the dead zone
    send(WM_KEYDOWN, VK_HOME);
    EXPECT_EQ(st.mouse_scroll_on, 0);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(NavigateTest, KeysEndMouseScrollMode) {
    open("", 500);
    put_pointer(300, 70);
    for (int vk : {VK_DOWN, VK_UP, VK_NEXT, VK_PRIOR, VK_HOME, VK_RETURN, int(VK_SPACE), int('K'), int('T')}) {
        send(WM_KEYDOWN, VK_HOME);  // Mouse-Scroll mode at the pointer
        ASSERT_EQ(st.mouse_scroll_on, 1) << vk;
        const int f0 = st.first_frame, cur = v.current;
        send(WM_KEYDOWN, WPARAM(vk));
        EXPECT_EQ(st.mouse_scroll_on, 0) << vk;
        if (vk != 'K') {
            EXPECT_EQ(st.first_frame, f0) << vk;  // only the mode ends
            EXPECT_EQ(v.current, cur) << vk;
        }
    }
    EXPECT_EQ(v.current, 999);  // K ended the mode, then jumped
}

TEST_F(NavigateTest, NothingWhileNoVideo) {
    send(WM_HOST_INIT);
    v.current = 5;
    for (int vk : {int('K'), VK_DOWN, VK_NEXT, VK_RETURN}) key(vk);
    for (int id : {QP_CMD_NEXT_KEY, QP_CMD_SEL_START, QP_CMD_USE_CURRENT, QP_CMD_REDISPLAY, QP_CMD_MARK_IN,
                   QP_CMD_TOGGLE_MARK, QP_CMD_INTERVAL_FIRST, QP_CMD_WHOLE_VIDEO, QP_CMD_PIC_COUNT_FIRST + 1})
        send(WM_COMMAND, WPARAM(id));
    send(WM_HSCROLL, SB_PAGERIGHT);
    send(WM_JUMP_STEP_LATER);
    EXPECT_TRUE(v.fetched.empty());
    EXPECT_EQ(v.current, 5);
    EXPECT_EQ(v.sel_start, 0);
    EXPECT_EQ(v.states[5].mark_bits, 0);
    for (int id : kJumpButtons) EXPECT_FALSE(button_enabled(id)) << id;
}

TEST_F(NavigateTest, NothingBeforeTheSetUpOrAfterTheShutDown) {
    const auto everything = [&] {
        for (int vk : {int('K'), VK_DOWN, VK_NEXT, VK_RIGHT, int('3'), VK_DECIMAL, VK_F2}) key(vk);
        for (int id : {QP_CMD_NEXT_KEY, QP_CMD_REDISPLAY, QP_CMD_INTERVAL_FIRST, QP_CMD_WHOLE_VIDEO,
                       QP_CMD_PIC_COUNT_FIRST + 1, QP_CMD_ZERO_BASED, QP_CMD_WIDTH_FIRST + 1})
            send(WM_COMMAND, WPARAM(id));
        send(WM_HSCROLL, SB_PAGERIGHT);
        send(WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 3));
        send(WM_JUMP_STEP_LATER);
        send(WM_JUMP_PAGE_EARLIER);
        // Mouse-Scroll mode as a user starts it, a right click, the focus lost.
        send(WM_MBUTTONDOWN, MK_MBUTTON, MAKELPARAM(300, 60));
        send(WM_MBUTTONUP, 0, MAKELPARAM(300, 60));
        put_pointer(20, 60);
        send(WM_MOUSEMOVE, 0, MAKELPARAM(20, 60));
        send(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(550, 60));
        send(WM_NCACTIVATE, FALSE);
        EXPECT_EQ(st.mouse_scroll_on, 0);
        EXPECT_EQ(GetCapture(), nullptr);
    };
    const auto width = [&] {
        RECT r;
        GetWindowRect(hwnd, &r);
        return r.right - r.left;
    };
    everything();  // no back buffer, no paint lock yet
    EXPECT_EQ(width(), 600);  // no width command took effect
    open("", 500);
    send(WM_HOST_EXIT);
    v.fetched.clear();
    everything();
    EXPECT_TRUE(v.fetched.empty());
    EXPECT_EQ(v.current, 500);
    EXPECT_EQ(st.set.zero_based, 0);
    EXPECT_EQ(width(), 600);
}

// ---------------------------------------------------------------------------
// Whole-video mode

TEST_F(NavigateTest, WholeModeBlocksTheJumpKeysAndButtons) {
    open("", 500);
    send(WM_KEYUP, VK_NUMPAD0);  // whole video
    EXPECT_EQ(st.set.interval_index, 15);
    EXPECT_EQ(st.set.custom_interval_index, 9);
    EXPECT_EQ(st.first_frame, 0);
    EXPECT_EQ(st.pic_interval, 999 / 5);
    for (int id : kJumpButtons) EXPECT_FALSE(button_enabled(id)) << id;
    for (int id : {QP_CMD_RANGE_MODE, QP_CMD_REDISPLAY, QP_CMD_POPUP_MENU}) EXPECT_TRUE(button_enabled(id)) << id;

    v.states[700].mark_bits = FRAME_STATE_KEY;
    v.fetched.clear();
    v.states[600].mark_bits = FRAME_STATE_MARK;
    v.states[400].profile_no = v.states[400].file_no = 1;
    v.step_frames = {450, 550};
    for (int vk : {int('K'), int('J'), int('N'), int('B'), int('F'), int('D'), int('P'), int('O'), int('I'), int('U'),
                   VK_DOWN, VK_UP, VK_NEXT, VK_PRIOR, VK_HOME, int('C'), int('Q'), int('W')})
        key(vk);
    EXPECT_EQ(v.current, 500);
    EXPECT_EQ(st.first_frame, 0);
    EXPECT_TRUE(v.fetched.empty());
    EXPECT_EQ(st.mouse_scroll_on, 0);
    send(WM_JUMP_PAGE_LATER);
    EXPECT_EQ(st.first_frame, 0);
    EXPECT_TRUE(v.fetched.empty());

    // Keys not marked still act.
    key('S');
    EXPECT_EQ(v.sel_start, 500);
    key('R');
    EXPECT_EQ(v.fetched.size(), 6u);

    // A jump that comes as a command runs; the row stays at frame 0.
    send(WM_COMMAND, QP_CMD_NEXT_KEY);
    EXPECT_EQ(v.current, 700);
    EXPECT_EQ(st.first_frame, 0);
    EXPECT_EQ(row(), expected_row());

    // Any other interval makes the buttons usable again.
    send(WM_COMMAND, QP_CMD_INTERVAL_FIRST + 1);
    for (int id : kJumpButtons) EXPECT_TRUE(button_enabled(id)) << id;
    EXPECT_EQ(st.pic_interval, 5);
    EXPECT_EQ(st.set.interval_index, 1);
    EXPECT_EQ(st.set.custom_interval_index, -1);
}

TEST_F(NavigateTest, CellCountInWholeModeSpansTheVideoAgain) {
    open("", 500);
    send(WM_KEYUP, VK_NUMPAD0);  // whole video, 6 cells: interval 999 / 5
    ASSERT_EQ(st.pic_interval, 199);
    v.clear_records();
    key('3');  // ten cells
    EXPECT_EQ(st.pic_count, 10);
    EXPECT_EQ(st.pic_interval, 999 / 9);
    EXPECT_EQ(st.first_frame, 0);
    EXPECT_EQ(v.fetched.size(), 10u);
    EXPECT_EQ(row(), expected_row());
}

TEST_F(NavigateTest, WholeVideoOfOneFrame) {
    v.set_plain_frames(1);
    open("", 0);
    send(WM_COMMAND, QP_CMD_WHOLE_VIDEO);
    EXPECT_EQ(st.pic_interval, 1);
    EXPECT_EQ(st.first_frame, 0);
    EXPECT_EQ(shown(0), 0);
    EXPECT_EQ(shown(1), -1);
}

// ---------------------------------------------------------------------------
// View settings

TEST_F(NavigateTest, Intervals) {
    open("", 500);
    struct Case {
        int command;
        int iv, index, custom_index;
    } cases[] = {
        {QP_CMD_INTERVAL_FIRST + 5, 24, 5, -1},   // standard list
        {QP_CMD_CUSTOM_INTERVAL_FIRST + 2, 15, -1, 2},  // custom list: custom_intervals[1]
        {QP_CMD_INTERVAL_FIRST, 1, 0, 0},     // interval 1 from the standard list: both 0
        {QP_CMD_CUSTOM_INTERVAL_FIRST + 4, 60, -1, 4},
        {QP_CMD_CUSTOM_INTERVAL_FIRST, 1, 0, 0},  // interval 1 from the custom list: both 0
        {QP_CMD_INTERVAL_FIRST + 14, 1000, 14, -1},
    };
    for (const Case &c : cases) {
        v.fetched.clear();
        send(WM_COMMAND, WPARAM(c.command));
        EXPECT_EQ(st.pic_interval, c.iv) << c.command;
        EXPECT_EQ(st.set.interval_index, c.index) << c.command;
        EXPECT_EQ(st.set.custom_interval_index, c.custom_index) << c.command;
        const std::vector<int> want = expected_row();
        EXPECT_EQ(v.fetched.size(), size_t(6 - std::count(want.begin(), want.end(), -1))) << c.command;
        EXPECT_EQ(row(), want) << c.command;
    }
    // The numeric pad reaches the custom list.
    send(WM_KEYUP, VK_NUMPAD3);
    EXPECT_EQ(st.pic_interval, 15);
}

TEST_F(NavigateTest, IntervalChosenDuringARepaintRunsAfterIt) {
    open("", 500);
    PostMessageA(hwnd, WM_COMMAND, QP_CMD_INTERVAL_FIRST + 2, 0);
    repaint_strip(hwnd, filter(), st.window_dc, editp());
    EXPECT_EQ(st.deferral.waiting[0].message, unsigned(WM_COMMAND));
    EXPECT_EQ(st.deferral.waiting[0].wparam, WPARAM(40023u));
    EXPECT_EQ(st.pic_interval, 10);  // set before the check
    v.fetched.clear();
    run_timers();
    EXPECT_EQ(st.set.custom_interval_index, -1);
    EXPECT_EQ(v.fetched.size(), 6u);
    EXPECT_EQ(row(), expected_row());
}

TEST_F(NavigateTest, KeyDuringARepaintRunsOnceAfterIt) {
    v.set_plain_frames(100);
    open_ten_by_five(50);
    const int f0 = st.first_frame;
    PostMessageA(hwnd, WM_KEYDOWN, VK_DOWN, 0);
    repaint_strip(hwnd, filter(), st.window_dc, editp());
    EXPECT_EQ(v.fetched.size(), 2u);  // stopped after its second cell
    EXPECT_EQ(st.first_frame, f0);
    v.fetched.clear();
    run_timers();
    run_timers();
    EXPECT_EQ(st.first_frame, f0 + 5);  // once
    EXPECT_EQ(v.fetched.size(), 1u);
    EXPECT_EQ(winapi_test_timers(), 0);
}

TEST_F(NavigateTest, InputBehindAPutOffMessageKeepsItsOrder) {
    v.set_plain_frames(100);
    open_ten_by_five(50);
    st.first_frame = 50;
    repaint_strip(hwnd, filter(), st.window_dc, editp());
    // PageUp pressed and released twice, quickly: the second press comes
    // while the first release refreshes the row.
    for (UINT msg : {WM_KEYDOWN, WM_KEYUP, WM_KEYDOWN, WM_KEYUP}) PostMessageA(hwnd, msg, VK_PRIOR, 0);
    winapi_test_pump(0);
    run_timers();
    EXPECT_EQ(st.first_frame, 0);
    EXPECT_EQ(st.painting, 0);
    EXPECT_EQ(row(), expected_row());  // refreshed last: no black cells left
    EXPECT_EQ(winapi_test_timers(), 0);
}

TEST_F(NavigateTest, FitToTheSelection) {
    open_ten_by_five(500);
    struct Case {
        int s, e;
        int first, iv;
    } cases[] = {
        {100, 190, 100, 10},
        {190, 100, 100, 10}, // ends the wrong way round
        {100, 104, 100, 1},  // cells show 100 .. 109
    };
    for (const Case &c : cases) {
        v.sel_start = c.s, v.sel_end = c.e;
        send(WM_KEYUP, VK_DECIMAL);
        EXPECT_EQ(st.first_frame, c.first) << c.s;
        EXPECT_EQ(st.pic_interval, c.iv) << c.s;
        EXPECT_EQ(st.set.interval_index, -2);
        EXPECT_EQ(st.set.custom_interval_index, -2);
        EXPECT_EQ(row(), expected_row()) << c.s;
    }
    EXPECT_EQ(shown(9), 109);
}

TEST_F(NavigateTest, CellCounts) {
    open("", 500);
    struct Case {
        int vk, n;
    } cases[] = {{'0', 30}, {'1', 6}, {'3', 10}, {'9', 24}};
    for (const Case &c : cases) {
        v.fetched.clear();
        key(c.vk);
        EXPECT_EQ(st.pic_count, c.n) << char(c.vk);
        EXPECT_EQ(st.set.pic_preset_index, c.vk - '0');
        EXPECT_EQ(v.fetched.size(), size_t(c.n)) << char(c.vk);  // the resize repainted, once
        EXPECT_EQ(row(), expected_row()) << char(c.vk);
    }
    RECT r;
    GetWindowRect(hwnd, &r);
    EXPECT_EQ(r.right - r.left, 640);  // width_index 0: a third of 1920
}

TEST_F(NavigateTest, CellCountThatKeepsThePanelSizeStillRepaints) {
    open("", 500);
    send(WM_KEYUP, '1');  // six cells again: the panel keeps its size
    for (int i = 0; i < 3; ++i) send(WM_KEYDOWN, VK_DOWN);
    ASSERT_EQ(st.first_frame, 501);
    v.fetched.clear();
    send(WM_KEYUP, '1');  // the same count re-centres the row on the current frame
    EXPECT_EQ(st.first_frame, 498);
    EXPECT_EQ(v.fetched.size(), 6u);
    EXPECT_EQ(row(), expected_row());
}

TEST_F(NavigateTest, WidthAspectAndLock) {
    open("", 500);
    RECT r;
    send(WM_KEYUP, VK_F2);  // half the screen
    GetWindowRect(hwnd, &r);
    EXPECT_EQ(r.right - r.left, 960);
    EXPECT_EQ(st.set.width_index, 1);
    send(WM_COMMAND, QP_CMD_ASPECT_SOURCE);  // cells follow the 64 x 32 source
    GetWindowRect(hwnd, &r);
    EXPECT_EQ(st.set.aspect_mode, 1);
    EXPECT_EQ(r.bottom - r.top, 960 * 32 / (64 * 6) + 72);
    send(WM_COMMAND, QP_CMD_ASPECT_4_3);
    GetWindowRect(hwnd, &r);
    EXPECT_EQ(r.bottom - r.top, 960 * 3 / (6 * 4) + 72);

    send(WM_COMMAND, QP_CMD_LOCKED);
    EXPECT_EQ(st.set.fixed_size_on, 1);
    GetWindowRect(hwnd, &r);
    EXPECT_EQ(r.right - r.left, 960);  // nothing resized yet
    send(WM_KEYUP, VK_F6);             // ignored while locked
    EXPECT_EQ(st.set.width_index, 1);
    send(WM_COMMAND, QP_CMD_UNLOCKED);
    send(WM_KEYUP, VK_F6);
    EXPECT_EQ(st.set.width_index, 5);
    GetWindowRect(hwnd, &r);
    EXPECT_EQ(r.right - r.left, 1920);
}

TEST_F(NavigateTest, NumberDisplayAndIntervalList) {
    open("", 500);
    const std::string before = title();
    EXPECT_EQ(before, "Skimreel  [ 499 - 504 / 1000 ]   IV: 1   CF: 501");
    send(WM_COMMAND, QP_CMD_ZERO_BASED);
    EXPECT_EQ(title(), "Skimreel  [ 498 - 503 / 999 ]   IV: 1   CF: 500");
    send(WM_COMMAND, QP_CMD_ZERO_BASED);
    EXPECT_EQ(title(), before);

    send(WM_COMMAND, QP_CMD_CUSTOM_LIST);
    EXPECT_EQ(st.set.custom_intervals_on, 1);
    send(WM_COMMAND, QP_CMD_CUSTOM_LIST);
    EXPECT_EQ(st.set.custom_intervals_on, 0);

    send(WM_COMMAND, QP_CMD_RANGE_MODE);
    EXPECT_EQ(st.range_mode, 1);
    send(WM_COMMAND, QP_CMD_RANGE_MODE);
    EXPECT_EQ(st.range_mode, 0);
}

}  // namespace
}  // namespace jump
