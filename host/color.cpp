/*
 * Converts pictures into PIXEL_YC rows and back, both for 8-bit BGR pixels and for YUV planes of 8
 * or more bits per sample. The BGR pair uses fixed-point weights, and cpu::best picks its plain,
 * SSSE3 or AVX2 version once, from a table. YuvScale builds lookup tables for one bit depth and
 * range when it is constructed, then converts rows. For 8-bit samples an optional SIMD kernel
 * converts a leading part of each row and returns how many pixels it did, and scalar loops finish
 * the rest. picture_in and picture_out walk whole planes, pairing each chroma row with the luma
 * rows that share it.
 */
#include "host/color.h"

#include "host/color_x86.h"

#include <algorithm>
#include <cstring>

namespace qhost {

// ---------------------------------------------------------------------------
// 8-bit RGB. Forward weights are the matrix of color.h times 2^11, backward
// weights times 2^16; both round half up.

namespace {

inline uint8_t sat8(int v) { return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); }

// Each chroma row of weights sums to 0, so gray gives zero chroma; white gives y = (32889 * 255 +
// 1024) >> 11 = 4095, so 8-bit input spans luma 0..4095.
inline void to_yc(PIXEL_YC &p, int b, int g, int r) {
    p.y = short((9834 * r + 19306 * g + 3749 * b + 1024) >> 11);
    p.cb = short((-5551 * r - 10897 * g + 16448 * b + 1024) >> 11);
    p.cr = short((16448 * r - 13773 * g - 2675 * b + 1024) >> 11);
}

inline void to_bgr(uint8_t *o, const PIXEL_YC &p) {
    // The 32768 rounds the >> 16 to nearest, so y = 4095 gives (4081 * 4095 + 32768) >> 16 = 255;
    // sat8 clamps any result outside 0..255.
    const int y = 4081 * p.y + 32768;
    o[0] = sat8((y + 7230 * p.cb) >> 16);
    o[1] = sat8((y - 1404 * p.cb - 2914 * p.cr) >> 16);
    o[2] = sat8((y + 5720 * p.cr) >> 16);
}

}  // namespace

void bgr_to_yc_ref(PIXEL_YC *dst, const uint8_t *bgr, int w) {
    for (int x = 0; x < w; ++x, bgr += 3) to_yc(dst[x], bgr[0], bgr[1], bgr[2]);
}

void yc_to_bgr_ref(uint8_t *bgr, const PIXEL_YC *src, int w) {
    for (int x = 0; x < w; ++x, bgr += 3) to_bgr(bgr, src[x]);
}

namespace {

constexpr BgrKernels kBgrKernels[] = {
    {"plain", bgr_to_yc_ref, yc_to_bgr_ref, cpu::Isa::kPlain},
#if QP_X86
    {"ssse3", bgr_to_yc_ssse3, yc_to_bgr_ssse3, cpu::Isa::kSsse3},
    {"avx2", bgr_to_yc_avx2, yc_to_bgr_avx2, cpu::Isa::kAvx2},
#endif
};

// The fastest that this processor runs, chosen once.
const BgrKernels &chosen() {
    // This is a function-local static, so cpu::best runs on the first call only and every later
    // call reuses the same entry.
    static const BgrKernels &k = cpu::best(bgr_kernel_table());
    return k;
}

}  // namespace

std::span<const BgrKernels> bgr_kernel_table() { return kBgrKernels; }

void bgr_to_yc(PIXEL_YC *dst, const uint8_t *bgr, int w) { chosen().in(dst, bgr, w); }
void yc_to_bgr(uint8_t *bgr, const PIXEL_YC *src, int w) { chosen().out(bgr, src, w); }
const char *bgr_kernels() { return chosen().name; }

// ---------------------------------------------------------------------------
// YUV planes.

namespace {

// round(n / d) for d > 0, halves away from zero.
int64_t div_round(int64_t n, int64_t d) { return n >= 0 ? (2 * n + d) / (2 * d) : -((-2 * n + d) / (2 * d)); }

}  // namespace

namespace {

constexpr Yuv8Kernels kYuv8Kernels[] = {
    {"plain", nullptr, nullptr, nullptr, cpu::Isa::kPlain},
#if QP_X86
    {"ssse3", yuv8_row_in_ssse3, yuv8_luma_out_ssse3, yuv8_chroma_out_ssse3, cpu::Isa::kSsse3},
    {"avx2", yuv8_row_in_avx2, yuv8_luma_out_avx2, yuv8_chroma_out_avx2, cpu::Isa::kAvx2},
#endif
};

const Yuv8Kernels &best_yuv8() {
    static const Yuv8Kernels &k = cpu::best(yuv8_kernel_table());
    return k;
}

}  // namespace

