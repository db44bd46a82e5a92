// jump: the deferral protocol. A handler that would move the view while a
// repaint runs puts its message off (Deferral in panel.h); the timer re-sends
// what waits once the repaint's stack has unwound.

#include <windows.h>

#include "jump/navigate.h"
#include "jump/panel.h"

namespace jump {

namespace {

Deferral &deferral = panel().deferral;

}  // namespace

bool deferred(HWND hwnd, UINT message, WPARAM wparam) {
    const bool older = deferral.resending;  // only the re-sent message's own check may pass the queue
    deferral.resending = 0;
    Panel &p = panel();
    if (!p.painting && (deferral.count == 0 || older)) return false;
    p.painting = 0;
    if (deferral.count < Deferral::kCapacity) deferral.waiting[deferral.count++] = {message, wparam};
    SetTimer(hwnd, kDeferTimer, 1, nullptr);
    return true;
}

void resend_deferred(HWND hwnd) {
    KillTimer(hwnd, kDeferTimer);
    while (deferral.count > 0) {
        const Deferral::Waiting w = deferral.waiting[0];
        for (int i = 1; i < deferral.count; ++i) deferral.waiting[i - 1] = deferral.waiting[i];
        --deferral.count;
        deferral.deferred_msg = w.message;
        deferral.deferred_wparam = unsigned(w.wparam);
        deferral.resending = 1;
        SendMessageA(hwnd, deferral.deferred_msg, deferral.deferred_wparam, 0);
        deferral.resending = 0;
        deferral.deferred_msg = deferral.deferred_wparam = 0;
    }
}

bool resending_move() { return deferral.resending && deferral.deferred_msg == WM_MOUSEMOVE; }

void forget_deferred(HWND hwnd) {
    KillTimer(hwnd, kDeferTimer);
    deferral = Deferral{};
}

}  // namespace jump
