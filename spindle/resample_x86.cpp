// spindle: the fast resampling's kernels for x86: SSE2, AVX2 and AVX-512.
// Each gives exactly the bytes of the plain kernels in resample.cpp.

#include "spindle/resample.h"

#if QP_X86
#include <immintrin.h>

#include <array>
#include <cstring>

#define QP_SPINDLE_SSE2 __attribute__((target("sse2")))
#define QP_SPINDLE_AVX2 __attribute__((target("avx2")))
#define QP_SPINDLE_AVX512 __attribute__((target("avx2,avx512f,avx512bw")))

namespace spindle {
namespace {

// SSE2. One pixel's 2 x 2 taps are one load per source row; interleaving
// the two rows pairs every sample with the one below it, and two
// multiply-adds against the tap weights give the three weighted sums.

// Tap weights for each fraction pair, index fy * 32 + fx, for the rows of
// taps interleaved as {y, y', cb, cb', cr, cr'} (primes one row down):
// a = {w00 w01 w00 w01 w00 w01 0 0} for the left pixel, b = {w10 w11 ...} for
// the right one, where wXY weighs the tap X pixels right and Y pixels down.
struct alignas(32) TapWeights {
    int16_t a[8], b[8];
};

constexpr std::array<TapWeights, 1024> make_tap_weights() {
    std::array<TapWeights, 1024> t{};
    for (int fy = 0; fy < 32; ++fy)
        for (int fx = 0; fx < 32; ++fx) {
            const auto w00 = int16_t((32 - fx) * (32 - fy)), w01 = int16_t((32 - fx) * fy);
            const auto w10 = int16_t(fx * (32 - fy)), w11 = int16_t(fx * fy);
            t[size_t(fy * 32 + fx)] = {{w00, w01, w00, w01, w00, w01, 0, 0}, {w10, w11, w10, w11, w10, w11, 0, 0}};
        }
    return t;
}

constexpr std::array<TapWeights, 1024> kTapWeights = make_tap_weights();

// Pixels p and p + 1 in the six lower 16-bit lanes. The wide load also takes
// y and cb of p + 2, which carry no weight.
QP_SPINDLE_SSE2 inline __m128i load_taps_wide(const PIXEL_YC *p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
}
QP_SPINDLE_SSE2 inline __m128i load_taps_narrow(const PIXEL_YC *p) {
    int32_t tail;  // cb and cr of p + 1; its y is in the first load
    std::memcpy(&tail, reinterpret_cast<const char *>(p) + 8, sizeof tail);
    return _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(p)), _mm_cvtsi32_si128(tail));
}

// The blended pixel in the three lower 16-bit lanes; the fourth is junk.
QP_SPINDLE_SSE2 inline __m128i blend_sse2(__m128i a, __m128i b, int widx) {
    const TapWeights &wt = kTapWeights[size_t(widx)];
    const __m128i lo = _mm_unpacklo_epi16(a, b), hi = _mm_unpackhi_epi16(a, b);
    const __m128i right = _mm_or_si128(_mm_srli_si128(lo, 12), _mm_slli_si128(hi, 4));
    __m128i s = _mm_add_epi32(_mm_madd_epi16(lo, _mm_load_si128(reinterpret_cast<const __m128i *>(wt.a))),
                              _mm_madd_epi16(right, _mm_load_si128(reinterpret_cast<const __m128i *>(wt.b))));
    // divide by 1024, truncating toward zero
    s = _mm_add_epi32(s, _mm_and_si128(_mm_srai_epi32(s, 31), _mm_set1_epi32(1023)));
    s = _mm_srai_epi32(s, 10);
    return _mm_packs_epi32(s, s);
}

QP_SPINDLE_SSE2 inline __m128i blend_at_sse2(const PIXEL_YC *p, int pitch, unsigned k) {
    if (k & kNarrow) return blend_sse2(load_taps_narrow(p), load_taps_narrow(p + pitch), int(k & 1023));
    return blend_sse2(load_taps_wide(p), load_taps_wide(p + pitch), int(k));
}

