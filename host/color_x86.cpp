// SSSE3 and AVX2 versions of the 8-bit BGR conversions of color.cpp. They
// give exactly the plain kernels' results: the same 32-bit products, sums,
// rounding and saturation, lane for lane.
//
// Both directions work on blocks of 8 pixels: 24 bytes of BGR and 24 int16 of
// working pixels. Output lane j of a block is component j % 3 of pixel j / 3;
// lanes are made four at a time ("groups"), each from one 16-byte load that
// starts at the group's first pixel: a byte shuffle lines up, per output lane,
// a pair of inputs for one pmaddwd and the third input for a second one. The
// AVX2 versions do two blocks at once, one per 128-bit half.
#include "color_x86.h"

#if QP_X86

#include <immintrin.h>

#include <cstring>

namespace qhost {

namespace {

// Asks for the working pixels 16 pixels of a row will be written to, a few
// kilobytes ahead, to be fetched for writing: a store to a line that is not
// in the cache waits for the line to be read first, and the rows into the
// working format waited on that more than on their arithmetic. Every
// processor that runs the AVX2 rows decodes PREFETCHW; those before
// Broadwell take it as a no-op.
__attribute__((target("prfchw"), always_inline)) inline void prefetch_w(PIXEL_YC *block) {
    constexpr int kAhead = 512;  // pixels
    char *const p = reinterpret_cast<char *>(block + kAhead);
    __builtin_prefetch(p, 1);
    __builtin_prefetch(p + 64, 1);
}

// Byte shuffles and weights of one group, for each of the 6 groups of a block.
struct Group {
    alignas(16) int8_t pair[16];    // two inputs per lane, as int16
    alignas(16) int8_t single[16];  // the third input per lane, and a zero word
    alignas(16) int16_t wpair[8];
    alignas(16) int16_t wsingle[8];
    int load;                       // offset of the group's load from the block, in bytes
};

struct Tables {
    Group in[6], out[6];
};

// Weights of color.cpp: forward (b, g, r) per output component (y, cb, cr),
// backward (y, cb, cr) per output byte (b, g, r).
constexpr int16_t kFwd[3][3] = {{3749, 19306, 9834}, {16448, -10897, -5551}, {-2675, -13773, 16448}};
constexpr int16_t kBwd[3][3] = {{4081, 7230, 0}, {4081, -1404, -2914}, {4081, 0, 5720}};

Tables make_tables() {
    Tables t{};
    for (int k = 0; k < 6; ++k) {
        const int first = 4 * k / 3;  // pixel of the group's first lane
        Group &gi = t.in[k], &go = t.out[k];
        gi.load = 3 * first;
        go.load = 6 * first;
        for (int i = 0; i < 4; ++i) {
            const int j = 4 * k + i, p = j / 3 - first, c = j % 3;
            // BGR -> working: pair (b, g), single r; bytes zero-extended.
            gi.pair[4 * i + 0] = int8_t(3 * p + 0), gi.pair[4 * i + 1] = -128;
            gi.pair[4 * i + 2] = int8_t(3 * p + 1), gi.pair[4 * i + 3] = -128;
            gi.single[4 * i + 0] = int8_t(3 * p + 2);
            gi.single[4 * i + 1] = gi.single[4 * i + 2] = gi.single[4 * i + 3] = -128;
            gi.wpair[2 * i] = kFwd[c][0], gi.wpair[2 * i + 1] = kFwd[c][1];
            gi.wsingle[2 * i] = kFwd[c][2], gi.wsingle[2 * i + 1] = 0;
            // working -> BGR: pair (y, cb), single cr; int16 as they are.
            go.pair[4 * i + 0] = int8_t(6 * p + 0), go.pair[4 * i + 1] = int8_t(6 * p + 1);
            go.pair[4 * i + 2] = int8_t(6 * p + 2), go.pair[4 * i + 3] = int8_t(6 * p + 3);
            go.single[4 * i + 0] = int8_t(6 * p + 4), go.single[4 * i + 1] = int8_t(6 * p + 5);
            go.single[4 * i + 2] = go.single[4 * i + 3] = -128;
            go.wpair[2 * i] = kBwd[c][0], go.wpair[2 * i + 1] = kBwd[c][1];
            go.wsingle[2 * i] = kBwd[c][2], go.wsingle[2 * i + 1] = 0;
        }
    }
    return t;
}

const Tables kTables = make_tables();

// ---------------------------------------------------------------------------
// SSSE3

__attribute__((target("ssse3"))) inline __m128i group_ssse3(const uint8_t *block, const Group &g, __m128i round,
                                                             int shift) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(block + g.load));
    const __m128i a = _mm_shuffle_epi8(v, _mm_load_si128(reinterpret_cast<const __m128i *>(g.pair)));
    const __m128i b = _mm_shuffle_epi8(v, _mm_load_si128(reinterpret_cast<const __m128i *>(g.single)));
    __m128i s = _mm_add_epi32(_mm_madd_epi16(a, _mm_load_si128(reinterpret_cast<const __m128i *>(g.wpair))),
                              _mm_madd_epi16(b, _mm_load_si128(reinterpret_cast<const __m128i *>(g.wsingle))));
    return _mm_sra_epi32(_mm_add_epi32(s, round), _mm_cvtsi32_si128(shift));
}

