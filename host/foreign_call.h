// Calls into a plug-in as a host built by another compiler makes them.
//
// Quillet was not built by our compiler. On 32-bit Windows its code keeps the
// stack only 4-byte aligned (so does Windows when it calls window, dialog and
// timer procedures), it may call with the x87 precision or the rounding of
// the FPU changed, as some libraries leave them, and it relies on what the
// calling convention promises back: ebx, esi, edi and ebp as they were, the
// direction flag clear, its FPU modes unchanged and the x87 stack empty.
//
// Every call of ours into a plug-in entry point (the table functions,
// func_proc, func_WndProc, func_output, func_config, ...) goes through
// foreign_call(), which makes it that way and checks the promises after it:
//
// - 32-bit x86: through a small trampoline (foreign_call_i686.cpp) that
//   enters the callee with esp 4, 8 or 12 bytes below a 16-byte boundary,
//   values of its own in the registers the callee must keep, the FPU modes
//   chosen below, and compares all of it when the callee returns.
// - x86-64: a plain call, with the FPU modes set and checked around it; the
//   64-bit conventions keep the stack aligned, and our compiler keeps the
//   registers.
// - any other processor: a plain call.
//
// A callee that broke a rule ends the run with one line that names the entry
// point (see BrokenRuleHandler). Usage, from a host with a run-time FILTER:
//
//     #include "host/foreign_call.h"          // link qhost_foreign_call
//     BOOL redraw = qhost::foreign_call("func_WndProc", fp->func_WndProc,
//                                       hwnd, message, wparam, lparam, editp, fp);
//
// Single-threaded, as hosts call plug-ins: one set of settings per process.
#pragma once

#include <bit>
#include <cstdint>
#include <string>
#include <type_traits>

#include "sdk/wintypes.h"

namespace qhost {

// The FPU modes that the callee starts with.
enum class FpuMode {
    kAsIs,    // as the process has them
    kSingle,  // x87 precision 24 bits
    kChop,    // rounding toward zero, x87 and SSE
};

// How every foreign call of the process is made.
struct ForeignHost {
    static constexpr int kRotate = -1;
    // Bytes that esp lies below a 16-byte boundary at the call instruction:
    // 0 is what our compiler assumes of its callers, 4, 8 and 12 what a
    // foreign host may give. kRotate: 4, 8, 12, 4, ... one step per call.
    // Used by 32-bit x86 only.
    int stack_shift = kRotate;
    FpuMode fpu = FpuMode::kAsIs;
};

void set_foreign_host(const ForeignHost &host);
const ForeignHost &foreign_host();

// The values of `--stack-shift N` (kRotate for "rotate") and of
// `--fpu as-is|single|chop`; false on anything else.
bool parse_stack_shift(const std::string &text, int &shift);
bool parse_fpu_mode(const std::string &text, FpuMode &mode);

// Told of the first rule that a callee broke: `entry` is the name that the
// caller gave (an entry point such as "func_proc"), `rule` says what broke,
// as in "changed MXCSR from 0x1F80 to 0x9FC0".
//
// The default handler prints "ENTRY broke a rule of its caller: RULE" on
// stderr and ends the process with exit code 1. Another handler is called
// only when the broken call was not made from inside another plug-in call
// (no plug-in frame is on the stack); it may throw where its caller can take
// an exception, or return, and the call then returns the callee's result. A
// rule broken inside a nested call always ends the process.
using BrokenRuleHandler = void (*)(const char *entry, const char *rule);
// Null restores the default.
void set_broken_rule_handler(BrokenRuleHandler handler);

namespace detail {

#if defined(__i386__)
inline constexpr unsigned kMaxArgs = 8;
// One call of fn with nargs argument words through the trampoline; returns eax.
uint32_t call_i686(const char *entry, uint32_t fn, const uint32_t *args, unsigned nargs);
#else
// The FPU modes around a plain call: the caller's, and those the callee gets.
struct FpuCall {
    uint32_t host_cw, host_mxcsr, cw, mxcsr;
};
FpuCall enter_plain();
void leave_plain(const char *entry, const FpuCall &call);
#endif

}  // namespace detail

// Calls fn(args...) as a foreign host does, and checks what the callee kept.
template <class R, class... A>
R foreign_call(const char *entry, R(QP_CDECL *fn)(A...), std::type_identity_t<A>... args) {
#if defined(__i386__)
    // Every argument and the result are one 32-bit word, as in all of the
    // plug-in interface.
    static_assert(((sizeof(A) == 4 && std::is_trivially_copyable_v<A>) && ...), "one word per argument");
    static_assert(sizeof(R) == 4 && std::is_trivially_copyable_v<R>, "a one-word result");
    static_assert(sizeof...(A) <= detail::kMaxArgs, "too many arguments for the trampoline");
    const uint32_t words[sizeof...(A) + 1] = {std::bit_cast<uint32_t>(args)..., 0};
    return std::bit_cast<R>(detail::call_i686(entry, std::bit_cast<uint32_t>(fn), words, sizeof...(A)));
#else
    const detail::FpuCall call = detail::enter_plain();
    const R result = fn(args...);
    detail::leave_plain(entry, call);
    return result;
#endif
}

}  // namespace qhost
