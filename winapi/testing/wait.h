// Waiting for the window system, for tests and for the reference host's
// panel scripts, on both sides: the Linux stand-in and the platform's own
// libraries (under Wine in the Windows builds).
//
// On the stand-in nothing arrives by itself: input is in the queue as soon as
// it is made, and timers come due only as the test clock moves. Under Wine
// input travels through the X server and timers run on the real clock, so
// what a call set going may arrive a little later, and later still on a busy
// machine. Code that expects a message therefore never reads the queue once:
// it dispatches until what it expects has happened, or until the patience
// below runs out, and then asserts on what arrived.
#pragma once

#include <windows.h>

#include <functional>

namespace winapi {

// How long a wait for something expected may last before it counts as never:
// ample on a loaded two-core machine, short enough that a fault fails soon.
constexpr DWORD kPatienceMs = 5000;

// Dispatches the thread's messages (TranslateMessage, DispatchMessageA) until
// done() holds or ms milliseconds have passed; returns done(). done() is asked
// before every message and whenever the queue is empty, so the wait ends as
// soon as it holds. While the queue is empty the clock that timers run on
// moves: the real one, or the stand-in's test clock, which this advances a
// millisecond at a time. A WM_QUIT ends the wait and stays in the queue.
bool pump_until(const std::function<bool()> &done, DWORD ms = kPatienceMs);

// Dispatches messages for ms milliseconds on that clock.
void pump_for(DWORD ms);

// Dispatches messages until none has come for quiet_ms, so that every timer
// of that period or shorter that the dispatched messages set has fired too,
// or until ms milliseconds have passed; returns whether it went quiet.
bool pump_until_quiet(DWORD quiet_ms, DWORD ms = kPatienceMs);

}  // namespace winapi
