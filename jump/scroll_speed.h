// jump: the speed control of Mouse-Scroll mode. How far the pointer sits left
// or right of the point where the mode started chooses the direction, the
// pause between two moves and whether the moves are single steps or pages.
// Free of window types, so that every band can be checked on its own.
#pragma once

namespace jump {

// Half the marker's width: pointers this close to the anchor stop scrolling.
constexpr int kDeadZone = 14;

struct ScrollSpeed {
    int side;    // -1: towards earlier frames, +1: towards later ones, 0: dead zone
    int delay;   // ms between two moves: 120, 60 or 0 (0 in the dead zone)
    bool pages;  // page steps (beyond a quarter of the width), else single steps
};

// The speed for signed client x, with the mode started at anchor in a client
// w pixels wide. Fractions of w truncate toward zero.
ScrollSpeed scroll_speed(int x, int anchor, int w);

}  // namespace jump
