// edge: the SIMD kernels for x86, the plain kernel's steps lane for lane.

#include "edge/edge_x86.h"

#include <cstdint>

#include "edge/edge_consts.h"

#if QP_X86
#include <immintrin.h>

namespace edge {

// ---------------------------------------------------------------------------
// SIMD kernels: the same steps on 16, 8 or 4 lanes at a time. A row ends with
// blocks of 8 and 4 lanes where its length asks for them, so that the kernels
// write exactly the samples that the plain one does. (32 lanes measured no
// faster than 16 on a full HD frame.)

namespace {

#define QP_EDGE_SSE2 __attribute__((target("sse2"), always_inline)) inline
#define QP_EDGE_AVX2 __attribute__((target("avx2,prfchw"), always_inline)) inline

// Asks for the newest row a loop reads well before it gets there; the
// hardware's own prefetch alone leaves these loops waiting on the cache.
constexpr int kAhead = 512;  // samples
QP_EDGE_SSE2 void prefetch(const int16_t *p) { _mm_prefetch(reinterpret_cast<const char *>(p + kAhead), _MM_HINT_T0); }

// The same for the output rows, for writing: a store to a line that is not
// in the cache waits for the line to be read first, and the AVX2 and AVX-512
// loops spent more time on that than on their arithmetic (seven against
// seven with AVX-512: 1.86 times a memcpy of the frame without, 1.36 with).
// Every processor that runs these kernels decodes PREFETCHW; those before
// Broadwell take it as a no-op.
#define QP_EDGE_PREFETCH_W __attribute__((target("prfchw"), always_inline)) inline
QP_EDGE_PREFETCH_W void prefetch_w(int16_t *p) { __builtin_prefetch(p + kAhead, 1); }

// ----- 8 and 4 lanes

struct Sse2Consts {
    __m128i k, s, up, lo;
};

QP_EDGE_SSE2 Sse2Consts consts_sse2(const Consts &ec) {
    return {_mm_set1_epi16(ec.k), _mm_set1_epi16(ec.s), _mm_set1_epi16(int16_t(ec.up)), _mm_set1_epi16(int16_t(ec.lo))};
}

template <bool Half>
QP_EDGE_SSE2 __m128i load_sse2(const int16_t *p) {
    const auto *v = reinterpret_cast<const __m128i *>(p);
    return Half ? _mm_loadl_epi64(v) : _mm_loadu_si128(v);
}

template <bool Half>
QP_EDGE_SSE2 void store_sse2(int16_t *p, __m128i v) {
    auto *d = reinterpret_cast<__m128i *>(p);
    if (Half)
        _mm_storel_epi64(d, v);
    else
        _mm_storeu_si128(d, v);
}

// The samples of neighbour (dx, dy) of the samples at s, rows ps apart.
template <bool Half>
struct TapsSse2 {
    const int16_t *s;
    ptrdiff_t ps;
    QP_EDGE_SSE2 __m128i operator()(int dx, int dy) const { return load_sse2<Half>(s + 3 * dx + dy * ps); }
};

// P' and Q': the upper-left and the lower-right sum, scaled by K.
template <int Kind, bool Half>
QP_EDGE_SSE2 __m128i scaled_p_sse2(const TapsSse2<Half> &at, __m128i k) {
    __m128i p;
    if constexpr (Kind == 0) {
        p = _mm_adds_epi16(at(0, -1), at(-1, 0));
        p = _mm_add_epi16(p, p);  // shl 1
    } else if constexpr (Kind == 1) {
        p = _mm_adds_epi16(_mm_adds_epi16(at(-1, -1), at(0, -1)), at(-1, 0));
    } else {
        p = _mm_adds_epi16(at(-1, -2), at(0, -2));
        p = _mm_adds_epi16(p, at(-2, -1));
        p = _mm_adds_epi16(p, at(-1, -1));
        p = _mm_adds_epi16(p, at(0, -1));
        p = _mm_adds_epi16(p, at(-2, 0));
        p = _mm_adds_epi16(p, at(-1, 0));
    }
    return _mm_mulhi_epi16(p, k);
}

template <int Kind, bool Half>
QP_EDGE_SSE2 __m128i scaled_q_sse2(const TapsSse2<Half> &at, __m128i k) {
    __m128i q;
    if constexpr (Kind == 0) {
        q = _mm_adds_epi16(at(1, 0), at(0, 1));
        q = _mm_add_epi16(q, q);
    } else if constexpr (Kind == 1) {
        q = _mm_adds_epi16(_mm_adds_epi16(at(1, 0), at(0, 1)), at(1, 1));
    } else {
        q = _mm_adds_epi16(at(1, 0), at(2, 0));
        q = _mm_adds_epi16(q, at(0, 1));
        q = _mm_adds_epi16(q, at(1, 1));
        q = _mm_adds_epi16(q, at(2, 1));
        q = _mm_adds_epi16(q, at(0, 2));
        q = _mm_adds_epi16(q, at(1, 2));
    }
    return _mm_mulhi_epi16(q, k);
}

// The output samples from P', Q' and the samples themselves.
QP_EDGE_SSE2 __m128i finish_sse2(__m128i p, __m128i q, __m128i centre, const Sse2Consts &c) {
    const __m128i d = _mm_sub_epi16(p, q);  // cannot saturate: |P'|, |Q'| <= 10923
    const __m128i m = _mm_srai_epi16(d, 15);  // all ones where d < 0; a shift holds no zero register
    __m128i a = _mm_xor_si128(d, m);
    a = _mm_adds_epu16(a, c.up);
    a = _mm_subs_epu16(a, c.lo);
    __m128i e = _mm_xor_si128(a, m);
    e = _mm_add_epi16(e, e);  // shl 2 as two additions, which more ports take than shifts
    e = _mm_add_epi16(e, e);
    return _mm_subs_epi16(centre, _mm_mulhi_epi16(e, c.s));
}

// Two against two or three against three: 8 output samples (4 when Half) for
// the samples at s.
template <int Kind, bool Half>
QP_EDGE_SSE2 __m128i lanes_sse2(const int16_t *s, ptrdiff_t ps, const Sse2Consts &c) {
    const TapsSse2<Half> at = {s, ps};
    return finish_sse2(scaled_p_sse2<Kind>(at, c.k), scaled_q_sse2<Kind>(at, c.k), at(0, 0), c);
}

// Two against two or three against three, samples [j, m) of Rows rows. The
// rows are computed before any is stored, so that the loads they share are
// made once: fewer loads per sample outweigh making each sum twice.
template <int Kind, int Rows>
QP_EDGE_SSE2 void block_sse2(int16_t *dst, const int16_t *src, ptrdiff_t ps, int j, int m, const Sse2Consts &c) {
    __m128i out[Rows];
    for (; j + 8 <= m; j += 8) {
        prefetch(src + Rows * ps + j);
        for (int i = 0; i < Rows; ++i) out[i] = lanes_sse2<Kind, false>(src + i * ps + j, ps, c);
        for (int i = 0; i < Rows; ++i) store_sse2<false>(dst + i * ps + j, out[i]);
    }
    if (j < m) {
        for (int i = 0; i < Rows; ++i) out[i] = lanes_sse2<Kind, true>(src + i * ps + j, ps, c);
        for (int i = 0; i < Rows; ++i) store_sse2<true>(dst + i * ps + j, out[i]);
    }
}

// Seven against seven (two against two alike): the upper-left set of a pixel
// is the lower-right set of the pixel b columns left of it and b rows up, summed
// in the same order, so P' at (x, y) is Q' at (x - b, y - b). A row's Q' is
// kept in a ring of row buffers for the row b further down, and each sum is
// made once. One step of such a row: Q' of the samples at s into q and, with
// Out, the output samples into d, with P' from p.
template <int Kind, bool Out, bool Half>
QP_EDGE_SSE2 void shared_step_sse2(int16_t *d, int16_t *q, const int16_t *p, const int16_t *s, ptrdiff_t ps,
                                const Sse2Consts &c) {
    const TapsSse2<Half> at = {s, ps};
    const __m128i qv = scaled_q_sse2<Kind>(at, c.k);
    store_sse2<Half>(q, qv);
    if (Out) store_sse2<Half>(d, finish_sse2(load_sse2<Half>(p), qv, at(0, 0), c));
}

// Sample j of an output row or of its P' row. The rows above the picture
// have neither (null), and arithmetic on a null pointer is undefined.
template <bool Out, class T>
QP_EDGE_SSE2 T *at_out(T *row, int j) {
    if constexpr (Out)
        return row + j;
    else
        return row;
}

// The samples [j, n) of a row that are left for 8 and 4 lanes.
template <int Kind, bool Out>
QP_EDGE_SSE2 void shared_tail_sse2(int16_t *d, int16_t *q, const int16_t *p, const int16_t *s, ptrdiff_t ps, int j,
                                int n, const Sse2Consts &c) {
    for (; j + 8 <= n; j += 8)
        shared_step_sse2<Kind, Out, false>(at_out<Out>(d, j), q + j, at_out<Out>(p, j), s + j, ps, c);
    if (j < n) shared_step_sse2<Kind, Out, true>(at_out<Out>(d, j), q + j, at_out<Out>(p, j), s + j, ps, c);
}

// Q' of the 8 samples before a row, which the row b further down takes for
// its first 3b samples.
template <int Kind>
QP_EDGE_SSE2 void shared_lead_sse2(int16_t *q, const int16_t *s, ptrdiff_t ps, const Sse2Consts &c) {
    shared_step_sse2<Kind, false, false>(nullptr, q - 8, nullptr, s - 8, ps, c);
}

// ----- 16 lanes

struct Avx2Consts {
    __m256i k, s, up, lo;
};

QP_EDGE_AVX2 Avx2Consts consts_avx2(const Consts &ec) {
    return {_mm256_set1_epi16(ec.k), _mm256_set1_epi16(ec.s), _mm256_set1_epi16(int16_t(ec.up)),
            _mm256_set1_epi16(int16_t(ec.lo))};
}

QP_EDGE_AVX2 __m256i load_avx2(const int16_t *p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p)); }
QP_EDGE_AVX2 void store_avx2(int16_t *p, __m256i v) { _mm256_storeu_si256(reinterpret_cast<__m256i *>(p), v); }