QP_SPINDLE_SSE2 void run_sse2(PIXEL_YC *d, const PIXEL_YC *base, int pitch, const int32_t *at, const uint16_t *wi,
                           int n) {
    if (n <= 0) return;
    // Each store spills two junk bytes onto the next pixel, which the next
    // store covers; the last pixel is stored exactly.
    for (int i = 0; i < n - 1; ++i)
        _mm_storel_epi64(reinterpret_cast<__m128i *>(d + i), blend_at_sse2(base + at[i], pitch, wi[i]));
    const __m128i v = blend_at_sse2(base + at[n - 1], pitch, wi[n - 1]);
    const int32_t ycb = _mm_cvtsi128_si32(v);
    std::memcpy(d + n - 1, &ycb, 4);
    d[n - 1].cr = short(_mm_extract_epi16(v, 2));
}

// (a - b) / d truncated toward zero in four lanes, as quot().
QP_SPINDLE_SSE2 inline __m128i quot_sse2(__m128i aq, __m128i ar, __m128i bq, __m128i br, __m128i d) {
    __m128i q = _mm_sub_epi32(aq, bq), r = _mm_sub_epi32(ar, br);
    const __m128i borrow = _mm_srai_epi32(r, 31);
    q = _mm_add_epi32(q, borrow);
    r = _mm_add_epi32(r, _mm_and_si128(borrow, d));
    const __m128i zero = _mm_setzero_si128();
    const __m128i up = _mm_andnot_si128(_mm_cmpeq_epi32(r, zero), _mm_cmpgt_epi32(zero, q));
    return _mm_sub_epi32(q, up);
}

// a * b for a >= 0 and a * b < 2^32, four lanes.
QP_SPINDLE_SSE2 inline __m128i mul_u32(__m128i a, __m128i b) {
    const __m128i even = _mm_mul_epu32(a, b), odd = _mm_mul_epu32(_mm_srli_epi64(a, 32), b);
    return _mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(0, 0, 2, 0)),
                              _mm_shuffle_epi32(odd, _MM_SHUFFLE(0, 0, 2, 0)));
}

QP_SPINDLE_SSE2 inline __m128i load4(const int *v) { return _mm_loadu_si128(reinterpret_cast<const __m128i *>(v)); }

QP_SPINDLE_SSE2 void rot_positions_sse2(const RotCols &c, int a, int n, const RotRow &r, int pitch, int wlim,
                                     int32_t *at, uint16_t *wi) {
    const __m128i uq = _mm_set1_epi32(r.u.q), ur = _mm_set1_epi32(r.u.r), vq = _mm_set1_epi32(r.v.q),
                  vr = _mm_set1_epi32(r.v.r), dw = _mm_set1_epi32(r.out_w), dh = _mm_set1_epi32(r.out_h),
                  ox = _mm_set1_epi32(r.off_x), oy = _mm_set1_epi32(r.off_y), p = _mm_set1_epi32(pitch),
                  lim = _mm_set1_epi32(wlim), f31 = _mm_set1_epi32(31), narrow = _mm_set1_epi32(kNarrow);
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i u = quot_sse2(load4(c.uq + a + i), load4(c.ur + a + i), uq, ur, dw);
        const __m128i v = quot_sse2(load4(c.vq + a + i), load4(c.vr + a + i), vq, vr, dh);
        const __m128i sx = _mm_add_epi32(ox, _mm_srai_epi32(u, 5)), sy = _mm_add_epi32(oy, _mm_srai_epi32(v, 5));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(at + i), _mm_add_epi32(mul_u32(sy, p), sx));
        __m128i k = _mm_or_si128(_mm_slli_epi32(_mm_and_si128(v, f31), 5), _mm_and_si128(u, f31));
        k = _mm_or_si128(k, _mm_and_si128(_mm_cmpgt_epi32(sx, lim), narrow));
        _mm_storel_epi64(reinterpret_cast<__m128i *>(wi + i), _mm_packs_epi32(k, k));
    }
    rot_positions_c(c, a + i, n - i, r, pitch, wlim, at + i, wi + i);
}

// The horizontal pass: the wide load and the same load moved on by one pixel,
// interleaved, pair each sample with the one to its right.
QP_SPINDLE_SSE2 void hrow_sse2(int32_t *h, const PIXEL_YC *row, const int32_t *sx_bytes, const int16_t (*wcol)[8],
                            int n) {
    const char *base = reinterpret_cast<const char *>(row);
    for (int i = 0; i < n; ++i) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(base + sx_bytes[i]));
        const __m128i pairs = _mm_unpacklo_epi16(a, _mm_srli_si128(a, 6));  // {y, y', cb, cb', cr, cr', ..}
        _mm_storeu_si128(reinterpret_cast<__m128i *>(h + 3 * i),
                         _mm_madd_epi16(pairs, _mm_loadu_si128(reinterpret_cast<const __m128i *>(wcol + i))));
    }
}

