// Behaviour of the pointer and the keyboard, on both sides: where the pointer
// is, whom its moves and presses reach, double-clicks, and the scroll bar's
// tracking position.
#include "behaviour.h"

#include <gtest/gtest.h>
#include <windowsx.h>

#include <vector>

namespace {

struct Seen {
    HWND hwnd;
    UINT msg;
    LPARAM lp;
};
std::vector<Seen> g_seen;

LRESULT CALLBACK pointer_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_MOUSEMOVE || (msg >= WM_LBUTTONDOWN && msg <= WM_MBUTTONDBLCLK)) g_seen.push_back({hwnd, msg, lp});
    return DefWindowProcA(hwnd, msg, wp, lp);
}

class Input : public ::testing::Test {
protected:
    void SetUp() override {
        behaviour::fresh();
        behaviour::register_class("BehaviourPointer", pointer_proc);
        WNDCLASSA wc{};
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = pointer_proc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        wc.lpszClassName = "BehaviourDoubleClicks";
        RegisterClassA(&wc);
        g_seen.clear();
    }
    void TearDown() override {
        ReleaseCapture();
        for (HWND h : made_)
            if (IsWindow(h)) DestroyWindow(h);
        behaviour::fresh();
    }
    HWND make(int x, int y, const char *cls = "BehaviourPointer") {
        HWND h = CreateWindowExA(0, cls, "Panel", WS_POPUP | WS_VISIBLE, x, y, 200, 100, nullptr, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
        if (h) made_.push_back(h);
        return h;
    }
    // Dispatches what waits, then gives what the windows saw of the pointer.
    std::vector<Seen> take() {
        behaviour::pump();
        std::vector<Seen> r;
        r.swap(g_seen);
        return r;
    }
    // The last move that reached h, or none.
    static const Seen *last_move(const std::vector<Seen> &seen, HWND h) {
        const Seen *r = nullptr;
        for (const Seen &s : seen)
            if (s.hwnd == h && s.msg == WM_MOUSEMOVE) r = &s;
        return r;
    }
    std::vector<HWND> made_;
};

TEST_F(Input, SetCursorPosKeepsThePointerOnTheScreen) {
    const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    struct Case {
        int x, y, want_x, want_y;
    } cases[] = {{120, 80, 120, 80}, {-5, 30, 0, 30}, {30, h + 40, 30, h - 1}, {w, 0, w - 1, 0}};
    for (const Case &k : cases) {
        ASSERT_TRUE(SetCursorPos(k.x, k.y));
        POINT p{-1, -1};
        ASSERT_TRUE(GetCursorPos(&p));
        EXPECT_EQ(p.x, k.want_x) << k.x << "," << k.y;
        EXPECT_EQ(p.y, k.want_y) << k.x << "," << k.y;
    }
}

TEST_F(Input, PointerMovesReachTheWindowUnderThePointerOrTheCapture) {
    HWND a = make(100, 50), b = make(400, 50);
    ASSERT_NE(b, nullptr);
    take();
    ASSERT_TRUE(SetCursorPos(150, 80));
    take();
    // A relative move of a few pixels (below any pointer acceleration).
    mouse_event(MOUSEEVENTF_MOVE, 5, (DWORD)-3, 0, 0);
    POINT p;
    GetCursorPos(&p);
    EXPECT_EQ(p.x, 155);
    EXPECT_EQ(p.y, 77);
    POINT in_a = p;
    ScreenToClient(a, &in_a);
    EXPECT_EQ(in_a.x, 55);
    EXPECT_EQ(in_a.y, 27);
    MSG m;
    EXPECT_TRUE(PeekMessageA(&m, a, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_NOREMOVE)) << "queued, not sent";
    std::vector<Seen> seen = take();
    const Seen *move = last_move(seen, a);
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(GET_X_LPARAM(move->lp), 55);
    EXPECT_EQ(GET_Y_LPARAM(move->lp), 27);
    EXPECT_EQ(last_move(seen, b), nullptr);

    // With b holding the capture, a move over a reaches b, in b's coordinates.
    SetCapture(b);
    mouse_event(MOUSEEVENTF_MOVE, (DWORD)-4, 2, 0, 0);
    seen = take();
    move = last_move(seen, b);
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(GET_X_LPARAM(move->lp), 151 - 400);
    EXPECT_EQ(GET_Y_LPARAM(move->lp), 79 - 50);
    EXPECT_EQ(last_move(seen, a), nullptr);
    ReleaseCapture();
    take();

    // The pointer set on b: b's move, with the point in its client.
    ASSERT_TRUE(SetCursorPos(430, 90));
    mouse_event(MOUSEEVENTF_MOVE, 1, 0, 0, 0);
    move = last_move(seen = take(), b);
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(GET_X_LPARAM(move->lp), 31);
    EXPECT_EQ(GET_Y_LPARAM(move->lp), 40);
}

TEST_F(Input, DoubleClicksNeedTheClassStyleAndATimelySecondPress) {
    struct Case {
        const char *what;
        const char *cls;
        DWORD pause;  // ms between the first and the second click
        std::vector<UINT> want;
    } cases[] = {
        {"CS_DBLCLKS; a third press starts anew", "BehaviourDoubleClicks", 0,
         {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN}},
        {"without CS_DBLCLKS", "BehaviourPointer", 0, {WM_LBUTTONDOWN, WM_LBUTTONDOWN, WM_LBUTTONDOWN}},
        {"too slow a second press", "BehaviourDoubleClicks", 700, {WM_LBUTTONDOWN, WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}},
    };
    for (const Case &k : cases) {
        HWND h = make(100, 50, k.cls);
        ASSERT_NE(h, nullptr);
        ASSERT_TRUE(SetCursorPos(150, 80));
        take();
        std::vector<UINT> presses;
        auto collect = [&] {
            for (const Seen &s : take())
                if (s.hwnd == h && s.msg != WM_MOUSEMOVE && s.msg != WM_LBUTTONUP) presses.push_back(s.msg);
        };
        mouse_event(MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
        collect();
        if (k.pause) Sleep(k.pause);
        mouse_event(MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
        mouse_event(MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
        collect();
        EXPECT_EQ(presses, k.want) << k.what;
        DestroyWindow(h);
    }
}

TEST_F(Input, KeyUpsGiveNoCharacters) {
    HWND h = make(100, 50);
    MSG m{};
    m.hwnd = h;
    m.message = WM_KEYUP;
    m.wParam = 'K';
    m.lParam = (LPARAM)0xC0250001u;  // K released
    TranslateMessage(&m);
    EXPECT_FALSE(PeekMessageA(&m, nullptr, WM_CHAR, WM_CHAR, PM_NOREMOVE));
}

TEST_F(Input, TheTrackPositionOutsideADragIsThePosition) {
    HWND h = CreateWindowExA(0, "BehaviourPointer", "Panel", WS_POPUP | WS_VISIBLE | WS_HSCROLL, 100, 50, 400, 200,
                             nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(h, nullptr);
    made_.push_back(h);
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 90, 11, 30, 0};
    SetScrollInfo(h, SB_HORZ, &si, TRUE);
    for (int pos : {30, 55, 95}) {
        SetScrollPos(h, SB_HORZ, pos, TRUE);
        SCROLLINFO out{sizeof out, SIF_POS | SIF_TRACKPOS, 0, 0, 0, -1, -1};
        ASSERT_TRUE(GetScrollInfo(h, SB_HORZ, &out));
        EXPECT_EQ(out.nTrackPos, out.nPos) << pos;
        EXPECT_EQ(out.nPos, pos > 80 ? 80 : pos);
    }
}

}  // namespace