std::span<const Yuv8Kernels> yuv8_kernel_table() { return kYuv8Kernels; }

YuvScale::YuvScale(int bits, bool full_range, const Yuv8Kernels *kernels)
    : bits_(bits), full_(full_range), fast_(kernels ? *kernels : best_yuv8()), scale8_() {
    const int64_t top = (int64_t(1) << bits) - 1, step = int64_t(1) << (bits - 8);
    // Limited range puts 8-bit luma at 16..235 and chroma around 128 with a span of 224, all
    // scaled by step for deeper samples: 10-bit black is 64 and the luma span is 876.
    const int64_t luma_black = full_range ? 0 : 16 * step, luma_span = full_range ? top : 219 * step;
    const int64_t chroma_mid = int64_t(1) << (bits - 1), chroma_span = full_range ? top : 224 * step;
    for (int64_t s = 0; s <= top; ++s) {
        // Luma maps onto 0..4095 and chroma onto about ±2048: in limited 8-bit, 16 gives 0, 235
        // gives 4095, and 0 gives round(-16 * 4095 / 219) = -299.
        luma_in_[s] = short(div_round((s - luma_black) * 4095, luma_span));
        chroma_in_[s] = short(div_round((s - chroma_mid) * 4096, chroma_span));
    }
    // Out: the nearest sample, halves away from zero, then saturated.
    for (int64_t v = -32768; v <= 32767; ++v) {
        luma_out_[v + 32768] = uint16_t(std::clamp<int64_t>(luma_black + div_round(v * luma_span, 4095), 0, top));
        chroma_out_[v + 32768] = uint16_t(std::clamp<int64_t>(chroma_mid + div_round(v * chroma_span, 4096), 0, top));
    }
    scale8_ = {float(4095.0 / double(luma_span)), float(4096.0 / double(chroma_span)),
               float(double(luma_span) / 4095.0), float(double(chroma_span) / 4096.0), int(luma_black)};
}

namespace {

template <typename T>
void row_in_t(const YuvScale &s, PIXEL_YC *dst, const T *y, const T *u, const T *v, int w, int cshift) {
    for (int x = 0; x < w; ++x) {
        dst[x].y = s.luma_in(y[x]);
        // A null chroma plane gives zero chroma, which is gray; x >> cshift picks the shared
        // chroma sample, so at cshift 1 pixels 2 and 3 both read sample 1.
        dst[x].cb = u ? s.chroma_in(u[x >> cshift]) : 0;
        dst[x].cr = v ? s.chroma_in(v[x >> cshift]) : 0;
    }
}

template <typename T>
void luma_out_t(const YuvScale &s, T *y, const PIXEL_YC *src, int w) {
    for (int x = 0; x < w; ++x) y[x] = T(s.luma_out(src[x].y));
}

// The mean of n = (1 << cshift) * (a != b ? 2 : 1) values, rounding half up,
// so that values repeated on the way in come back unchanged.
template <typename T>
void chroma_out_t(const YuvScale &s, T *u, T *v, const PIXEL_YC *a, const PIXEL_YC *b, int w, int cshift) {
    const int across = 1 << cshift;
    for (int cx = 0; cx < (w + across - 1) >> cshift; ++cx) {
        int su = 0, sv = 0, n = 0;
        for (int i = 0; i < across; ++i) {
            // Past the right edge the last pixel is repeated: at w = 3 and cshift 1, chroma sample
            // 1 averages pixel 2 with itself.
            const int x = std::min(cx * across + i, w - 1);
            su += a[x].cb;
            sv += a[x].cr;
            ++n;
            if (b != a) su += b[x].cb, sv += b[x].cr, ++n;
        }
        // floor((s + n/2) / n), n a power of two
        const int shift = n == 1 ? 0 : n == 2 ? 1 : 2;
        u[cx] = T(s.chroma_out((su + n / 2) >> shift));
        v[cx] = T(s.chroma_out((sv + n / 2) >> shift));
    }
}

}  // namespace

