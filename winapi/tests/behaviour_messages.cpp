// Behaviour of windows, messages, timers and painting, on both sides.
#include "behaviour.h"

#include <gtest/gtest.h>

#include <vector>

#include "winapi/testing/wait.h"

namespace {

// The tick count moves in steps of up to 16 ms on the platform.
constexpr DWORD kTickStep = 16;

// One logged message: the window, the message and both parameters. For WM_CREATE, lp has already
// been replaced by the creation parameter.
struct Seen {
    HWND hwnd;
    UINT msg;
    WPARAM wp;
    LPARAM lp;
};

// What the procedures saw, of the messages the cases look at (the platform
// sends many more, which the cases do not depend on).
std::vector<Seen> g_seen;
// When false, record_proc returns 0 from WM_PAINT without calling DefWindowProcA. The window then
// stays invalid, and WM_PAINT keeps being generated.
bool g_validate = true;

// Limits the log to the messages the tests check, plus WM_USER through WM_USER + 99, the range the
// tests use for their own messages.
bool watched(UINT msg) {
    switch (msg) {
    case WM_SIZE:
    case WM_MOVE:
    case WM_PAINT:
    case WM_TIMER:
    case WM_SETTEXT:
    case WM_COMMAND:
    case WM_CREATE:
    case WM_CAPTURECHANGED:
        return true;
    default:
        return msg >= WM_USER && msg < WM_USER + 100;
    }
}

LRESULT CALLBACK record_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    // lp is swapped before logging so a test can compare it directly with the pointer it passed to
    // CreateWindowExA.
    if (msg == WM_CREATE) lp = (LPARAM)((CREATESTRUCTA *)lp)->lpCreateParams;
    if (watched(msg)) g_seen.push_back({hwnd, msg, wp, lp});
    if (msg == WM_PAINT && !g_validate) return 0;
    return DefWindowProcA(hwnd, msg, wp, lp);
}

// Sends itself WM_USER + 1 from inside WM_USER, so the nesting shows in the log.
LRESULT CALLBACK nesting_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (watched(msg)) g_seen.push_back({hwnd, msg, wp, lp});
    // With wp = 4, the inner send sees 5 and returns 50, which is logged as WM_USER + 2. The outer
    // call then returns 150.
    if (msg == WM_USER) {
        LRESULT inner = SendMessageA(hwnd, WM_USER + 1, wp + 1, 0);
        g_seen.push_back({hwnd, WM_USER + 2, (WPARAM)inner, 0});
        return inner + 100;
    }
    if (msg == WM_USER + 1) return (LRESULT)wp * 10;
    return DefWindowProcA(hwnd, msg, wp, lp);
}

// Each test starts from fresh() with both classes registered, an empty log and painting validated.
// Windows made through make that are still alive are destroyed in TearDown.
class Messages : public ::testing::Test {
protected:
    void SetUp() override {
        behaviour::fresh();
        behaviour::register_class("BehaviourRecord", record_proc);
        behaviour::register_class("BehaviourNesting", nesting_proc);
        g_seen.clear();
        g_validate = true;
    }
    void TearDown() override {
        for (HWND h : made_)
            if (IsWindow(h)) DestroyWindow(h);
        behaviour::fresh();
    }

    // Every created window is recorded so TearDown can destroy it. A failed creation returns null
    // and is not recorded.
    HWND make(DWORD style, int x = 100, int y = 50, int w = 400, int h = 200, HWND parent = nullptr,
              const char *cls = "BehaviourRecord") {
        HWND hwnd = CreateWindowExA(0, cls, "Panel", style, x, y, w, h, parent, nullptr,
                                    GetModuleHandleA(nullptr), nullptr);
        if (hwnd) made_.push_back(hwnd);
        return hwnd;
    }

    // Message ids logged for one window, in the order the procedures saw them.
    std::vector<UINT> messages_to(HWND h) const {
        std::vector<UINT> r;
        for (const Seen &s : g_seen)
            if (s.hwnd == h) r.push_back(s.msg);
        return r;
    }

    std::vector<HWND> made_;
};

