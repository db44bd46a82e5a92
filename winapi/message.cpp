// The message queue: posting, sending, peeking and dispatching, and timers.
#include "winapi/internal.h"

#include <algorithm>

namespace winapi {

// Each message is stamped with the simulated clock and the cursor position at the moment it is
// made.
MSG make_msg(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    MSG m{};
    m.hwnd = h;
    m.message = msg;
    m.wParam = wp;
    m.lParam = lp;
    m.time = state().clock;
    m.pt = state().cursor_pos;
    return m;
}
namespace {

bool matches(const MSG &m, HWND filter, UINT first, UINT last) {
    // A filter of -1 takes only thread messages, a window takes itself and its children, and null
    // takes all; a range of 0 to 0 takes every message.
    if (filter == (HWND)-1) {
        if (m.hwnd) return false;
    } else if (filter && m.hwnd != filter && !IsChild(filter, m.hwnd)) {
        return false;
    }
    if (first == 0 && last == 0) return true;
    return m.message >= first && m.message <= last;
}
// Whether some window needs painting and matches the filter; the oldest first.
Window *paint_candidate(HWND filter, UINT first, UINT last) {
    // WM_PAINT is never queued: it is made here for an invalid visible window, the lowest order
    // first, whenever the range allows it.
    if (!(first == 0 && last == 0) && !(WM_PAINT >= first && WM_PAINT <= last)) return nullptr;
    Window *best = nullptr;
    for (auto &[h, w] : state().windows) {
        if (!w->invalid || !IsWindowVisible(w->self)) continue;
        MSG m = make_msg(w->self, WM_PAINT, 0, 0);
        if (!matches(m, filter, first, last)) continue;
        if (!best || w->order < best->order) best = w.get();
    }
    return best;
}
Timer *due_timer(HWND filter, UINT first, UINT last) {
    State &s = state();
    Timer *best = nullptr;
    for (Timer &t : s.timers) {
        if (t.due > s.clock) continue;
        MSG m = make_msg(t.hwnd, WM_TIMER, t.id, (LPARAM)t.proc);
        if (!matches(m, filter, first, last)) continue;
        if (!best || t.due < best->due) best = &t;
    }
    return best;
}
}  // namespace

}  // namespace winapi

using namespace winapi;

// ---- Messages -------------------------------------------------------------------

LRESULT SendMessageA(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    Window *w = window(hwnd);
    if (!w) {
        state().last_error = ERROR_INVALID_WINDOW_HANDLE;
        return 0;
    }
    return send(w, msg, wp, lp);
}

BOOL PostMessageA(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    // A null window posts a thread message.
    if (hwnd && !window(hwnd)) {
        state().last_error = ERROR_INVALID_WINDOW_HANDLE;
        return FALSE;
    }
    state().queue.push_back(make_msg(hwnd, msg, wp, lp));
    return TRUE;
}

void PostQuitMessage(int code) {
    // WM_QUIT is not queued; the flag makes PeekMessageA hand it out only after every queued
    // message that matches the filter.
    state().quit = true;
    state().quit_code = code;
}

BOOL PeekMessageA(LPMSG out, HWND hwnd, UINT first, UINT last, UINT remove) {
    State &s = state();
    if (!out) return FALSE;
    bool take = remove & PM_REMOVE;
    // The order is posted messages first in first out, then quit, then paint, then due timers; the
    // idle callback runs only when none is found.
    for (auto it = s.queue.begin(); it != s.queue.end(); ++it) {
        if (!matches(*it, hwnd, first, last)) continue;
        *out = *it;
        if (take) s.queue.erase(it);
        s.message_time = out->time;
        return TRUE;
    }
    if (s.quit && (hwnd == nullptr || hwnd == (HWND)-1) &&
        ((first == 0 && last == 0) || (WM_QUIT >= first && WM_QUIT <= last))) {
        *out = make_msg(nullptr, WM_QUIT, (WPARAM)s.quit_code, 0);
        if (take) s.quit = false;
        return TRUE;
    }
    if (Window *w = paint_candidate(hwnd, first, last)) {
        *out = make_msg(w->self, WM_PAINT, 0, 0);  // stays until validated
        return TRUE;
    }
    if (Timer *t = due_timer(hwnd, first, last)) {
        *out = make_msg(t->hwnd, WM_TIMER, t->id, (LPARAM)t->proc);
        // Taking a timer message reschedules it one period from now, so a late timer fires once,
        // not once per missed period.
        if (take) t->due = s.clock + t->elapse;
        return TRUE;
    }
    if (s.idle) s.idle(s.idle_context);
    return FALSE;
}