// fy·v for |v| < 2^22 in four lanes, with one multiply-add: v = 1024·hi + lo
// with 0 <= lo < 1024, and fy·v = fy·lo + (1024·fy)·hi, every factor 16 bits.
QP_SPINDLE_SSE2 inline __m128i mul_fy_sse2(__m128i v, __m128i fy_pairs) {
    const __m128i lo_hi = _mm_or_si128(_mm_and_si128(v, _mm_set1_epi32(1023)), _mm_slli_epi32(_mm_srai_epi32(v, 10), 16));
    return _mm_madd_epi16(lo_hi, fy_pairs);
}

QP_SPINDLE_SSE2 void vrow_sse2(PIXEL_YC *d, const int32_t *h0, const int32_t *h1, int fy, int n) {
    const __m128i fy_pairs = _mm_set1_epi32(fy | (fy << 26));  // {fy, 1024·fy} in every lane
    const __m128i bias = _mm_set1_epi32(1023);
    short *out = &d->y;
    const int m = 3 * n;
    int j = 0;
    for (; j + 8 <= m; j += 8) {
        __m128i s[2];
        for (int k = 0; k < 2; ++k) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(h0 + j + 4 * k));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(h1 + j + 4 * k));
            // 32·h0 + fy·(h1 − h0), then / 1024 truncated toward zero
            __m128i v = _mm_add_epi32(_mm_slli_epi32(a, 5), mul_fy_sse2(_mm_sub_epi32(b, a), fy_pairs));
            v = _mm_add_epi32(v, _mm_and_si128(_mm_srai_epi32(v, 31), bias));
            s[k] = _mm_srai_epi32(v, 10);
        }
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + j), _mm_packs_epi32(s[0], s[1]));
    }
    for (; j < m; ++j) out[j] = short((fy * h1[j] + (32 - fy) * h0[j]) / 1024);
}


// AVX2: the same blend for two pixels at once, one in each 128-bit half, and
// the positions eight at a time.

QP_SPINDLE_AVX2 inline __m256i load_halves(const void *lo, const void *hi) {
    return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(static_cast<const __m128i *>(lo))),
                                   _mm_loadu_si128(static_cast<const __m128i *>(hi)), 1);
}

QP_SPINDLE_AVX2 void run_avx2(PIXEL_YC *d, const PIXEL_YC *base, int pitch, const int32_t *at, const uint16_t *wi,
                           int n) {
    if (n <= 0) return;
    int i = 0;
    // Pairs while a later store still covers the junk of the second pixel.
    for (; i + 2 < n; i += 2) {
        const unsigned k0 = wi[i], k1 = wi[i + 1];
        const PIXEL_YC *p0 = base + at[i], *p1 = base + at[i + 1];
        if ((k0 | k1) & kNarrow) {
            _mm_storel_epi64(reinterpret_cast<__m128i *>(d + i), blend_at_sse2(p0, pitch, k0));
            _mm_storel_epi64(reinterpret_cast<__m128i *>(d + i + 1), blend_at_sse2(p1, pitch, k1));
            continue;
        }
        const __m256i a = load_halves(p0, p1), b = load_halves(p0 + pitch, p1 + pitch);
        const __m256i w0 = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(&kTapWeights[k0]));  // {a | b}
        const __m256i w1 = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(&kTapWeights[k1]));
        const __m256i wa = _mm256_permute2x128_si256(w0, w1, 0x20), wb = _mm256_permute2x128_si256(w0, w1, 0x31);
        const __m256i lo = _mm256_unpacklo_epi16(a, b), hi = _mm256_unpackhi_epi16(a, b);
        __m256i s = _mm256_add_epi32(_mm256_madd_epi16(lo, wa), _mm256_madd_epi16(_mm256_alignr_epi8(hi, lo, 12), wb));
        // divide by 1024, truncating toward zero
        s = _mm256_sign_epi32(_mm256_srli_epi32(_mm256_abs_epi32(s), 10), s);
        s = _mm256_packs_epi32(s, s);
        _mm_storel_epi64(reinterpret_cast<__m128i *>(d + i), _mm256_castsi256_si128(s));
        _mm_storel_epi64(reinterpret_cast<__m128i *>(d + i + 1), _mm256_extracti128_si256(s, 1));
    }
    _mm256_zeroupper();  // the SSE2 code below must not run with the upper halves in use
    run_sse2(d + i, base, pitch, at + i, wi + i, n - i);
}

