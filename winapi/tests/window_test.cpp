// Windows, messages, timers, scroll bars and the pointer of the stand-in.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "winapi/include/winapi_testing.h"

namespace {

// One message as a window procedure received it.
struct Seen {
    HWND hwnd;
    UINT msg;
    WPARAM wp;
    LPARAM lp;
};

// Every message either procedure gets, in order; tests clear it before the part they check.
std::vector<Seen> g_seen;
// When false, record_proc answers WM_PAINT itself, so nothing validates the window.
bool g_validate = true;

LRESULT CALLBACK record_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    g_seen.push_back({hwnd, msg, wp, lp});
    // Skipping DefWindowProcA skips its BeginPaint, which is what marks the window valid.
    if (msg == WM_PAINT && !g_validate) return 0;
    return DefWindowProcA(hwnd, msg, wp, lp);
}

// Sends itself WM_USER + 1 from inside WM_USER, so the nesting shows in the log.
LRESULT CALLBACK nesting_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    g_seen.push_back({hwnd, msg, wp, lp});
    if (msg == WM_USER) {
        // The inner send runs to completion before this returns: with wp 4 the inner call gets 5
        // and returns 50, and the outer returns 150.
        LRESULT inner = SendMessageA(hwnd, WM_USER + 1, wp + 1, 0);
        g_seen.push_back({hwnd, WM_USER + 2, (WPARAM)inner, 0});
        return inner + 100;
    }
    if (msg == WM_USER + 1) return (LRESULT)wp * 10;
    return DefWindowProcA(hwnd, msg, wp, lp);
}

class Windows : public ::testing::Test {
protected:
    void SetUp() override {
        winapi_test_reset();
        g_seen.clear();
        g_validate = true;
        // Classes are registered once per process, since RegisterClassA returns 0 for a name it
        // already holds.
        static bool registered = false;
        if (!registered) {
            WNDCLASSA wc{};
            wc.lpfnWndProc = record_proc;
            wc.lpszClassName = "Record";
            ASSERT_NE(RegisterClassA(&wc), 0);
            wc.lpfnWndProc = nesting_proc;
            wc.lpszClassName = "Nesting";
            ASSERT_NE(RegisterClassA(&wc), 0);
            registered = true;
        }
    }

    // Placed at (100, 50), 400 x 200; the default style has a thick frame, a caption and a
    // horizontal scroll bar, which the client-area numbers below depend on.
    HWND panel(DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_THICKFRAME | WS_HSCROLL | WS_VISIBLE) {
        return CreateWindowExA(0, "Record", "Panel", style, 100, 50, 400, 200, nullptr, nullptr, nullptr,
                               nullptr);
    }

    // The messages of one window, in the order they arrived.
    std::vector<UINT> messages_to(HWND h) {
        std::vector<UINT> r;
        for (const Seen &s : g_seen)
            if (s.hwnd == h) r.push_back(s.msg);
        return r;
    }
};

TEST_F(Windows, CreationSendsCreateSizeMoveAndSetsTheRectangles) {
    HWND h = panel();
    ASSERT_NE(h, nullptr);
    // WM_SIZE and WM_MOVE are sent after WM_CREATE succeeds, size first.
    EXPECT_EQ(messages_to(h), (std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE}));
    RECT w, c;
    ASSERT_TRUE(GetWindowRect(h, &w));
    ASSERT_TRUE(GetClientRect(h, &c));
    EXPECT_EQ(w.left, 100);
    EXPECT_EQ(w.top, 50);
    EXPECT_EQ(w.right, 500);
    EXPECT_EQ(w.bottom, 250);
    // Thick frame 4 on every side, caption 19, scroll bar 17.
    EXPECT_EQ(c.left, 0);
    EXPECT_EQ(c.top, 0);
    EXPECT_EQ(c.right, 400 - 8);
    // 200 - 8 - 19 - 17 leaves a client area 156 high.
    EXPECT_EQ(c.bottom, 200 - 8 - 19 - 17);
    // Index 2 is the WM_SIZE of the sequence checked above.
    const Seen &size = g_seen[2];
    EXPECT_EQ(LOWORD(size.lp), c.right);
    EXPECT_EQ(HIWORD(size.lp), c.bottom);
    POINT p{0, 0};
    ClientToScreen(h, &p);
    EXPECT_EQ(p.x, 104);
    // The client origin on screen: 100 + 4 across, and 50 + 4 + 19 = 73 down.
    EXPECT_EQ(p.y, 50 + 4 + 19);
    ScreenToClient(h, &p);
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);
}