struct TapsAvx2 {
    const int16_t *s;
    ptrdiff_t ps;
    QP_EDGE_AVX2 __m256i operator()(int dx, int dy) const { return load_avx2(s + 3 * dx + dy * ps); }
};

template <int Kind>
QP_EDGE_AVX2 __m256i scaled_p_avx2(const TapsAvx2 &at, __m256i k) {
    __m256i p;
    if constexpr (Kind == 0) {
        p = _mm256_adds_epi16(at(0, -1), at(-1, 0));
        p = _mm256_add_epi16(p, p);
    } else if constexpr (Kind == 1) {
        p = _mm256_adds_epi16(_mm256_adds_epi16(at(-1, -1), at(0, -1)), at(-1, 0));
    } else {
        p = _mm256_adds_epi16(at(-1, -2), at(0, -2));
        p = _mm256_adds_epi16(p, at(-2, -1));
        p = _mm256_adds_epi16(p, at(-1, -1));
        p = _mm256_adds_epi16(p, at(0, -1));
        p = _mm256_adds_epi16(p, at(-2, 0));
        p = _mm256_adds_epi16(p, at(-1, 0));
    }
    return _mm256_mulhi_epi16(p, k);
}

template <int Kind>
QP_EDGE_AVX2 __m256i scaled_q_avx2(const TapsAvx2 &at, __m256i k) {
    __m256i q;
    if constexpr (Kind == 0) {
        q = _mm256_adds_epi16(at(1, 0), at(0, 1));
        q = _mm256_add_epi16(q, q);
    } else if constexpr (Kind == 1) {
        q = _mm256_adds_epi16(_mm256_adds_epi16(at(1, 0), at(0, 1)), at(1, 1));
    } else {
        q = _mm256_adds_epi16(at(1, 0), at(2, 0));
        q = _mm256_adds_epi16(q, at(0, 1));
        q = _mm256_adds_epi16(q, at(1, 1));
        q = _mm256_adds_epi16(q, at(2, 1));
        q = _mm256_adds_epi16(q, at(0, 2));
        q = _mm256_adds_epi16(q, at(1, 2));
    }
    return _mm256_mulhi_epi16(q, k);
}

