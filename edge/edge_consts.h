// edge: the per-frame constants that the plain and the SIMD kernels share.
#pragma once

#include <cstdint>

#include "edge/edge.h"

namespace edge {

struct Consts {
    int kind;     // neighbourhood: 0 two against two, 1 three against three, 2 seven against seven
    int b;        // border width the neighbourhood reaches, in pixels
    int16_t k;    // averaging factor, negative when reversed
    int16_t s;    // strength factor
    uint16_t up;  // 0xFFFF - 4 x upper: saturates magnitudes above 4 x upper
    uint16_t lo;  // up + 4 x lower: takes them back down, and 4 x lower off
};

// The constants of one call, from the track and check-box values.
Consts setup(const Params *p);

// Samples of a frame; a row is 3 x pitch of them.
inline int16_t *samples(PIXEL_YC *f) { return reinterpret_cast<int16_t *>(f); }

}  // namespace edge