TEST_F(Windows, MoveWindowSendsSizeOnlyWhenTheSizeChanges) {
    HWND h = panel();
    // The cases run in turn on one window, so each is measured against the previous rectangle: the
    // same one sends nothing, a new x only WM_MOVE, a new width only WM_SIZE, and both changed
    // together send WM_MOVE before WM_SIZE.
    struct Case {
        int x, y, w, h;
        std::vector<UINT> expected;
    } cases[] = {
        {100, 50, 400, 200, {}},
        {120, 50, 400, 200, {WM_MOVE}},
        {120, 50, 500, 200, {WM_SIZE}},
        {0, 0, 300, 100, {WM_MOVE, WM_SIZE}},
    };
    for (const Case &k : cases) {
        g_seen.clear();
        ASSERT_TRUE(MoveWindow(h, k.x, k.y, k.w, k.h, TRUE));
        EXPECT_EQ(messages_to(h), k.expected) << k.x << "," << k.w;
    }
}

TEST_F(Windows, ChildCoordinatesFollowTheParentsClientArea) {
    HWND p = panel();
    // Child at (10, 20) in the parent's client area, with a one-pixel border from WS_BORDER.
    HWND c = CreateWindowExA(0, "Record", nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 20, 50, 30, p,
                             (HMENU)7, nullptr, nullptr);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(GetParent(c), p);
    EXPECT_TRUE(IsChild(p, c));
    EXPECT_EQ(GetDlgItem(p, 7), c);
    EXPECT_EQ(GetDlgCtrlID(c), 7);
    RECT r;
    GetWindowRect(c, &r);
    // The parent's client origin is (104, 73) on screen, as in the creation test.
    EXPECT_EQ(r.left, 104 + 10);
    EXPECT_EQ(r.top, 73 + 20);
    GetClientRect(c, &r);
    // 50 - 2 by 30 - 2: one border pixel on each side.
    EXPECT_EQ(r.right, 48);
    EXPECT_EQ(r.bottom, 28);
    POINT pt{0, 0};
    ClientToScreen(c, &pt);
    // The child's client area starts one border pixel inside its window rectangle.
    EXPECT_EQ(pt.x, 104 + 11);
    // (120, 100) falls in the child's rectangle, 114..164 by 93..123 on screen; (300, 100) falls
    // only in the parent.
    EXPECT_EQ(WindowFromPoint(POINT{120, 100}), c);
    EXPECT_EQ(WindowFromPoint(POINT{300, 100}), p);
    DestroyWindow(p);
    // Destroying the parent takes the child with it, so no window is left.
    EXPECT_FALSE(IsWindow(c));
    EXPECT_EQ(winapi_test_windows(), 0);
}

TEST_F(Windows, SendMessageIsSynchronousAndReentrant) {
    HWND h = CreateWindowExA(0, "Nesting", nullptr, WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                             nullptr);
    g_seen.clear();
    EXPECT_EQ(SendMessageA(h, WM_USER, 4, 0), 150);
    ASSERT_EQ(g_seen.size(), 3u);
    EXPECT_EQ(g_seen[0].msg, (UINT)WM_USER);
    EXPECT_EQ(g_seen[1].msg, (UINT)WM_USER + 1);
    EXPECT_EQ(g_seen[1].wp, 5u);
    EXPECT_EQ(g_seen[2].msg, (UINT)WM_USER + 2);
    EXPECT_EQ(g_seen[2].wp, 50u);
    // An unknown handle gets 0.
    EXPECT_EQ(SendMessageA((HWND)12345, WM_USER, 0, 0), 0);
}

