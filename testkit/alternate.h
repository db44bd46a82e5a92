// Timing for the benches, qhost bench and the kernel benches alike: a piece
// of work and a memcpy of the same frame between the work's own two buffers,
// in turn, round after round, so that other load on the machine weighs on
// both alike; medians and quartiles, not minimums.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <utility>
#include <vector>

#if defined(_WIN32)
#include <windows.h>

#include <cstdint>
#include <cstring>
#else
#include <time.h>
#endif

namespace testkit {

// Milliseconds on a clock that stands still while the thread waits for a
// core: the CPU time of this thread. A shared machine then slows the work only
// through the caches and the memory bus, not through the time slices it gives
// to others. On Linux that is CLOCK_THREAD_CPUTIME_ID. Windows keeps a
// thread's times in ticks of 10 ms or more, and Wine counts no thread cycles
// (QueryThreadCycleTime gives 0); but under Wine on Linux the thread is a
// Linux thread, and the Windows build asks Linux for its CPU time with the
// system call itself. On Windows proper it is the wall clock.
namespace clock_detail {

#if defined(_WIN32) && (defined(__i386__) || defined(__x86_64__))
// The Linux timespec of this word size.
struct LinuxTime {
    intptr_t sec, nsec;
};

// clock_gettime(CLOCK_THREAD_CPUTIME_ID) through the Linux system call; 0 on success.
inline intptr_t linux_thread_time(LinuxTime *t) {
    intptr_t ret;
#if defined(__i386__)
    __asm__ volatile("int $0x80" : "=a"(ret) : "0"(intptr_t(265)), "b"(intptr_t(3)), "c"(t) : "memory");
#else
    __asm__ volatile("syscall" : "=a"(ret) : "0"(intptr_t(228)), "D"(intptr_t(3)), "S"(t) : "rcx", "r11", "memory");
#endif
    return ret;
}

// Whether we run under Wine on a Linux kernel, which ntdll tells only under Wine.
inline bool on_wine_linux() {
    using HostVersion = void(__cdecl *)(const char **sysname, const char **release);
    const HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    if (!ntdll) return false;
    const auto host_version =
        reinterpret_cast<HostVersion>(reinterpret_cast<void *>(GetProcAddress(ntdll, "wine_get_host_version")));
    if (!host_version) return false;
    const char *sysname = nullptr, *release = nullptr;
    host_version(&sysname, &release);
    if (!sysname || std::strcmp(sysname, "Linux") != 0) return false;
    LinuxTime t;
    return linux_thread_time(&t) == 0;
}

inline bool thread_clock() {
    static const bool usable = on_wine_linux();
    return usable;
}

inline double thread_ms() {
    LinuxTime t{};
    linux_thread_time(&t);
    return double(t.sec) * 1e3 + double(t.nsec) * 1e-6;
}
#elif defined(_WIN32)
inline bool thread_clock() { return false; }
inline double thread_ms() { return 0; }
#else
inline bool thread_clock() { return true; }
inline double thread_ms() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}
#endif

}  // namespace clock_detail

// The clock that now_ms reads, for people.
inline const char *clock_name() {
#if defined(_WIN32)
    if (clock_detail::thread_clock()) return "CPU time of the thread (Linux's, under Wine)";
#endif
    return clock_detail::thread_clock() ? "CPU time of the thread" : "wall clock";
}

inline double now_ms() {
    if (clock_detail::thread_clock()) return clock_detail::thread_ms();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The value at fraction q of the values, the nearest rank.
inline double quantile(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    return v[size_t(double(v.size() - 1) * q + 0.5)];
}

// What a timing of nothing reads, in milliseconds: the part of the two clock
// reads that falls between their samples, which is in every timing. The
// median of a few hundred, measured once. Natively about 0.25 us; under Wine
// a read of the thread's CPU time is a system call through the 32-bit gate,
// 6 to 9 us here, a twentieth of the cheapest call timed.
inline double clock_cost_ms() {
    static const double cost = [] {
        std::vector<double> empty(301);
        for (double &e : empty) {
            const double t0 = now_ms();
            e = now_ms() - t0;
        }
        return quantile(std::move(empty), 0.5);
    }();
    return cost;
}

// The time f takes, the clock's own cost taken off.
template <class F>
double time_ms(F &&f) {
    const double cost = clock_cost_ms();
    const double t0 = now_ms();
    f();
    return std::max(now_ms() - t0 - cost, 0.0);
}

struct Timing {
    double ratio = 0, q1 = 0, q3 = 0;  // median, lower and upper quartile of work / memcpy, round by round
    double ms = 0, copy_ms = 0;        // median times of the work and of the memcpy
};

// Untimed rounds before the timed ones, for at least this long: the first
// touches of the buffers (page faults, page tables), the caches, the branch
// history and a core that has yet to raise its clock would otherwise weigh
// on the first rounds, and so on a short run more than on a long one.
inline constexpr double kWarmUpMs = 60;
inline constexpr int kWarmUpMinRounds = 2, kWarmUpMaxRounds = 50;

// `rounds` pairs of copy and work after the warm-up, the order changing every
// round.
template <class Copy, class Work>
Timing alternate(int rounds, Copy &&copy, Work &&work) {
    const double start = now_ms();
    for (int i = 0; i < kWarmUpMaxRounds && (i < kWarmUpMinRounds || now_ms() - start < kWarmUpMs); ++i) copy(), work();
    const size_t n = size_t(std::max(rounds, 1));
    std::vector<double> c(n), k(n), r(n);
    for (size_t i = 0; i < n; ++i) {
        if (i % 2 == 0) {
            c[i] = time_ms(copy);
            k[i] = time_ms(work);
        } else {
            k[i] = time_ms(work);
            c[i] = time_ms(copy);
        }
        r[i] = k[i] / std::max(c[i], 1e-6);
    }
    return {quantile(r, 0.5), quantile(r, 0.25), quantile(r, 0.75), quantile(k, 0.5), quantile(c, 0.5)};
}

// The pitch in pixels that the reference host gives a picture w pixels wide.
inline int host_pitch(int w) { return (std::max(w, 640) + 5 + 7) & ~7; }

}  // namespace testkit
