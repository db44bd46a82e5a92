// edge: the SIMD kernels, on the x86 builds only. Each has the signature and
// the results of edge_kernel_c.
#pragma once

#include "edge.h"

#if defined(__i386__) || defined(__x86_64__)
#define EDGE_X86 1

void edge_kernel_sse2(PIXEL_YC *dst, PIXEL_YC *src, int pitch, int w, int h, const edge_params *p);
void edge_kernel_avx2(PIXEL_YC *dst, PIXEL_YC *src, int pitch, int w, int h, const edge_params *p);

// Whether the CPU that runs us has the instructions of each.
bool edge_has_sse2();
bool edge_has_avx2();

#else
#define EDGE_X86 0
#endif