// How Peek filters is a behaviour case; here, the stand-in's own queue: a
// look leaves what it found, a take removes it, and a destroyed window's
// messages go with it.
TEST_F(Windows, PeekMessageFiltersAndRemoves) {
    HWND a = panel(WS_OVERLAPPED);
    HWND b = panel(WS_OVERLAPPED);
    // A hidden child of a; its messages still count as a's for a filter on a.
    HWND child = CreateWindowExA(0, "Record", nullptr, WS_CHILD, 0, 0, 5, 5, a, nullptr, nullptr, nullptr);
    PostMessageA(b, WM_USER + 1, 1, 0);
    PostMessageA(child, WM_MOUSEMOVE, 2, 0);
    PostMessageA(a, WM_USER + 3, 3, 0);
    PostMessageA(nullptr, WM_USER + 4, 4, 0);
    // The last post has no window: it is a thread message, still queued.
    EXPECT_EQ(winapi_test_queue_length(), 4);

    MSG m;
    ASSERT_TRUE(PeekMessageA(&m, a, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(winapi_test_queue_length(), 4);
    // The filter on a skips b's message and takes the child's, the first one for a or a
    // descendant.
    ASSERT_TRUE(PeekMessageA(&m, a, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.hwnd, child);
    EXPECT_EQ(winapi_test_queue_length(), 3);
    // Dispatching a posted message reaches the window procedure.
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    g_seen.clear();
    DispatchMessageA(&m);
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(g_seen[0].msg, (UINT)WM_USER + 1);
    // A destroyed window's messages go with it.
    DestroyWindow(a);
    // a's WM_USER + 3 goes with it; the thread message stays.
    EXPECT_EQ(winapi_test_queue_length(), 1);
}

TEST_F(Windows, TranslateMessagePostsCharacters) {
    HWND h = panel(WS_OVERLAPPED);
    // The fields are hwnd, message, wParam, lParam, time and pt.
    MSG m{h, WM_KEYDOWN, 'K', 0, 0, {0, 0}};
    // No shift is down, so the key K yields the lower-case character, posted to the queue.
    EXPECT_TRUE(TranslateMessage(&m));
    m.wParam = VK_PRIOR;
    // Page Up has no character, so nothing is posted and the call returns FALSE.
    EXPECT_FALSE(TranslateMessage(&m));
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, (UINT)WM_CHAR);
    EXPECT_EQ(m.wParam, (WPARAM)'k');
}

TEST_F(Windows, TimersArriveThroughTheQueueOnTheTestClock) {
    HWND h = panel(WS_OVERLAPPED);
    ASSERT_NE(SetTimer(h, 1, 1, nullptr), 0u);  // raised to the 10 ms minimum
    ASSERT_NE(SetTimer(h, 2, 25, nullptr), 0u);
    MSG m;
    // At 9 ms neither timer is due.
    winapi_test_advance_clock(9);
    EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE));
    winapi_test_advance_clock(1);
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(m.message, (UINT)WM_TIMER);
    EXPECT_EQ(m.wParam, 1u);
    // Taking the message sets timer 1 due again at 10 + 10.
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));  // due again at 20
    Sleep(15);                                                 // clock 25: both due, one message each
    g_seen.clear();
    EXPECT_EQ(winapi_test_pump(0), 2);
    EXPECT_EQ(messages_to(h), (std::vector<UINT>{WM_TIMER, WM_TIMER}));
    EXPECT_TRUE(KillTimer(h, 1));
    EXPECT_FALSE(KillTimer(h, 1));
    // At 125 timer 2, last taken at 25, is several periods late but gives one message, since
    // taking it sets its next due time from the current clock.
    winapi_test_advance_clock(100);
    g_seen.clear();
    EXPECT_EQ(winapi_test_pump(0), 1);
    EXPECT_EQ(g_seen[0].wp, 2u);
    // 9 + 1 + 15 + 100.
    EXPECT_EQ(GetTickCount(), 125u);
    DestroyWindow(h);
    // Destroying the window removes its remaining timer.
    EXPECT_EQ(winapi_test_timers(), 0);
}

