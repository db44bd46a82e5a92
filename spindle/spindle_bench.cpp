// spindle_bench: the cost of the resampling per variant, as a ratio to a
// memcpy of the source frame between the kernel's own two buffers, in the
// host's frame layout; the two are timed in turn in this run, medians of the
// rounds.
//
//   spindle_bench [rounds]     (default 21)
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "spindle/spindle.h"
#include "testkit/alternate.h"
#include "testkit/frame.h"

namespace {

void bench(const char *what, int w, int h, std::array<int, 7> track, std::array<int, 7> check, int rounds) {
    const int pitch = testkit::host_pitch(w), max_h = std::max(h, 480);
    testkit::Frame src(pitch, max_h), dst(pitch, max_h);
    src.randomize(w, h, 1);
    dst.randomize(w, h, 2);
    const spindle_params p = spindle_derive(track.data(), check.data(), w, h, pitch, max_h);
    const size_t bytes = size_t(pitch) * size_t(h) * sizeof(PIXEL_YC);
    const auto copy = [&] { std::memcpy(dst.origin(), src.origin(), bytes); };

    std::vector<spindle::Impl> v = {{"reference", spindle_resample_ref, cpu::Isa::kPlain}};
    for (const spindle::Impl &i : spindle::kernels())
        if (cpu::has(i.isa)) v.push_back(i);
    std::printf("%s %dx%d -> %dx%d, pitch %d; memcpy of the source frame %.1f MB\n", what, w, h, p.cols, p.rows, pitch,
                double(bytes) / 1e6);
    for (size_t i = 0; i < v.size(); ++i) {
        // the reference is slow and steady: a few rounds tell
        const int n = i == 0 ? std::min(rounds, 5) : rounds;
        const testkit::Timing t =
            testkit::alternate(n, copy, [&] { v[i].resample(dst.origin(), src.origin(), pitch, w, h, &p); });
        char spread[48];
        std::snprintf(spread, sizeof spread, "(%.2f-%.2f)", t.q1, t.q3);
        std::printf("  %-10s %8.2fx memcpy %13s %9.3f ms  (memcpy %.3f ms)\n", v[i].name, t.ratio, spread, t.ms,
                    t.copy_ms);
        std::fflush(stdout);
    }
}

}  // namespace

int main(int argc, char **argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
    // 1920 x 1080, "Fit to frame", 30 degrees, window 640 x 360 around (640, 480)
    bench("rotated", 1920, 1080, {352, 240, 640, 480, 640, 360, 30}, {0, 0, 1, 0, 1, 0, 1}, rounds);
    // 720 x 480 -> 640 x 480; the largest window the tracks allow, 672 x 448 with the frame's aspect
    bench("straight", 720, 480, {640, 480, 24, 16, 640, 480, 0}, {0, 0, 0, 0, 1, 0, 0}, rounds);
    return 0;
}
