/*
 * Checks the window-free rules of moves.h and the key table of keys.h through case tables, each
 * row giving inputs and the expected result. Each table is walked in a loop, and a failure is
 * labelled by the row's text or inputs. The search cases pass a Probe that records every frame
 * search_target tests, so the rule that the two end frames are reached untested can be checked
 * directly, not just the landing frame.
 */
#include "jump/moves.h"

#include <gtest/gtest.h>

#include <vector>

#include "jump/keys.h"

namespace {

using namespace jump;

// One row per call: all eight move functions share one signature, so a row holds the function
// itself. The label names the row in failures.
struct MoveCase {
    const char *what;
    Move (*move)(int, int, int, int);
    int f, n, iv, c;
    int want_f;
    Draw want_draw;
};

// Most rows use C 100. For example, page later from 0 with N 6 and IV 5 lands on 25, whose last
// cell is 50.
TEST(JumpMoves, StepsAndKeyboardMoves) {
    const MoveCase cases[] = {
        // The four steps
        {"step later", step_later, 40, 10, 5, 100, 45, Draw::shift_left},
        {"step later: last cell would pass C - 1", step_later, 55, 10, 5, 100, 55, Draw::none},
        {"step later: last cell lands on C - 1", step_later, 49, 10, 5, 100, 54, Draw::shift_left},
        {"step earlier", step_earlier, 40, 10, 5, 100, 35, Draw::shift_right},
        {"step earlier below 0", step_earlier, 3, 10, 5, 100, 3, Draw::none},
        {"page later", page_later, 0, 6, 5, 100, 25, Draw::page_forward},
        {"page later near the end: one interval", page_later, 60, 6, 5, 100, 65, Draw::shift_left},
        {"page later at the end", page_later, 74, 6, 5, 100, 74, Draw::none},
        {"page earlier", page_earlier, 50, 6, 5, 100, 25, Draw::page_back},
        {"page earlier near 0: one interval", page_earlier, 12, 6, 5, 100, 7, Draw::shift_right},
        {"page earlier at 0", page_earlier, 4, 6, 5, 100, 4, Draw::none},
        {"page of two cells", page_later, 0, 2, 5, 100, 5, Draw::page_forward},
        // Down and Up, C = 100, N = 10, IV = 5
        {"down from 40", move_one_forward, 40, 10, 5, 100, 45, Draw::shift_left},
        {"down from 48: clamped, repainted", move_one_forward, 48, 10, 5, 100, 50, Draw::repaint},
        {"down from 50: 5 is not above IV", move_one_forward, 50, 10, 5, 100, 50, Draw::none},
        {"up with F = 3, IV = 5", move_one_back, 3, 10, 5, 100, 3, Draw::none},
        {"up with F = 5", move_one_back, 5, 10, 5, 100, 0, Draw::shift_right},
        // PageDown and PageUp
        {"page down", move_range_forward, 0, 10, 5, 100, 45, Draw::page_forward},
        {"page down clamped", move_range_forward, 20, 10, 5, 100, 50, Draw::show_ends},
        {"page down held at the end", move_range_forward, 50, 10, 5, 100, 50, Draw::none},
        {"page up", move_range_back, 50, 10, 5, 100, 5, Draw::page_back},
        {"page up clamped", move_range_back, 20, 10, 5, 100, 0, Draw::show_ends},
        {"page up held at 0", move_range_back, 0, 10, 5, 100, 0, Draw::none},
    };
    for (const MoveCase &c : cases) {
        const Move m = c.move(c.f, c.n, c.iv, c.c);
        EXPECT_EQ(m.first_frame, c.want_f) << c.what;
        // Draw is compared as int, so a failure prints a plain number.
        EXPECT_EQ(int(m.draw), int(c.want_draw)) << c.what;
    }
}

// pos times IV plus F mod IV: 40 * 5 + 2 = 202 and 0 * 5 + 2 = 2; with IV 0 taken as 1, 3 * 1 + 0
// = 3.
TEST(JumpMoves, ThumbKeepsTheOffsetWithinAnInterval) {
    EXPECT_EQ(thumb_first(40, 7, 5), 202);
    EXPECT_EQ(thumb_first(0, 7, 5), 2);
    EXPECT_EQ(thumb_first(3, 7, 0), 3);  // an interval of 0 counts as 1
}

// The first row spans 90 frames over 9 gaps, giving interval 10. In the second, 4 / 9 truncates to
// 0 and is raised to 1. In the last, an empty span also gives 1.
TEST(JumpMoves, FitToTheSelection) {
    struct Case {
        int s, e, n;
        Fit want;
    } cases[] = {
        {100, 190, 10, {100, 10}},  // the last cell shows 190
        {100, 104, 10, {100, 1}},   // fewer frames than cells: interval 1
        {190, 100, 10, {100, 10}},  // ends the wrong way round: taken in order
        {5, 5, 10, {5, 1}},
    };
    for (const Case &c : cases) {
        const Fit f = fit_selection(c.s, c.e, c.n);
        EXPECT_EQ(f.first_frame, c.want.first_frame) << c.s << ".." << c.e;
        EXPECT_EQ(f.interval, c.want.interval) << c.s << ".." << c.e;
    }
}

// A video of c frames whose matching frames are listed; records every frame tested.
struct Probe {
    // matching lists the frames the test accepts; tested records each frame asked, in call order.
    std::vector<int> matching, tested;
    bool operator()(int f) {
        tested.push_back(f);
        for (int m : matching)
            if (m == f) return true;
        return false;
    }
};

// A row such as cur 8, C 10, forward starts its loop at 9, already past C - 2, so it tests nothing
// and returns 9. One frame, C 1, returns 0 untested.
TEST(JumpSearch, EndsAreReachedUntested) {
    struct Case {
        const char *what;
        int cur, c;
        bool forward;
        std::vector<int> matching;
        int want;
        std::vector<int> tested;
    } cases[] = {
        {"next found", 3, 10, true, {6, 8}, 6, {4, 5, 6}},
        {"next: none after, C - 1", 3, 10, true, {1}, 9, {4, 5, 6, 7, 8}},
        {"next on C - 2: nothing tested", 8, 10, true, {9}, 9, {}},
        {"next never tests C - 1", 6, 10, true, {9}, 9, {7, 8}},
        {"previous found", 7, 10, false, {2, 5}, 5, {6, 5}},
        {"previous: none before, 0", 3, 10, false, {8}, 0, {2, 1}},
        {"previous never tests 0", 2, 10, false, {0}, 0, {1}},
        {"previous from 1", 1, 10, false, {0}, 0, {}},
        {"one frame", 0, 1, true, {}, 0, {}},
    };
    for (const Case &c : cases) {
        // search_target takes its test by value, so the lambda captures probe by reference;
        // passing probe itself would record into a copy.
        Probe probe{c.matching, {}};
        EXPECT_EQ(search_target(c.cur, c.c, c.forward, [&](int f) { return probe(f); }), c.want) << c.what;
        EXPECT_EQ(probe.tested, c.tested) << c.what;
    }
}

// cur has both numbers 1 and no bits set, so each row changes one field against it. Commands are
// given by raw id, and each must resolve to a search with the expected direction.
TEST(JumpSearch, WhatMatches) {
    const FRAME_STATE cur = {{}, 1, 1, 0};
    struct Case {
        int command;
        bool forward;
        FRAME_STATE fs;
        bool match;
    } cases[] = {
        {40052, true, {{}, 1, 1, FRAME_STATE_KEY}, true},
        {40053, false, {{}, 1, 1, FRAME_STATE_MARK}, false},
        {40054, true, {{}, 1, 1, FRAME_STATE_MARK}, true},
        {40055, false, {{}, 1, 1, FRAME_STATE_KEY}, false},
        {40047, true, {{}, 1, 1, FRAME_STATE_MARK}, true},
        {40046, false, {{}, 1, 1, FRAME_STATE_KEY}, true},
        {40046, false, {{}, 1, 1, 4}, false},
        {40067, true, {{}, 2, 1, 0}, true},
        {40068, false, {{}, 1, 2, 0}, false},
        {40069, true, {{}, 1, 2, 0}, true},
        {40070, false, {{}, 2, 1, 0}, false},
        {40051, true, {{}, 2, 1, 0}, true},
        {40050, false, {{}, 1, 0, 0}, true},
        {40050, false, {{}, 1, 1, FRAME_STATE_KEY}, false},
    };
    for (const Case &c : cases) {
        const Search *s = find_search(c.command);
        ASSERT_NE(s, nullptr) << c.command;
        EXPECT_EQ(s->forward, c.forward) << c.command;
        EXPECT_EQ(state_matches(s->what, c.fs, cur), c.match) << c.command;
    }
    // The step entries resolve like the others. An id with no entry gives null.
    EXPECT_EQ(find_search(40060)->what, Match::step);
    EXPECT_FALSE(find_search(40061)->forward);
    EXPECT_EQ(find_search(40041), nullptr);
}

// Each row looks a code up for a press or a release and checks the action, its command and whether
// whole-video mode blocks it.
TEST(JumpKeys, Table) {
    struct Case {
        int code;
        bool down;
        KeyAction action;
        int command;
        bool blocked;
    } cases[] = {
        {'K', true, KeyAction::command, 40052, true},
        {'Z', true, KeyAction::command, 40065, false},
        {'C', false, KeyAction::command, 40043, true},
        {'M', false, KeyAction::command, 40048, false},
        {'0', false, KeyAction::command, 40010, false},
        {'9', false, KeyAction::command, 40019, false},
        {0x60, false, KeyAction::command, 139, false},  // numeric pad 0: whole video
        {0x61, false, KeyAction::command, 130, false},  // numeric pad 1: interval 1
        {0x6E, false, KeyAction::fit_selection, 0, false},
        {0x75, false, KeyAction::width_command, 40006, false},
        {0x22, true, KeyAction::page_later, 0, true},
        {0x22, false, KeyAction::page_release, 0, true},
        {0x24, true, KeyAction::mouse_scroll, 0, true},
        {0x27, true, KeyAction::pointer_right, 0, false},
    };
    for (const Case &c : cases) {
        const Key *k = find_key(c.code, c.down);
        ASSERT_NE(k, nullptr) << c.code;
        EXPECT_EQ(int(k->action), int(c.action)) << c.code;
        EXPECT_EQ(k->command, c.command) << c.code;
        EXPECT_EQ(k->blocked_in_whole, c.blocked) << c.code;
    }
    // Keys that do nothing on that event, and codes past 0x7F
    EXPECT_EQ(find_key('K', false), nullptr);
    EXPECT_EQ(find_key('C', true), nullptr);
    EXPECT_EQ(find_key(0x76, false), nullptr);  // F7
    // key_code keeps the low byte as a signed char: 0x1BE becomes 0xBE, which is -66; 0x4B stays
    // 'K'.
    EXPECT_EQ(key_code(0x1BE), -66);            // low byte 0xBE, signed
    EXPECT_EQ(find_key(key_code(0xBE), true), nullptr);
    EXPECT_EQ(key_code(0x4B), 'K');
}

}  // namespace
