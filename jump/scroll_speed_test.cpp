// The speed bands of Mouse-Scroll mode, without a window.

#include <gtest/gtest.h>

#include "jump/scroll_speed.h"

namespace {

using jump::scroll_speed;

struct Case {
    int x, anchor, w;
    int side, delay;
    bool pages;
};

TEST(ScrollSpeed, BandsAroundTheAnchor) {
    // W = 720, anchor 360: W/24 = 30, W/12 = 60, W/4 = 180, W/3 = 240.
    const Case cases[] = {
        {360, 360, 720, 0, 0, false},  {346, 360, 720, 0, 0, false},  {374, 360, 720, 0, 0, false},
        {345, 360, 720, -1, 120, false}, {375, 360, 720, 1, 120, false},
        {340, 360, 720, -1, 120, false}, {331, 360, 720, -1, 120, false}, {330, 360, 720, -1, 60, false},
        {310, 360, 720, -1, 60, false},  {300, 360, 720, -1, 0, false},   {200, 360, 720, -1, 0, false},
        {181, 360, 720, -1, 0, false},   {180, 360, 720, -1, 60, true},   {150, 360, 720, -1, 60, true},
        {121, 360, 720, -1, 60, true},   {120, 360, 720, -1, 0, true},    {100, 360, 720, -1, 0, true},
        {-5000, 360, 720, -1, 0, true},  {389, 360, 720, 1, 120, false},  {390, 360, 720, 1, 60, false},
        {420, 360, 720, 1, 0, false},    {540, 360, 720, 1, 60, true},    {600, 360, 720, 1, 0, true},
        // A narrow panel: W/24 and W/12 lie inside the dead zone, so steps start without pause.
        {85, 100, 100, -1, 0, false},   {125, 100, 100, 1, 60, true},  {134, 100, 100, 1, 0, true},
        // Extremes do not wrap.
        {-32768, 32767, 720, -1, 0, true}, {32767, -32768, 720, 1, 0, true},
    };
    for (const Case &c : cases) {
        const jump::ScrollSpeed s = scroll_speed(c.x, c.anchor, c.w);
        EXPECT_EQ(s.side, c.side) << "x " << c.x << " anchor " << c.anchor << " w " << c.w;
        EXPECT_EQ(s.delay, c.delay) << "x " << c.x << " anchor " << c.anchor << " w " << c.w;
        EXPECT_EQ(s.pages, c.pages) << "x " << c.x << " anchor " << c.anchor << " w " << c.w;
    }
}

}  // namespace