TEST_F(Windows, PaintIsGeneratedUntilValidated) {
    HWND h = panel();
    g_seen.clear();
    // WM_ERASEBKGND is sent from inside the WM_PAINT handling, so one dispatched message produces
    // both.
    EXPECT_EQ(winapi_test_pump(0), 1);  // shown, so invalid; DefWindowProcA validates
    EXPECT_EQ(messages_to(h), (std::vector<UINT>{WM_PAINT, WM_ERASEBKGND}));
    EXPECT_EQ(winapi_test_pump(0), 0);
    g_validate = false;
    InvalidateRect(h, nullptr, FALSE);
    // WM_PAINT is produced again at every look while the window stays invalid; the limit of 5
    // stops the pump.
    EXPECT_EQ(winapi_test_pump(5), 5);  // a procedure that never validates keeps getting it
    g_validate = true;
    EXPECT_EQ(winapi_test_pump(0), 1);
    // Posted messages come before WM_PAINT.
    InvalidateRect(h, nullptr, FALSE);
    PostMessageA(h, WM_USER, 0, 0);
    MSG m;
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, (UINT)WM_USER);
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, (UINT)WM_PAINT);
    // Taking WM_PAINT out of the queue does not validate the window.
    EXPECT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));  // still invalid
    // UpdateWindow sends WM_PAINT straight to the procedure, which now validates.
    UpdateWindow(h);
    EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(Windows, InvalidatingAParentReachesTheChildrenUnderIt) {
    struct Case {
        const char *what;
        DWORD parent_style;
        RECT area;
        UINT redraw_flags;  // 0: InvalidateRect
        bool child_invalid;
        RECT child_update;
    } cases[] = {
        {"all", 0, {0, 0, 400, 200}, 0, true, {0, 0, 48, 28}},
        {"part, in the child's client coordinates", 0, {0, 0, 30, 40}, 0, true, {0, 0, 19, 19}},
        {"beside the child", 0, {200, 0, 300, 100}, 0, false, {}},
        {"parent clips its children", WS_CLIPCHILDREN, {0, 0, 400, 200}, 0, false, {}},
        {"RDW_ALLCHILDREN despite clipping", WS_CLIPCHILDREN, {0, 0, 400, 200},
         RDW_INVALIDATE | RDW_ALLCHILDREN, true, {0, 0, 48, 28}},
        {"RDW_NOCHILDREN", 0, {0, 0, 400, 200}, RDW_INVALIDATE | RDW_NOCHILDREN, false, {}},
    };
    // The part case, traced: the area (0, 0, 30, 40) meets the child's rectangle (10, 20, 60, 50)
    // in (10, 20, 30, 40); shifting by the child's client origin (11, 21) gives (-1, -1, 19, 19),
    // which the child's client area cuts to (0, 0, 19, 19).
    for (const Case &k : cases) {
        HWND p = panel(WS_OVERLAPPED | WS_VISIBLE | k.parent_style);
        HWND c = CreateWindowExA(0, "Record", nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 20, 50, 30, p,
                                 nullptr, nullptr, nullptr);
        // Painting first clears what creation left invalid, so only the call under test can mark
        // the child.
        winapi_test_pump(0);
        if (k.redraw_flags)
            RedrawWindow(p, &k.area, nullptr, k.redraw_flags);
        else
            InvalidateRect(p, &k.area, TRUE);
        RECT u;
        // With erase FALSE the call only reports; it sends no WM_ERASEBKGND.
        EXPECT_EQ(GetUpdateRect(c, &u, FALSE), k.child_invalid) << k.what;
        if (k.child_invalid) {
            EXPECT_TRUE(EqualRect(&u, &k.child_update)) << k.what;
        }
        DestroyWindow(p);
    }
}

// The test control for a drag of the thumb (the clamping itself is the
// behaviour suite's): the track position shows until the program sets the
// position, as it does when the drag ends.
TEST_F(Windows, ADragOfTheThumbReportsItsTrackUntilThePositionIsSet) {
    HWND h = panel();
    // Range 0..90, page 11, position 10.
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 90, 11, 10, 0};
    SetScrollInfo(h, SB_HORZ, &si, TRUE);
    // Starts a drag of the thumb with the track at 42.
    winapi_test_set_scroll_track(h, SB_HORZ, 42);
    SCROLLINFO t{sizeof t, SIF_POS | SIF_TRACKPOS, 0, 0, 0, 0, 0};
    ASSERT_TRUE(GetScrollInfo(h, SB_HORZ, &t));
    EXPECT_EQ(t.nPos, 10);
    EXPECT_EQ(t.nTrackPos, 42);
    // Setting the position, even to the track value, ends the drag, so afterwards the track
    // follows the position.
    SetScrollPos(h, SB_HORZ, 42, TRUE);
    SetScrollPos(h, SB_HORZ, 20, TRUE);
    ASSERT_TRUE(GetScrollInfo(h, SB_HORZ, &t));
    EXPECT_EQ(t.nTrackPos, 20) << "the drag is over";
}