// 8-bit samples: the same lookups, with the subsampled chroma looked up once
// for the pixels that share it and each pixel stored in at most two words.
namespace {

// Writes three 16-bit words in the order y, cb, cr; chroma holds cb in its low half and cr in its
// high half.
inline void put(PIXEL_YC *p, short y, uint32_t chroma) {
    uint16_t w[3] = {uint16_t(y), uint16_t(chroma), uint16_t(chroma >> 16)};
    std::memcpy(p, w, sizeof w);
}

// Two pixels that share their chroma, as one 64-bit and one 32-bit store.
inline void put_pair(PIXEL_YC *p, short y0, short y1, uint32_t chroma) {
    // On a little-endian processor these eight bytes are y0, cb, cr, y1, which fill pixel 0 and
    // start pixel 1; the four bytes at offset 8 complete pixel 1 with the same cb and cr.
    const uint64_t a = uint64_t(uint16_t(y0)) | uint64_t(chroma) << 16 | uint64_t(uint16_t(y1)) << 48;
    std::memcpy(p, &a, 8);
    std::memcpy(reinterpret_cast<char *>(p) + 8, &chroma, 4);
}

}  // namespace

void YuvScale::row_in8(PIXEL_YC *dst, const uint8_t *y, const uint8_t *u, const uint8_t *v, int w, int cshift) const {
    const auto chroma = [&](int i) { return uint32_t(uint16_t(chroma_in_[u[i]])) | uint32_t(uint16_t(chroma_in_[v[i]])) << 16; };
    // When a kernel is present, it converts a leading part of the row and returns how many pixels
    // it did; the loops below continue from there.
    int x = fast_.row_in ? fast_.row_in(dst, y, u, v, w, cshift, scale8_) : 0;
    // With horizontally halved chroma, pixels go in pairs that share one chroma; an odd last
    // pixel, and every pixel at 4:4:4, goes one at a time.
    if (cshift == 1)
        for (; x + 2 <= w; x += 2) put_pair(dst + x, luma_in_[y[x]], luma_in_[y[x + 1]], chroma(x >> 1));
    for (; x < w; ++x) put(dst + x, luma_in_[y[x]], chroma(x >> cshift));
}

void YuvScale::luma_out8(uint8_t *y, const PIXEL_YC *src, int w) const {
    int x = fast_.luma_out ? fast_.luma_out(y, src, w, scale8_) : 0;
    for (; x + 4 <= w; x += 4) {
        const uint32_t a = luma_out(src[x].y), b = luma_out(src[x + 1].y), c = luma_out(src[x + 2].y),
                       d = luma_out(src[x + 3].y);
        // Four 8-bit results go out in one 32-bit store, with the first pixel in the lowest byte
        // on a little-endian processor.
        const uint32_t four = a | b << 8 | c << 16 | d << 24;
        std::memcpy(y + x, &four, 4);
    }
    for (; x < w; ++x) y[x] = uint8_t(luma_out(src[x].y));
}

// 4:2:0 and 4:2:2: the rounded mean of two pixels across and the rows a and b.
void YuvScale::chroma_out8_pairs(uint8_t *u, uint8_t *v, const PIXEL_YC *a, const PIXEL_YC *b, int w) const {
    const int pairs = w / 2, done = fast_.chroma_out ? fast_.chroma_out(u, v, a, b, w, scale8_) / 2 : 0;
    if (a != b) {
        for (int cx = done; cx < pairs; ++cx) {
            const PIXEL_YC *p = a + 2 * cx, *q = b + 2 * cx;
            u[cx] = uint8_t(chroma_out((p[0].cb + p[1].cb + q[0].cb + q[1].cb + 2) >> 2));
            v[cx] = uint8_t(chroma_out((p[0].cr + p[1].cr + q[0].cr + q[1].cr + 2) >> 2));
        }
    } else {
        for (int cx = done; cx < pairs; ++cx) {
            const PIXEL_YC *p = a + 2 * cx;
            u[cx] = uint8_t(chroma_out((p[0].cb + p[1].cb + 1) >> 1));
            v[cx] = uint8_t(chroma_out((p[0].cr + p[1].cr + 1) >> 1));
        }
    }
    // An odd width leaves one pixel without a partner, and chroma_out_t at width 1 repeats it: w =
    // 5 writes u[2] and v[2] from pixel 4 (together with b's pixel 4 when b differs).
    if (w % 2) chroma_out_t(*this, u + pairs, v + pairs, a + 2 * pairs, b + 2 * pairs, 1, 1);
}

void YuvScale::row_in(PIXEL_YC *dst, const void *y, const void *u, const void *v, int w, int cshift) const {
    // The 8-bit path needs both chroma planes, because its lookups read u and v unconditionally,
    // and it handles only cshift 0 and 1.
    if (bits_ == 8 && u && v && cshift <= 1)
        row_in8(dst, static_cast<const uint8_t *>(y), static_cast<const uint8_t *>(u), static_cast<const uint8_t *>(v),
                w, cshift);
    else
        row_in_plain(dst, y, u, v, w, cshift);
}