TEST_F(Messages, SendMessageIsSynchronousAndReentrant) {
    HWND h = make(WS_POPUP, 0, 0, 10, 10, nullptr, "BehaviourNesting");
    ASSERT_NE(h, nullptr);
    g_seen.clear();
    EXPECT_EQ(SendMessageA(h, WM_USER, 4, 0), 150);
    ASSERT_EQ(g_seen.size(), 3u);
    EXPECT_EQ(g_seen[0].msg, (UINT)WM_USER);
    EXPECT_EQ(g_seen[1].msg, (UINT)WM_USER + 1);
    EXPECT_EQ(g_seen[1].wp, 5u);
    EXPECT_EQ(g_seen[2].msg, (UINT)WM_USER + 2);
    EXPECT_EQ(g_seen[2].wp, 50u);
    DestroyWindow(h);
    EXPECT_EQ(SendMessageA(h, WM_USER, 4, 0), 0) << "a destroyed window answers nothing";
}

TEST_F(Messages, CreationSendsCreateThenSizeThenMove) {
    int param = 0;
    HWND h = CreateWindowExA(0, "BehaviourRecord", "Panel", WS_POPUP, 100, 50, 400, 200, nullptr, nullptr,
                             GetModuleHandleA(nullptr), &param);
    ASSERT_NE(h, nullptr);
    made_.push_back(h);
    // All three arrive before CreateWindowExA returns. WM_SIZE carries 400 by 200 and WM_MOVE
    // carries 100,50. Without WS_VISIBLE the window stays hidden.
    EXPECT_EQ(messages_to(h), (std::vector<UINT>{WM_CREATE, WM_SIZE, WM_MOVE}));
    ASSERT_EQ(g_seen.size(), 3u);
    EXPECT_EQ(g_seen[0].lp, (LPARAM)&param) << "the creation parameter reaches WM_CREATE";
    EXPECT_EQ(LOWORD(g_seen[1].lp), 400);
    EXPECT_EQ(HIWORD(g_seen[1].lp), 200);
    EXPECT_EQ(LOWORD(g_seen[2].lp), 100);
    EXPECT_EQ(HIWORD(g_seen[2].lp), 50);
    EXPECT_FALSE(IsWindowVisible(h));
}

TEST_F(Messages, PostMessageQueuesUntilTakenAndPeekFilters) {
    HWND a = make(WS_POPUP);
    HWND b = make(WS_POPUP);
    // The child has a as its parent, so a filter on a also matches messages posted to the child.
    HWND child = make(WS_CHILD, 0, 0, 5, 5, a);
    ASSERT_NE(child, nullptr);
    g_seen.clear();
    ASSERT_TRUE(PostMessageA(b, WM_USER + 1, 1, 0));
    ASSERT_TRUE(PostMessageA(child, WM_MOUSEMOVE, 2, 0));
    ASSERT_TRUE(PostMessageA(a, WM_USER + 3, 3, 0));
    // A message posted to no window goes to the thread's queue with a null hwnd.
    ASSERT_TRUE(PostMessageA(nullptr, WM_USER + 4, 4, 0));
    EXPECT_TRUE(g_seen.empty()) << "posting calls no procedure";

    MSG m;
    struct Case {
        const char *what;
        HWND filter;
        UINT first, last;
        bool found;
        WPARAM wp;
    } cases[] = {
        {"any, oldest first", nullptr, 0, 0, true, 1},
        {"window a takes its child's messages too", a, 0, 0, true, 2},
        {"message range", nullptr, WM_USER + 3, WM_USER + 4, true, 3},
        {"mouse range on b", b, WM_MOUSEFIRST, WM_MOUSELAST, false, 0},
        {"(HWND)-1: messages of no window", (HWND)-1, 0, 0, true, 4},
    };
    // Every case uses PM_NOREMOVE, so all four messages remain for the next case. wParam shows
    // which message was found, since the posts used 1 to 4. b holds only WM_USER + 1, so the mouse
    // range on b finds nothing.
    for (const Case &k : cases) {
        bool got = PeekMessageA(&m, k.filter, k.first, k.last, PM_NOREMOVE);
        EXPECT_EQ(got, k.found) << k.what;
        if (got) {
            EXPECT_EQ(m.wParam, k.wp) << k.what;
        }
    }
    // PM_NOREMOVE left all four; PM_REMOVE takes the one it found.
    ASSERT_TRUE(PeekMessageA(&m, a, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.hwnd, child);
    EXPECT_EQ(m.message, (UINT)WM_MOUSEMOVE);
    // Once the child's mouse message is taken, a has nothing left in that range.
    EXPECT_FALSE(PeekMessageA(&m, a, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE));
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.wParam, 1u);
    g_seen.clear();
    // DispatchMessageA calls b's procedure. The log was just cleared, so only that call shows.
    DispatchMessageA(&m);
    EXPECT_EQ(messages_to(b), (std::vector<UINT>{WM_USER + 1}));
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.wParam, 3u);
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.wParam, 4u);
    EXPECT_EQ(m.hwnd, nullptr);
    EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_FALSE(PostMessageA((HWND)(UINT_PTR)0x7654320, WM_USER, 0, 0)) << "no such window";
}