TEST_F(Windows, AScrollBarHidesWhenNotNeededUnlessKeptShown) {
    HWND h = panel();
    RECT before;
    GetClientRect(h, &before);
    // Range 0..0 with a page of 1 cannot scroll; SIF_DISABLENOSCROLL keeps the shown bar, so the
    // client area does not change and no WM_SIZE comes.
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL, 0, 0, 1, 0, 0};
    g_seen.clear();
    SetScrollInfo(h, SB_HORZ, &si, TRUE);
    EXPECT_TRUE(winapi_test_scroll_bar_visible(h, SB_HORZ));
    EXPECT_TRUE(messages_to(h).empty());
    si.fMask &= ~SIF_DISABLENOSCROLL;
    SetScrollInfo(h, SB_HORZ, &si, TRUE);
    EXPECT_TRUE(winapi_test_scroll_bar_visible(h, SB_HORZ)) << "the same range again changes nothing";
    si.nMax = 1;
    si.nPage = 2;
    // Range 0..1 is 2 positions and the page is 2, so nothing scrolls: the bar hides and the
    // client area grows by the bar's 17.
    SetScrollInfo(h, SB_HORZ, &si, TRUE);
    EXPECT_FALSE(winapi_test_scroll_bar_visible(h, SB_HORZ));
    ASSERT_EQ(messages_to(h), (std::vector<UINT>{WM_SIZE}));
    EXPECT_EQ(HIWORD(g_seen[0].lp), before.bottom + 17);
    // A window created without the bar gets it when the range becomes scrollable.
    HWND bare = panel(WS_OVERLAPPED | WS_CAPTION);
    si = SCROLLINFO{sizeof si, SIF_RANGE | SIF_PAGE, 0, 100, 10, 0, 0};
    SetScrollInfo(bare, SB_HORZ, &si, TRUE);
    EXPECT_TRUE(winapi_test_scroll_bar_visible(bare, SB_HORZ));
}

TEST_F(Windows, PointerMovesPostMouseMessagesToTheCaptureWindow) {
    HWND a = panel(WS_OVERLAPPED | WS_VISIBLE);  // client at (100, 50)
    HWND b = CreateWindowExA(0, "Record", nullptr, WS_OVERLAPPED | WS_VISIBLE, 600, 50, 100, 100, nullptr,
                             nullptr, nullptr, nullptr);
    // Paints away what creation left, so only pointer messages are logged.
    winapi_test_pump(0);
    g_seen.clear();
    // Nothing has the capture, so the move goes to the window under the pointer, b.
    SetCursorPos(650, 60);  // over b
    EXPECT_EQ(SetCapture(a), nullptr);
    EXPECT_EQ(GetCapture(), a);
    SetCursorPos(650, 70);  // captured: a gets it, in a's client coordinates
    SetCursorPos(650, 70);  // no move, no message
    // A relative move of -10 across, passed through the unsigned parameter.
    mouse_event(MOUSEEVENTF_MOVE, (DWORD)-10, 0, 0, 0);
    POINT p;
    GetCursorPos(&p);
    EXPECT_EQ(p.x, 640);
    EXPECT_EQ(p.y, 70);
    winapi_test_pump(0);
    ASSERT_EQ(g_seen.size(), 3u);
    EXPECT_EQ(g_seen[0].hwnd, b);
    EXPECT_EQ(g_seen[1].hwnd, a);
    // 650 - 100 and 70 - 50, in a's client coordinates.
    EXPECT_EQ((short)LOWORD(g_seen[1].lp), 550);
    EXPECT_EQ((short)HIWORD(g_seen[1].lp), 20);
    // After the relative move: 640 - 100.
    EXPECT_EQ((short)LOWORD(g_seen[2].lp), 540);
    g_seen.clear();
    ReleaseCapture();
    EXPECT_EQ(GetCapture(), nullptr);
    // Releasing tells the window that had the capture.
    EXPECT_EQ(messages_to(a), (std::vector<UINT>{WM_CAPTURECHANGED}));
    winapi_test_set_cursor_pos(150, 80);  // no message at all
    EXPECT_EQ(winapi_test_queue_length(), 0);
    // The pointer at (150, 80) is over a; the button state is set before the message is built, so
    // its wParam carries MK_MBUTTON.
    mouse_event(MOUSEEVENTF_MIDDLEDOWN, 0, 0, 0, 0);
    MSG m;
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, (UINT)WM_MBUTTONDOWN);
    EXPECT_EQ(m.hwnd, a);
    EXPECT_EQ(m.wParam, (WPARAM)MK_MBUTTON);
    EXPECT_TRUE(GetKeyState(VK_MBUTTON) & 0x8000);
}