QP_EDGE_AVX2 __m256i finish_avx2(__m256i p, __m256i q, __m256i centre, const Avx2Consts &c) {
    const __m256i d = _mm256_sub_epi16(p, q);
    const __m256i m = _mm256_srai_epi16(d, 15);
    __m256i a = _mm256_xor_si256(d, m);
    a = _mm256_adds_epu16(a, c.up);
    a = _mm256_subs_epu16(a, c.lo);
    __m256i e = _mm256_xor_si256(a, m);
    e = _mm256_add_epi16(e, e);
    e = _mm256_add_epi16(e, e);
    return _mm256_subs_epi16(centre, _mm256_mulhi_epi16(e, c.s));
}

template <int Kind>
QP_EDGE_AVX2 __m256i lanes_avx2(const int16_t *s, ptrdiff_t ps, const Avx2Consts &c) {
    const TapsAvx2 at = {s, ps};
    return finish_avx2(scaled_p_avx2<Kind>(at, c.k), scaled_q_avx2<Kind>(at, c.k), at(0, 0), c);
}

template <int Kind, int Rows>
QP_EDGE_AVX2 void block_avx2(int16_t *dst, const int16_t *src, ptrdiff_t ps, int j, int m, const Avx2Consts &c,
                          const Sse2Consts &c4) {
    __m256i out[Rows];
    for (; j + 16 <= m; j += 16) {
        if (j % 32 == 0) {  // once a cache line, for each row that no block before has read
            for (int i = 1; i <= Rows; ++i) prefetch(src + i * ps + j);
            for (int i = 0; i < Rows; ++i) prefetch_w(dst + i * ps + j);
        }
        for (int i = 0; i < Rows; ++i) out[i] = lanes_avx2<Kind>(src + i * ps + j, ps, c);
        for (int i = 0; i < Rows; ++i) store_avx2(dst + i * ps + j, out[i]);
    }
    block_sse2<Kind, Rows>(dst, src, ps, j, m, c4);
}

