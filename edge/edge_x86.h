// edge: the SIMD kernels, on the x86 builds only. Each has the signature and
// the results of kernel_c.
#pragma once

#include "edge/edge.h"

#include "cpu/cpu.h"

#if QP_X86
namespace edge {

void kernel_sse2(PIXEL_YC *dst, PIXEL_YC *src, int pitch, int w, int h, const Params *p);
void kernel_avx2(PIXEL_YC *dst, PIXEL_YC *src, int pitch, int w, int h, const Params *p);
void kernel_avx512(PIXEL_YC *dst, PIXEL_YC *src, int pitch, int w, int h, const Params *p);  // AVX-512 F and BW

}  // namespace edge
#endif
