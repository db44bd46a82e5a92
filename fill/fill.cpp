// fill: blackens bands along the four edges of the frame and, with "Center
// video" on, moves the picture between the bands to the middle of the frame.

#include <cstdint>
#include <cstring>

#include "cpu/cpu.h"
#include "fill/fill.h"

// ---------------------------------------------------------------------------
// Table and tracks

static const char *const track_name[] = {"T ", "B ", "L ", "R "};
static const int track_default[] = {0, 0, 0, 0};
static const char *const check_name[] = {"Center video"};
static const int check_default[] = {0};

static BOOL QP_CDECL func_proc(FILTER *fp, FILTER_PROC_INFO *fpip);

static FILTER_DLL filter = {
    0x00080000,       // flag
    0, 0,             // x, y
    "Fill Black    ",  // name
    4, track_name, track_default,
    nullptr, nullptr,  // track_s, track_e: the host's default range
    1, check_name, check_default,
    func_proc,
    nullptr, nullptr, nullptr, nullptr,  // func_init, func_exit, func_update, func_WndProc
    nullptr, nullptr,                    // track, check
    nullptr, 0,                          // ex_data_ptr, ex_data_size
    "Fill Black version 1.00",
    {},
};

QP_EXTERN_C QP_EXPORT FILTER_DLL *QP_CDECL GetFilterTable(void) { return &filter; }

// ---------------------------------------------------------------------------
// Row routines. They work through file-level statics, so a frame must be
// finished before the next one starts: func_proc is not re-entrant.

static PIXEL_YC *asm_ycp;   // current source row of a copy, or current row of a fill
static PIXEL_YC *asm_ycp2;  // current destination row of a copy
static int asm_c;           // whole 32-bit words per row
static int asm_c2;          // bytes left over per row (0 or 2)

namespace {

// One row of asm_c 32-bit words and asm_c2 bytes: cleared, or moved as
// memmove moves it. The C library's routines are the host's: Wine's took
// more than twice as long as the processor's own string instructions for the
// same bands, on processors that run REP STOSB and REP MOVSB fast for any
// size and alignment. Processors without that keep the library's, and so do
// the sanitizer builds, which check every byte that the library writes.
void store_row_c(PIXEL_YC *row) { std::memset(row, 0, size_t(asm_c) * 4 + size_t(asm_c2)); }
void move_row_c(PIXEL_YC *to, const PIXEL_YC *from) { std::memmove(to, from, size_t(asm_c) * 4 + size_t(asm_c2)); }

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QP_FILL_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define QP_FILL_SANITIZED 1
#endif
#if QP_X86 && !defined(QP_FILL_SANITIZED)
#define QP_FILL_STRINGS 1
void store_row_erms(PIXEL_YC *row) {
    void *d = row;
    size_t n = size_t(asm_c) * 4 + size_t(asm_c2);
    __asm__ volatile("rep stosb" : "+D"(d), "+c"(n) : "a"(0) : "memory");
}

void move_row_erms(PIXEL_YC *to, const PIXEL_YC *from) {
    size_t n = size_t(asm_c) * 4 + size_t(asm_c2);
    if (uintptr_t(to) > uintptr_t(from) && uintptr_t(to) < uintptr_t(from) + n) {
        move_row_c(to, from);  // a forward move would overwrite what it has yet to read
        return;
    }
    void *t = to;
    const void *f = from;
    __asm__ volatile("rep movsb" : "+D"(t), "+S"(f), "+c"(n) : : "memory");
}
#endif

struct RowImpl {
    const char *name;
    void (*store)(PIXEL_YC *row);
    void (*move)(PIXEL_YC *to, const PIXEL_YC *from);
    cpu::Isa isa;
};
constexpr RowImpl kRowImpls[] = {
    {"c", store_row_c, move_row_c, cpu::Isa::kPlain},
#if defined(QP_FILL_STRINGS)
    {"erms", store_row_erms, move_row_erms, cpu::Isa::kErms},
#endif
};
const RowImpl &row_impl = cpu::best(std::span<const RowImpl>(kRowImpls));

}  // namespace