template <int Kind, bool Out>
QP_EDGE_AVX2 void shared_step_avx2(int16_t *d, int16_t *q, const int16_t *p, const int16_t *s, ptrdiff_t ps,
                                const Avx2Consts &c) {
    const TapsAvx2 at = {s, ps};
    const __m256i qv = scaled_q_avx2<Kind>(at, c.k);
    store_avx2(q, qv);
    if (Out) store_avx2(d, finish_avx2(load_avx2(p), qv, at(0, 0), c));
}

// Rows rows at once, rows ps apart in the frame, each with its own ring
// buffers: the rows share most of their loads.
template <int Kind, bool Out, int Rows>
QP_EDGE_AVX2 void shared_rows_avx2(int16_t *const *d, int16_t *const *q, const int16_t *const *p, const int16_t *s,
                                ptrdiff_t ps, int n, const Avx2Consts &c, const Sse2Consts &c4) {
    for (int i = 0; i < Rows; ++i) shared_lead_sse2<Kind>(q[i], s + i * ps, ps, c4);
    int j = 0;
    for (; j + 16 <= n; j += 16) {
        for (int i = 0; i < Rows; ++i) prefetch(s + (i + (Kind == 0 ? 1 : 2)) * ps + j);
        if (Out && j % 32 == 0) for (int i = 0; i < Rows; ++i) prefetch_w(d[i] + j);
        __m256i qv[Rows], out[Rows];
        for (int i = 0; i < Rows; ++i) {
            const TapsAvx2 at = {s + i * ps + j, ps};
            qv[i] = scaled_q_avx2<Kind>(at, c.k);
            if (Out) out[i] = finish_avx2(load_avx2(p[i] + j), qv[i], at(0, 0), c);
        }
        for (int i = 0; i < Rows; ++i) {
            store_avx2(q[i] + j, qv[i]);
            if (Out) store_avx2(d[i] + j, out[i]);
        }
    }
    for (int i = 0; i < Rows; ++i) shared_tail_sse2<Kind, Out>(d[i], q[i], p[i], s + i * ps, ps, j, n, c4);
}