// The same group of two blocks at once, the second `next` bytes after the first.
__attribute__((target("avx2"))) inline __m256i group_avx2(const uint8_t *block, size_t next, const Group &g,
                                                          __m256i round, int shift) {
    const __m256i v = _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i *>(block + g.load))),
        _mm_loadu_si128(reinterpret_cast<const __m128i *>(block + next + g.load)), 1);
    const __m256i a = _mm256_shuffle_epi8(v, _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i *>(g.pair))));
    const __m256i b = _mm256_shuffle_epi8(v, _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i *>(g.single))));
    const __m256i s = _mm256_add_epi32(
        _mm256_madd_epi16(a, _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i *>(g.wpair)))),
        _mm256_madd_epi16(b, _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i *>(g.wsingle)))));
    return _mm256_sra_epi32(_mm256_add_epi32(s, round), _mm_cvtsi32_si128(shift));
}

}  // namespace

// A block reads up to 34 bytes (forward) or 52 bytes (backward) from its
// start; the loops stop early enough for that, and the plain kernel does the
// rest of the row.

__attribute__((target("ssse3"))) void bgr_to_yc_ssse3(PIXEL_YC *dst, const uint8_t *bgr, int w) {
    const __m128i round = _mm_set1_epi32(1024);
    int x = 0;
    for (; x + 12 <= w; x += 8) {
        const uint8_t *in = bgr + 3 * x;
        __m128i g[6];
        for (int k = 0; k < 6; ++k) g[k] = group_ssse3(in, kTables.in[k], round, 11);
        auto *out = reinterpret_cast<__m128i *>(dst + x);
        _mm_storeu_si128(out + 0, _mm_packs_epi32(g[0], g[1]));
        _mm_storeu_si128(out + 1, _mm_packs_epi32(g[2], g[3]));
        _mm_storeu_si128(out + 2, _mm_packs_epi32(g[4], g[5]));
    }
    bgr_to_yc_ref(dst + x, bgr + 3 * x, w - x);
}

