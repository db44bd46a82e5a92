// The x86 SIMD kernels of the 8-bit BGR conversions; color.cpp picks one at
// run time from what the processor offers.
#pragma once

#include <cstdint>

#include "cpu/cpu.h"
#include "host/color.h"

#if QP_X86
namespace qhost {

void bgr_to_yc_ssse3(PIXEL_YC *dst, const uint8_t *bgr, int w);
void yc_to_bgr_ssse3(uint8_t *bgr, const PIXEL_YC *src, int w);
void bgr_to_yc_avx2(PIXEL_YC *dst, const uint8_t *bgr, int w);
void yc_to_bgr_avx2(uint8_t *bgr, const PIXEL_YC *src, int w);

// 8-bit y4m rows with SSSE3 and AVX2: the arithmetic of YuvScale's tables in single
// precision, sign and magnitude, which gives every entry of the tables
// exactly (the tests go through all of them). Each does the leading whole
// blocks of the row and returns the pixels done; the caller does the rest.
// Chroma out takes two pixels across, from rows a and b (b may be a).
int yuv8_row_in_ssse3(PIXEL_YC *dst, const uint8_t *y, const uint8_t *u, const uint8_t *v, int w, int cshift,
                      const Yuv8 &k);
int yuv8_luma_out_ssse3(uint8_t *y, const PIXEL_YC *src, int w, const Yuv8 &k);
int yuv8_chroma_out_ssse3(uint8_t *u, uint8_t *v, const PIXEL_YC *a, const PIXEL_YC *b, int w, const Yuv8 &k);
int yuv8_row_in_avx2(PIXEL_YC *dst, const uint8_t *y, const uint8_t *u, const uint8_t *v, int w, int cshift,
                     const Yuv8 &k);
int yuv8_luma_out_avx2(uint8_t *y, const PIXEL_YC *src, int w, const Yuv8 &k);
int yuv8_chroma_out_avx2(uint8_t *u, uint8_t *v, const PIXEL_YC *a, const PIXEL_YC *b, int w, const Yuv8 &k);

}  // namespace qhost
#endif
