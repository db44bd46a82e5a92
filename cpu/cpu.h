// The processor that runs us: which instruction sets it offers, and the one
// way every component picks a kernel for it.
//
// Header only, on the compiler's own builtins: the plug-ins, the host and the
// tests include it without linking anything that they do not link already.
//
// Each component keeps its kernels in a table, the plain kernel first and
// the others in rising order of what they need:
//
//   struct Impl { const char *name; KernelFn kernel; cpu::Isa isa; };
//   constexpr Impl kImpls[] = {{"c", kernel_c, cpu::Isa::kPlain}, {"sse2", ...}};
//   const KernelFn kernel = cpu::best(std::span(kImpls)).kernel;  // once, when the library loads
//
// and its tests hold every entry for which cpu::has(isa) to the plain one.
#pragma once

#include <cstddef>
#include <span>

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

#if defined(__i386__) || defined(__x86_64__)
#define QP_X86 1
#else
#define QP_X86 0
#endif

namespace cpu {

// What a kernel needs beyond plain C++.
enum class Isa {
    kPlain,
    kSse2,
    kSsse3,
    kAvx2,
    kAvx512bw,  // AVX-512 F and BW
    kErms,      // fast REP MOVSB and REP STOSB for blocks of any size and alignment
};

// Whether this processor (and its system) runs the instructions of isa. Safe
// before the runtime's own start-up, so static initialisers may ask.
inline bool has(Isa isa) {
#if QP_X86
    __builtin_cpu_init();
    switch (isa) {
    case Isa::kPlain: return true;
    case Isa::kSse2: return __builtin_cpu_supports("sse2");
    case Isa::kSsse3: return __builtin_cpu_supports("ssse3");
    case Isa::kAvx2: return __builtin_cpu_supports("avx2");
    case Isa::kAvx512bw: return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
    case Isa::kErms: {
        unsigned a = 0, b = 0, c = 0, d = 0;
        return __get_cpuid_count(7, 0, &a, &b, &c, &d) && (b & (1u << 9)) != 0;
    }
    }
    return false;
#else
    return isa == Isa::kPlain;
#endif
}

// The last entry of a kernel table that this processor runs; the first
// entry, the plain kernel, always runs.
template <class Impl>
const Impl &best(std::span<const Impl> table) {
    const Impl *chosen = &table[0];
    for (const Impl &i : table)
        if (has(i.isa)) chosen = &i;
    return *chosen;
}

}  // namespace cpu
