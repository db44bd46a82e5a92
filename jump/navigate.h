// jump: the handlers that move through the video (keys, commands, the scroll
// bar and the four steps) and the pieces they share with the rest of the
// panel, the mouse included.
#pragma once

#include <windows.h>

#include "jump/moves.h"
#include "sdk/filter.h"

namespace jump {

// WM_KEYDOWN and WM_KEYUP (keys_win.cpp).
BOOL on_key(HWND hwnd, UINT message, WPARAM wparam, void *editp, FILTER *fp);
// WM_COMMAND, by the low word of wparam (commands.cpp).
BOOL on_command(HWND hwnd, WPARAM wparam, void *editp, FILTER *fp);
// The numeric pad's decimal point: the row fitted to the host's selection
// (commands.cpp).
BOOL fit_row_to_selection(HWND hwnd, void *editp, FILTER *fp);
// WM_HSCROLL (steps.cpp).
BOOL on_hscroll(HWND hwnd, WPARAM wparam, void *editp, FILTER *fp);
// WM_JUMP_STEP_LATER .. WM_JUMP_PAGE_EARLIER (steps.cpp).
BOOL on_step(HWND hwnd, UINT message, void *editp, FILTER *fp);

// The deferral check (deferral.cpp): true when a repaint runs, which is then
// asked to stop, or when older messages wait; (message, wparam) is then sent
// again from the timer with lparam 0, after those. The caller returns at once.
bool deferred(HWND hwnd, UINT message, WPARAM wparam);
// WM_TIMER: re-sends every waiting message, oldest first.
void resend_deferred(HWND hwnd);
// True while the message being re-sent is a put-off pointer move that has not
// yet been handled: it came back without its position.
bool resending_move();
// Drops whatever waits, and its timer (set-up and shut-down).
void forget_deferred(HWND hwnd);

// Toolbar (jump.cpp): enables the ten command buttons (in whole-video mode
// only the three that still apply), or with false disables all ten.
void enable_buttons(bool enable);
// The seven jump buttons that whole-video mode disables.
void enable_jump_buttons(bool enable);

// True while the panel is set up and a video is shown: keys, the scroll bar
// and the steps act only then.
bool shows_video();

// first_frame for frame f in the left middle cell; update_scroll_bar clamps it.
void centre_on(int frame);

// The jump tail: frame becomes current, the host is told to redraw, the row
// is centred on it and repainted.
void jump_to(HWND hwnd, FILTER *fp, void *editp, int frame);

// Moves the row to m.first_frame and draws it the cheap way m.draw names
// (steps.cpp). Nothing for Draw::none.
void apply_move(HWND hwnd, FILTER *fp, void *editp, const Move &m);

// The cell under client x of the panel, or -1 where there is none: right of
// the last whole cell, or past the video's end, where a cell shows no frame.
// Enter, clicks and double-clicks pick only what this finds.
int cell_under(int x);

}  // namespace jump