// Copies a w x h block from ycp to ycp2, both with the pitch max_w. Returns 1.
int pixel_yc_copy(PIXEL_YC *ycp2, PIXEL_YC *ycp, int w, int h, int max_w) {
    if (w <= 0 || h <= 0) return 1;
    asm_c = w * int(sizeof(PIXEL_YC)) / 4;
    asm_c2 = w * int(sizeof(PIXEL_YC)) % 4;
    asm_ycp = ycp;
    asm_ycp2 = ycp2;
    for (int y = 0; y < h; ++y) {
        row_impl.move(asm_ycp2, asm_ycp);
        asm_ycp += max_w;
        asm_ycp2 += max_w;
    }
    return 1;
}

// Sets a w x h block at ycp, pitch max_w, to black (all members 0). Returns 1.
int pixel_yc_fill(PIXEL_YC *ycp, int w, int h, int max_w) {
    if (w <= 0 || h <= 0) return 1;
    asm_c = w * int(sizeof(PIXEL_YC)) / 4;
    asm_c2 = w * int(sizeof(PIXEL_YC)) % 4;
    asm_ycp = ycp;
    for (int y = 0; y < h; ++y) {
        row_impl.store(asm_ycp);
        asm_ycp += max_w;
    }
    return 1;
}

// ---------------------------------------------------------------------------
// Kernel

static int clamp_band(int v, int limit) { return v < 0 ? 0 : v > limit ? limit : v; }

// The kept block never shrinks below 64 x 64, or below the whole frame when
// the frame itself is smaller than that.
static int min_block(int kept, int size) {
    const int floor = size < 64 ? size : 64;
    return kept > floor ? kept : floor;
}

void fill_kernel(PIXEL_YC *dst, PIXEL_YC *src, int pitch, int w, int h, const fill_params *p) {
    const int left = clamp_band(p->left, w / 2);
    const int top = clamp_band(p->top, h / 2);
    const int right = clamp_band(p->right, w / 2);
    const int bottom = clamp_band(p->bottom, h / 2);
    const int bw = min_block(w - right - left, w);
    const int bh = min_block(h - bottom - top, h);

    if (p->center) {
        const int ww = (w - bw) / 2;
        const int hh = (h - bh) / 2;
        // The source block may reach past the right or bottom edge of the
        // picture when the minimum took effect; only its part inside the
        // picture is copied and the rest of the block is black.
        const int cw = bw < w - left ? bw : w - left;
        const int ch = bh < h - top ? bh : h - top;
        PIXEL_YC *block = dst + ww + hh * pitch;
        pixel_yc_copy(block, src + left + top * pitch, cw, ch, pitch);
        pixel_yc_fill(block + cw, bw - cw, bh, pitch);
        pixel_yc_fill(block + ch * pitch, cw, bh - ch, pitch);
        if (ww != 0) pixel_yc_fill(dst, ww, h, pitch);
        if (hh != 0) pixel_yc_fill(dst, w, hh, pitch);
        const int rw = w - bw - ww;
        if (rw != 0) pixel_yc_fill(dst + (w - rw), rw, h, pitch);
        const int rh = h - bh - hh;
        if (rh != 0) pixel_yc_fill(dst + (h - rh) * pitch, w, rh, pitch);
    } else {
        pixel_yc_fill(dst, left, h, pitch);
        pixel_yc_fill(dst, w, top, pitch);
        const int rw = w - bw - left;
        if (rw != 0) pixel_yc_fill(dst + (w - rw), rw, h, pitch);
        const int rh = h - bh - top;
        if (rh != 0) pixel_yc_fill(dst + (h - rh) * pitch, w, rh, pitch);
    }
}

// ---------------------------------------------------------------------------
// Per-frame callback

static BOOL QP_CDECL func_proc(FILTER *fp, FILTER_PROC_INFO *fpip) {
    const fill_params p = {fp->track[0], fp->track[1], fp->track[2], fp->track[3], fp->check[0] != 0};
    const bool empty = fpip->w <= 0 || fpip->h <= 0;  // no picture: no band lies inside it
    PIXEL_YC *const ycp_s = fpip->ycp_edit;
    PIXEL_YC *const ycp_d = fpip->ycp_temp;
    if (p.center) {
        if (!empty) fill_kernel(ycp_d, ycp_s, fpip->max_w, fpip->w, fpip->h, &p);
        fpip->ycp_edit = ycp_d;
        fpip->ycp_temp = ycp_s;
    } else if (!empty) {
        fill_kernel(ycp_s, ycp_s, fpip->max_w, fpip->w, fpip->h, &p);
    }
    fpip->flag |= 1;
    return 1;
}