template <int Kind, bool Out>
QP_EDGE_AVX2 void shared_tail_avx2(int16_t *d, int16_t *q, const int16_t *p, const int16_t *s, ptrdiff_t ps, int j,
                                int n, const Avx2Consts &c, const Sse2Consts &c4) {
    for (; j + 16 <= n; j += 16) {
        prefetch(s + (Kind == 0 ? 1 : 2) * ps + j);
        if (Out && j % 32 == 0) prefetch_w(d + j);
        shared_step_avx2<Kind, Out>(at_out<Out>(d, j), q + j, at_out<Out>(p, j), s + j, ps, c);
    }
    shared_tail_sse2<Kind, Out>(d, q, p, s, ps, j, n, c4);
}

// ----- 32 lanes, for seven against seven: half the loads and instructions
// per sample of 16 lanes, and on one row at a time no more than the eight
// vector registers of 32-bit x86. A full HD frame took 10 to 15% less time
// than with AVX2's two rows, in both builds; two rows of 32 lanes, and 32
// lanes for the smaller neighbourhoods, measured no faster than 16.

#define QP_EDGE_AVX512 __attribute__((target("avx2,avx512f,avx512bw,prfchw"), always_inline)) inline

struct Avx512Consts {
    __m512i k, s, up, lo;
};

QP_EDGE_AVX512 Avx512Consts consts_avx512(const Consts &ec) {
    return {_mm512_set1_epi16(ec.k), _mm512_set1_epi16(ec.s), _mm512_set1_epi16(int16_t(ec.up)),
            _mm512_set1_epi16(int16_t(ec.lo))};
}

QP_EDGE_AVX512 __m512i load_avx512(const int16_t *p) { return _mm512_loadu_si512(p); }

// Q' of seven against seven.
QP_EDGE_AVX512 __m512i scaled_q7_avx512(const int16_t *s, ptrdiff_t ps, __m512i k) {
    const int16_t *const below = s + ps, *const two_below = s + 2 * ps;
    __m512i q = _mm512_adds_epi16(load_avx512(s + 3), load_avx512(s + 6));
    q = _mm512_adds_epi16(q, load_avx512(below));
    q = _mm512_adds_epi16(q, load_avx512(below + 3));
    q = _mm512_adds_epi16(q, load_avx512(below + 6));
    q = _mm512_adds_epi16(q, load_avx512(two_below));
    q = _mm512_adds_epi16(q, load_avx512(two_below + 3));
    return _mm512_mulhi_epi16(q, k);
}

QP_EDGE_AVX512 __m512i finish_avx512(__m512i p, __m512i q, __m512i centre, const Avx512Consts &c) {
    const __m512i d = _mm512_sub_epi16(p, q);
    const __m512i m = _mm512_srai_epi16(d, 15);  // all ones where d < 0
    __m512i a = _mm512_xor_si512(d, m);
    a = _mm512_adds_epu16(a, c.up);
    a = _mm512_subs_epu16(a, c.lo);
    const __m512i e = _mm512_slli_epi16(_mm512_xor_si512(a, m), 2);
    return _mm512_subs_epi16(centre, _mm512_mulhi_epi16(e, c.s));
}

// GCC 12's AVX-512 intrinsics start some results from a deliberately
// undefined register, which its own uninitialised-use warnings then flag.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

template <bool Out>
__attribute__((target("avx2,avx512f,avx512bw,prfchw"))) void shared_row7_avx512(int16_t *d, int16_t *q, const int16_t *p,
                                                                         const int16_t *s, ptrdiff_t ps, int n,
                                                                         const Consts &ec) {
    const Sse2Consts c4 = consts_sse2(ec);
    shared_lead_sse2<2>(q, s, ps, c4);
    const Avx512Consts c = consts_avx512(ec);
    int j = 0;
    for (; j + 32 <= n; j += 32) {
        prefetch(s + 2 * ps + j);
        if (Out) prefetch_w(d + j);
        const __m512i qv = scaled_q7_avx512(s + j, ps, c.k);
        _mm512_storeu_si512(q + j, qv);
        if (Out) _mm512_storeu_si512(at_out<Out>(d, j), finish_avx512(load_avx512(at_out<Out>(p, j)), qv, load_avx512(s + j), c));
    }
    _mm256_zeroupper();  // the SSE2 code below must not run with the upper halves in use
    shared_tail_sse2<2, Out>(d, q, p, s, ps, j, n, c4);
}

