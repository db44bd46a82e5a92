// spindle: the fast resampling, the same arithmetic as the reference
// reorganised, and the choice of kernel for the CPU that runs us.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "spindle/blend.h"
#include "spindle/resample.h"
#include "spindle/spindle.h"

// The straight mapping takes its column positions from a table made once per
// strip of columns, and goes in two passes: each source row is blended
// horizontally once, two rows at a time where the kernel can share its loads
// between them, and each output row is blended vertically from two such rows
// (rows need one division each). The rotated mapping splits both terms of
// each numerator by the output size ahead of time, columns once per frame and
// rows once per row, so that a pixel's quotient is a subtraction and a carry
// instead of a division. Both positions move monotonically along a row, so
// the pixels whose four taps lie inside the picture form one run per row,
// found by bisection: that run is blended without checks and only the pixels
// on either side are checked.

namespace spindle {

void rot_positions_c(const RotCols &c, int a, int n, const RotRow &r, int pitch, int wlim, int32_t *at, uint16_t *wi) {
    for (int i = 0; i < n; ++i) {
        int sx, sy, fx, fy;
        rot_pos(c, a + i, r, &sx, &sy, &fx, &fy);
        at[i] = sy * pitch + sx;
        wi[i] = uint16_t(fy * 32 + fx + (sx > wlim ? kNarrow : 0));
    }
}

namespace {

using spindle_px::blend_checked;
using spindle_px::t8;

// First i in [lo, hi) for which pred holds, pred being false and then true.
template <class Pred>
int first_true(int lo, int hi, Pred pred) {
    while (lo < hi) {
        const int m = lo + (hi - lo) / 2;
        if (pred(m)) {
            hi = m;
        } else {
            lo = m + 1;
        }
    }
    return lo;
}

// The run [a, b) of i in [0, n) with lo <= f(i) <= hi, for f rising (up) or
// falling monotonically.
template <class F>
void span(int n, bool up, int lo, int hi, F f, int *a, int *b) {
    if (up) {
        *a = first_true(0, n, [&](int i) { return f(i) >= lo; });
        *b = first_true(*a, n, [&](int i) { return f(i) > hi; });
    } else {
        *a = first_true(0, n, [&](int i) { return f(i) <= hi; });
        *b = first_true(*a, n, [&](int i) { return f(i) < lo; });
    }
}

// Plain C++.

inline void blend_in(PIXEL_YC *d, const PIXEL_YC *p0, int pitch, int fx, int fy) {
    const PIXEL_YC *p1 = p0 + pitch;
    const int gx = 32 - fx, gy = 32 - fy;
    d->y = short((fy * (p1[1].y * fx + p1[0].y * gx) + gy * (p0[1].y * fx + p0[0].y * gx)) / 1024);
    d->cb = short((fy * (p1[1].cb * fx + p1[0].cb * gx) + gy * (p0[1].cb * fx + p0[0].cb * gx)) / 1024);
    d->cr = short((fy * (p1[1].cr * fx + p1[0].cr * gx) + gy * (p0[1].cr * fx + p0[0].cr * gx)) / 1024);
}

void run_c(PIXEL_YC *d, const PIXEL_YC *base, int pitch, const int32_t *at, const uint16_t *wi, int n) {
    for (int i = 0; i < n; ++i) {
        const int k = wi[i] & 1023;
        blend_in(d + i, base + at[i], pitch, k & 31, k >> 5);
    }
}


// One column of the horizontal pass, with the reads checked.
inline void hcol_checked(int32_t *h, const PIXEL_YC *row, int w, int sx, int fx) {
    const PIXEL_YC zero = {0, 0, 0};
    const PIXEL_YC &a = sx >= 0 && sx < w ? row[sx] : zero;
    const PIXEL_YC &b = sx + 1 >= 0 && sx + 1 < w ? row[sx + 1] : zero;
    h[0] = a.y * (32 - fx) + b.y * fx;
    h[1] = a.cb * (32 - fx) + b.cb * fx;
    h[2] = a.cr * (32 - fx) + b.cr * fx;
}

void hrow_c(int32_t *h, const PIXEL_YC *row, const int32_t *sx_bytes, const int16_t (*wcol)[8], int n) {
    for (int i = 0; i < n; ++i) {
        const auto *t = reinterpret_cast<const PIXEL_YC *>(reinterpret_cast<const char *>(row) + sx_bytes[i]);
        const int g = wcol[i][0], f = wcol[i][1];
        h[3 * i] = t[0].y * g + t[1].y * f;
        h[3 * i + 1] = t[0].cb * g + t[1].cb * f;
        h[3 * i + 2] = t[0].cr * g + t[1].cr * f;
    }
}

void vrow_c(PIXEL_YC *d, const int32_t *h0, const int32_t *h1, int fy, int n) {
    short *out = &d->y;
    for (int j = 0; j < 3 * n; ++j) out[j] = short((fy * h1[j] + (32 - fy) * h0[j]) / 1024);
}

const IsaKernels kPlain = {run_c, rot_positions_c, hrow_c, vrow_c, nullptr, nullptr};

constexpr int kStrip = 640;  // columns per strip of the two-pass straight mapping: the widest output of the tracks

// The horizontal passes of source rows, each made once while consecutive
// output rows share it: the row that an output row keeps, and two more that
// are made together, the second ahead of need.
struct HRows {
    struct Row {
        int y;
        alignas(64) int32_t h[3 * kStrip + 4];
    } row[3];
};

void resample_straight(const IsaKernels &impl, PIXEL_YC *dst, const PIXEL_YC *src, int pitch, int w, int h,
                       const spindle_params *p) {
    int32_t sx[kStrip], sx_bytes[kStrip];
    uint8_t fx[kStrip];
    alignas(32) int16_t wcol[kStrip][8];
    HGroup groups[kStrip / kGroup];
    int32_t group_at[kStrip / kGroup];
    HRows rows;
    for (int c0 = 0; c0 < p->cols; c0 += kStrip) {
        const int n = std::min(kStrip, p->cols - c0);
        for (int i = 0; i < n; ++i) {
            const int q = (c0 + i) * p->win_w * 32 / p->out_w;
            const auto f = int16_t(q % 32), g = int16_t(32 - f);
            sx[i] = p->off_x + q / 32;
            sx_bytes[i] = sx[i] * int(sizeof(PIXEL_YC));
            fx[i] = uint8_t(f);
            const int16_t wc[8] = {g, f, g, f, g, f, 0, 0};
            std::memcpy(wcol[i], wc, sizeof wc);
        }
        // Columns [a, b) read sx .. sx + 2 inside the picture; the others are checked.
        int a, b;
        span(n, true, 0, w - 3, [&](int i) { return sx[i]; }, &a, &b);
        // Columns [a, grouped) go by groups, while a group's taps fit in one
        // load that stays inside the row's picture.
        int grouped = a, ng = 0;
        while (impl.hgroups && grouped + kGroup <= b) {
            const int s0 = sx[grouped];
            if (sx[grouped + kGroup - 1] - s0 > 8 || 3 * s0 + 32 > 3 * w) break;  // 10 whole pixels, 64 bytes
            HGroup &g = groups[ng];
            for (int j = 0; j < kGroup; ++j)
                for (int k = 0; k < 3; ++k) {
                    const int lane = 2 * (3 * j + k), tap = 3 * (sx[grouped + j] - s0) + k;
                    g.idx[lane] = int16_t(tap), g.idx[lane + 1] = int16_t(tap + 3);
                    g.wt[lane] = wcol[grouped + j][0], g.wt[lane + 1] = wcol[grouped + j][1];
                }
            g.idx[30] = g.idx[31] = g.wt[30] = g.wt[31] = 0;
            group_at[ng++] = sx_bytes[grouped];
            grouped += kGroup;
        }

        for (auto &rw : rows.row) rw.y = -1 - kSpindleMaxSide;  // no source row
        // The passes of source row y into ra and, with rb, of y + 1 into rb.
        const ptrdiff_t row_bytes = ptrdiff_t(pitch) * ptrdiff_t(sizeof(PIXEL_YC));
        const auto make = [&](HRows::Row *ra, int y, HRows::Row *rb) {
            HRows::Row *const both[2] = {ra, rb};
            const bool inside[2] = {y >= 0 && y < h, rb && y + 1 >= 0 && y + 1 < h};
            const bool pair = inside[0] && inside[1];
            const PIXEL_YC *line[2] = {inside[0] ? src + ptrdiff_t(y) * pitch : nullptr,
                                       inside[1] ? src + ptrdiff_t(y + 1) * pitch : nullptr};
            // The interior first, the groups before the rest: a pass may
            // spill a store onto the column after the ones it makes.
            if (ng > 0) {
                if (pair) {
                    impl.hgroups(ra->h + 3 * a, rb->h + 3 * a, line[0], row_bytes, group_at, groups, ng);
                } else {
                    for (int k = 0; k < 2; ++k)
                        if (inside[k]) impl.hgroups(both[k]->h + 3 * a, nullptr, line[k], 0, group_at, groups, ng);
                }
            }
            const int m = b - grouped;
            const bool pair_rest = pair && m > 0 && impl.hrow2;
            if (pair_rest)
                impl.hrow2(ra->h + 3 * grouped, rb->h + 3 * grouped, line[0], row_bytes, sx_bytes + grouped,
                           wcol + grouped, m);
            for (int k = 0; k < 2; ++k) {
                HRows::Row *rw = both[k];
                if (!rw) continue;
                rw->y = y + k;
                if (!inside[k]) {
                    std::memset(rw->h, 0, sizeof(int32_t) * 3 * size_t(n));
                    continue;
                }
                if (m > 0 && !pair_rest) impl.hrow(rw->h + 3 * grouped, line[k], sx_bytes + grouped, wcol + grouped, m);
                for (int i = 0; i < a; ++i) hcol_checked(rw->h + 3 * i, line[k], w, sx[i], fx[i]);
                for (int i = b; i < n; ++i) hcol_checked(rw->h + 3 * i, line[k], w, sx[i], fx[i]);
            }
        };
        const auto find = [&](int y) -> HRows::Row * {
            for (auto &rw : rows.row)
                if (rw.y == y) return &rw;
            return nullptr;
        };
        // The k-th slot (0 or 1) other than keep.
        const auto spare = [&](const HRows::Row *keep, int k) {
            HRows::Row *rw = rows.row;
            if (rw == keep) ++rw;
            if (k == 1 && ++rw == keep) ++rw;
            return rw;
        };
        // The last source row that an output row reads.
        const int y_last = p->rows > 0 ? p->off_y + (p->rows - 1) * p->win_h * 32 / p->out_h / 32 + 1 : 0;
        for (int r = 0; r < p->rows; ++r) {
            const int q = r * p->win_h * 32 / p->out_h;
            const int sy = p->off_y + q / 32, fy = q % 32;
            HRows::Row *r0 = find(sy), *r1 = find(sy + 1);
            if (!r0 && !r1) {
                make(r0 = spare(nullptr, 0), sy, r1 = spare(nullptr, 1));
            } else if (!r0) {
                make(r0 = spare(r1, 0), sy, nullptr);
            } else if (!r1) {
                r1 = spare(r0, 0);
                make(r1, sy + 1, sy + 2 <= y_last ? spare(r0, 1) : nullptr);
            }
            const int32_t *h0 = r0->h, *h1 = r1->h;
            impl.vrow(dst + ptrdiff_t(r) * pitch + c0, h0, h1, fy, n);
        }
    }
}

void resample_rotated(const IsaKernels &impl, PIXEL_YC *dst, const PIXEL_YC *src, int pitch, int w, int h,
                      const spindle_params *p) {
    RotCols col;
    int32_t at[kChunk];
    uint16_t wi[kChunk];
    RotRow row{};
    row.out_w = p->out_w, row.out_h = p->out_h, row.off_x = p->off_x, row.off_y = p->off_y;
    for (int c0 = 0; c0 < p->cols; c0 += kChunk) {
        const int n = std::min(kChunk, p->cols - c0);
        for (int i = 0; i < n; ++i) {
            const int dx = c0 + i - p->cx;
            const Split u = split(t8(dx * p->cos_a) * p->win_w, p->out_w);
            const Split v = split(t8(dx * p->sin_a) * p->win_h, p->out_h);
            col.uq[i] = u.q, col.ur[i] = u.r, col.vq[i] = v.q, col.vr[i] = v.r;
        }
        for (int r = 0; r < p->rows; ++r) {
            const int dy = r - p->cy;
            row.u = split(t8(dy * p->sin_a) * p->win_w, p->out_w);
            row.v = split(-t8(dy * p->cos_a) * p->win_h, p->out_h);
            // sx rises along the row with cos >= 0, sy with sin >= 0.
            const auto sx_at = [&](int i) {
                int sx, sy, fx, fy;
                rot_pos(col, i, row, &sx, &sy, &fx, &fy);
                return sx;
            };
            const auto sy_at = [&](int i) {
                int sx, sy, fx, fy;
                rot_pos(col, i, row, &sx, &sy, &fx, &fy);
                return sy;
            };
            int a, b, a2, b2;
            span(n, p->cos_a >= 0, 0, w - 2, sx_at, &a, &b);
            span(n, p->sin_a >= 0, 0, h - 2, sy_at, &a2, &b2);
            a = std::max(a, a2);
            b = std::max(a, std::min(b, b2));

            PIXEL_YC *d = dst + ptrdiff_t(r) * pitch + c0;
            const auto checked = [&](int i) {
                int sx, sy, fx, fy;
                rot_pos(col, i, row, &sx, &sy, &fx, &fy);
                blend_checked(d + i, src, pitch, w, h, sx, sy, fx, fy);
            };
            for (int i = 0; i < a; ++i) checked(i);
            if (a < b) {
                impl.rot_positions(col, a, b - a, row, pitch, w - 3, at, wi);
                impl.run(d + a, src, pitch, at, wi, b - a);
            }
            for (int i = b; i < n; ++i) checked(i);
        }
    }
}

void resample_fast(const IsaKernels &impl, PIXEL_YC *dst, const PIXEL_YC *src, int pitch, int w, int h,
                   const spindle_params *p) {
    if (p->rotate) {
        resample_rotated(impl, dst, src, pitch, w, h, p);
    } else {
        resample_straight(impl, dst, src, pitch, w, h, p);
    }
}

void resample_plain(PIXEL_YC *dst, const PIXEL_YC *src, int pitch, int w, int h, const spindle_params *p) {
    resample_fast(kPlain, dst, src, pitch, w, h, p);
}

#if QP_X86
void resample_sse2(PIXEL_YC *dst, const PIXEL_YC *src, int pitch, int w, int h, const spindle_params *p) {
    resample_fast(kSse2, dst, src, pitch, w, h, p);
}
void resample_avx2(PIXEL_YC *dst, const PIXEL_YC *src, int pitch, int w, int h, const spindle_params *p) {
    resample_fast(kAvx2, dst, src, pitch, w, h, p);
}
void resample_avx512(PIXEL_YC *dst, const PIXEL_YC *src, int pitch, int w, int h, const spindle_params *p) {
    resample_fast(kAvx512, dst, src, pitch, w, h, p);
}
#endif

constexpr Impl kImpls[] = {
    {"plain", resample_plain, cpu::Isa::kPlain},
#if QP_X86
    {"sse2", resample_sse2, cpu::Isa::kSse2},
    {"avx2", resample_avx2, cpu::Isa::kAvx2},
    {"avx512", resample_avx512, cpu::Isa::kAvx512bw},
#endif
};

}  // namespace

std::span<const Impl> kernels() { return kImpls; }

namespace {
// Chosen once, when the library loads.
const spindle_resample_fn best_resample = cpu::best(kernels()).resample;
}  // namespace

}  // namespace spindle

void spindle_resample(PIXEL_YC *dst, const PIXEL_YC *src, int pitch, int w, int h, const spindle_params *p) {
    spindle::best_resample(dst, src, pitch, w, h, p);
}
