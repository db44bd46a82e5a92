// edge: gives the edges of the picture a light and a dark fringe. From every
// sample it takes a strength-scaled share of the difference between the mean
// of its upper-left and of its lower-right neighbours, counting only the part
// of that difference whose magnitude lies between a lower and an upper limit.
//
// The frame is read as rows of 16-bit samples (y, cb, cr, y, cb, cr, ...);
// each sample is compared with the same component of its neighbours, and a
// row is processed in groups of four samples that ignore pixel boundaries.
// Every step is 16-bit saturating arithmetic, so the SIMD kernels carry it out
// lane for lane and give exactly the plain kernel's samples (edge_x86.cpp).

#include <cstdint>
#include <cstring>

#include "edge/edge.h"
#include "edge/edge_consts.h"
#include "edge/edge_x86.h"

// ---------------------------------------------------------------------------
// Table and tracks. Names in Shift-JIS, the host's code page.

static const char *const track_name[] = {
    "\x8b\xad\x82\xb3",          // 強さ
    "\x94\xcd\x88\xcd",          // 範囲
    "\x89\xba\x8c\xc0\x92\x6c",  // 下限値
    "\x8f\xe3\x8c\xc0\x92\x6c",  // 上限値
};
static const int track_default[] = {128, 1, 32, 128};
static const int track_s[] = {0, 0, 0, 0};
static const int track_e[] = {256, 2, 256, 256};
static const char *const check_name[] = {
    "\x8b\xad\x92\xb2\x95\xfb\x8c\xfc\x82\xf0\x94\xbd\x93\x5d",  // 強調方向を反転
};
static const int check_default[] = {0};

static BOOL QP_CDECL func_proc(FILTER *fp, FILTER_PROC_INFO *fpip);

static FILTER_DLL filter = {
    0x00040000,  // flag
    0, 0,        // x, y
    "\x83\x47\x83\x62\x83\x57\x8b\xad\x92\xb2\x83\x74\x83\x42\x83\x8b\x83\x5e",  // エッジ強調フィルタ
    4, track_name, track_default, track_s, track_e,
    1, check_name, check_default,
    func_proc,
    nullptr, nullptr, nullptr, nullptr,  // func_init, func_exit, func_update, func_WndProc
    nullptr, nullptr,                    // track, check
    nullptr, 0,                          // ex_data_ptr, ex_data_size
    "\x83\x47\x83\x62\x83\x57\x8b\xad\x92\xb2\x83\x74\x83\x42\x83\x8b\x83\x5e"
    " version 1.00",  // エッジ強調フィルタ version 1.00
    {},
};

QP_EXTERN_C QP_EXPORT FILTER_DLL *QP_CDECL GetFilterTable(void) { return &filter; }

