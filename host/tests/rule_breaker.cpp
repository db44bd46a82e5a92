// A filter plug-in for the host's tests that breaks one rule of the calling
// convention on request, which a host built by another compiler relies on.
// Its "Rule" track picks the rule that func_proc breaks before it returns:
//
//   Rule 0  none: the frame passes unchanged
//   Rule 1  MXCSR: flush-to-zero and denormals-are-zero set, as fast-math
//           start-up code does
//   Rule 2  the x87 control word: precision cut to 24 bits
//   Rule 3  the x87 stack: one value left on it
//   Rule 4  the direction flag: left set (32-bit x86 only; elsewhere it does
//           nothing, as no 64-bit host would survive it to tell)
#include <stdint.h>

#include "sdk/filter.h"

static const char *const track_name[] = {"Rule"};
static const int track_default[] = {0};
static const int track_s[] = {0};
static const int track_e[] = {4};

static BOOL QP_CDECL func_proc(FILTER *fp, FILTER_PROC_INFO *fpip);

static FILTER_DLL filter = {
    0x00040000, 0, 0, "Rule Breaker",
    1, track_name, track_default, track_s, track_e,
    0, nullptr, nullptr,
    func_proc, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, 0,
    "rule breaker 1.0",
    {},
};

QP_EXTERN_C QP_EXPORT FILTER_DLL *QP_CDECL GetFilterTable(void) { return &filter; }

static BOOL QP_CDECL func_proc(FILTER *fp, FILTER_PROC_INFO *) {
    switch (fp->track[0]) {
    case 1: {
        uint32_t mxcsr = 0;
        asm volatile("stmxcsr %0" : "=m"(mxcsr));
        mxcsr |= 0x8040;
        asm volatile("ldmxcsr %0" ::"m"(mxcsr));
        break;
    }
    case 2: {
        uint16_t cw = 0;
        asm volatile("fnstcw %0" : "=m"(cw));
        cw &= uint16_t(~0x0300);
        asm volatile("fldcw %0" ::"m"(cw));
        break;
    }
    case 3:
        asm volatile("fld1");
        break;
    case 4:
#if defined(__i386__)
        asm volatile("std");
#endif
        break;
    }
    return TRUE;
}