__attribute__((target("ssse3"))) void yc_to_bgr_ssse3(uint8_t *bgr, const PIXEL_YC *src, int w) {
    const __m128i round = _mm_set1_epi32(32768);
    int x = 0;
    for (; x + 9 <= w; x += 8) {
        const auto *in = reinterpret_cast<const uint8_t *>(src + x);
        __m128i g[6];
        for (int k = 0; k < 6; ++k) g[k] = group_ssse3(in, kTables.out[k], round, 16);
        const __m128i lo = _mm_packus_epi16(_mm_packs_epi32(g[0], g[1]), _mm_packs_epi32(g[2], g[3]));
        const __m128i hi = _mm_packus_epi16(_mm_packs_epi32(g[4], g[5]), _mm_setzero_si128());
        _mm_storeu_si128(reinterpret_cast<__m128i *>(bgr + 3 * x), lo);
        _mm_storel_epi64(reinterpret_cast<__m128i *>(bgr + 3 * x + 16), hi);
    }
    yc_to_bgr_ref(bgr + 3 * x, src + x, w - x);
}

__attribute__((target("avx2,prfchw"))) void bgr_to_yc_avx2(PIXEL_YC *dst, const uint8_t *bgr, int w) {
    const __m256i round = _mm256_set1_epi32(1024);
    int x = 0;
    for (; x + 20 <= w; x += 16) {
        const uint8_t *in = bgr + 3 * x;
        prefetch_w(dst + x);
        __m256i g[6];
        for (int k = 0; k < 6; ++k) g[k] = group_avx2(in, 24, kTables.in[k], round, 11);
        auto *out = reinterpret_cast<__m128i *>(dst + x);
        for (int k = 0; k < 3; ++k) {
            const __m256i p = _mm256_packs_epi32(g[2 * k], g[2 * k + 1]);
            _mm_storeu_si128(out + k, _mm256_castsi256_si128(p));
            _mm_storeu_si128(out + 3 + k, _mm256_extracti128_si256(p, 1));
        }
    }
    bgr_to_yc_ssse3(dst + x, bgr + 3 * x, w - x);
}

__attribute__((target("avx2"))) void yc_to_bgr_avx2(uint8_t *bgr, const PIXEL_YC *src, int w) {
    const __m256i round = _mm256_set1_epi32(32768);
    int x = 0;
    for (; x + 17 <= w; x += 16) {
        const auto *in = reinterpret_cast<const uint8_t *>(src + x);
        __m256i g[6];
        for (int k = 0; k < 6; ++k) g[k] = group_avx2(in, 48, kTables.out[k], round, 16);
        const __m256i lo = _mm256_packus_epi16(_mm256_packs_epi32(g[0], g[1]), _mm256_packs_epi32(g[2], g[3]));
        const __m256i hi = _mm256_packus_epi16(_mm256_packs_epi32(g[4], g[5]), _mm256_setzero_si256());
        uint8_t *o = bgr + 3 * x;
        _mm_storeu_si128(reinterpret_cast<__m128i *>(o), _mm256_castsi256_si128(lo));
        _mm_storel_epi64(reinterpret_cast<__m128i *>(o + 16), _mm256_castsi256_si128(hi));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(o + 24), _mm256_extracti128_si256(lo, 1));
        _mm_storel_epi64(reinterpret_cast<__m128i *>(o + 40), _mm256_extracti128_si256(hi, 1));
    }
    yc_to_bgr_ssse3(bgr + 3 * x, src + x, w - x);
}

// ---------------------------------------------------------------------------
// 8-bit y4m rows. Blocks of 8 pixels (48 bytes of working pixels): component
// k of pixel i lies at byte 6i + 2k, in the block's load 6i + 2k >> 4. A byte
// shuffle per load gathers one component of the block's pixels into a vector
// of 8, and the other way round for the rows in.

