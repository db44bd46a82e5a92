// jump: the speed bands of Mouse-Scroll mode.

#include "jump/scroll_speed.h"

namespace jump {

namespace {

// Distance d beyond the dead zone on one side: near bands step, far bands page.
ScrollSpeed band(int side, int d, int w) {
    if (d < w / 24) return {side, 120, false};
    if (d < w / 12) return {side, 60, false};
    if (d < w / 4) return {side, 0, false};
    if (d < w / 3) return {side, 60, true};
    return {side, 0, true};
}

}  // namespace

ScrollSpeed scroll_speed(int x, int anchor, int w) {
    // Differences in 64 bits: a pointer far off screen must not wrap.
    const long long d = static_cast<long long>(x) - anchor;
    if (d >= -kDeadZone && d <= kDeadZone) return {0, 0, false};
    const long long far = d < 0 ? -d : d;
    return band(d < 0 ? -1 : 1, far > 0x7fffffff ? 0x7fffffff : static_cast<int>(far), w);
}

}  // namespace jump
