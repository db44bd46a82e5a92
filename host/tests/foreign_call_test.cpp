// foreign_call against small callees that break each rule of the call in
// turn, and that report how they were entered. One source for every build:
// the stack shift and the registers exist on 32-bit x86 only, the FPU modes
// on any x86.
#include "host/foreign_call.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// A rule that the callee broke, as the handler heard of it.
std::string g_broken;

void record(const char *entry, const char *rule) { g_broken = std::string(entry) + ": " + rule; }

class ForeignCall : public testing::Test {
  protected:
    void SetUp() override {
        g_broken.clear();
        qhost::set_broken_rule_handler(record);
    }
    void TearDown() override {
        qhost::set_broken_rule_handler(nullptr);
        qhost::set_foreign_host({});
    }
};

uint32_t control_word() {
    uint16_t cw = 0;
    asm volatile("fnstcw %0" : "=m"(cw));
    return cw;
}

uint32_t mxcsr() {
    uint32_t m = 0;
    asm volatile("stmxcsr %0" : "=m"(m));
    return m;
}

int QP_CDECL weigh(int a, int b, int c, int d, int e, int f) { return a + 2 * b + 3 * c + 4 * d + 5 * e + 6 * f; }
uint32_t QP_CDECL callee_control_word() { return control_word(); }
uint32_t QP_CDECL callee_mxcsr() { return mxcsr(); }

// Callees that break a rule of the FPU.
int QP_CDECL flush_to_zero() {
    uint32_t m = mxcsr() | 0x8040;
    asm volatile("ldmxcsr %0" ::"m"(m));
    return 1;
}
int QP_CDECL single_precision() {
    const uint16_t cw = uint16_t(control_word() & ~0x0300u);
    asm volatile("fldcw %0" ::"m"(cw));
    return 1;
}
int QP_CDECL leave_x87_value() {
    asm volatile("fld1\n\tfld1");
    return 1;
}

#if defined(__i386__)
// Written in assembly: what compiled code never does.
extern "C" {
__attribute__((naked)) uint32_t QP_CDECL entry_esp() { asm("movl %esp, %eax\n\tret"); }
__attribute__((naked)) int QP_CDECL clobber_ebx() { asm("xorl %ebx, %ebx\n\tmovl $1, %eax\n\tret"); }
__attribute__((naked)) int QP_CDECL clobber_esi() { asm("xorl %esi, %esi\n\tmovl $1, %eax\n\tret"); }
__attribute__((naked)) int QP_CDECL clobber_edi() { asm("xorl %edi, %edi\n\tmovl $1, %eax\n\tret"); }
__attribute__((naked)) int QP_CDECL clobber_ebp() { asm("xorl %ebp, %ebp\n\tmovl $1, %eax\n\tret"); }
__attribute__((naked)) int QP_CDECL set_direction() { asm("std\n\tmovl $1, %eax\n\tret"); }
}

TEST_F(ForeignCall, EntersWithTheStackShiftedAsAsked) {
    for (int shift : {0, 4, 8, 12}) {
        qhost::set_foreign_host({shift, qhost::FpuMode::kAsIs});
        // At entry esp points at the return address, pushed by the call.
        const uint32_t esp = qhost::foreign_call("entry_esp", entry_esp);
        EXPECT_EQ((esp + 4 + uint32_t(shift)) % 16, 0u) << "shift " << shift << ", esp at entry " << esp;
    }
    qhost::set_foreign_host({});
    std::set<uint32_t> seen;
    for (int i = 0; i < 3; ++i) seen.insert((16 - (qhost::foreign_call("entry_esp", entry_esp) + 4) % 16) % 16);
    EXPECT_EQ(seen, (std::set<uint32_t>{4, 8, 12})) << "three calls in a row rotate through every shift";
    EXPECT_EQ(g_broken, "");
}
#endif

TEST_F(ForeignCall, PassesTheArgumentsInOrderAndTheResultBack) {
    for (int shift : {4, 8, 12}) {
        qhost::set_foreign_host({shift, qhost::FpuMode::kAsIs});
        EXPECT_EQ(qhost::foreign_call("weigh", weigh, 1, 10, 100, 1000, 10000, -100000), 1 + 20 + 300 + 4000 + 50000 - 600000);
    }
    EXPECT_EQ(g_broken, "");
}