TEST_F(Messages, MessagesOfADestroyedWindowGoWithIt) {
    HWND a = make(WS_POPUP);
    // Destroying a while its message is still queued removes that message as well.
    PostMessageA(a, WM_USER + 5, 0, 0);
    DestroyWindow(a);
    MSG m;
    EXPECT_FALSE(PeekMessageA(&m, nullptr, WM_USER + 5, WM_USER + 5, PM_REMOVE));
}

TEST_F(Messages, TranslateMessagePostsCharactersForCharacterKeysOnly) {
    HWND h = make(WS_POPUP);
    MSG m{};
    m.hwnd = h;
    m.message = WM_KEYDOWN;
    m.wParam = VK_PRIOR;
    m.lParam = 0x01490001;  // scan code of Page Up
    // Page Up is not a character key, so no WM_CHAR is queued.
    TranslateMessage(&m);
    EXPECT_FALSE(PeekMessageA(&m, nullptr, WM_CHAR, WM_CHAR, PM_REMOVE));
    m.message = WM_KEYDOWN;
    m.wParam = 'K';
    m.lParam = 0x00250001;  // scan code of K
    // The virtual key 'K' yields a queued WM_CHAR carrying 'k'.
    EXPECT_TRUE(TranslateMessage(&m));
    ASSERT_TRUE(PeekMessageA(&m, nullptr, WM_CHAR, WM_CHAR, PM_REMOVE));
    EXPECT_EQ(m.wParam, (WPARAM)'k');
}

TEST_F(Messages, TimersArriveThroughTheQueueOnePerTimerUntilKilled) {
    HWND h = make(WS_POPUP);
    const DWORD start = GetTickCount();
    // SetTimer with a window returns the id it was given, here 7.
    ASSERT_EQ(SetTimer(h, 7, 400, nullptr), 7u);
    EXPECT_FALSE(behaviour::waiting(h, WM_TIMER)) << "not due yet";
    g_seen.clear();
    // pump_until dispatches messages until the predicate holds. The first WM_TIMER must come no
    // earlier than 400 - 16 = 384 ms after the start reading.
    ASSERT_TRUE(winapi::pump_until([&] { return !messages_to(h).empty(); })) << "no WM_TIMER";
    EXPECT_GE(GetTickCount() - start, 400u - kTickStep);
    ASSERT_EQ(messages_to(h), (std::vector<UINT>{WM_TIMER}));
    EXPECT_EQ(g_seen.back().wp, 7u) << "the timer's id";
    EXPECT_FALSE(behaviour::waiting(h, WM_TIMER)) << "one message per period, not a backlog";
    // Setting it again restarts it; killing it ends it, and a second kill fails.
    ASSERT_EQ(SetTimer(h, 7, 400, nullptr), 7u);
    EXPECT_TRUE(KillTimer(h, 7));
    EXPECT_FALSE(KillTimer(h, 7));
    g_seen.clear();
    // 450 ms is longer than the 400 ms period, so a live timer would have fired within it.
    winapi::pump_for(450);
    EXPECT_TRUE(messages_to(h).empty()) << "a killed timer's message came";
    EXPECT_FALSE(KillTimer(h, 8)) << "never set";
}