QP_SPINDLE_AVX2 inline __m256i quot_avx2(__m256i aq, __m256i ar, __m256i bq, __m256i br, __m256i d) {
    __m256i q = _mm256_sub_epi32(aq, bq), r = _mm256_sub_epi32(ar, br);
    const __m256i borrow = _mm256_srai_epi32(r, 31);
    q = _mm256_add_epi32(q, borrow);
    r = _mm256_add_epi32(r, _mm256_and_si256(borrow, d));
    const __m256i zero = _mm256_setzero_si256();
    const __m256i up = _mm256_andnot_si256(_mm256_cmpeq_epi32(r, zero), _mm256_cmpgt_epi32(zero, q));
    return _mm256_sub_epi32(q, up);
}

QP_SPINDLE_AVX2 inline __m256i load8(const int *v) { return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(v)); }

QP_SPINDLE_AVX2 void rot_positions_avx2(const RotCols &c, int a, int n, const RotRow &r, int pitch, int wlim,
                                     int32_t *at, uint16_t *wi) {
    const __m256i uq = _mm256_set1_epi32(r.u.q), ur = _mm256_set1_epi32(r.u.r), vq = _mm256_set1_epi32(r.v.q),
                  vr = _mm256_set1_epi32(r.v.r), dw = _mm256_set1_epi32(r.out_w), dh = _mm256_set1_epi32(r.out_h),
                  ox = _mm256_set1_epi32(r.off_x), oy = _mm256_set1_epi32(r.off_y), p = _mm256_set1_epi32(pitch),
                  lim = _mm256_set1_epi32(wlim), f31 = _mm256_set1_epi32(31), narrow = _mm256_set1_epi32(kNarrow);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i u = quot_avx2(load8(c.uq + a + i), load8(c.ur + a + i), uq, ur, dw);
        const __m256i v = quot_avx2(load8(c.vq + a + i), load8(c.vr + a + i), vq, vr, dh);
        const __m256i sx = _mm256_add_epi32(ox, _mm256_srai_epi32(u, 5));
        const __m256i sy = _mm256_add_epi32(oy, _mm256_srai_epi32(v, 5));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(at + i), _mm256_add_epi32(_mm256_mullo_epi32(sy, p), sx));
        __m256i k = _mm256_or_si256(_mm256_slli_epi32(_mm256_and_si256(v, f31), 5), _mm256_and_si256(u, f31));
        k = _mm256_or_si256(k, _mm256_and_si256(_mm256_cmpgt_epi32(sx, lim), narrow));
        k = _mm256_packs_epi32(k, k);  // words 0-3 and 8-11
        _mm_storeu_si128(reinterpret_cast<__m128i *>(wi + i),
                         _mm256_castsi256_si128(_mm256_permute4x64_epi64(k, _MM_SHUFFLE(3, 1, 2, 0))));
    }
    _mm256_zeroupper();
    rot_positions_sse2(c, a + i, n - i, r, pitch, wlim, at + i, wi + i);
}

// {y, y', cb, cb', cr, cr', 0, 0} of pixels p and p + 1, in each half
#define QP_SPINDLE_TAP_PAIRS 0, 1, 6, 7, 2, 3, 8, 9, 4, 5, 10, 11, -1, -1, -1, -1

QP_SPINDLE_AVX2 void hrow_avx2(int32_t *h, const PIXEL_YC *row, const int32_t *sx_bytes, const int16_t (*wcol)[8],
                            int n) {
    const __m256i pairs = _mm256_setr_epi8(QP_SPINDLE_TAP_PAIRS, QP_SPINDLE_TAP_PAIRS);
    const __m256i close_up = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 3, 7);
    const char *base = reinterpret_cast<const char *>(row);
    int i = 0;
    for (; i + 2 <= n; i += 2) {
        const __m256i a = _mm256_shuffle_epi8(load_halves(base + sx_bytes[i], base + sx_bytes[i + 1]), pairs);
        const __m256i v = _mm256_madd_epi16(a, _mm256_loadu_si256(reinterpret_cast<const __m256i *>(wcol + i)));
        // {y, cb, cr} of both columns side by side; two zero lanes spill onto the next pair
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(h + 3 * i), _mm256_permutevar8x32_epi32(v, close_up));
    }
    if (i < n) {
        const __m128i a = _mm256_castsi256_si128(pairs);
        const __m128i t = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(base + sx_bytes[i])), a);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(h + 3 * i),
                         _mm_madd_epi16(t, _mm_loadu_si128(reinterpret_cast<const __m128i *>(wcol + i))));
    }
}