void YuvScale::luma_row_out(void *y, const PIXEL_YC *src, int w) const {
    if (bits_ == 8) luma_out8(static_cast<uint8_t *>(y), src, w);
    else luma_out_t(*this, static_cast<uint16_t *>(y), src, w);
}

void YuvScale::chroma_row_out(void *u, void *v, const PIXEL_YC *a, const PIXEL_YC *b, int w, int cshift) const {
    // Only 8-bit chroma halved across has a pair path; 4:4:4, cshift 2 and deeper samples go
    // through the plain loop.
    if (bits_ == 8 && cshift == 1)
        chroma_out8_pairs(static_cast<uint8_t *>(u), static_cast<uint8_t *>(v), a, b, w);
    else
        chroma_row_out_plain(u, v, a, b, w, cshift);
}

void YuvScale::picture_in(PIXEL_YC *dst, int pitch, const void *y, const void *u, const void *v, int w, int h,
                          int hshift, int vshift) const {
    // Planes are tightly packed: luma rows are w samples apart and chroma rows are cw apart, cw
    // being the chroma width rounded up, so w = 5 with hshift 1 gives cw = 3.
    const size_t bytes = bits_ == 8 ? 1 : 2, cw = size_t((w + (1 << hshift) - 1) >> hshift);
    const auto *Y = static_cast<const uint8_t *>(y), *U = static_cast<const uint8_t *>(u),
               *V = static_cast<const uint8_t *>(v);
    for (int r = 0; r < h; ++r) {
        // Luma row r reads chroma row r >> vshift, so at vshift 1 rows 4 and 5 share chroma row 2.
        const size_t crow = size_t(r >> vshift) * cw * bytes;
        row_in(dst + ptrdiff_t(r) * pitch, Y + size_t(r) * size_t(w) * bytes, U ? U + crow : nullptr,
               V ? V + crow : nullptr, w, hshift);
    }
}

void YuvScale::picture_out(void *y, void *u, void *v, const PIXEL_YC *src, int pitch, int w, int h, int hshift,
                           int vshift) const {
    const size_t bytes = bits_ == 8 ? 1 : 2, cw = size_t((w + (1 << hshift) - 1) >> hshift);
    auto *Y = static_cast<uint8_t *>(y), *U = static_cast<uint8_t *>(u), *V = static_cast<uint8_t *>(v);
    const int ch = (h + (1 << vshift) - 1) >> vshift;
    for (int cr = 0; cr < ch; ++cr) {
        const int r = cr << vshift;
        const PIXEL_YC *a = src + ptrdiff_t(r) * pitch;
        // With vertical subsampling each chroma row averages luma rows r and r + 1; when h is odd
        // the last row pairs with itself, so h = 5 gives three chroma rows, the third from row 4
        // alone.
        const PIXEL_YC *b = vshift && r + 1 < h ? a + pitch : a;
        luma_row_out(Y + size_t(r) * size_t(w) * bytes, a, w);
        if (b != a) luma_row_out(Y + size_t(r + 1) * size_t(w) * bytes, b, w);
        if (U && V) chroma_row_out(U + size_t(cr) * cw * bytes, V + size_t(cr) * cw * bytes, a, b, w, hshift);
    }
}

// The plain versions: one sample at a time through the tables.

void YuvScale::row_in_plain(PIXEL_YC *dst, const void *y, const void *u, const void *v, int w, int cshift) const {
    // Samples deeper than 8 bits are read as 16-bit words, the same width picture_in and
    // picture_out step by.
    if (bits_ == 8)
        row_in_t(*this, dst, static_cast<const uint8_t *>(y), static_cast<const uint8_t *>(u),
                 static_cast<const uint8_t *>(v), w, cshift);
    else
        row_in_t(*this, dst, static_cast<const uint16_t *>(y), static_cast<const uint16_t *>(u),
                 static_cast<const uint16_t *>(v), w, cshift);
}

void YuvScale::luma_row_out_plain(void *y, const PIXEL_YC *src, int w) const {
    if (bits_ == 8) luma_out_t(*this, static_cast<uint8_t *>(y), src, w);
    else luma_out_t(*this, static_cast<uint16_t *>(y), src, w);
}

void YuvScale::chroma_row_out_plain(void *u, void *v, const PIXEL_YC *a, const PIXEL_YC *b, int w, int cshift) const {
    if (bits_ == 8)
        chroma_out_t(*this, static_cast<uint8_t *>(u), static_cast<uint8_t *>(v), a, b, w, cshift);
    else
        chroma_out_t(*this, static_cast<uint16_t *>(u), static_cast<uint16_t *>(v), a, b, w, cshift);
}

}  // namespace qhost