TEST_F(Messages, TimersAreNoFasterThanTenMilliseconds) {
    HWND h = make(WS_POPUP);
    const DWORD start = GetTickCount();
    ASSERT_NE(SetTimer(h, 1, 1, nullptr), 0u);
    g_seen.clear();
    auto timers = [&] { return messages_to(h).size(); };
    // In this branch Sleep moves the clock. After 9 ms nothing is due, and after one more
    // millisecond the first WM_TIMER is waiting, exactly 10 ms after start.
    if (WINAPI_DIFFERS("the stand-in's clock moves only when a test advances it, so it shows "
                       "the 10 ms floor exactly; the platform's timers run on the real clock")) {
        Sleep(9);
        EXPECT_FALSE(behaviour::waiting(h, WM_TIMER));
        Sleep(1);
        EXPECT_TRUE(behaviour::waiting(h, WM_TIMER));
        EXPECT_EQ(GetTickCount() - start, 10u);
    } else {
        // Over a stretch of the real clock: one message per 10 ms at most.
        winapi::pump_for(200);
        // The bound is elapsed ms plus one tick step, divided by 10, plus one. With 200 ms elapsed
        // that gives (200 + 16) / 10 + 1 = 22 messages at most.
        EXPECT_LE(timers(), (GetTickCount() - start + kTickStep) / 10 + 1);
    }
    // Dispatching a timer's messages keeps it running; a destroyed window's stop.
    const size_t before = timers();
    EXPECT_TRUE(winapi::pump_until([&] { return timers() >= before + 2; }));
    DestroyWindow(h);
    // Destroying the window removed its timer, so KillTimer finds nothing to kill.
    EXPECT_FALSE(KillTimer(h, 1));
}