// Two rows, row and row + below (bytes), into h and h2, from one load of the
// positions and weights.
QP_SPINDLE_AVX2 void hrow2_avx2(int32_t *h, int32_t *h2, const PIXEL_YC *row, ptrdiff_t below, const int32_t *sx_bytes,
                             const int16_t (*wcol)[8], int n) {
    const __m256i pairs = _mm256_setr_epi8(QP_SPINDLE_TAP_PAIRS, QP_SPINDLE_TAP_PAIRS);
    const __m256i close_up = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 3, 7);
    const char *base = reinterpret_cast<const char *>(row);
    int i = 0;
    for (; i + 2 <= n; i += 2) {
        const char *p0 = base + sx_bytes[i], *p1 = base + sx_bytes[i + 1];
        const __m256i wt = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(wcol + i));
        const __m256i a = _mm256_shuffle_epi8(load_halves(p0, p1), pairs);
        const __m256i b = _mm256_shuffle_epi8(load_halves(p0 + below, p1 + below), pairs);
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(h + 3 * i),
                            _mm256_permutevar8x32_epi32(_mm256_madd_epi16(a, wt), close_up));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(h2 + 3 * i),
                            _mm256_permutevar8x32_epi32(_mm256_madd_epi16(b, wt), close_up));
    }
    if (i < n) {
        hrow_avx2(h + 3 * i, row, sx_bytes + i, wcol + i, n - i);
        hrow_avx2(h2 + 3 * i, reinterpret_cast<const PIXEL_YC *>(base + below), sx_bytes + i, wcol + i, n - i);
    }
}

#undef QP_SPINDLE_TAP_PAIRS

QP_SPINDLE_AVX2 void vrow_avx2(PIXEL_YC *d, const int32_t *h0, const int32_t *h1, int fy, int n) {
    const __m256i f = _mm256_set1_epi32(fy), g = _mm256_set1_epi32(32 - fy);
    short *out = &d->y;
    const int m = 3 * n;
    int j = 0;
    for (; j + 16 <= m; j += 16) {
        __m256i s[2];
        for (int k = 0; k < 2; ++k) {
            const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(h0 + j + 8 * k));
            const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(h1 + j + 8 * k));
            // fy·h1 + (32 − fy)·h0, then / 1024 truncated toward zero
            const __m256i v = _mm256_add_epi32(_mm256_mullo_epi32(b, f), _mm256_mullo_epi32(a, g));
            s[k] = _mm256_sign_epi32(_mm256_srli_epi32(_mm256_abs_epi32(v), 10), v);
        }
        const __m256i packed = _mm256_permute4x64_epi64(_mm256_packs_epi32(s[0], s[1]), _MM_SHUFFLE(3, 1, 2, 0));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(out + j), packed);
    }
    for (; j < m; ++j) out[j] = short((fy * h1[j] + (32 - fy) * h0[j]) / 1024);
}


// AVX-512: the straight mapping's two passes, four columns or sixteen samples
// to a register.

// GCC 12's AVX-512 intrinsics start some results from a deliberately
// undefined register, which its own uninitialised-use warnings then flag.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

QP_SPINDLE_AVX512 inline __m128i load16(const void *p) { return _mm_loadu_si128(static_cast<const __m128i *>(p)); }

QP_SPINDLE_AVX512 inline __m512i load_quarters(const void *p0, const void *p1, const void *p2, const void *p3) {
    __m512i v = _mm512_castsi128_si512(load16(p0));
    v = _mm512_inserti32x4(v, load16(p1), 1);
    v = _mm512_inserti32x4(v, load16(p2), 2);
    return _mm512_inserti32x4(v, load16(p3), 3);
}

// v / 1024 truncated toward zero: negative v is moved up by 1023 before the shift.
QP_SPINDLE_AVX512 inline __m512i div1024_avx512(__m512i v) {
    const __m512i up = _mm512_mask_add_epi32(v, _mm512_cmplt_epi32_mask(v, _mm512_setzero_si512()), v,
                                             _mm512_set1_epi32(1023));
    return _mm512_srai_epi32(up, 10);
}