namespace {

struct YuvShuffles {
    alignas(16) int8_t gather[3][3][16];   // [component][load]: the component's lanes from that load
    alignas(16) int8_t scatter[3][3][16];  // [store][component]: that store's bytes from the component's lanes
};

constexpr YuvShuffles make_yuv_shuffles() {
    YuvShuffles t{};
    for (int k = 0; k < 3; ++k)
        for (int r = 0; r < 3; ++r)
            for (int b = 0; b < 16; ++b) {
                const int i = b / 2, at = 6 * i + 2 * k + b % 2;  // gather: lane byte b is byte `at` of the block
                t.gather[k][r][b] = int8_t(at / 16 == r ? at % 16 : -128);
                const int g = 16 * r + b;  // scatter: byte g of the block is component (g % 6) / 2 of pixel g / 6
                t.scatter[r][k][b] = int8_t((g % 6) / 2 == k ? 2 * (g / 6) + g % 2 : -128);
            }
    return t;
}
constexpr YuvShuffles kYuv = make_yuv_shuffles();

#define QP_QHOST_SSSE3 __attribute__((target("ssse3"), always_inline)) inline

QP_QHOST_SSSE3 __m128i shuffle(__m128i v, const int8_t *mask) {
    return _mm_shuffle_epi8(v, _mm_load_si128(reinterpret_cast<const __m128i *>(mask)));
}

// One component of a block's 8 pixels from its three loads.
QP_QHOST_SSSE3 __m128i gather(const __m128i *in, int k) {
    return _mm_or_si128(_mm_or_si128(shuffle(in[0], kYuv.gather[k][0]), shuffle(in[1], kYuv.gather[k][1])),
                        shuffle(in[2], kYuv.gather[k][2]));
}

QP_QHOST_SSSE3 void load_block(__m128i *in, const PIXEL_YC *p) {
    const auto *v = reinterpret_cast<const __m128i *>(p);
    in[0] = _mm_loadu_si128(v), in[1] = _mm_loadu_si128(v + 1), in[2] = _mm_loadu_si128(v + 2);
}

// round(d * scale), halves away from zero, for |d| <= 4800, lane for lane:
// on the magnitude, truncated after adding one half.
QP_QHOST_SSSE3 __m128i scale_lanes(__m128i d, __m128 scale) {
    const __m128i sign = _mm_srai_epi16(d, 15), a = _mm_abs_epi16(d), zero = _mm_setzero_si128();
    const __m128 half = _mm_set1_ps(0.5f);
    const __m128 lo = _mm_add_ps(_mm_mul_ps(_mm_cvtepi32_ps(_mm_unpacklo_epi16(a, zero)), scale), half);
    const __m128 hi = _mm_add_ps(_mm_mul_ps(_mm_cvtepi32_ps(_mm_unpackhi_epi16(a, zero)), scale), half);
    const __m128i q = _mm_packs_epi32(_mm_cvttps_epi32(lo), _mm_cvttps_epi32(hi));
    return _mm_sub_epi16(_mm_xor_si128(q, sign), sign);
}

// Working values out to 8-bit samples: base + round(v * scale), saturated.
QP_QHOST_SSSE3 __m128i samples_out(__m128i v, __m128 scale, __m128i base) {
    const __m128i limit = _mm_set1_epi16(4800);  // beyond it every sample saturates
    v = _mm_max_epi16(_mm_min_epi16(v, limit), _mm_sub_epi16(_mm_setzero_si128(), limit));
    return _mm_packus_epi16(_mm_add_epi16(scale_lanes(v, scale), base), _mm_setzero_si128());
}

QP_QHOST_SSSE3 __m128i bytes_in(const uint8_t *p, int n) {
    __m128i v;
    if (n == 8) {
        v = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(p));
    } else {
        int32_t four;
        std::memcpy(&four, p, 4);
        v = _mm_cvtsi32_si128(four);
    }
    return _mm_unpacklo_epi8(v, _mm_setzero_si128());
}

// The rounded mean of the cb or cr (k) pairs of 8 pixels, two rows when a
// block of b is given: 4 values as int32.
QP_QHOST_SSSE3 __m128i pair_sums(const __m128i *a, const __m128i *b, int k) {
    const __m128i ones = _mm_set1_epi16(1);
    __m128i s = _mm_madd_epi16(gather(a, k), ones);
    if (b) s = _mm_add_epi32(s, _mm_madd_epi16(gather(b, k), ones));
    return s;
}

}  // namespace

