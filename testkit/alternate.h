// Timing for the benches, qhost bench and the kernel benches alike: a piece
// of work and a memcpy of the same frame between the work's own two buffers,
// in turn, round after round, so that other load on the machine weighs on
// both alike; medians and quartiles, not minimums.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <vector>

#if !defined(_WIN32)
#include <time.h>
#endif

namespace testkit {

// Milliseconds on a clock that stands still while the thread waits for a
// core, where the system keeps one finely: the CPU time of this thread on
// Linux. A shared machine then slows the work only through the caches and the
// memory bus, not through the time slices it gives to others. Windows keeps a
// thread's times in 10 ms ticks (and Wine counts no thread cycles), so there
// it is the wall clock.
#if defined(_WIN32)
inline constexpr char kClockName[] = "wall clock";
#else
inline constexpr char kClockName[] = "CPU time of the thread";
#endif

inline double now_ms() {
#if !defined(_WIN32)
    timespec t;
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t) == 0) return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
#endif
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

template <class F>
double time_ms(F &&f) {
    const double t0 = now_ms();
    f();
    return now_ms() - t0;
}

// The value at fraction q of the values, the nearest rank.
inline double quantile(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    return v[size_t(double(v.size() - 1) * q + 0.5)];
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