namespace edge {

// ---------------------------------------------------------------------------
// Per-frame constants

Consts setup(const Params *p) {
    static const int k_of[3] = {16384, 21845, 9362};  // 1/4 (of the doubled sum), 1/3, 1/7 in 0.16 fixed point
    static const int s_mul[3] = {256, 384, 896};
    static const int s_div[3] = {5, 7, 15};
    Consts c;
    c.kind = p->range == 0 ? 0 : p->range == 1 ? 1 : 2;
    c.b = c.kind == 2 ? 2 : 1;
    c.k = int16_t(p->reverse ? -k_of[c.kind] : k_of[c.kind]);
    c.s = int16_t(int64_t(p->strength) * s_mul[c.kind] / s_div[c.kind]);
    c.up = uint16_t(0xFFFFu - 4u * unsigned(p->upper));
    c.lo = uint16_t(c.up + 4u * unsigned(p->lower));
    return c;
}

// ---------------------------------------------------------------------------
// Border

void extend_border(PIXEL_YC *frame, int w, int h, int b, int pitch) {
    for (int r = 0; r < h; ++r) {
        PIXEL_YC *row = frame + ptrdiff_t(r) * pitch;
        for (int c = 1; c <= b; ++c) row[-c] = row[0];  // in the slack of the row above
        for (int c = 0; c < b; ++c) row[w + c] = row[w - 1];
    }
    const size_t bytes = (size_t(w + 2 * b) * sizeof(PIXEL_YC) + 3) & ~size_t(3);
    PIXEL_YC *const first = frame - b;
    PIXEL_YC *const last = frame + ptrdiff_t(h - 1) * pitch - b;
    for (int i = 1; i <= b; ++i) std::memmove(first - ptrdiff_t(i) * pitch, first, bytes);
    for (int i = 1; i <= b; ++i) std::memmove(last + ptrdiff_t(i) * pitch, last, bytes);
}

// ---------------------------------------------------------------------------
// Plain kernel: the steps one sample at a time.

namespace {

int16_t sat(int x) { return int16_t(x < -32768 ? -32768 : x > 32767 ? 32767 : x); }
uint16_t usat(int x) { return uint16_t(x < 0 ? 0 : x > 65535 ? 65535 : x); }
int16_t mulhi(int16_t x, int16_t k) { return int16_t((int32_t(x) * k) >> 16); }
int16_t shl(int16_t x, int s) { return int16_t(uint16_t(unsigned(uint16_t(x)) << s)); }

struct Neighbour {
    int dx, dy;
};
// The upper-left set P and the mirrored lower-right set Q of each
// neighbourhood, in the order in which they are summed.
const int set_size[3] = {2, 3, 7};
const Neighbour set_p[3][7] = {
    {{0, -1}, {-1, 0}},
    {{-1, -1}, {0, -1}, {-1, 0}},
    {{-1, -2}, {0, -2}, {-2, -1}, {-1, -1}, {0, -1}, {-2, 0}, {-1, 0}},
};
const Neighbour set_q[3][7] = {
    {{1, 0}, {0, 1}},
    {{1, 0}, {0, 1}, {1, 1}},
    {{1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}, {0, 2}, {1, 2}},
};

int16_t set_sum(const int16_t *s, ptrdiff_t ps, const Neighbour *set, int n) {
    int16_t sum = s[3 * set[0].dx + set[0].dy * ps];
    for (int i = 1; i < n; ++i) sum = sat(sum + s[3 * set[i].dx + set[i].dy * ps]);
    return sum;
}

// The output sample for a sample of value centre from the sums P and Q of
// its two neighbour sets.
int16_t finish(int16_t centre, int16_t p, int16_t q, const Consts &c) {
    if (c.kind == 0) {
        p = shl(p, 1);
        q = shl(q, 1);
    }
    const int16_t d = sat(mulhi(p, c.k) - mulhi(q, c.k));
    const uint16_t m = d < 0 ? 0xFFFF : 0;
    uint16_t a = uint16_t(d) ^ m;  // the magnitude, one short of it when negative
    a = usat(a + c.up);
    a = usat(a - c.lo);
    const int16_t e = int16_t(a ^ m);
    const int16_t f = mulhi(shl(e, 2), c.s);
    return sat(centre - f);
}

// The output sample for the sample at s, in a frame whose rows are ps samples apart.
int16_t sample(const int16_t *s, ptrdiff_t ps, const Consts &c) {
    const int n = set_size[c.kind];
    return finish(s[0], set_sum(s, ps, set_p[c.kind], n), set_sum(s, ps, set_q[c.kind], n), c);
}

// The same for component k of pixel (x, y) of a w x h picture, each neighbour
// read at the nearest pixel of the picture: what the border copies give,
// without them.
int16_t sample_clamped(const int16_t *f, ptrdiff_t ps, int w, int h, int x, int y, int k,
                            const Consts &c) {
    const auto at = [&](const Neighbour &o) {
        const int nx = x + o.dx < 0 ? 0 : x + o.dx >= w ? w - 1 : x + o.dx;
        const int ny = y + o.dy < 0 ? 0 : y + o.dy >= h ? h - 1 : y + o.dy;
        return f[ny * ps + 3 * nx + k];
    };
    const auto sum = [&](const Neighbour *set) {
        int16_t total = at(set[0]);
        for (int i = 1; i < set_size[c.kind]; ++i) total = sat(total + at(set[i]));
        return total;
    };
    return finish(f[y * ps + 3 * x + k], sum(set_p[c.kind]), sum(set_q[c.kind]), c);
}

}  // namespace

void kernel_c(PIXEL_YC *dst, PIXEL_YC *src, int pitch, int w, int h, const Params *p) {
    if (w <= 0 || h <= 0) return;
    const Consts c = setup(p);
    extend_border(src, w, h, c.b, pitch);
    const int groups = (w + 1) * 3 / 4;
    const ptrdiff_t ps = ptrdiff_t(pitch) * 3;
    for (int r = 0; r < h; ++r) {
        int16_t *d = samples(dst) + r * ps;
        const int16_t *s = samples(src) + r * ps;
        for (int g = 0; g < groups; ++g)
            for (int k = 4 * g; k < 4 * g + 4; ++k) d[k] = sample(s + k, ps, c);
    }
}

int room_pitch(int w, int range) { return w + (range == 0 || range == 1 ? 3 : 5); }

void kernel_checked(PIXEL_YC *dst, const PIXEL_YC *src, int pitch, int w, int h, const Params *p) {
    if (w <= 0 || h <= 0) return;
    const Consts c = setup(p);
    const ptrdiff_t ps = ptrdiff_t(pitch) * 3;
    const int16_t *s = reinterpret_cast<const int16_t *>(src);
    for (int y = 0; y < h; ++y) {
        int16_t *d = samples(dst) + y * ps;
        for (int x = 0; x < w; ++x)
            for (int k = 0; k < 3; ++k) d[3 * x + k] = sample_clamped(s, ps, w, h, x, y, k, c);
    }
}

// ---------------------------------------------------------------------------
// Choice of kernel, once per load

namespace {
constexpr Impl kImpls[] = {
    {"c", kernel_c, cpu::Isa::kPlain},
#if QP_X86
    {"sse2", kernel_sse2, cpu::Isa::kSse2},
    {"avx2", kernel_avx2, cpu::Isa::kAvx2},
    {"avx512", kernel_avx512, cpu::Isa::kAvx512bw},
#endif
};
}  // namespace

std::span<const Impl> kernels() { return kImpls; }

const KernelFn kernel = cpu::best(kernels()).kernel;

}  // namespace edge

// ---------------------------------------------------------------------------
// Per-frame callback

static BOOL QP_CDECL func_proc(FILTER *fp, FILTER_PROC_INFO *fpip) {
    using namespace edge;
    const Params p = {fp->track[0], fp->track[1], fp->track[2], fp->track[3], fp->check[0] != 0};
    if (p.lower >= p.upper) return TRUE;  // nothing passes the limits: the frame goes through as it is
    if (fpip->w <= 0 || fpip->h <= 0) return TRUE;
    PIXEL_YC *const src = fpip->ycp_edit;
    PIXEL_YC *const dst = fpip->ycp_temp;
    fpip->ycp_edit = dst;
    fpip->ycp_temp = src;
    if (fpip->max_w < room_pitch(fpip->w, p.range))
        kernel_checked(dst, src, fpip->max_w, fpip->w, fpip->h, &p);  // no room for the border copies
    else
        kernel(dst, src, fpip->max_w, fpip->w, fpip->h, &p);
    return TRUE;
}
