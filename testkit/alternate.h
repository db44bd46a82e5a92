// Timing for the kernel benches: a kernel and a memcpy of the same frame
// between the kernel's own two buffers, in turn, round after round, so that
// other load on the machine weighs on both alike; medians, not minimums.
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
// core: the CPU time of this thread where the system keeps it finely, else
// the wall clock. A shared machine then slows a kernel only through the
// caches, not through the time slices it gives to others.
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
    double ratio, q1, q3;  // median, lower and upper quartile of kernel / memcpy, round by round
    double ms, copy_ms;    // median times
};

// `rounds` pairs of copy and kernel, the order changing every round.
template <class Copy, class Kernel>
Timing alternate(int rounds, Copy &&copy, Kernel &&kernel) {
    copy(), kernel(), copy(), kernel();
    const size_t n = size_t(std::max(rounds, 1));
    std::vector<double> c(n), k(n), r(n);
    for (size_t i = 0; i < n; ++i) {
        if (i % 2 == 0) {
            c[i] = time_ms(copy);
            k[i] = time_ms(kernel);
        } else {
            k[i] = time_ms(kernel);
            c[i] = time_ms(copy);
        }
        r[i] = k[i] / std::max(c[i], 1e-6);
    }
    return {quantile(r, 0.5), quantile(r, 0.25), quantile(r, 0.75), quantile(k, 0.5), quantile(c, 0.5)};
}

// The pitch in pixels that the reference host gives a picture w pixels wide.
inline int host_pitch(int w) { return (std::max(w, 640) + 5 + 7) & ~7; }

}  // namespace testkit
