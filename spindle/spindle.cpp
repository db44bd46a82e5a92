// spindle: cuts a window out of the frame, optionally turned by a whole number
// of degrees, and stretches or shrinks it bilinearly to an output size of its
// own. It can also flip the frame, draw the window's outline into the picture
// and hand back the source unscaled for checking.
//
// Positions are fixed point with five fractional bits (1/32 pixel), weights
// multiply to at most 1024, and the trigonometry comes from a quarter-wave
// sine table: integers only, the same bytes on every build.

#include "spindle.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "blend.h"

// ---------------------------------------------------------------------------
// Table and tracks

enum { kWidth, kHeight, kOffX, kOffY, kHori, kVert, kAngle };
enum { kFlipVer, kFlipHor, kRotate, kBorder, kAspect, kDebug, kFit };

static const char *const track_name[] = {"Width   ", "Height  ", "X off", "Y off", "Hori  ", "Vert  ", "Rotate"};
static const int track_default[] = {352, 240, 0, 0, 352, 240, 0};
static const int track_s[] = {1, 1, -640, -480, 1, 1, 0};
static const int track_e[] = {640, 480, 640, 480, 640, 480, 360};
static const char *const check_name[] = {
    "Flip Ver", "Flip Hor", "Rotate  ", "Border    ", "Maintain Aspect ", "DEBUG",
    "Fit to frame                            ",  // padded with blanks to 40 characters
};
static const int check_default[] = {0, 0, 0, 0, 1, 0, 0};

static BOOL QP_CDECL func_proc(FILTER *fp, FILTER_PROC_INFO *fpip);

static FILTER_DLL filter = {
    0x00040000,           // flag
    0, 0,                 // x, y
    "Rotate/Zoom     ",   // name
    7, track_name, track_default, track_s, track_e,
    7, check_name, check_default,
    func_proc,
    nullptr, nullptr, nullptr, nullptr,  // func_init, func_exit, func_update, func_WndProc
    nullptr, nullptr,                    // track, check
    nullptr, 0,                          // ex_data_ptr, ex_data_size
    "Rotate/Zoom version 1.00",
    {},
};

QP_EXTERN_C QP_EXPORT FILTER_DLL *QP_CDECL GetFilterTable(void) { return &filter; }

// ---------------------------------------------------------------------------
// Working parameters

const int spindle_sine[91] = {
    0,   4,   9,   13,  18,  22,  27,  31,  36,  40,  44,  49,  53,  58,  62,  66,  71,  75,  79,
    83,  88,  92,  96,  100, 104, 108, 112, 116, 120, 124, 128, 132, 136, 139, 143, 147, 150, 154,
    158, 161, 165, 168, 171, 175, 178, 181, 184, 187, 190, 193, 196, 199, 202, 204, 207, 210, 212,
    215, 217, 219, 222, 224, 226, 228, 230, 232, 234, 236, 237, 239, 241, 242, 243, 245, 246, 247,
    248, 249, 250, 251, 252, 253, 254, 254, 255, 255, 255, 256, 256, 256, 256,
};

void spindle_sin_cos(int a, int *sin_a, int *cos_a) {
    const int *t = spindle_sine;
    a = std::clamp(a, 0, 360);
    if (a <= 90) {
        *sin_a = t[a], *cos_a = t[90 - a];
    } else if (a <= 180) {
        *sin_a = t[180 - a], *cos_a = -t[a - 90];
    } else if (a <= 270) {
        *sin_a = -t[a - 180], *cos_a = -t[270 - a];
    } else {
        *sin_a = -t[360 - a], *cos_a = t[a - 270];
    }
}

spindle_params spindle_derive(const int *track, const int *check, int w, int h, int max_w, int max_h) {
    int t[7];
    for (int i = 0; i < 7; ++i) t[i] = std::clamp(track[i], track_s[i], track_e[i]);

    spindle_params p{};
    p.out_w = check[kFit] ? w : t[kWidth];
    p.out_h = check[kFit] ? h : t[kHeight];
    // An output larger than the frames is clipped: the mapping still scales to
    // out_w x out_h, and only the part that the allocation holds is written.
    p.cols = std::clamp(p.out_w, 0, std::max(max_w, 0));
    p.rows = std::clamp(p.out_h, 0, std::max(max_h, 0));
    if (check[kAspect]) {
        const int s = t[kHori] + t[kVert];
        p.win_w = w + h > 0 ? s * w / (w + h) : 0;
        p.win_h = w + h > 0 ? s * h / (w + h) : 0;
    } else {
        p.win_w = t[kHori];
        p.win_h = t[kVert];
    }
    p.off_x = t[kOffX];
    p.off_y = t[kOffY];
    p.rotate = check[kRotate] != 0;
    if (p.rotate) {
        spindle_sin_cos(t[kAngle], &p.sin_a, &p.cos_a);
        p.cx = w / 2;
        p.cy = h / 2;
    }
    p.flip_v = check[kFlipVer] != 0;
    p.flip_h = check[kFlipHor] != 0;
    p.border = check[kBorder] != 0;
    p.debug = check[kDebug] != 0;
    return p;
}

// ---------------------------------------------------------------------------
// Flip pass and outline

void spindle_flip(PIXEL_YC *dst, const PIXEL_YC *src, int pitch, int w, int h, bool flip_v, bool flip_h) {
    for (int y = 0; y < h; ++y) {
        const PIXEL_YC *s = src + ptrdiff_t(flip_v ? h - 1 - y : y) * pitch;
        PIXEL_YC *d = dst + ptrdiff_t(y) * pitch;
        if (flip_h) {
            for (int x = 0; x < w; ++x) d[x] = s[w - 1 - x];
        } else {
            std::memcpy(d, s, size_t(w) * sizeof(PIXEL_YC));
        }
    }
}