#pragma GCC diagnostic pop

// ----- One kernel per instruction set. Each call builds its constants, so
// the row loops below stay free of any instruction set.

struct IsaSse2 {
    static constexpr int block_rows = 2;  // eight registers on 32-bit x86
    static constexpr int shared_rows = 1;

    template <int Kind, int Rows>
    static __attribute__((target("sse2"))) void block(int16_t *dst, const int16_t *src, ptrdiff_t ps, int m,
                                                      const Consts &ec) {
        block_sse2<Kind, Rows>(dst, src, ps, 0, m, consts_sse2(ec));
    }

    template <int Kind, bool Out>
    static __attribute__((target("sse2"))) void shared_row(int16_t *d, int16_t *q, const int16_t *p,
                                                           const int16_t *s, ptrdiff_t ps, int n,
                                                           const Consts &ec) {
        const Sse2Consts c = consts_sse2(ec);
        shared_lead_sse2<Kind>(q, s, ps, c);
        int j = 0;
        for (; j + 8 <= n; j += 8) {
            prefetch(s + (Kind == 0 ? 1 : 2) * ps + j);
            shared_step_sse2<Kind, Out, false>(at_out<Out>(d, j), q + j, at_out<Out>(p, j), s + j, ps, c);
        }
        shared_tail_sse2<Kind, Out>(d, q, p, s, ps, j, n, c);
    }
};

struct IsaAvx2 {
    // Four rows keep 16 registers busy; in the eight of 32-bit x86 they
    // spill, and two rows measured 10% faster there (two against two: 1.18
    // against 1.29 times a memcpy, three against three: 1.34 against 1.50).
    static constexpr int block_rows = sizeof(void *) == 4 ? 2 : 4;

    template <int Kind, int Rows>
    static __attribute__((target("avx2,prfchw"))) void block(int16_t *dst, const int16_t *src, ptrdiff_t ps, int m,
                                                      const Consts &ec) {
        block_avx2<Kind, Rows>(dst, src, ps, 0, m, consts_avx2(ec), consts_sse2(ec));
    }

    template <int Kind, bool Out>
    static __attribute__((target("avx2,prfchw"))) void shared_row(int16_t *d, int16_t *q, const int16_t *p,
                                                           const int16_t *s, ptrdiff_t ps, int n,
                                                           const Consts &ec) {
        const Sse2Consts c4 = consts_sse2(ec);
        shared_lead_sse2<Kind>(q, s, ps, c4);
        shared_tail_avx2<Kind, Out>(d, q, p, s, ps, 0, n, consts_avx2(ec), c4);
    }

    // Two rows share their loads with 16 registers; with eight, one row
    // measured faster (seven against seven: 1.70 against 1.85 times a memcpy).
    static constexpr int shared_rows = sizeof(void *) == 4 ? 1 : 2;

    template <int Kind, bool Out, int Rows>
    static __attribute__((target("avx2,prfchw"))) void shared_block(int16_t *const *d, int16_t *const *q,
                                                             const int16_t *const *p, const int16_t *s,
                                                             ptrdiff_t ps, int n, const Consts &ec) {
        shared_rows_avx2<Kind, Out, Rows>(d, q, p, s, ps, n, consts_avx2(ec), consts_sse2(ec));
    }
};

// 32 lanes for seven against seven, one row at a time; AVX2 for the rest.
struct IsaAvx512 : IsaAvx2 {
    static constexpr int shared_rows = 1;

    template <int Kind, bool Out>
    static void shared_row(int16_t *d, int16_t *q, const int16_t *p, const int16_t *s, ptrdiff_t ps, int n,
                           const Consts &ec) {
        if constexpr (Kind == 2)
            shared_row7_avx512<Out>(d, q, p, s, ps, n, ec);
        else
            IsaAvx2::shared_row<Kind, Out>(d, q, p, s, ps, n, ec);
    }
};