BOOL GetMessageA(LPMSG out, HWND hwnd, UINT first, UINT last) {
    State &s = state();
    for (;;) {
        // This never blocks: with nothing to read, the clock jumps to the earliest timer, so from
        // 100 with a timer due at 150 it moves to 150 and the next pass finds it.
        if (PeekMessageA(out, hwnd, first, last, PM_REMOVE)) return out->message != WM_QUIT;
        DWORD next = 0;
        bool any = false;
        for (const Timer &t : s.timers)
            if (!any || t.due < next) {
                next = t.due;
                any = true;
            }
        // With no timers the wait could never end, so WM_QUIT is returned to end the loop.
        if (!any) {
            *out = make_msg(nullptr, WM_QUIT, 0, 0);
            return FALSE;
        }
        if (next > s.clock) s.clock = next;
    }
}

BOOL TranslateMessage(const MSG *m) {
    if (!m || (m->message != WM_KEYDOWN && m->message != WM_SYSKEYDOWN)) return FALSE;
    int vk = (int)(m->wParam & 0xff);
    State &s = state();
    bool shift = s.keys[VK_SHIFT] != 0;
    int ch = 0;
    // Letters are lower case unless Shift is down, digits count only without Shift, and number-pad
    // digits always do; other keys give no character.
    if (vk >= 'A' && vk <= 'Z')
        ch = shift ? vk : vk - 'A' + 'a';
    else if (vk >= '0' && vk <= '9' && !shift)
        ch = vk;
    else if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9)
        ch = '0' + vk - VK_NUMPAD0;
    else if (vk == VK_SPACE || vk == VK_RETURN || vk == VK_BACK || vk == VK_TAB || vk == VK_ESCAPE)
        ch = vk;
    if (!ch) return FALSE;
    UINT msg = m->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
    // The character goes to the back of the queue, after anything already posted.
    s.queue.push_back(make_msg(m->hwnd, msg, (WPARAM)ch, m->lParam));
    return TRUE;
}

LRESULT DispatchMessageA(const MSG *m) {
    if (!m) return 0;
    // A timer with a callback is run directly with the clock as its time; it never reaches the
    // window procedure.
    if (m->message == WM_TIMER && m->lParam) {
        ((TIMERPROC)m->lParam)(m->hwnd, WM_TIMER, (UINT_PTR)m->wParam, state().clock);
        return 0;
    }
    // Other thread messages have nowhere to go.
    if (!m->hwnd) return 0;
    return SendMessageA(m->hwnd, m->message, m->wParam, m->lParam);
}

LONG GetMessageTime(void) { return (LONG)state().message_time; }

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
    State &s = state();
    if (hwnd && !window(hwnd)) return 0;
    if (elapse < USER_TIMER_MINIMUM) elapse = USER_TIMER_MINIMUM;
    if (!hwnd) {
        // A thread timer gets an id of its own.
        static UINT_PTR next_id = 0x7000;
        // A thread timer with id 0 gets a new id from a counter that only grows.
        if (!id) id = ++next_id;
    }
    // Setting an existing timer of the same window and id restarts it with the new period and
    // callback.
    for (Timer &t : s.timers)
        if (t.hwnd == hwnd && t.id == id) {
            t.elapse = elapse;
            t.proc = proc;
            t.due = s.clock + elapse;
            return id ? id : 1;
        }
    s.timers.push_back(Timer{hwnd, id, elapse, proc, s.clock + elapse});
    return id ? id : 1;  // a window's timer: its own id, as the platform returns it
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
    State &s = state();
    auto n = std::erase_if(s.timers, [&](const Timer &t) { return t.hwnd == hwnd && t.id == id; });
    // Already queued WM_TIMER messages for it go too, so none arrives after the kill.
    std::erase_if(s.queue, [&](const MSG &m) {
        return m.message == WM_TIMER && m.hwnd == hwnd && m.wParam == id;
    });
    return n ? TRUE : FALSE;
}
