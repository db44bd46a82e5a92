// spindle: one output pixel as the reference computes it, every read
// checked; the fast kernels take it for the pixels near the picture's edges.
#pragma once

#include <cstddef>

#include "sdk/filter.h"

namespace spindle_px {

// Reads outside the w x h picture are black.
inline void read_px(const PIXEL_YC *src, int pitch, int w, int h, int x, int y, int v[3]) {
    if (x >= 0 && x < w && y >= 0 && y < h) {
        const PIXEL_YC &p = src[ptrdiff_t(y) * pitch + x];
        v[0] = p.y, v[1] = p.cb, v[2] = p.cr;
    } else {
        v[0] = v[1] = v[2] = 0;
    }
}

// Bilinear sample at (sx + fx / 32, sy + fy / 32), with every read checked.
inline void blend_checked(PIXEL_YC *d, const PIXEL_YC *src, int pitch, int w, int h, int sx, int sy, int fx, int fy) {
    int p00[3], p10[3], p01[3], p11[3];
    read_px(src, pitch, w, h, sx, sy, p00);
    read_px(src, pitch, w, h, sx + 1, sy, p10);
    read_px(src, pitch, w, h, sx, sy + 1, p01);
    read_px(src, pitch, w, h, sx + 1, sy + 1, p11);
    int v[3];
    for (int k = 0; k < 3; ++k)
        v[k] = (fy * (p11[k] * fx + p01[k] * (32 - fx)) + (32 - fy) * (p10[k] * fx + p00[k] * (32 - fx))) / 1024;
    *d = {short(v[0]), short(v[1]), short(v[2])};
}

inline int t8(int v) { return v / 8; }

}  // namespace spindle_px
