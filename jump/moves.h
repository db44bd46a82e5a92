// jump: how the row moves and where the searches land. Free of window types,
// so that every rule can be checked on its own; the glue in steps.cpp and
// commands.cpp applies the results to the window.
//
// f is the first frame F, n the cell count N, iv the interval IV and c the
// frame count C, all as the panel holds them.
#pragma once

#include "sdk/host.h"

namespace jump {

// How the row is brought up to date after a move of first_frame.
enum class Draw {
    none,          // the row did not move
    shift_left,    // one cell to later frames: one new picture
    shift_right,   // one cell to earlier frames: one new picture
    page_forward,  // a page to later frames: the new last picture
    page_back,     // a page to earlier frames: the new first picture
    show_ends,     // a clamped page or a thumb drag: both end pictures
    repaint,       // the whole row afresh
};

struct Move {
    int first_frame;  // F after the move
    Draw draw;
};

// The four steps of the scroll bar, the wheel and the Mouse-Scroll loops.
// A step that would show a frame past either end of the video does not move.
Move step_later(int f, int n, int iv, int c);
Move step_earlier(int f, int n, int iv, int c);
// A page of N - 1 intervals; near an end it shrinks to one interval.
Move page_later(int f, int n, int iv, int c);
Move page_earlier(int f, int n, int iv, int c);

// The keyboard's moves: Down and Up by one interval, PageDown and PageUp by
// N - 1 intervals, clamped at the ends. A clamped page that leaves the row
// where it already was draws nothing, so that a held key fetches nothing
// once the row has reached the end.
Move move_one_forward(int f, int n, int iv, int c);
Move move_one_back(int f, int n, int iv, int c);
Move move_range_forward(int f, int n, int iv, int c);
Move move_range_back(int f, int n, int iv, int c);

// First frame for scroll-bar position pos: the row keeps its offset within
// one interval.
int thumb_first(int pos, int f, int iv);

// The row fitted to the selection s..e: it starts at the selection's start
// and its last cell is at or before its end. Ends given the wrong way round
// are taken in order.
struct Fit {
    int first_frame;
    int interval;
};
Fit fit_selection(int s, int e, int n);

// What makes a frame a search's target.
enum class Match {
    key,              // key frame
    mark,             // marked frame
    key_or_mark,
    profile,          // profile number differs from the current frame's
    file,             // input-file number differs
    profile_or_file,
    step,             // the host's step frame (Frame+ and Frame-)
};

struct Search {
    int command;  // WM_COMMAND id
    bool forward;
    Match what;
};

// The search jumps by command id; null for any other id.
const Search *find_search(int command);

// Whether frame state fs matches against cur, the current frame's state
// (for Match::step the host's answer decides; this is never asked).
bool state_matches(Match what, const FRAME_STATE &fs, const FRAME_STATE &cur);

// The target of a search from frame cur in a video of c frames: the first
// frame after cur (before C - 1) or before it (after 0) that `test` accepts;
// else the last frame or frame 0. The two end frames are reached without
// being tested.
template <class Test>
int search_target(int cur, int c, bool forward, Test test) {
    if (forward) {
        for (int f = cur + 1; f <= c - 2; ++f)
            if (test(f)) return f;
        return c - 1 < 0 ? 0 : c - 1;
    }
    for (int f = cur - 1; f >= 1; --f)
        if (test(f)) return f;
    return 0;
}

}  // namespace jump
