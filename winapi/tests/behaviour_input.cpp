// Behaviour of the pointer and the keyboard, on both sides: where the pointer
// is, whom its moves and presses reach, double-clicks, and the scroll bar's
// tracking position.
#include "behaviour.h"

#include <gtest/gtest.h>
#include <windowsx.h>

#include <cstring>
#include <functional>
#include <vector>

#include "winapi/testing/wait.h"

namespace {

struct Seen {
    HWND hwnd;
    UINT msg;
    LPARAM lp;
    LONG time;  // GetMessageTime: when the input was made
};
std::vector<Seen> g_seen;

LRESULT CALLBACK pointer_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_MOUSEMOVE || (msg >= WM_LBUTTONDOWN && msg <= WM_MBUTTONDBLCLK))
        g_seen.push_back({hwnd, msg, lp, GetMessageTime()});
    return DefWindowProcA(hwnd, msg, wp, lp);
}

bool is_press(UINT msg) {
    return msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK || msg == WM_RBUTTONDOWN || msg == WM_RBUTTONDBLCLK ||
           msg == WM_MBUTTONDOWN || msg == WM_MBUTTONDBLCLK;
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
    // Dispatches until arrived(what the windows saw) holds, or the patience
    // runs out; then gives what they saw and starts a new record. Input
    // travels through the X server under wine: it comes, but not at once.
    std::vector<Seen> take_when(const std::function<bool(const std::vector<Seen> &)> &arrived) {
        winapi::pump_until([&] { return arrived(g_seen); });
        std::vector<Seen> r;
        r.swap(g_seen);
        return r;
    }
    // What the windows saw once the pointer's last move reached h, at client
    // point (x, y).
    std::vector<Seen> take_move(HWND h, int x, int y) {
        return take_when([&](const std::vector<Seen> &seen) {
            const Seen *m = last_move(seen, h);
            return m && GET_X_LPARAM(m->lp) == x && GET_Y_LPARAM(m->lp) == y;
        });
    }
    // Everything that waits, once the queue has been quiet for a while.
    std::vector<Seen> take_rest() {
        winapi::pump_until_quiet(kQuietMs);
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
    static constexpr DWORD kQuietMs = 100;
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
    ASSERT_TRUE(SetCursorPos(150, 80));
    take_rest();
    // A relative move of a few pixels (below any pointer acceleration).
    mouse_event(MOUSEEVENTF_MOVE, 5, (DWORD)-3, 0, 0);
    EXPECT_TRUE(g_seen.empty()) << "queued, not sent";
    std::vector<Seen> seen = take_move(a, 55, 27);
    ASSERT_NE(last_move(seen, a), nullptr) << "no move reached a";
    EXPECT_EQ(last_move(seen, b), nullptr);
    POINT p;
    GetCursorPos(&p);
    EXPECT_EQ(p.x, 155);
    EXPECT_EQ(p.y, 77);
    POINT in_a = p;
    ScreenToClient(a, &in_a);
    EXPECT_EQ(in_a.x, 55);
    EXPECT_EQ(in_a.y, 27);

    // With b holding the capture, a move over a reaches b, in b's coordinates.
    SetCapture(b);
    mouse_event(MOUSEEVENTF_MOVE, (DWORD)-4, 2, 0, 0);
    seen = take_move(b, 151 - 400, 79 - 50);
    EXPECT_NE(last_move(seen, b), nullptr) << "no move reached b";
    EXPECT_EQ(last_move(seen, a), nullptr);
    ReleaseCapture();
    take_rest();

    // The pointer set on b: b's move, with the point in its client.
    ASSERT_TRUE(SetCursorPos(430, 90));
    mouse_event(MOUSEEVENTF_MOVE, 1, 0, 0, 0);
    EXPECT_NE(last_move(take_move(b, 31, 40), b), nullptr) << "no move reached b";
}

TEST_F(Input, DoubleClicksNeedTheClassStyleAndATimelySecondPress) {
    const DWORD double_click_time = GetDoubleClickTime();
    struct Case {
        const char *what;
        const char *cls;
        DWORD pause;  // ms between the first and the second click
        std::vector<UINT> want;
    } cases[] = {
        {"CS_DBLCLKS; a third press starts anew", "BehaviourDoubleClicks", 0,
         {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN}},
        {"without CS_DBLCLKS", "BehaviourPointer", 0, {WM_LBUTTONDOWN, WM_LBUTTONDOWN, WM_LBUTTONDOWN}},
        {"too slow a second press", "BehaviourDoubleClicks", double_click_time + 200,
         {WM_LBUTTONDOWN, WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}},
    };
    for (const Case &k : cases) {
        HWND h = make(100, 50, k.cls);
        ASSERT_NE(h, nullptr);
        ASSERT_TRUE(SetCursorPos(150, 80));
        take_rest();
        // Dispatches until h has had `count` presses in all, and keeps them.
        std::vector<Seen> presses;
        auto presses_until = [&](size_t count) {
            for (const Seen &s : take_when([&](const std::vector<Seen> &seen) {
                     size_t n = presses.size();
                     for (const Seen &e : seen) n += e.hwnd == h && is_press(e.msg);
                     return n >= count;
                 }))
                if (s.hwnd == h && is_press(s.msg)) presses.push_back(s);
        };
        mouse_event(MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
        presses_until(1);
        if (k.pause) Sleep(k.pause);
        mouse_event(MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
        mouse_event(MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
        presses_until(3);
        std::vector<UINT> got;
        for (const Seen &s : presses) got.push_back(s.msg);
        ASSERT_EQ(got.size(), 3u) << k.what;
        // The platform's rule on the times it reported: a press is a double
        // click when the class asks for them, the press before it was a plain
        // one, and it came within the double-click time. On a stalled machine
        // two clicks made at once may still lie further apart than that.
        const bool class_asks = std::strcmp(k.cls, "BehaviourDoubleClicks") == 0;
        std::vector<UINT> rule;
        bool as_arranged = true;
        for (size_t i = 0; i < presses.size(); ++i) {
            const DWORD gap = i ? DWORD(presses[i].time - presses[i - 1].time) : 0;
            const bool timely = i && rule[i - 1] == WM_LBUTTONDOWN && gap <= double_click_time;
            rule.push_back(timely && class_asks ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN);
            if (i) as_arranged = as_arranged && (gap <= double_click_time) == (i != 1 || k.pause == 0);
        }
        EXPECT_EQ(got, rule) << k.what;
        if (as_arranged) {
            EXPECT_EQ(got, k.want) << k.what;
        }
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