namespace {

// Inverts one pixel of the picture; points outside it are skipped. Twice
// restores the pixel, also for luma outside 0 .. 4095 (the arithmetic wraps).
struct Inverter {
    PIXEL_YC *frame;
    int pitch, w, h;
    void operator()(int x, int y) const {
        if (x < 0 || x >= w || y < 0 || y >= h) return;
        PIXEL_YC &p = frame[ptrdiff_t(y) * pitch + x];
        const short cb = p.cb;
        p.y = short(4095 - p.y);
        p.cb = p.cr;
        p.cr = cb;
    }
};

}  // namespace

void spindle_outline(PIXEL_YC *frame, int pitch, int w, int h, const spindle_params *p) {
    const Inverter invert{frame, pitch, w, h};
    const int x0 = p->off_x, y0 = p->off_y, ww = p->win_w, wh = p->win_h;
    if (!p->rotate) {
        // Three nested one-pixel rectangles; the rows leave out the columns,
        // so each outline pixel is inverted once.
        for (int d = 0; d < 3; ++d) {
            if (2 * d < wh)
                for (int y = y0 + d; y <= y0 + wh - 1 - d; ++y) invert(x0 + d, y), invert(x0 + ww - 1 - d, y);
            if (2 * (d + 1) < ww)
                for (int x = x0 + d + 1; x <= x0 + ww - 2 - d; ++x) invert(x, y0 + d), invert(x, y0 + wh - 1 - d);
        }
        return;
    }
    // An upright cross on the centre, three pixels thick, 41 long.
    for (int i = 0; i < 3; ++i) {
        for (int e = -20; e <= 20; ++e) invert(x0 - 1 + i, y0 + e);
        for (int e = -20; e <= 20; ++e) invert(x0 + e, y0 - 1 + i);
    }
    // Two turned outlines, one pixel apart. Window point (u, v), relative to
    // the centre, lies at P(u, v).
    const int sn = p->sin_a, cs = p->cos_a;
    const auto at = [&](int u, int v) { invert(x0 + (u * cs - v * sn) / 256, y0 + (u * sn + v * cs) / 256); };
    const int t = ww / 2, o = wh / 2;
    for (int j = 0; j <= 2; j += 2) {
        if (2 * j <= wh)
            for (int s = 0; s <= wh - 2 * j; ++s) at(j - t, j + s - o), at(t - j, j + s - o);
        if (2 * j <= ww)
            for (int s = 0; s <= ww - 2 * j; ++s) at(j + s - t, j - o), at(j + s - t, o - j);
    }
}

// ---------------------------------------------------------------------------
// Resampling: the reference kernel

using spindle_px::blend_checked;
using spindle_px::t8;

void spindle_resample_ref(PIXEL_YC *dst, const PIXEL_YC *src, int pitch, int w, int h, const spindle_params *p) {
    for (int r = 0; r < p->rows; ++r) {
        for (int c = 0; c < p->cols; ++c) {
            int sx, sy, fx, fy;
            if (!p->rotate) {
                const int qx = c * p->win_w * 32 / p->out_w;
                const int qy = r * p->win_h * 32 / p->out_h;
                sx = p->off_x + qx / 32, fx = qx % 32;
                sy = p->off_y + qy / 32, fy = qy % 32;
            } else {
                const int dx = c - p->cx, dy = r - p->cy;
                const int u = (t8(dx * p->cos_a) - t8(dy * p->sin_a)) * p->win_w / p->out_w;
                const int v = (t8(dx * p->sin_a) + t8(dy * p->cos_a)) * p->win_h / p->out_h;
                sx = p->off_x + (u >> 5), fx = u & 31;  // floor and the low five bits
                sy = p->off_y + (v >> 5), fy = v & 31;
            }
            blend_checked(dst + ptrdiff_t(r) * pitch + c, src, pitch, w, h, sx, sy, fx, fy);
        }
    }
}

// ---------------------------------------------------------------------------
// Per-frame callback

static BOOL QP_CDECL func_proc(FILTER *fp, FILTER_PROC_INFO *fpip) {
    const int max_w = std::max(fpip->max_w, 0), max_h = std::max(fpip->max_h, 0);
    const int w = std::clamp(fpip->w, 0, max_w), h = std::clamp(fpip->h, 0, max_h);
    if (w <= 0 || h <= 0) return 1;  // no picture: nothing to cut a window from
    if (w > kSpindleMaxSide || h > kSpindleMaxSide) return 1;
    const spindle_params p = spindle_derive(fp->track, fp->check, w, h, max_w, max_h);

    if (p.flip_v || p.flip_h) {
        spindle_flip(fpip->ycp_temp, fpip->ycp_edit, max_w, w, h, p.flip_v, p.flip_h);
        std::swap(fpip->ycp_edit, fpip->ycp_temp);
    }
    if (p.border) spindle_outline(fpip->ycp_edit, max_w, w, h, &p);
    if (p.debug) return 1;

    spindle_resample(fpip->ycp_temp, fpip->ycp_edit, max_w, w, h, &p);
    fpip->w = p.cols;
    fpip->h = p.rows;
    std::swap(fpip->ycp_edit, fpip->ycp_temp);
    return 1;
}