__attribute__((target("ssse3"))) int yuv8_row_in_ssse3(PIXEL_YC *dst, const uint8_t *y, const uint8_t *u, const uint8_t *v, int w, int cshift,
                      const Yuv8 &k) {
    const __m128 luma = _mm_set1_ps(k.luma_in), chroma = _mm_set1_ps(k.chroma_in);
    const __m128i black = _mm_set1_epi16(int16_t(k.black)), mid = _mm_set1_epi16(128);
    int x = 0;
    for (; x + 8 <= w; x += 8) {
        const __m128i yv = scale_lanes(_mm_sub_epi16(bytes_in(y + x, 8), black), luma);
        __m128i cb, cr;
        if (cshift) {
            const int c = x >> 1;
            const __m128i uv = _mm_unpacklo_epi64(bytes_in(u + c, 4), bytes_in(v + c, 4));
            const __m128i both = scale_lanes(_mm_sub_epi16(uv, mid), chroma);  // cb 0..3, cr 0..3
            cb = _mm_unpacklo_epi16(both, both);
            cr = _mm_unpackhi_epi16(both, both);
        } else {
            cb = scale_lanes(_mm_sub_epi16(bytes_in(u + x, 8), mid), chroma);
            cr = scale_lanes(_mm_sub_epi16(bytes_in(v + x, 8), mid), chroma);
        }
        const __m128i c[3] = {yv, cb, cr};
        auto *out = reinterpret_cast<__m128i *>(dst + x);
        for (int r = 0; r < 3; ++r)
            _mm_storeu_si128(out + r, _mm_or_si128(_mm_or_si128(shuffle(c[0], kYuv.scatter[r][0]),
                                                                 shuffle(c[1], kYuv.scatter[r][1])),
                                                    shuffle(c[2], kYuv.scatter[r][2])));
    }
    return x;
}

__attribute__((target("ssse3"))) int yuv8_luma_out_ssse3(uint8_t *y, const PIXEL_YC *src, int w, const Yuv8 &k) {
    const __m128 luma = _mm_set1_ps(k.luma_out);
    const __m128i black = _mm_set1_epi16(int16_t(k.black));
    int x = 0;
    for (; x + 8 <= w; x += 8) {
        __m128i in[3];
        load_block(in, src + x);
        _mm_storel_epi64(reinterpret_cast<__m128i *>(y + x), samples_out(gather(in, 0), luma, black));
    }
    return x;
}

__attribute__((target("ssse3"))) int yuv8_chroma_out_ssse3(uint8_t *u, uint8_t *v, const PIXEL_YC *a, const PIXEL_YC *b, int w, const Yuv8 &k) {
    const __m128 chroma = _mm_set1_ps(k.chroma_out);
    const __m128i mid = _mm_set1_epi16(128);
    // The mean of 4 values (2 with one row), rounding half up.
    const int shift = a != b ? 2 : 1;
    const __m128i round = _mm_set1_epi32(a != b ? 2 : 1);
    int x = 0;
    for (; x + 16 <= w; x += 16) {
        __m128i pa[2][3], pb[2][3];
        for (int h = 0; h < 2; ++h) {
            load_block(pa[h], a + x + 8 * h);
            if (a != b) load_block(pb[h], b + x + 8 * h);
        }
        for (int c = 1; c <= 2; ++c) {
            __m128i mean[2];
            for (int h = 0; h < 2; ++h)
                mean[h] = _mm_srai_epi32(_mm_add_epi32(pair_sums(pa[h], a != b ? pb[h] : nullptr, c), round), shift);
            const __m128i out = samples_out(_mm_packs_epi32(mean[0], mean[1]), chroma, mid);
            _mm_storel_epi64(reinterpret_cast<__m128i *>((c == 1 ? u : v) + x / 2), out);
        }
    }
    return x;
}