QP_SPINDLE_AVX512 void hrow_avx512(int32_t *h, const PIXEL_YC *row, const int32_t *sx_bytes, const int16_t (*wcol)[8],
                                int n) {
    // {y, y', cb, cb', cr, cr', 0, 0} of pixels p and p + 1, in each quarter
    const __m512i pairs =
        _mm512_broadcast_i32x4(_mm_setr_epi8(0, 1, 6, 7, 2, 3, 8, 9, 4, 5, 10, 11, -1, -1, -1, -1));
    // {y, cb, cr} of the four columns side by side, then the zero lanes
    const __m512i close_up = _mm512_setr_epi32(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, 3, 7, 11, 15);
    const char *base = reinterpret_cast<const char *>(row);
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m512i a = load_quarters(base + sx_bytes[i], base + sx_bytes[i + 1], base + sx_bytes[i + 2],
                                        base + sx_bytes[i + 3]);
        const __m512i v = _mm512_madd_epi16(_mm512_shuffle_epi8(a, pairs), _mm512_loadu_si512(wcol + i));
        _mm512_storeu_si512(h + 3 * i, _mm512_permutexvar_epi32(close_up, v));
    }
    hrow_avx2(h + 3 * i, row, sx_bytes + i, wcol + i, n - i);
}

QP_SPINDLE_AVX512 void hgroups_avx512(int32_t *h, int32_t *h2, const PIXEL_YC *row, ptrdiff_t below, const int32_t *at,
                                   const HGroup *g, int groups) {
    const char *base = reinterpret_cast<const char *>(row);
    if (!h2) {
        for (int j = 0; j < groups; ++j) {
            const __m512i t = _mm512_permutexvar_epi16(_mm512_load_si512(g[j].idx), _mm512_loadu_si512(base + at[j]));
            _mm512_storeu_si512(h + 3 * kGroup * j, _mm512_madd_epi16(t, _mm512_load_si512(g[j].wt)));
        }
        return;
    }
    // Both rows from one load of the group's permute and weights.
    for (int j = 0; j < groups; ++j) {
        const __m512i idx = _mm512_load_si512(g[j].idx), wt = _mm512_load_si512(g[j].wt);
        const __m512i t0 = _mm512_permutexvar_epi16(idx, _mm512_loadu_si512(base + at[j]));
        const __m512i t1 = _mm512_permutexvar_epi16(idx, _mm512_loadu_si512(base + below + at[j]));
        _mm512_storeu_si512(h + 3 * kGroup * j, _mm512_madd_epi16(t0, wt));
        _mm512_storeu_si512(h2 + 3 * kGroup * j, _mm512_madd_epi16(t1, wt));
    }
}

QP_SPINDLE_AVX512 void vrow_avx512(PIXEL_YC *d, const int32_t *h0, const int32_t *h1, int fy, int n) {
    const __m512i f = _mm512_set1_epi32(fy), g = _mm512_set1_epi32(32 - fy);
    // the packed halves back in order: qwords of the first source, then of the second
    const __m512i order = _mm512_setr_epi64(0, 2, 4, 6, 1, 3, 5, 7);
    short *out = &d->y;
    const int m = 3 * n;
    int j = 0;
    for (; j + 32 <= m; j += 32) {
        __m512i s[2];
        for (int k = 0; k < 2; ++k) {
            const __m512i a = _mm512_loadu_si512(h0 + j + 16 * k), b = _mm512_loadu_si512(h1 + j + 16 * k);
            // fy·h1 + (32 − fy)·h0, then / 1024 truncated toward zero
            s[k] = div1024_avx512(_mm512_add_epi32(_mm512_mullo_epi32(b, f), _mm512_mullo_epi32(a, g)));
        }
        _mm512_storeu_si512(out + j, _mm512_permutexvar_epi64(order, _mm512_packs_epi32(s[0], s[1])));
    }
    for (; j < m; ++j) out[j] = short((fy * h1[j] + (32 - fy) * h0[j]) / 1024);
}

#pragma GCC diagnostic pop


}  // namespace

extern const IsaKernels kSse2 = {run_sse2, rot_positions_sse2, hrow_sse2, vrow_sse2, nullptr, nullptr};
extern const IsaKernels kAvx2 = {run_avx2, rot_positions_avx2, hrow_avx2, vrow_avx2, nullptr, hrow2_avx2};
// The rotated blends gain nothing from the wider registers: AVX2 does them.
extern const IsaKernels kAvx512 = {run_avx2, rot_positions_avx2, hrow_avx512, vrow_avx512, hgroups_avx512, hrow2_avx2};

}  // namespace spindle
#endif