// ----- Rows

// Wide frames go in strips of kStrip samples, which bounds the ring of row
// buffers on the stack; a full HD row is one strip.
constexpr int kStrip = 6144;
constexpr int kLead = 16;  // Q' kept before a strip's first sample, 3b of them used; keeps the rows aligned

template <class Isa, int Kind>
void rows_simd(int16_t *dst, const int16_t *src, ptrdiff_t ps, int h, int m, const Consts &ec) {
    if constexpr (Kind != 2) {
        int r = 0;
        if constexpr (Isa::block_rows >= 4)
            for (; r + 4 <= h; r += 4) Isa::template block<Kind, 4>(dst + r * ps, src + r * ps, ps, m, ec);
        for (; r + 2 <= h; r += 2) Isa::template block<Kind, 2>(dst + r * ps, src + r * ps, ps, m, ec);
        if (r < h) Isa::template block<Kind, 1>(dst + r * ps, src + r * ps, ps, m, ec);
    } else {
        constexpr int b = Kind == 0 ? 1 : 2;
        constexpr int rows = Isa::shared_rows;
        constexpr int ring_n = b + rows;  // rows r - b .. r + rows - 1
        alignas(32) int16_t ring[ring_n][kLead + kStrip];
        const auto q_of = [&](int r) { return ring[(r + b) % ring_n] + kLead; };
        const auto p_of = [&](int r) -> const int16_t * { return q_of(r - b) - 3 * b; };  // b pixels left
        for (int j0 = 0; j0 < m; j0 += kStrip) {
            const int n = m - j0 < kStrip ? m - j0 : kStrip;
            int r = -b;
            for (; r < 0; ++r)  // Q' of the rows above the picture
                Isa::template shared_row<Kind, false>(nullptr, q_of(r), nullptr, src + r * ps + j0, ps, n, ec);
            if constexpr (rows > 1)
                for (; r + rows <= h; r += rows) {
                    int16_t *d[rows], *q[rows];
                    const int16_t *p[rows];
                    for (int i = 0; i < rows; ++i) {
                        d[i] = dst + (r + i) * ps + j0;
                        q[i] = q_of(r + i);
                        p[i] = p_of(r + i);
                    }
                    Isa::template shared_block<Kind, true, rows>(d, q, p, src + r * ps + j0, ps, n, ec);
                }
            for (; r < h; ++r)
                Isa::template shared_row<Kind, true>(dst + r * ps + j0, q_of(r), p_of(r), src + r * ps + j0, ps, n, ec);
        }
    }
}

// Border, then the rows through the kernel of the neighbourhood.
template <class Isa>
void simd_kernel(PIXEL_YC *dst, PIXEL_YC *src, int pitch, int w, int h, const Params *p) {
    if (w <= 0 || h <= 0) return;
    const Consts c = setup(p);
    extend_border(src, w, h, c.b, pitch);
    const int m = (w + 1) * 3 / 4 * 4;
    const ptrdiff_t ps = ptrdiff_t(pitch) * 3;
    switch (c.kind) {
    case 0: rows_simd<Isa, 0>(samples(dst), samples(src), ps, h, m, c); break;
    case 1: rows_simd<Isa, 1>(samples(dst), samples(src), ps, h, m, c); break;
    default: rows_simd<Isa, 2>(samples(dst), samples(src), ps, h, m, c); break;
    }
}

}  // namespace

void kernel_sse2(PIXEL_YC *dst, PIXEL_YC *src, int pitch, int w, int h, const Params *p) {
    simd_kernel<IsaSse2>(dst, src, pitch, w, h, p);
}
void kernel_avx2(PIXEL_YC *dst, PIXEL_YC *src, int pitch, int w, int h, const Params *p) {
    simd_kernel<IsaAvx2>(dst, src, pitch, w, h, p);
}
void kernel_avx512(PIXEL_YC *dst, PIXEL_YC *src, int pitch, int w, int h, const Params *p) {
    simd_kernel<IsaAvx512>(dst, src, pitch, w, h, p);
}

}  // namespace edge

#endif
