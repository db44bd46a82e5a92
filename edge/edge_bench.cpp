// edge_bench: what one frame costs each kernel and range, as a ratio to a
// memcpy of the same frame between the kernel's own two buffers, the two
// timed in turn in this run; medians of the rounds.
//
//   edge_bench [rounds [w h]]     (default 21 rounds of 1920 x 1080)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "edge/edge.h"
#include "testkit/alternate.h"
#include "testkit/frame.h"

int main(int argc, char **argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
    const int w = argc > 3 ? std::max(1, std::atoi(argv[2])) : 1920;
    const int h = argc > 3 ? std::max(1, std::atoi(argv[3])) : 1080;
    const int pitch = testkit::host_pitch(w);

    testkit::Frame a(pitch, h), b(pitch, h);
    a.randomize(w, h, 1);
    b.randomize(w, h, 2);
    PIXEL_YC *src = a.origin(), *dst = b.origin();
    const size_t bytes = size_t(pitch) * size_t(h) * sizeof(PIXEL_YC);
    const auto copy = [&] { std::memcpy(dst, src, bytes); };

    std::printf("%dx%d, pitch %d, %d rounds, medians; each kernel in turn with a memcpy of the frame (%.1f MB)\n", w,
                h, pitch, rounds, double(bytes) / 1e6);
    std::printf("%-8s %-7s %9s %13s %9s %9s\n", "kernel", "range", "x memcpy", "(q1-q3)", "ms", "memcpy");
    for (const edge::Impl &impl : edge::kernels()) {
        if (!cpu::has(impl.isa)) continue;
        for (int range = 0; range < 3; ++range) {
            const edge::Params p = {128, range, 32, 128, false};
            const testkit::Timing t = testkit::alternate(rounds, copy, [&] { impl.kernel(dst, src, pitch, w, h, &p); });
            char spread[48];
            std::snprintf(spread, sizeof spread, "(%.2f-%.2f)", t.q1, t.q3);
            std::printf("%-8s %-7d %9.2f %13s %9.3f %9.3f\n", impl.name, range, t.ratio, spread, t.ms, t.copy_ms);
            std::fflush(stdout);
        }
    }
    return 0;
}