TEST_F(ForeignCall, CatchesEveryBrokenRuleAndNamesTheEntryPoint) {
    struct Case {
        const char *entry;
        int(QP_CDECL *callee)();
        const char *rule;
    } const cases[] = {
        {"func_proc", flush_to_zero, "func_proc: changed MXCSR from 0x"},
        {"func_output", single_precision, "func_output: changed the x87 control word from 0x"},
        {"func_WndProc", leave_x87_value, "func_WndProc: left 2 of the 8 x87 registers in use"},
#if defined(__i386__)
        {"func_proc", clobber_ebx, "func_proc: did not keep ebx (0x"},
        {"func_proc", clobber_esi, "func_proc: did not keep esi (0x"},
        {"func_proc", clobber_edi, "func_proc: did not keep edi (0x"},
        {"func_proc", clobber_ebp, "func_proc: did not keep ebp (0x"},
        {"func_config", set_direction, "func_config: left the direction flag set"},
#endif
    };
    const uint32_t cw = control_word(), csr = mxcsr();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rule);
        g_broken.clear();
        EXPECT_EQ(qhost::foreign_call(c.entry, c.callee), 1);
        EXPECT_EQ(g_broken.rfind(c.rule, 0), 0u) << g_broken;
        // The caller has its own state back, whatever the callee left.
        EXPECT_EQ(control_word(), cw);
        EXPECT_EQ(mxcsr() & 0xFFC0, csr & 0xFFC0);
        g_broken.clear();
        EXPECT_EQ(qhost::foreign_call("weigh", weigh, 1, 0, 0, 0, 0, 0), 1);
        EXPECT_EQ(g_broken, "") << "a good call after it";
    }
}

TEST_F(ForeignCall, GivesTheCalleeTheFpuModesAskedForAndTheCallerItsOwnBack) {
    const uint32_t cw = control_word(), csr = mxcsr();
    struct Case {
        qhost::FpuMode mode;
        uint32_t cw_mask, cw_want, mxcsr_mask, mxcsr_want;
    } const cases[] = {
        {qhost::FpuMode::kAsIs, 0x0F00, cw & 0x0F00, 0x6000, csr & 0x6000},
        {qhost::FpuMode::kSingle, 0x0F00, cw & 0x0C00, 0x6000, csr & 0x6000},
        {qhost::FpuMode::kChop, 0x0F00, (cw & 0x0300) | 0x0C00, 0x6000, 0x6000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.mode));
        qhost::set_foreign_host({qhost::ForeignHost::kRotate, c.mode});
        EXPECT_EQ(qhost::foreign_call("callee_control_word", callee_control_word) & c.cw_mask, c.cw_want);
        EXPECT_EQ(qhost::foreign_call("callee_mxcsr", callee_mxcsr) & c.mxcsr_mask, c.mxcsr_want);
        EXPECT_EQ(control_word(), cw);
        EXPECT_EQ(mxcsr() & 0xFFC0, csr & 0xFFC0);
    }
    EXPECT_EQ(g_broken, "");
}

TEST_F(ForeignCall, ReadsItsOptions) {
    int shift = 99;
    qhost::FpuMode mode = qhost::FpuMode::kAsIs;
    EXPECT_TRUE(qhost::parse_stack_shift("12", shift));
    EXPECT_EQ(shift, 12);
    EXPECT_TRUE(qhost::parse_stack_shift("rotate", shift));
    EXPECT_EQ(shift, qhost::ForeignHost::kRotate);
    for (const char *bad : {"", "3", "16", "-4", "4x"}) EXPECT_FALSE(qhost::parse_stack_shift(bad, shift)) << bad;
    EXPECT_TRUE(qhost::parse_fpu_mode("chop", mode));
    EXPECT_EQ(mode, qhost::FpuMode::kChop);
    EXPECT_TRUE(qhost::parse_fpu_mode("single", mode));
    EXPECT_EQ(mode, qhost::FpuMode::kSingle);
    EXPECT_TRUE(qhost::parse_fpu_mode("as-is", mode));
    EXPECT_EQ(mode, qhost::FpuMode::kAsIs);
    EXPECT_FALSE(qhost::parse_fpu_mode("double", mode));
}

#if !defined(_WIN32)
// A callee that calls back into the host, which calls another plug-in entry
// point: a rule broken there cannot be thrown or returned through the outer
// callee's frames, so the process ends, saying which.
int QP_CDECL calls_back() { return qhost::foreign_call("func_proc", flush_to_zero); }

TEST_F(ForeignCall, RuleBrokenInANestedCallEndsTheProcess) {
    EXPECT_EXIT(qhost::foreign_call("func_output", calls_back), testing::ExitedWithCode(1),
                "^func_proc broke a rule of its caller: changed MXCSR from 0x");
}
#endif

}  // namespace
