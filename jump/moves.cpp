// jump: moves of the row and the search table.

#include "jump/moves.h"

#include <cstdint>

#include "jump/resource.h"

namespace jump {

namespace {

// Frame shown by the last of n cells when the row starts at f, in 64 bits so that (n - 1) * iv
// cannot overflow an int; f 45, n 10, iv 5 gives 90.
int64_t last_of(int64_t f, int n, int iv) { return f + int64_t(n - 1) * iv; }

// A move that keeps F and asks for no drawing.
Move stay(int f) { return {f, Draw::none}; }

// Stores a 64-bit result that the callers keep in the video's range.
int narrow(int64_t v) { return v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : int(v); }

}  // namespace

// Moves one interval later only if the last cell still shows a frame at most C - 1. With n 10, iv
// 5, c 100: f 49 gives 54, whose last cell is 99, so it shifts; f 55 would give 105, so it stays.
Move step_later(int f, int n, int iv, int c) {
    const int64_t next = int64_t(f) + iv;
    if (last_of(next, n, iv) > int64_t(c) - 1) return stay(f);
    return {narrow(next), Draw::shift_left};
}

// The only limit is frame 0; f 3 with iv 5 would give -2 and stays.
Move step_earlier(int f, int, int iv, int) {
    const int64_t next = int64_t(f) - iv;
    if (next < 0) return stay(f);
    return {narrow(next), Draw::shift_right};
}

// First tries N - 1 intervals, so the old last cell becomes the new first. If that would pass C -
// 1 it falls back to one interval. With n 6, iv 5, c 100 and f 60: 85 ends at 110, too far; 65
// ends at 90 and shifts left.
Move page_later(int f, int n, int iv, int c) {
    int64_t next = int64_t(f) + int64_t(n - 1) * iv;
    if (last_of(next, n, iv) <= int64_t(c) - 1) return {narrow(next), Draw::page_forward};
    // (n - 1) - (n - 2) leaves exactly one interval beyond f.
    next -= int64_t(n - 2) * iv;  // one interval on from f
    if (last_of(next, n, iv) > int64_t(c) - 1) return stay(f);
    return {narrow(next), Draw::shift_left};
}

// Mirror of page_later at frame 0: f 12, n 6, iv 5 gives -13, then one interval back gives 7, so
// the row shifts right.
Move page_earlier(int f, int n, int iv, int) {
    int64_t next = int64_t(f) - int64_t(n - 1) * iv;
    if (next >= 0) return {narrow(next), Draw::page_back};
    next += int64_t(n - 2) * iv;  // one interval back from f
    if (next < 0) return stay(f);
    return {narrow(next), Draw::shift_right};
}

// Stays unless the room past the last cell, C - (N - 1) * IV - F, is more than one interval.
// Otherwise it clamps to C - N * IV with a full repaint, because the row then moved by less than a
// cell. With n 10, iv 5, c 100: f 50 leaves 5 and stays; f 48 leaves 7, and 53 is past 50, so it
// repaints at 50.
Move move_one_forward(int f, int n, int iv, int c) {
    if (int64_t(c) - int64_t(n - 1) * iv - f <= iv) return stay(f);
    const int64_t next = int64_t(f) + iv;
    const int64_t end = int64_t(c) - int64_t(n) * iv;
    if (next > end) return {narrow(end), Draw::repaint};
    return {narrow(next), Draw::shift_left};
}

// Stays when F is below IV; it does not clamp to 0. f 5 goes to 0.
Move move_one_back(int f, int, int iv, int) {
    if (f < iv) return stay(f);
    return {f - iv, Draw::shift_right};
}

// Clamps to C - N * IV and draws both ends. If F is already there it draws nothing. With n 10, iv
// 5, c 100: f 20 goes to 50 with show_ends; f 50 stays.
Move move_range_forward(int f, int n, int iv, int c) {
    const int64_t next = int64_t(f) + int64_t(n - 1) * iv;
    const int64_t end = int64_t(c) - int64_t(n) * iv;
    if (next > end) return end == f ? stay(f) : Move{narrow(end), Draw::show_ends};
    return {narrow(next), Draw::page_forward};
}

// Clamps at frame 0; f 20 with n 10, iv 5 goes to 0 with show_ends.
Move move_range_back(int f, int n, int iv, int) {
    const int64_t next = int64_t(f) - int64_t(n - 1) * iv;
    if (next < 0) return f == 0 ? stay(f) : Move{0, Draw::show_ends};
    return {narrow(next), Draw::page_back};
}

// pos counts whole intervals, and f % iv keeps the row's offset inside one: pos 40, f 7, iv 5
// gives 202. An iv below 1 counts as 1, so the modulo never divides by zero.
int thumb_first(int pos, int f, int iv) {
    if (iv < 1) iv = 1;
    return narrow(int64_t(pos) * iv + f % iv);
}

// The interval is the span over N - 1, truncated, so the last cell s + (N - 1) * iv is at or
// before e, and it is never below 1. 100..190 with n 10 gives 10; 100..104 gives 0, raised to 1.
Fit fit_selection(int s, int e, int n) {
    if (e < s) {
        const int t = s;
        s = e;
        e = t;
    }
    const int iv = n > 1 ? int((int64_t(e) - s) / (n - 1)) : 1;
    return {s, iv < 1 ? 1 : iv};
}

namespace {

// Each Match appears twice, once forward and once back; find_search takes the first entry whose
// command equals the id.
constexpr Search kSearches[] = {
    {QP_CMD_NEXT_KEY, true, Match::key},  // K
    {QP_CMD_PREV_KEY, false, Match::key},  // J
    {QP_CMD_NEXT_MARK, true, Match::mark},  // N
    {QP_CMD_PREV_MARK, false, Match::mark},  // B
    {QP_CMD_NEXT_KEY_OR_MARK, true, Match::key_or_mark},  // toolbar: next key frame or mark
    {QP_CMD_PREV_KEY_OR_MARK, false, Match::key_or_mark},  // toolbar: previous key frame or mark
    {QP_CMD_NEXT_PROFILE, true, Match::profile},  // F
    {QP_CMD_PREV_PROFILE, false, Match::profile},  // D
    {QP_CMD_NEXT_FILE, true, Match::file},  // I: first frame of the next file
    {QP_CMD_PREV_FILE, false, Match::file},  // U: last frame of the previous file
    {QP_CMD_NEXT_BOUNDARY, true, Match::profile_or_file},  // toolbar: next input-file boundary
    {QP_CMD_PREV_BOUNDARY, false, Match::profile_or_file},  // toolbar: previous input-file boundary
    {QP_CMD_NEXT_STEP, true, Match::step},  // P
    {QP_CMD_PREV_STEP, false, Match::step},  // O
};

}  // namespace

// Linear scan; the pointer aims into the static table and stays valid for the program's life.
const Search *find_search(int command) {
    for (const Search &s : kSearches)
        if (s.command == command) return &s;
    return nullptr;
}

// Key and mark look only at fs's bits; profile and file compare fs with the current frame's
// numbers. Step always answers false, since the host picks step frames.
bool state_matches(Match what, const FRAME_STATE &fs, const FRAME_STATE &cur) {
    switch (what) {
    case Match::key: return fs.mark_bits & FRAME_STATE_KEY;
    case Match::mark: return fs.mark_bits & FRAME_STATE_MARK;
    case Match::key_or_mark: return fs.mark_bits & (FRAME_STATE_KEY | FRAME_STATE_MARK);
    case Match::profile: return fs.profile_no != cur.profile_no;
    case Match::file: return fs.file_no != cur.file_no;
    case Match::profile_or_file: return fs.profile_no != cur.profile_no || fs.file_no != cur.file_no;
    case Match::step: return false;
    }
    return false;
}

}  // namespace jump