// The same with AVX2, two blocks at once: block 0 in the low 128-bit half of
// each register and block 1 in the high half, where the byte shuffles work.
namespace {

#define QP_QHOST_AVX2 __attribute__((target("avx2"), always_inline)) inline

QP_QHOST_AVX2 __m256i both(const int8_t *mask) {
    return _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i *>(mask)));
}

QP_QHOST_AVX2 __m256i gather2(const __m256i *in, int k) {
    return _mm256_or_si256(_mm256_or_si256(_mm256_shuffle_epi8(in[0], both(kYuv.gather[k][0])),
                                           _mm256_shuffle_epi8(in[1], both(kYuv.gather[k][1]))),
                           _mm256_shuffle_epi8(in[2], both(kYuv.gather[k][2])));
}

// The three loads of the blocks at p and p + 8 pixels.
QP_QHOST_AVX2 void load_blocks(__m256i *in, const PIXEL_YC *p) {
    const auto *a = reinterpret_cast<const __m128i *>(p), *b = reinterpret_cast<const __m128i *>(p + 8);
    for (int r = 0; r < 3; ++r) in[r] = _mm256_loadu2_m128i(b + r, a + r);
}

QP_QHOST_AVX2 __m256i scale_lanes2(__m256i d, __m256 scale) {
    const __m256i sign = _mm256_srai_epi16(d, 15), a = _mm256_abs_epi16(d), zero = _mm256_setzero_si256();
    const __m256 half = _mm256_set1_ps(0.5f);
    const __m256 lo = _mm256_add_ps(_mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_unpacklo_epi16(a, zero)), scale), half);
    const __m256 hi = _mm256_add_ps(_mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_unpackhi_epi16(a, zero)), scale), half);
    const __m256i q = _mm256_packs_epi32(_mm256_cvttps_epi32(lo), _mm256_cvttps_epi32(hi));
    return _mm256_sub_epi16(_mm256_xor_si256(q, sign), sign);
}

// 16 samples as int16.
QP_QHOST_AVX2 __m256i widen(const uint8_t *p) {
    return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p)));
}

// Samples of block 0 in bytes 0..7, of block 1 in bytes 8..15.
QP_QHOST_AVX2 __m128i samples_out2(__m256i v, __m256 scale, __m256i base) {
    const __m256i limit = _mm256_set1_epi16(4800);
    v = _mm256_max_epi16(_mm256_min_epi16(v, limit), _mm256_sub_epi16(_mm256_setzero_si256(), limit));
    const __m256i bytes = _mm256_packus_epi16(_mm256_add_epi16(scale_lanes2(v, scale), base), _mm256_setzero_si256());
    return _mm256_castsi256_si128(_mm256_permute4x64_epi64(bytes, 0x08));
}

}  // namespace