TEST_F(Messages, PaintRepeatsUntilValidatedAndComesAfterPostedMessages) {
    HWND h = make(WS_POPUP | WS_VISIBLE, 100, 50, 200, 100);
    // The pump lets the first paint run. record_proc passes it to DefWindowProcA while g_validate
    // is still true.
    behaviour::pump();
    MSG m;
    EXPECT_FALSE(PeekMessageA(&m, h, WM_PAINT, WM_PAINT, PM_NOREMOVE)) << "DefWindowProcA validated it";
    g_validate = false;
    InvalidateRect(h, nullptr, FALSE);
    // With g_validate false the procedure never validates, so the same WM_PAINT is found again in
    // every round.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(PeekMessageA(&m, h, WM_PAINT, WM_PAINT, PM_REMOVE)) << "round " << i;
        DispatchMessageA(&m);
    }
    RECT u;
    EXPECT_TRUE(GetUpdateRect(h, &u, FALSE));
    // The whole 200 by 100 client is still invalid, because InvalidateRect got a null rectangle
    // and nothing validated it.
    EXPECT_EQ(u.right, 200);
    EXPECT_EQ(u.bottom, 100);
    ValidateRect(h, nullptr);
    EXPECT_FALSE(PeekMessageA(&m, h, WM_PAINT, WM_PAINT, PM_NOREMOVE));
    EXPECT_FALSE(GetUpdateRect(h, &u, FALSE));
    // Posted messages first, then WM_PAINT, which UpdateWindow sends at once.
    g_validate = true;
    RECT part{10, 10, 20, 30};
    InvalidateRect(h, &part, FALSE);
    ASSERT_TRUE(GetUpdateRect(h, &u, FALSE));
    EXPECT_TRUE(EqualRect(&u, &part));
    PostMessageA(h, WM_USER, 0, 0);
    ASSERT_TRUE(PeekMessageA(&m, h, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(m.message, (UINT)WM_USER);
    PeekMessageA(&m, h, WM_USER, WM_USER, PM_REMOVE);
    g_seen.clear();
    // The procedure validates again by now, so the single WM_PAINT sent by UpdateWindow leaves
    // none queued.
    EXPECT_TRUE(UpdateWindow(h));
    EXPECT_EQ(messages_to(h), (std::vector<UINT>{WM_PAINT}));
    EXPECT_FALSE(PeekMessageA(&m, h, WM_PAINT, WM_PAINT, PM_NOREMOVE));
    // A hidden window gets none.
    ShowWindow(h, SW_HIDE);
    // Invalidating a hidden window queues no WM_PAINT.
    InvalidateRect(h, nullptr, FALSE);
    EXPECT_FALSE(PeekMessageA(&m, h, WM_PAINT, WM_PAINT, PM_NOREMOVE));
}

TEST_F(Messages, BeginPaintGivesTheInvalidAreaAndValidatesIt) {
    HWND h = make(WS_POPUP | WS_VISIBLE, 100, 50, 200, 100);
    behaviour::pump();
    RECT part{10, 20, 30, 40};
    InvalidateRect(h, &part, TRUE);
    PAINTSTRUCT ps{};
    // rcPaint equals the invalidated rectangle exactly. EndPaint must follow BeginPaint to finish
    // the paint.
    HDC dc = BeginPaint(h, &ps);
    ASSERT_NE(dc, nullptr);
    EXPECT_TRUE(EqualRect(&ps.rcPaint, &part));
    MSG m;
    EXPECT_FALSE(PeekMessageA(&m, h, WM_PAINT, WM_PAINT, PM_NOREMOVE)) << "BeginPaint validated it";
    EXPECT_TRUE(EndPaint(h, &ps));
}

TEST_F(Messages, RedrawWindowWithUpdateNowPaintsBeforeItReturns) {
    HWND p = make(WS_POPUP | WS_VISIBLE, 100, 50, 300, 100);
    HWND c = CreateWindowExA(0, "BehaviourRecord", nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, 0, 0, 300, 29, p,
                             (HMENU)100, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(c, nullptr);
    behaviour::pump();
    g_seen.clear();
    RECT band{99, 0, 127, 29};
    // RDW_UPDATENOW delivers the child's WM_PAINT inside the call, so no WM_PAINT is left queued
    // for any window afterwards.
    EXPECT_TRUE(RedrawWindow(c, &band, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_FRAME));
    EXPECT_EQ(messages_to(c), (std::vector<UINT>{WM_PAINT}));
    MSG m;
    EXPECT_FALSE(PeekMessageA(&m, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE));
    // Without RDW_UPDATENOW the paint waits in the queue.
    g_seen.clear();
    EXPECT_TRUE(RedrawWindow(c, &band, nullptr, RDW_INVALIDATE));
    EXPECT_TRUE(messages_to(c).empty());
    EXPECT_TRUE(PeekMessageA(&m, c, WM_PAINT, WM_PAINT, PM_NOREMOVE));
    behaviour::pump();
    EXPECT_EQ(messages_to(c), (std::vector<UINT>{WM_PAINT}));
}

TEST_F(Messages, CaptureMovesAndIsReleasedWithANotice) {
    HWND a = make(WS_POPUP | WS_VISIBLE, 100, 50, 200, 100);
    HWND b = make(WS_POPUP | WS_VISIBLE, 400, 50, 200, 100);
    behaviour::pump();
    // Releasing first means capture starts with no owner, whatever earlier tests left behind.
    ReleaseCapture();
    g_seen.clear();
    EXPECT_EQ(SetCapture(a), nullptr);
    EXPECT_EQ(GetCapture(), a);
    // Moving capture from a to b sends WM_CAPTURECHANGED to a. The later release sends one to b.
    EXPECT_EQ(SetCapture(b), a) << "returns the window that had it";
    EXPECT_EQ(GetCapture(), b);
    EXPECT_EQ(messages_to(a), (std::vector<UINT>{WM_CAPTURECHANGED}));
    EXPECT_TRUE(ReleaseCapture());
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(messages_to(b), (std::vector<UINT>{WM_CAPTURECHANGED}));
    EXPECT_TRUE(ReleaseCapture()) << "releasing with no capture is no error";
}

TEST_F(Messages, MoveWindowSendsSizeOnlyWhenTheSizeChanges) {
    HWND h = make(WS_POPUP | WS_VISIBLE, 100, 50, 400, 200);
    struct Case {
        int x, y, w, h;
        std::vector<UINT> expected;
    } cases[] = {
        {100, 50, 400, 200, {}},
        {120, 50, 400, 200, {WM_MOVE}},
        {120, 50, 500, 200, {WM_SIZE}},
        {0, 0, 300, 100, {WM_MOVE, WM_SIZE}},
    };
    // The same position and size send nothing. A change of x alone sends only WM_MOVE, a change of
    // width alone only WM_SIZE, and changing both sends WM_MOVE then WM_SIZE.
    for (const Case &k : cases) {
        g_seen.clear();
        ASSERT_TRUE(MoveWindow(h, k.x, k.y, k.w, k.h, TRUE));
        EXPECT_EQ(messages_to(h), k.expected) << k.x << "," << k.w;
        for (const Seen &s : g_seen)
            if (s.msg == WM_SIZE) {
                // A popup without a frame has a client equal to its window, so WM_SIZE carries the
                // width and height passed to MoveWindow.
                EXPECT_EQ(LOWORD(s.lp), k.w);
                EXPECT_EQ(HIWORD(s.lp), k.h);
            }
    }
}

TEST_F(Messages, ClientRectanglesOfTheStylesInUse) {
    const int frame = GetSystemMetrics(SM_CXBORDER), bar = GetSystemMetrics(SM_CYHSCROLL);
    const int caption = GetSystemMetrics(SM_CYCAPTION), dlg = GetSystemMetrics(SM_CXDLGFRAME);
    const int thick = GetSystemMetrics(SM_CXFRAME);
    struct Case {
        const char *what;
        DWORD style;
        // For example, "captioned with a scroll bar" loses two dialog frames in width, and in
        // height two frames, the caption and the bar.
        int dx, dy;  // window size less client size
    } cases[] = {
        {"popup", WS_POPUP, 0, 0},
        {"popup with a scroll bar", WS_POPUP | WS_HSCROLL, 0, bar},
        {"captioned with a scroll bar", WS_OVERLAPPED | WS_CAPTION | WS_HSCROLL, 2 * dlg, 2 * dlg + caption + bar},
        {"dialog frame and caption", WS_POPUP | WS_CAPTION | DS_MODALFRAME, 2 * dlg, 2 * dlg + caption},
        {"sizing frame", WS_OVERLAPPED | WS_CAPTION | WS_THICKFRAME, 2 * thick, 2 * thick + caption},
        {"bordered", WS_POPUP | WS_BORDER, 2 * frame, 2 * frame},
    };
    for (const Case &k : cases) {
        HWND h = make(k.style, 100, 50, 400, 200);
        ASSERT_NE(h, nullptr) << k.what;
        RECT c, w;
        GetClientRect(h, &c);
        GetWindowRect(h, &w);
        EXPECT_EQ(w.right - w.left, 400) << k.what;
        EXPECT_EQ(c.left, 0);
        EXPECT_EQ(c.top, 0);
        EXPECT_EQ(c.right, 400 - k.dx) << k.what;
        EXPECT_EQ(c.bottom, 200 - k.dy) << k.what;
        // The client origin on the screen sits inside the frame and caption.
        POINT p{0, 0};
        ClientToScreen(h, &p);
        // The left frame is half of dx, so the client origin is shifted right by that much.
        EXPECT_EQ(p.x, 100 + k.dx / 2) << k.what;
        // y is dy less the bottom frame (dx / 2) and less the bar, which lies below the client.
        // For "dialog frame and caption" that leaves dlg + caption above the client.
        EXPECT_EQ(p.y, 50 + (k.dy - (k.dx / 2) - ((k.style & WS_HSCROLL) ? bar : 0))) << k.what;
        ScreenToClient(h, &p);
        EXPECT_EQ(p.x, 0);
        EXPECT_EQ(p.y, 0);
        // The window is destroyed inside the loop. TearDown then skips it because IsWindow fails.
        DestroyWindow(h);
    }
}

TEST_F(Messages, AChildSitsInItsParentsClientArea) {
    HWND p = make(WS_POPUP | WS_VISIBLE | WS_CAPTION, 100, 50, 400, 200);
    HWND c = CreateWindowExA(0, "BehaviourRecord", nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 20, 50, 30, p,
                             (HMENU)7, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(GetParent(c), p);
    EXPECT_TRUE(IsChild(p, c));
    EXPECT_EQ(GetDlgItem(p, 7), c);
    EXPECT_EQ(GetDlgCtrlID(c), 7);
    POINT origin{0, 0};
    ClientToScreen(p, &origin);
    RECT r;
    GetWindowRect(c, &r);
    EXPECT_EQ(r.left, origin.x + 10);
    EXPECT_EQ(r.top, origin.y + 20);
    GetClientRect(c, &r);
    // The child's WS_BORDER takes 2 from each dimension of 50 by 30, leaving 48 by 28.
    EXPECT_EQ(r.right, 48);
    EXPECT_EQ(r.bottom, 28);
    // The point 20,30 in p's client lies inside the child, which starts at 10,20 and spans 50 by
    // 30. The point 200,30 lies outside it, so p is found there.
    EXPECT_EQ(WindowFromPoint(POINT{origin.x + 20, origin.y + 30}), c);
    EXPECT_EQ(WindowFromPoint(POINT{origin.x + 200, origin.y + 30}), p);
    // Destroying the parent destroys its child as well.
    DestroyWindow(p);
    EXPECT_FALSE(IsWindow(c));
}

TEST_F(Messages, TitleGoesThroughTheWindowProcedure) {
    HWND h = make(WS_POPUP | WS_CAPTION);
    g_seen.clear();
    ASSERT_TRUE(SetWindowTextA(h, "Skimreel  [ 1 - 6 / 100 ]"));
    EXPECT_EQ(messages_to(h), (std::vector<UINT>{WM_SETTEXT}));
    char buf[64];
    // The return counts the characters without the terminator: 25.
    EXPECT_EQ(GetWindowTextA(h, buf, sizeof buf), 25);
    EXPECT_STREQ(buf, "Skimreel  [ 1 - 6 / 100 ]");
    // A buffer of 5 holds 4 characters plus the terminator, and the return counts only the
    // characters copied.
    EXPECT_EQ(GetWindowTextA(h, buf, 5), 4);
    EXPECT_STREQ(buf, "Skim");
    EXPECT_EQ(GetWindowTextLengthA(h), 25);
}

TEST_F(Messages, ScrollInfoIsClampedToTheRangeAndPage) {
    HWND h = make(WS_POPUP | WS_VISIBLE | WS_HSCROLL);
    struct Case {
        const char *what;
        UINT mask;
        int min, max;
        UINT page;
        int pos;
        int want_pos;
        UINT want_page;
    } cases[] = {
        {"plain", SIF_RANGE | SIF_PAGE | SIF_POS, 0, 90, 1, 90, 90, 1},
        {"position above max - page + 1", SIF_RANGE | SIF_PAGE | SIF_POS, 0, 90, 11, 90, 80, 11},
        {"negative position", SIF_POS, 0, 0, 0, -5, 0, 11},
        {"page larger than the range", SIF_RANGE | SIF_PAGE | SIF_POS, 0, 9, 50, 3, 0, 10},
        {"single position", SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL, 0, 0, 1, 7, 0, 1},
    };
    // The cases run in order on one bar, and each keeps what earlier cases set. With max 90 and
    // page 11 the highest position is 90 - 11 + 1 = 80. The SIF_POS-only case keeps range 0..90
    // and page 11 and clamps -5 to 0. A range of 0..9 has 10 positions, so a page of 50 is cut to
    // 10 and the position becomes 0.
    for (const Case &k : cases) {
        SCROLLINFO si{sizeof si, k.mask, k.min, k.max, k.page, k.pos, 0};
        EXPECT_EQ(SetScrollInfo(h, SB_HORZ, &si, TRUE), k.want_pos) << k.what;
        SCROLLINFO out{sizeof out, SIF_ALL, 0, 0, 0, 0, 0};
        ASSERT_TRUE(GetScrollInfo(h, SB_HORZ, &out));
        EXPECT_EQ(out.nPos, k.want_pos) << k.what;
        EXPECT_EQ(out.nPage, k.want_page) << k.what;
    }
}

TEST_F(Messages, AScrollBarHidesWhenNotNeededUnlessKeptShown) {
    HWND h = make(WS_POPUP | WS_VISIBLE | WS_HSCROLL, 100, 50, 400, 200);
    const int bar = GetSystemMetrics(SM_CYHSCROLL);
    struct Case {
        const char *what;
        UINT mask;
        int max;
        UINT page;
        int client_h;
    } cases[] = {
        {"scrollable", SIF_RANGE | SIF_PAGE, 100, 10, 200 - bar},
        {"one position, kept shown", SIF_RANGE | SIF_PAGE | SIF_DISABLENOSCROLL, 0, 1, 200 - bar},
        {"the same again, not kept: nothing changed, so nothing hides", SIF_RANGE | SIF_PAGE, 0, 1, 200 - bar},
        {"two positions in a page of two", SIF_RANGE | SIF_PAGE, 1, 2, 200},
        {"kept shown does not bring a hidden bar back", SIF_RANGE | SIF_PAGE | SIF_DISABLENOSCROLL, 0, 1, 200},
        {"scrollable again", SIF_RANGE | SIF_PAGE, 100, 10, 200 - bar},
    };
    for (const Case &k : cases) {
        RECT before;
        GetClientRect(h, &before);
        g_seen.clear();
        SCROLLINFO si{sizeof si, k.mask, 0, k.max, k.page, 0, 0};
        SetScrollInfo(h, SB_HORZ, &si, TRUE);
        RECT c;
        GetClientRect(h, &c);
        // client_h is 200 less the bar when the bar is shown, and the full 200 when it is hidden.
        // A page of 2 covering the two positions 0..1 needs no scrolling, so the bar hides.
        EXPECT_EQ(c.bottom, k.client_h) << k.what;
        std::vector<UINT> sizes;
        for (const Seen &s : g_seen)
            if (s.hwnd == h && s.msg == WM_SIZE) sizes.push_back(HIWORD(s.lp));
        // WM_SIZE is expected only when the client height changed, and then exactly once with the
        // new height.
        if (c.bottom != before.bottom) {
            EXPECT_EQ(sizes, (std::vector<UINT>{(UINT)k.client_h})) << k.what << ": WM_SIZE tells the new client";
        } else {
            EXPECT_TRUE(sizes.empty()) << k.what;
        }
    }
}

TEST_F(Messages, CursorsAreSharedAndSetCursorReturnsThePrevious) {
    HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    HCURSOR cross = LoadCursorA(nullptr, IDC_CROSS);
    ASSERT_NE(arrow, nullptr);
    ASSERT_NE(cross, nullptr);
    EXPECT_NE(arrow, cross);
    EXPECT_EQ(LoadCursorA(nullptr, IDC_ARROW), arrow) << "a system cursor is one shared handle";
    // The cursor is set to arrow first so the next call's return value is known.
    SetCursor(arrow);
    EXPECT_EQ(SetCursor(cross), arrow);
    EXPECT_EQ(GetCursor(), cross);
    EXPECT_EQ(SetCursor(arrow), cross);
}

TEST_F(Messages, QuitEndsTheMessageLoop) {
    PostQuitMessage(3);
    MSG m;
    // GetMessageA returns FALSE for WM_QUIT, and the code passed to PostQuitMessage comes back in
    // wParam.
    EXPECT_FALSE(GetMessageA(&m, nullptr, 0, 0));
    EXPECT_EQ(m.message, (UINT)WM_QUIT);
    EXPECT_EQ(m.wParam, 3u);
}

}  // namespace
