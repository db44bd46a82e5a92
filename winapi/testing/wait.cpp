// Waiting for the window system (see wait.h).
#include "winapi/testing/wait.h"

namespace winapi {

namespace {

// Takes and dispatches one message; false when none waits, or when it was
// WM_QUIT, which goes back for the caller's own loop (*quit then true).
bool dispatch_one(bool *quit) {
    MSG m;
    if (!PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) return false;
    if (m.message == WM_QUIT) {
        PostQuitMessage(int(m.wParam));
        *quit = true;
        return false;
    }
    TranslateMessage(&m);
    DispatchMessageA(&m);
    return true;
}

// Lets the clock move while the queue is empty: until input or a timer
// arrives, or ms milliseconds at most. The stand-in's clock moves by one.
void idle(DWORD ms) {
#if defined(_WIN32)
    MsgWaitForMultipleObjectsEx(0, nullptr, ms, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
#else
    (void)ms;
    Sleep(1);
#endif
}

// The one loop behind the waits: dispatches until done() holds, the queue
// has stayed empty for quiet_ms (0: never counts), or ms have passed.
bool run(const std::function<bool()> &done, DWORD quiet_ms, DWORD ms) {
    const DWORD start = GetTickCount();
    DWORD last_message = start;
    for (bool quit = false;;) {
        if (done && done()) return true;
        // The time is taken before the look, so that a timer due by then
        // shows in it: a quiet period ends only with an empty look after it.
        const DWORD now = GetTickCount();
        if (dispatch_one(&quit)) {
            last_message = GetTickCount();
            continue;
        }
        if (quiet_ms && !quit && now - last_message >= quiet_ms) return true;
        if (quit || now - start >= ms) return done && done();
        DWORD slice = ms - (now - start);
        if (quiet_ms && slice > quiet_ms - (now - last_message)) slice = quiet_ms - (now - last_message);
        idle(slice);
    }
}

}  // namespace

bool pump_until(const std::function<bool()> &done, DWORD ms) { return run(done, 0, ms); }

void pump_for(DWORD ms) { run(nullptr, 0, ms); }

bool pump_until_quiet(DWORD quiet_ms, DWORD ms) { return run(nullptr, quiet_ms == 0 ? 1 : quiet_ms, ms); }

}  // namespace winapi