__attribute__((target("avx2,prfchw"))) int yuv8_row_in_avx2(PIXEL_YC *dst, const uint8_t *y, const uint8_t *u,
                                                     const uint8_t *v, int w, int cshift, const Yuv8 &k) {
    const __m256 luma = _mm256_set1_ps(k.luma_in), chroma = _mm256_set1_ps(k.chroma_in);
    const __m256i black = _mm256_set1_epi16(int16_t(k.black)), mid = _mm256_set1_epi16(128);
    int x = 0;
    for (; x + 16 <= w; x += 16) {
        prefetch_w(dst + x);
        const __m256i yv = scale_lanes2(_mm256_sub_epi16(widen(y + x), black), luma);
        __m256i cb, cr;
        if (cshift) {
            // cb 0..7 and cr 0..7 of the 16 pixels, as (cb 0..3, cr 0..3 | cb 4..7, cr 4..7)
            const int c = x >> 1;
            const __m128i u8 = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(u + c));
            const __m128i v8 = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(v + c));
            const __m128i uv = _mm_unpacklo_epi32(u8, v8);  // u0..3 v0..3 u4..7 v4..7
            const __m256i c2 = scale_lanes2(_mm256_sub_epi16(_mm256_cvtepu8_epi16(uv), mid), chroma);
            cb = _mm256_unpacklo_epi16(c2, c2);
            cr = _mm256_unpackhi_epi16(c2, c2);
        } else {
            cb = scale_lanes2(_mm256_sub_epi16(widen(u + x), mid), chroma);
            cr = scale_lanes2(_mm256_sub_epi16(widen(v + x), mid), chroma);
        }
        const __m256i c3[3] = {yv, cb, cr};
        auto *out0 = reinterpret_cast<__m128i *>(dst + x), *out1 = reinterpret_cast<__m128i *>(dst + x + 8);
        for (int r = 0; r < 3; ++r) {
            const __m256i o = _mm256_or_si256(_mm256_or_si256(_mm256_shuffle_epi8(c3[0], both(kYuv.scatter[r][0])),
                                                              _mm256_shuffle_epi8(c3[1], both(kYuv.scatter[r][1]))),
                                              _mm256_shuffle_epi8(c3[2], both(kYuv.scatter[r][2])));
            _mm256_storeu2_m128i(out1 + r, out0 + r, o);
        }
    }
    return x + yuv8_row_in_ssse3(dst + x, y + x, u + (x >> cshift), v + (x >> cshift), w - x, cshift, k);
}

__attribute__((target("avx2"))) int yuv8_luma_out_avx2(uint8_t *y, const PIXEL_YC *src, int w, const Yuv8 &k) {
    const __m256 luma = _mm256_set1_ps(k.luma_out);
    const __m256i black = _mm256_set1_epi16(int16_t(k.black));
    int x = 0;
    for (; x + 16 <= w; x += 16) {
        __m256i in[3];
        load_blocks(in, src + x);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(y + x), samples_out2(gather2(in, 0), luma, black));
    }
    return x + yuv8_luma_out_ssse3(y + x, src + x, w - x, k);
}

__attribute__((target("avx2"))) int yuv8_chroma_out_avx2(uint8_t *u, uint8_t *v, const PIXEL_YC *a,
                                                         const PIXEL_YC *b, int w, const Yuv8 &k) {
    const __m256 chroma = _mm256_set1_ps(k.chroma_out);
    const __m256i mid = _mm256_set1_epi16(128), ones = _mm256_set1_epi16(1);
    const bool two = a != b;
    const int shift = two ? 2 : 1;
    const __m256i round = _mm256_set1_epi32(two ? 2 : 1);
    int x = 0;
    for (; x + 32 <= w; x += 32) {
        // pixels x .. x + 15 and x + 16 .. x + 31, each as two blocks
        __m256i pa[2][3], pb[2][3];
        for (int h = 0; h < 2; ++h) {
            load_blocks(pa[h], a + x + 16 * h);
            if (two) load_blocks(pb[h], b + x + 16 * h);
        }
        for (int c = 1; c <= 2; ++c) {
            __m256i mean[2];
            for (int h = 0; h < 2; ++h) {
                __m256i s = _mm256_madd_epi16(gather2(pa[h], c), ones);
                if (two) s = _mm256_add_epi32(s, _mm256_madd_epi16(gather2(pb[h], c), ones));
                mean[h] = _mm256_srai_epi32(_mm256_add_epi32(s, round), shift);
            }
            // (means 0..3 of h 0, 0..3 of h 1 | 4..7 of h 0, 4..7 of h 1) in lane order: back to 0..15
            const __m256i packed = _mm256_permute4x64_epi64(_mm256_packs_epi32(mean[0], mean[1]), 0xD8);
            _mm_storeu_si128(reinterpret_cast<__m128i *>((c == 1 ? u : v) + x / 2), samples_out2(packed, chroma, mid));
        }
    }
    return x + yuv8_chroma_out_ssse3(u + x / 2, v + x / 2, a + x, b + x, w - x, k);
}

}  // namespace qhost

#endif