TEST_F(Windows, CursorAndMessageLoopBasics) {
    HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(LoadCursorA(nullptr, IDC_ARROW), arrow);
    EXPECT_EQ(SetCursor(arrow), nullptr);
    EXPECT_EQ(GetCursor(), arrow);
    // The id that IDC_ARROW carries.
    EXPECT_EQ(winapi_test_cursor_id(arrow), 32512);
    // GetMessageA ends a loop that nothing can wake, instead of blocking.
    PostQuitMessage(3);
    MSG m;
    // WM_QUIT makes GetMessageA return FALSE, with the quit code in wParam.
    EXPECT_EQ(GetMessageA(&m, nullptr, 0, 0), FALSE);
    EXPECT_EQ(m.wParam, 3u);
    HWND h = panel(WS_OVERLAPPED);
    SetTimer(h, 9, 50, nullptr);
    // With nothing queued but a timer, GetMessageA moves the test clock to the timer's due time
    // instead of waiting.
    EXPECT_EQ(GetMessageA(&m, nullptr, 0, 0), TRUE);
    EXPECT_EQ(m.message, (UINT)WM_TIMER);
    EXPECT_EQ(GetTickCount(), 50u);
}

TEST_F(Windows, StringHelpersFollowTheWindowsRules) {
    char buf[2048];
    const char *title = "Skimreel  [ 1 - 10 / 100 ]   IV: 1   CF: 5";
    EXPECT_EQ(wsprintfA(buf, "%s  [ %d - %d / %d ]   IV: %d   CF: %d", "Skimreel", 1, 10, 100, 1, 5),
              (int)strlen(title));
    EXPECT_STREQ(buf, title);
    // %hd takes the value as a short, so 65537 prints as 1.
    wsprintfA(buf, "%ld|%5d|%-3d|%03u|%x|%X|%c|%%|%hd", -7L, 42, 1, 7u, 255u, 255u, 'Z', 65537);
    EXPECT_STREQ(buf, "-7|   42|1  |007|ff|FF|Z|%|1");
    std::string long_text(3000, 'a');
    // Output stops at 1023 characters whatever the source length.
    EXPECT_EQ(wsprintfA(buf, "%s", long_text.c_str()), 1023);
    EXPECT_EQ(strlen(buf), 1023u) << "1024 bytes with the terminator";
    struct Itoa {
        int v;
        int radix;
        const char *want;
    } itoa_cases[] = {{-1, 10, "-1"}, {0, 10, "0"}, {2147483647, 10, "2147483647"},
                      {-2147483647 - 1, 10, "-2147483648"}, {255, 16, "ff"}, {-1, 16, "ffffffff"}};
    // Radix 16 shows a negative value as its unsigned 32-bit pattern.
    for (const Itoa &k : itoa_cases) EXPECT_STREQ(_itoa(k.v, buf, k.radix), k.want);
}

}  // namespace

namespace {

TEST(CriticalSection, NestsAndIsCountedUntilDeleted) {
    winapi_test_reset();
    CRITICAL_SECTION cs;
    InitializeCriticalSection(&cs);
    // Each initialized section is counted until it is deleted.
    EXPECT_EQ(winapi_test_critical_sections(), 1);
    EnterCriticalSection(&cs);
    EnterCriticalSection(&cs);
    // Entering twice on the same thread nests instead of blocking.
    EXPECT_EQ(cs.RecursionCount, 2);
    LeaveCriticalSection(&cs);
    LeaveCriticalSection(&cs);
    // A third leave, with the count back at 0, ends the process with this message.
    EXPECT_DEATH(LeaveCriticalSection(&cs), "left without being entered");
    DeleteCriticalSection(&cs);
    EXPECT_EQ(winapi_test_critical_sections(), 0);
    // Entering a deleted section ends the process too.
    EXPECT_DEATH(EnterCriticalSection(&cs), "after deletion");
}

}  // namespace
