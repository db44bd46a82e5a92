// foreign_call: the settings, the checks after each call, and on 32-bit x86
// the trampoline itself.
#include "host/foreign_call.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

namespace qhost {

namespace {

ForeignHost g_host;
BrokenRuleHandler g_handler = nullptr;
int g_depth = 0;         // foreign calls under way: above 1, one was made from inside another
[[maybe_unused]] unsigned g_rotation = 0;  // calls made with the rotating shift

// x87 control word: precision control (bits 8-9) and rounding control (10-11),
// beside the exception masks. MXCSR: rounding control (13-14); its bits 0-5
// are sticky exception flags that any SSE arithmetic may set, not modes.
constexpr uint32_t kCwPrecision = 0x0300, kCwRoundChop = 0x0C00, kCwModes = 0x1F3F;
constexpr uint32_t kMxcsrRoundChop = 0x6000, kMxcsrModes = 0xFFC0;

void default_report(const char *entry, const char *rule) {
    std::fprintf(stderr, "%s broke a rule of its caller: %s\n", entry, rule);
    std::fflush(stderr);
    // The callee's frames may still be on the stack: nothing may unwind or
    // run destructors through them.
    std::_Exit(1);
}

void report(const char *entry, const char *rule) {
    if (g_handler && g_depth == 0) {
        g_handler(entry, rule);
        return;
    }
    default_report(entry, rule);
}

// The modes that the callee starts with, from the caller's.
void modes_for_callee(uint32_t cw, uint32_t mxcsr, uint32_t &callee_cw, uint32_t &callee_mxcsr) {
    callee_cw = cw;
    callee_mxcsr = mxcsr;
    switch (g_host.fpu) {
    case FpuMode::kAsIs: break;
    case FpuMode::kSingle: callee_cw &= ~kCwPrecision; break;
    case FpuMode::kChop:
        callee_cw |= kCwRoundChop;
        callee_mxcsr |= kMxcsrRoundChop;
        break;
    }
}

// What the callee left of the FPU. `tag` is the x87 tag word: two bits a
// register, 11 for empty.
struct FpuAfter {
    uint32_t cw, mxcsr, tag;
};

// The first FPU rule broken, into rule; false when all held.
bool broken_fpu_rule(const FpuAfter &after, uint32_t cw, uint32_t mxcsr, bool has_sse, char *rule, size_t size) {
    if ((after.cw & kCwModes) != (cw & kCwModes)) {
        std::snprintf(rule, size, "changed the x87 control word from 0x%04X to 0x%04X", unsigned(cw & 0xFFFF),
                      unsigned(after.cw & 0xFFFF));
        return true;
    }
    if (has_sse && (after.mxcsr & kMxcsrModes) != (mxcsr & kMxcsrModes)) {
        std::snprintf(rule, size, "changed MXCSR from 0x%04X to 0x%04X", unsigned(mxcsr), unsigned(after.mxcsr));
        return true;
    }
    int used = 0;
    for (int i = 0; i < 8; ++i) used += ((after.tag >> (2 * i)) & 3) != 3;
    if (used) {
        std::snprintf(rule, size, "left %d of the 8 x87 registers in use (the stack must be empty)", used);
        return true;
    }
    return false;
}

[[maybe_unused]] bool cpu_has_sse() {
#if defined(__i386__)
    unsigned a, b, c, d;
    return __get_cpuid(1, &a, &b, &c, &d) && (d & bit_SSE);
#else
    return true;
#endif
}

}  // namespace

void set_foreign_host(const ForeignHost &host) { g_host = host; }
const ForeignHost &foreign_host() { return g_host; }
void set_broken_rule_handler(BrokenRuleHandler handler) { g_handler = handler; }

bool parse_stack_shift(const std::string &text, int &shift) {
    if (text == "rotate") return shift = ForeignHost::kRotate, true;
    for (int s : {0, 4, 8, 12})
        if (text == std::to_string(s)) return shift = s, true;
    return false;
}

bool parse_fpu_mode(const std::string &text, FpuMode &mode) {
    if (text == "as-is") return mode = FpuMode::kAsIs, true;
    if (text == "single") return mode = FpuMode::kSingle, true;
    if (text == "chop") return mode = FpuMode::kChop, true;
    return false;
}

#if defined(__i386__)

// ---------------------------------------------------------------------------
// The 32-bit trampoline

namespace {

// One call, as the trampoline reads and writes it; the byte offsets are those
// of the assembly below.
struct TrampolineCall {
    // What to call, and how.
    uint32_t fn;            //  0
    uint32_t args;          //  4  the argument words
    uint32_t nargs;         //  8  at most detail::kMaxArgs
    uint32_t shift;         // 12  0, 4, 8 or 12
    uint32_t callee_cw;     // 16  the FPU modes the callee starts with
    uint32_t callee_mxcsr;  // 20
    uint32_t host_cw;       // 24  the caller's, restored after the call
    uint32_t host_mxcsr;    // 28
    uint32_t has_sse;       // 32  whether there is an MXCSR
    uint32_t keep[4];       // 36  ebx, esi, edi, ebp for the callee to keep
    // What the callee left.
    uint32_t result;        // 52  eax
    uint32_t regs[4];       // 56  ebx, esi, edi, ebp
    uint32_t eflags;        // 72
    uint32_t cw;            // 76
    uint32_t mxcsr;         // 80
    uint32_t env[7];        // 84  fnstenv: control word, status word, tag word (92), ...
};
static_assert(offsetof(TrampolineCall, keep) == 36 && offsetof(TrampolineCall, result) == 52 &&
              offsetof(TrampolineCall, eflags) == 72 && offsetof(TrampolineCall, env) == 84);

}  // namespace

extern "C" void qp_foreign_trampoline(TrampolineCall *call) asm("qp_foreign_trampoline");

// void qp_foreign_trampoline(TrampolineCall *c), cdecl.
asm(R"(
    .text
    .p2align 4
    .globl  qp_foreign_trampoline
    .intel_syntax noprefix
qp_foreign_trampoline:
    # Save the caller's registers on our own frame.
    push    ebp
    push    ebx
    push    esi
    push    edi
    mov     ebp, esp                    # our frame; [ebp + 20] is c
    mov     esi, [ebp + 20]

    # The FPU modes the callee starts with.
    fldcw   [esi + 16]
    cmp     dword ptr [esi + 32], 0
    je      1f
    ldmxcsr [esi + 20]
1:
    # Shift: esp at the call lies `shift` bytes below a 16-byte boundary, under
    # our frame, with room for 8 argument words and a slot above them.
    lea     eax, [ebp - 80]
    and     eax, -16
    sub     eax, [esi + 12]
    mov     esp, eax
    mov     [esp + 32], ebp             # the slot: our frame, found again from esp
    mov     ecx, [esi + 8]              # copy the argument words, the last first
    mov     edx, [esi + 4]
2:  test    ecx, ecx
    jz      3f
    dec     ecx
    mov     eax, [edx + ecx * 4]
    mov     [esp + ecx * 4], eax
    jmp     2b
3:
    # Call, with values of our own in the registers the callee must keep.
    mov     eax, [esi + 0]
    mov     ebx, [esi + 36]
    mov     edi, [esi + 44]
    mov     ebp, [esi + 48]
    mov     esi, [esi + 40]
    cld
    call    eax

    # Compare: keep what the callee left, before anything changes it. Only esp
    # is trusted here (a cdecl callee returns with it as it was).
    pushfd
    push    ebp
    push    edi
    push    esi
    push    ebx
    mov     ebp, [esp + 52]             # the slot, 5 words up
    mov     esi, [ebp + 20]             # c again
    mov     [esi + 52], eax
    pop     dword ptr [esi + 56]        # ebx
    pop     dword ptr [esi + 60]        # esi
    pop     dword ptr [esi + 64]        # edi
    pop     dword ptr [esi + 68]        # ebp
    pop     dword ptr [esi + 72]        # eflags
    fnstcw  [esi + 76]
    cmp     dword ptr [esi + 32], 0
    je      4f
    stmxcsr [esi + 80]
4:  fnstenv [esi + 84]                  # for its tag word; masks the exceptions,
    cmp     word ptr [esi + 92], 0xFFFF # which the caller's control word restores
    je      5f
    fninit                              # registers left in use: empty them for the caller
5:
    # Restore the caller's FPU modes, direction flag, stack and registers.
    fldcw   [esi + 24]
    cmp     dword ptr [esi + 32], 0
    je      6f
    ldmxcsr [esi + 28]
6:  cld
    mov     esp, ebp
    pop     edi
    pop     esi
    pop     ebx
    pop     ebp
    ret
    .att_syntax prefix
)");

namespace detail {

uint32_t call_i686(const char *entry, uint32_t fn, const uint32_t *args, unsigned nargs) {
    static const bool has_sse = cpu_has_sse();
    static constexpr uint32_t kKeep[4] = {0xEB0CA11E, 0x5E1CA11E, 0xED1CA11E, 0xEB9CA11E};

    TrampolineCall c{};
    c.fn = fn;
    c.args = std::bit_cast<uint32_t>(args);
    c.nargs = nargs;
    c.shift = uint32_t(g_host.stack_shift == ForeignHost::kRotate ? 4 + 4 * (g_rotation++ % 3) : g_host.stack_shift);
    uint16_t cw = 0;
    asm volatile("fnstcw %0" : "=m"(cw));
    c.host_cw = cw;
    if (has_sse) asm volatile("stmxcsr %0" : "=m"(c.host_mxcsr));
    modes_for_callee(c.host_cw, c.host_mxcsr, c.callee_cw, c.callee_mxcsr);
    c.has_sse = has_sse;
    for (int i = 0; i < 4; ++i) c.keep[i] = kKeep[i];

    ++g_depth;
    qp_foreign_trampoline(&c);
    --g_depth;

    static constexpr uint32_t kDirectionFlag = 0x400;  // in eflags
    static const char *const kNames[4] = {"ebx", "esi", "edi", "ebp"};
    char rule[128] = "";
    for (int i = 0; i < 4 && !*rule; ++i)
        if (c.regs[i] != c.keep[i])
            std::snprintf(rule, sizeof rule, "did not keep %s (0x%08X became 0x%08X)", kNames[i], unsigned(c.keep[i]),
                          unsigned(c.regs[i]));
    if (!*rule && (c.eflags & kDirectionFlag)) std::snprintf(rule, sizeof rule, "left the direction flag set");
    if (*rule || broken_fpu_rule({c.cw, c.mxcsr, c.env[2]}, c.callee_cw, c.callee_mxcsr, has_sse, rule, sizeof rule))
        report(entry, rule);
    return c.result;
}

}  // namespace detail

#else

// ---------------------------------------------------------------------------
// A plain call, with the FPU modes around it

namespace detail {

FpuCall enter_plain() {
    FpuCall call{};
#if defined(__x86_64__)
    uint16_t cw = 0;
    asm volatile("fnstcw %0" : "=m"(cw));
    call.host_cw = cw;
    asm volatile("stmxcsr %0" : "=m"(call.host_mxcsr));
    modes_for_callee(call.host_cw, call.host_mxcsr, call.cw, call.mxcsr);
    const uint16_t callee_cw = uint16_t(call.cw);
    asm volatile("fldcw %0" ::"m"(callee_cw));
    asm volatile("ldmxcsr %0" ::"m"(call.mxcsr));
#endif
    ++g_depth;
    return call;
}

void leave_plain([[maybe_unused]] const char *entry, [[maybe_unused]] const FpuCall &call) {
    --g_depth;
#if defined(__x86_64__)
    uint32_t env[7] = {};
    uint32_t mxcsr = 0;
    asm volatile("fnstenv %0" : "=m"(env));
    asm volatile("stmxcsr %0" : "=m"(mxcsr));
    const FpuAfter after{env[0] & 0xFFFF, mxcsr, env[2] & 0xFFFF};
    if ((after.tag & 0xFFFF) != 0xFFFF) asm volatile("fninit");
    const uint16_t host_cw = uint16_t(call.host_cw);
    asm volatile("fldcw %0" ::"m"(host_cw));
    asm volatile("ldmxcsr %0" ::"m"(call.host_mxcsr));
    char rule[128];
    if (broken_fpu_rule(after, call.cw, call.mxcsr, cpu_has_sse(), rule, sizeof rule)) report(entry, rule);
#endif
}

}  // namespace detail

#endif

}  // namespace qhost
