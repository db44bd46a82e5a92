// spindle: the pieces that the fast resampling shares between its drivers
// (resample.cpp) and the kernels of each instruction set (resample.cpp for
// plain C++, resample_x86.cpp for SSE2, AVX2 and AVX-512).
#pragma once

#include <cstddef>
#include <cstdint>

#include "cpu/cpu.h"
#include "spindle/spindle.h"

namespace spindle {

constexpr int kChunk = 1024;  // columns per table of the rotated mapping; wider outputs go in strips

// a = q * d + r with 0 <= r < d, for d > 0.
struct Split {
    int q, r;
};
inline Split split(int a, int d) {
    int q = a / d, r = a % d;
    if (r < 0) --q, r += d;
    return {q, r};
}

// (a - b) / d truncated toward zero, from the splits of a and b by d.
inline int quot(int aq, int ar, Split b, int d) {
    int q = aq - b.q, r = ar - b.r;
    const int borrow = r >> 31;  // -1 when r < 0
    q += borrow;
    r += borrow & d;
    return q + (q < 0 && r != 0);
}

// Column terms of the rotated mapping for one strip: t8(dx * cos) * win_w
// split by out_w (uq, ur) and t8(dx * sin) * win_h split by out_h (vq, vr).
struct RotCols {
    int uq[kChunk], ur[kChunk], vq[kChunk], vr[kChunk];
};
// Row terms: t8(dy * sin) * win_w split by out_w, -t8(dy * cos) * win_h split by out_h.
struct RotRow {
    Split u, v;
    int out_w, out_h, off_x, off_y;
};

inline void rot_pos(const RotCols &c, int i, const RotRow &r, int *sx, int *sy, int *fx, int *fy) {
    const int u = quot(c.uq[i], c.ur[i], r.u, r.out_w), v = quot(c.vq[i], c.vr[i], r.v, r.out_h);
    *sx = r.off_x + (u >> 5), *fx = u & 31;
    *sy = r.off_y + (v >> 5), *fy = v & 31;
}

// A run of interior pixels of the rotated mapping with their positions
// worked out: pixel i blends the 2 x 2 taps whose top-left is base + at[i],
// with the fractions k = wi[i] & 1023 as fx = k % 32, fy = k / 32. kNarrow in
// wi[i] marks a top-left tap in the picture's last-but-one column: nothing may
// be read past the pixel to its right.
constexpr unsigned kNarrow = 1024;
typedef void (*RunFn)(PIXEL_YC *d, const PIXEL_YC *base, int pitch, const int32_t *at, const uint16_t *wi, int n);
// Positions of a run of the rotated mapping, columns [a, a + n) of the strip:
// at[i] = sy * pitch + sx, wi[i] = fy * 32 + fx, plus kNarrow where sx > wlim.
typedef void (*RotPositionsFn)(const RotCols &c, int a, int n, const RotRow &r, int pitch, int wlim, int32_t *at,
                                 uint16_t *wi);

// The straight mapping goes in two passes. A horizontal pass blends the two taps of each column along one source row,
// h[3i + k] = p[sx]·(32 − fx) + p[sx + 1]·fx for the members k = y, cb, cr,
// and is done once per source row; a vertical pass makes one output row from
// the passes of rows sy and sy + 1, (fy·h1 + (32 − fy)·h0) / 1024 truncated
// toward zero: the same sum as the one-pass blend, term for term.
// The horizontal pass takes the columns whose taps sx .. sx + 2 lie in the
// picture, sx given in bytes, with the weights wcol[i] = {32 − fx, fx,
// 32 − fx, fx, 32 − fx, fx, 0, 0}; it may write sixteen bytes past its last
// value.
typedef void (*HrowFn)(int32_t *h, const PIXEL_YC *row, const int32_t *sx_bytes, const int16_t (*wcol)[8], int n);
typedef void (*VrowFn)(PIXEL_YC *d, const int32_t *h0, const int32_t *h1, int fy, int n);

// Kernels with a word permute across a whole register may take the
// horizontal pass kGroup columns at a time from one 64-byte load of the row:
// the 2·3·kGroup taps of a group lie in the 32 samples from its first
// column's tap on. Group j reads row + at[j] (bytes), places the taps in
// pairs as idx says, and weighs them as wt says; its 3·kGroup values go to
// h + 3·kGroup·j, and the store spills one value past them. With h2 not
// null the row below, row + below (bytes), goes to h2 in the same sweep.
constexpr int kGroup = 5;
struct alignas(64) HGroup {
    int16_t idx[32];  // sample of the load for each lane: {p[sx].k, p[sx + 1].k} per column and member
    int16_t wt[32];   // {32 − fx, fx} per pair; the last pair weighs nothing
};
typedef void (*Hrow2Fn)(int32_t *h, int32_t *h2, const PIXEL_YC *row, ptrdiff_t below, const int32_t *sx_bytes,
                         const int16_t (*wcol)[8], int n);
typedef void (*HgroupsFn)(int32_t *h, int32_t *h2, const PIXEL_YC *row, ptrdiff_t below, const int32_t *at,
                           const HGroup *g, int groups);

struct IsaKernels {
    RunFn run;
    RotPositionsFn rot_positions;
    HrowFn hrow;
    VrowFn vrow;
    HgroupsFn hgroups;  // null where the kernel has no such permute
    Hrow2Fn hrow2;      // two rows of hrow at once; may be null
};

// The plain positions, with which the SIMD ones finish a run.
void rot_positions_c(const RotCols &c, int a, int n, const RotRow &r, int pitch, int wlim, int32_t *at, uint16_t *wi);

#if QP_X86
// The kernels of each instruction set (resample_x86.cpp).
extern const IsaKernels kSse2, kAvx2, kAvx512;
#endif

}  // namespace spindle
