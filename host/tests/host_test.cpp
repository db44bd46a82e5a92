/*
 * Tests the host's pieces one at a time and then together: conversion between BGR or YUV samples
 * and the PIXEL_YC working format (fast kernels against the plain ones), the y4m, BMP,
 * numbered-sequence and raw sources, splitting and applying plug-in settings, the checks Frames
 * makes around a filter call, and whole runs through export and y4m sinks. TempDir, slurp and
 * error_of are shared by all of them: files are written into a per-test folder, and failures are
 * checked by searching the thrown Error's message for a fragment. The filter and output plug-ins
 * come from the paths QHOST_TEST_FILTER and QHOST_TEST_OUTPUT. The export test that sets g_stop
 * clears it again before anything else runs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "host/color.h"
#include "host/error.h"
#include "host/frames.h"
#include "host/media.h"
#include "host/plugin.h"
#include "host/run.h"
#include "host/text.h"

namespace qhost {
namespace {

namespace fs = std::filesystem;

// Compares the three channels field by field. EXPECT_TRUE(p == ...) and same_pixels rely on it.
bool operator==(const PIXEL_YC &a, const PIXEL_YC &b) { return a.y == b.y && a.cb == b.cb && a.cr == b.cr; }

// A folder of its own for each test, removed afterwards.
class TempDir {
  public:
    // The folder name joins the suite and test names, so each test gets its own folder and tests
    // in one process cannot see each other's files.
    TempDir() {
        const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ = fs::temp_directory_path() / (std::string("qhost_") + info->test_suite_name() + "_" + info->name());
        // Clears anything an earlier run left under the same name (for example one that ended
        // before the destructor ran), so a test starts with an empty folder.
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempDir() { fs::remove_all(path_); }
    // Creates or truncates the file with exactly these bytes; with no bytes it makes an empty
    // file. The path is returned for passing to the code under test.
    std::string file(const std::string &name, const std::string &bytes = {}) const {
        const std::string p = (path_ / name).string();
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before the path is handed out.
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }
    // Only builds the name and creates nothing. Used for outputs and for files that must not
    // exist.
    std::string path(const std::string &name) const { return (path_ / name).string(); }

  private:
    fs::path path_;
};

// Reads every byte of the file in binary mode. Tests compare whole outputs with it.
std::string slurp(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The message of the Error that f throws, or "" when it throws none.
template <typename F>
std::string error_of(F f, Exit *code = nullptr) {
    // Only Error is caught. Any other exception escapes and fails the test, so a wrong exception
    // type is not mistaken for the expected refusal.
    try {
        f();
    } catch (const Error &e) {
        // code is written only when an Error is caught. Callers start it at kOk so that a missing
        // throw shows up as a wrong code.
        if (code) *code = e.code();
        return e.what();
    }
    return "";
}

// ---------------------------------------------------------------------------
// Colour

TEST(Colour, RgbRoundTripIsWithinOneForEveryColour) {
    // Each of the 65536 (r, g) passes converts one row of 256 pixels covering every blue value.
    // Over all passes every 24-bit colour makes the round trip, and worst keeps the largest
    // single-byte difference.
    std::vector<uint8_t> in(256 * 3), out(256 * 3);
    std::vector<PIXEL_YC> yc(256);
    int worst = 0;
    for (int r = 0; r < 256; ++r)
        for (int g = 0; g < 256; ++g) {
            // Bytes go in as B, G, R per pixel, the order bgr_to_yc reads.
            for (int b = 0; b < 256; ++b) in[3 * b] = uint8_t(b), in[3 * b + 1] = uint8_t(g), in[3 * b + 2] = uint8_t(r);
            bgr_to_yc(yc.data(), in.data(), 256);
            yc_to_bgr(out.data(), yc.data(), 256);
            for (size_t i = 0; i < in.size(); ++i) worst = std::max(worst, std::abs(int(in[i]) - int(out[i])));
        }
    EXPECT_LE(worst, 1);
}

// Fixed points of the working scale: black is all zeros, white has y 4095 with no chroma, and pure
// blue and pure red reach the chroma limit 2048 in their own channel.
TEST(Colour, ScaleOfTheWorkingFormat) {
    struct Case {
        uint8_t b, g, r;
        PIXEL_YC yc;
    } cases[] = {
        {0, 0, 0, {0, 0, 0}},
        {255, 255, 255, {4095, 0, 0}},
        {128, 128, 128, {2056, 0, 0}},
        {255, 0, 0, {467, 2048, -333}},   // blue
        {0, 0, 255, {1224, -691, 2048}},  // red
    };
    for (const Case &c : cases) {
        const uint8_t bgr[3] = {c.b, c.g, c.r};
        PIXEL_YC p;
        bgr_to_yc(&p, bgr, 1);
        EXPECT_TRUE(p.y == c.yc.y && p.cb == c.yc.cb && p.cr == c.yc.cr)
            << int(c.b) << "," << int(c.g) << "," << int(c.r) << " -> " << p.y << " " << p.cb << " " << p.cr;
    }
}

// Every kernel that this processor runs, against the plain one, on random
// rows of every width up to 70 (all the tails) and on values far outside
// the working range.
TEST(Colour, FastKernelsMatchThePlainOnesLaneForLane) {
    // The dispatching entry points come first, tagged kPlain so that they run on any processor.
    // Table entries join only when cpu::has says this machine supports their instruction set.
    std::vector<BgrKernels> kernels = {{"dispatch", bgr_to_yc, yc_to_bgr, cpu::Isa::kPlain}};
    for (const BgrKernels &k : bgr_kernel_table())
        if (cpu::has(k.isa)) kernels.push_back(k);
    // A fixed seed makes a failing width and round repeatable.
    std::mt19937 rng(7);
    for (const BgrKernels &k : kernels) {
        for (int round = 0; round < 20; ++round)
            for (int w = 0; w <= 70; ++w) {
                // Exact-size buffers, so that ASan sees any read past the row.
                std::vector<uint8_t> bgr(size_t(w) * 3), got8(bgr.size()), want8(bgr.size());
                std::vector<PIXEL_YC> yc(static_cast<size_t>(w)), got(yc.size()), want(yc.size());
                for (auto &b : bgr) b = uint8_t(rng());
                for (auto &p : yc) {
                    // One value in four is drawn from the whole short range to exercise
                    // saturation. The rest stay in the working range: y 0..4095, chroma
                    // -2048..2048.
                    const bool wild = rng() % 4 == 0;
                    p.y = short(wild ? int(rng() % 65536) - 32768 : int(rng() % 4096));
                    p.cb = short(wild ? int(rng() % 65536) - 32768 : int(rng() % 4097) - 2048);
                    p.cr = short(wild ? int(rng() % 65536) - 32768 : int(rng() % 4097) - 2048);
                }
                k.in(got.data(), bgr.data(), w);
                bgr_to_yc_ref(want.data(), bgr.data(), w);
                // memcmp is skipped at width 0 because data() of an empty vector may be null, and
                // passing null to memcmp is undefined even with a zero length.
                if (w) {
                    ASSERT_EQ(0, std::memcmp(got.data(), want.data(), got.size() * sizeof(PIXEL_YC))) << k.name << " in, w " << w;
                }
                // Output is compared for every width including 0, because vector equality handles
                // empty rows.
                k.out(got8.data(), yc.data(), w);
                yc_to_bgr_ref(want8.data(), yc.data(), w);
                ASSERT_EQ(got8, want8) << k.name << " out, w " << w;
            }
    }
}

// Sizes are compared first so that std::equal never reads past the shorter vector.
bool same_pixels(const std::vector<PIXEL_YC> &a, const std::vector<PIXEL_YC> &b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const PIXEL_YC &p, const PIXEL_YC &q) { return p == q; });
}

// The 8-bit y4m rows of every instruction set this processor runs against
// the plain ones: every sample value in, every working value out (the fast
// ones compute what the tables hold), and random rows of every width up to 70
// with both chroma layouts, one or two rows, and values far out of range.
TEST(Colour, FastYuvRowsMatchThePlainOnes) {
    // This test uses its own fixed seed, so its values do not depend on the other tests.
    std::mt19937 rng(11);
    // Gives a value from the whole short range one time in four, and otherwise a value in the
    // chroma range. It is used for luma too, where the negative values test clamping at 0.
    const auto wild = [&] { return short(rng() % 4 == 0 ? int(rng() % 65536) - 32768 : int(rng() % 4097) - 2048); };
    for (const Yuv8Kernels &k : yuv8_kernel_table()) {
        if (!cpu::has(k.isa)) continue;
        for (const bool full : {false, true}) {
            // The scale is built with the kernels under test. row_in and row_in_plain on the same
            // object then differ only in which code path computes the row.
            const auto s = std::make_unique<YuvScale>(8, full, &k);
            const std::string what = std::string(k.name) + (full ? " full" : " limited");
            // Every sample in, as luma and as chroma of both layouts.
            std::vector<uint8_t> every(256);
            for (int i = 0; i < 256; ++i) every[size_t(i)] = uint8_t(i);
            std::vector<uint8_t> reversed(every.rbegin(), every.rend());
            for (const int cshift : {0, 1}) {
                std::vector<PIXEL_YC> got(256), want(256);
                // The same 0..255 ramp is fed as luma and as U, and reversed as V. 256 >> cshift
                // << cshift clears the lowest bit for the subsampled layout, which leaves 256
                // unchanged.
                s->row_in(got.data(), every.data(), every.data(), reversed.data(), 256 >> cshift << cshift, cshift);
                s->row_in_plain(want.data(), every.data(), every.data(), reversed.data(), 256 >> cshift << cshift, cshift);
                ASSERT_TRUE(same_pixels(got, want)) << what << " in, cshift " << cshift;
            }
            // Every working value out: luma, and chroma as pairs of equal values.
            std::vector<PIXEL_YC> values(65536);
            // values[i] holds v = i - 32768 in y and cb, and -1 - v in cr. Each channel therefore
            // covers every short, cr in the opposite direction.
            for (int v = -32768; v <= 32767; ++v) values[size_t(v + 32768)] = {short(v), short(v), short(-1 - v)};
            std::vector<PIXEL_YC> pairs(2 * values.size());
            // Each value appears twice in a row. A horizontally subsampled chroma sample averages
            // two equal values, so the mean is the value itself and every working value reaches
            // the output stage.
            for (size_t i = 0; i < values.size(); ++i) pairs[2 * i] = pairs[2 * i + 1] = values[i];
            std::vector<uint8_t> got(65536), want(65536), got_v(65536), want_v(65536);
            s->luma_row_out(got.data(), values.data(), 65536);
            s->luma_row_out_plain(want.data(), values.data(), 65536);
            ASSERT_TRUE(got == want) << what << " luma out";
            // A separate buffer with the same contents. The two-row case reads two distinct rows,
            // yet the vertical mean still equals each value.
            const std::vector<PIXEL_YC> below(pairs);  // the same values in a row of its own
            for (const bool two_rows : {false, true}) {
                const PIXEL_YC *b = two_rows ? below.data() : pairs.data();
                // The last argument 1 selects horizontal subsampling, so the U and V outputs hold
                // half as many samples as pairs has pixels.
                s->chroma_row_out(got.data(), got_v.data(), pairs.data(), b, int(pairs.size()), 1);
                s->chroma_row_out_plain(want.data(), want_v.data(), pairs.data(), b, int(pairs.size()), 1);
                ASSERT_TRUE(got == want && got_v == want_v) << what << " chroma out, two rows " << two_rows;
            }
            // Random rows of every width.
            for (int round = 0; round < 10; ++round)
                for (int w = 0; w <= 70; ++w) {
                    // cw rounds the chroma width up for odd widths: w = 5 gives 3 chroma samples,
                    // the last from one pixel alone.
                    const size_t n = size_t(w), cw = size_t(w + 1) / 2;
                    std::vector<uint8_t> y(n), u(n), v(n);
                    for (size_t i = 0; i < n; ++i) y[i] = uint8_t(rng()), u[i] = uint8_t(rng()), v[i] = uint8_t(rng());
                    for (const int cshift : {0, 1}) {
                        std::vector<PIXEL_YC> in_got(n), in_want(n);
                        s->row_in(in_got.data(), y.data(), u.data(), v.data(), w, cshift);
                        s->row_in_plain(in_want.data(), y.data(), u.data(), v.data(), w, cshift);
                        ASSERT_TRUE(same_pixels(in_got, in_want)) << what << " in, w " << w << " cshift " << cshift;
                    }
                    std::vector<PIXEL_YC> a(n), b(n);
                    for (size_t i = 0; i < n; ++i) a[i] = {wild(), wild(), wild()}, b[i] = {wild(), wild(), wild()};
                    std::vector<uint8_t> lo(n), lo_want(n), cu(cw), cv(cw), cu_want(cw), cv_want(cw);
                    s->luma_row_out(lo.data(), a.data(), w);
                    s->luma_row_out_plain(lo_want.data(), a.data(), w);
                    ASSERT_TRUE(lo == lo_want) << what << " luma out, w " << w;
                    // Chroma output is tried with the same row twice and with a different second
                    // row, which covers both single-row and two-row averaging.
                    for (const PIXEL_YC *second : {a.data(), b.data()}) {
                        s->chroma_row_out(cu.data(), cv.data(), a.data(), second, w, 1);
                        s->chroma_row_out_plain(cu_want.data(), cv_want.data(), a.data(), second, w, 1);
                        ASSERT_TRUE(cu == cu_want && cv == cv_want) << what << " chroma out, w " << w;
                    }
                }
        }
    }
}

// Whole pictures go through the rows as each layout asks: odd sizes, every
// subsampling, grey pictures.
TEST(Colour, PicturesInAndOutRowByRow) {
    // A whole picture must equal the row functions applied row by row, with the row layout worked
    // out here independently of picture_in and picture_out.
    std::mt19937 rng(5);
    // The pitch is larger than the width, so any row written at the wrong offset or past its width
    // shows up in the comparison. Odd w and h exercise the rounded-up chroma sizes.
    const int w = 37, h = 9, pitch = 45;
    for (const int bits : {8, 16})
        for (const auto &[hs, vs] : {std::pair{1, 1}, {1, 0}, {0, 0}})
            for (const bool grey : {false, true}) {
                const auto s = std::make_unique<YuvScale>(bits, false);
                // cw and ch round up: with w = 37, h = 9 and both shifts 1, the chroma planes are
                // 19 x 5. bytes is 1 for 8-bit samples and 2 for 16-bit ones.
                const int cw = (w + hs) >> hs, ch = (h + vs) >> vs, bytes = bits / 8;
                std::vector<uint8_t> planes(size_t(w * h + 2 * cw * ch) * size_t(bytes));
                for (auto &b : planes) b = uint8_t(rng());
                // For grey pictures U and V are null, and only the luma plane is read or written.
                const uint8_t *y = planes.data(), *u = grey ? nullptr : y + w * h * bytes;
                const uint8_t *v = grey ? nullptr : u + cw * ch * bytes;
                std::vector<PIXEL_YC> got(size_t(pitch * h)), want(got.size());
                s->picture_in(got.data(), pitch, y, u, v, w, h, hs, vs);
                for (int r = 0; r < h; ++r) {
                    // Picture row r uses chroma row r >> vs: with vs = 1, rows 6 and 7 both read
                    // chroma row 3.
                    const int c = (r >> vs) * cw * bytes;
                    s->row_in_plain(want.data() + r * pitch, y + r * w * bytes, u ? u + c : nullptr, v ? v + c : nullptr,
                                    w, hs);
                }
                ASSERT_TRUE(same_pixels(got, want)) << bits << " bits, shifts " << hs << vs << " grey " << grey;
                std::vector<uint8_t> out(planes.size()), expect(planes.size());
                uint8_t *oy = out.data(), *ou = grey ? nullptr : oy + w * h * bytes, *ov = grey ? nullptr : ou + cw * ch * bytes;
                s->picture_out(oy, ou, ov, got.data(), pitch, w, h, hs, vs);
                for (int r = 0; r < h; ++r) s->luma_row_out_plain(expect.data() + r * w * bytes, got.data() + r * pitch, w);
                for (int c = 0; !grey && c < ch; ++c) {
                    const PIXEL_YC *a = got.data() + (c << vs) * pitch;
                    // With vertical subsampling the second source row is the one below, unless it
                    // is past the bottom. With h = 9, chroma row 4 covers row 8 alone because (4
                    // << 1) + 1 = 9 is not below 9, so row 8 is used twice.
                    const PIXEL_YC *b = vs && (c << 1) + 1 < h ? a + pitch : a;
                    // The expected planes follow the layout built above: luma, then U and V, each
                    // cw * ch samples.
                    uint8_t *eu = expect.data() + (w * h + c * cw) * bytes, *ev = eu + cw * ch * bytes;
                    s->chroma_row_out_plain(eu, ev, a, b, w, hs);
                }
                ASSERT_TRUE(out == expect) << bits << " bits, shifts " << hs << vs << " grey " << grey;
            }
}

// At 8 bits every sample survives samples -> working -> samples. At 16 bits every working value
// survives working -> samples -> working instead. At both depths the extreme working values clamp
// to 0 and to the top sample value.
TEST(Colour, YuvSamplesComeBackExactlyAndSaturate) {
    for (const int bits : {8, 16})
        for (const bool full : {false, true}) {
            const auto s = std::make_unique<YuvScale>(bits, full);
            const unsigned top = (1u << bits) - 1;
            if (bits == 8) {
                for (unsigned v = 0; v <= top; ++v) {
                    ASSERT_EQ(s->luma_out(s->luma_in(v)), v) << "full " << full;
                    ASSERT_EQ(s->chroma_out(s->chroma_in(v)), v) << "full " << full;
                }
            } else {
                // 16 bits hold every working value exactly.
                for (int v = 0; v <= 4095; ++v) ASSERT_EQ(s->luma_in(s->luma_out(v)), v) << "full " << full;
                for (int v = -2048; v <= 2048; ++v) ASSERT_EQ(s->chroma_in(s->chroma_out(v)), v) << "full " << full;
            }
            EXPECT_EQ(s->luma_out(-32768), 0u);
            EXPECT_EQ(s->luma_out(32767), top);
            EXPECT_EQ(s->chroma_out(-32768), 0u);
            EXPECT_EQ(s->chroma_out(32767), top);
        }
    // Limited range at 8 bits: luma 16..235 spans 0..4095, and chroma 16..240 spans -2048..2048
    // around 128.
    const auto tv = std::make_unique<YuvScale>(8, false);
    EXPECT_EQ(tv->luma_in(16), 0);
    EXPECT_EQ(tv->luma_in(235), 4095);
    EXPECT_EQ(tv->chroma_in(128), 0);
    EXPECT_EQ(tv->chroma_in(240), 2048);
    EXPECT_EQ(tv->chroma_in(16), -2048);
}

// Subsampled chroma is the rounded mean of up to four samples. These inputs pass through chroma_in
// first, which the test above shows returns exactly at 8 bits.
TEST(Colour, SubsampledChromaIsTheRoundedMean) {
    const auto s = std::make_unique<YuvScale>(8, true);
    // Two rows of three pixels; the odd last column stands alone.
    const PIXEL_YC a[3] = {{0, s->chroma_in(100), s->chroma_in(10)}, {0, s->chroma_in(102), s->chroma_in(10)}, {0, s->chroma_in(50), 0}};
    const PIXEL_YC b[3] = {{0, s->chroma_in(100), s->chroma_in(14)}, {0, s->chroma_in(102), s->chroma_in(10)}, {0, s->chroma_in(60), 0}};
    uint8_t u[2], v[2];
    s->chroma_row_out(u, v, a, b, 3, 1);
    // U of the first pair is (100 + 102 + 100 + 102) / 4 = 101. V is (10 + 10 + 14 + 10) / 4 = 11.
    EXPECT_EQ(u[0], 101);
    EXPECT_EQ(v[0], 11);
    // The odd third column has no partner: its mean is (50 + 60) / 2 = 55 over the two rows.
    EXPECT_EQ(u[1], 55);
    s->chroma_row_out(u, v, a, a, 3, 1);
    // With the same row twice, the lone column keeps 50.
    EXPECT_EQ(u[1], 50);
}

// ---------------------------------------------------------------------------
// y4m

TEST(Y4m, Headers) {
    // Errors are matched by a fragment of the message. The fields after error are checked only for
    // valid headers.
    struct Case {
        const char *line;
        const char *error;  // part of the message, or null when valid
        int w, h;
        Chroma chroma;
    } cases[] = {
        {"YUV4MPEG2 W640 H480 F30:1 Ip A1:1 C420jpeg", nullptr, 640, 480, Chroma::k420},
        {"YUV4MPEG2 W3 H2", nullptr, 3, 2, Chroma::k420},
        {"YUV4MPEG2 H2 W3 C444p16 XYSCSS=444P16", nullptr, 3, 2, Chroma::k444p16},
        {"YUV4MPEG2 W8 H8 C422 XCOLORRANGE=FULL", nullptr, 8, 8, Chroma::k422},
        {"YUV4MPEG2 W8 H8 Cmono", nullptr, 8, 8, Chroma::kMono},
        {"YUV4MPEG W8 H8", "no YUV4MPEG2 signature", 0, 0, Chroma::k420},
        {"YUV4MPEG2W8 H8", "no YUV4MPEG2 signature", 0, 0, Chroma::k420},
        {"YUV4MPEG2 W8", "no picture size", 0, 0, Chroma::k420},
        {"YUV4MPEG2 W8 Hx", "bad H tag", 0, 0, Chroma::k420},
        {"YUV4MPEG2 W-8 H8", "bad W tag", 0, 0, Chroma::k420},
        {"YUV4MPEG2 W999999999999999 H8", "bad W tag", 0, 0, Chroma::k420},
        {"YUV4MPEG2 W0 H8", "is empty", 0, 0, Chroma::k420},
        {"YUV4MPEG2 W99999999999 H8", "too large", 0, 0, Chroma::k420},
        {"YUV4MPEG2 W16384 H16384", "too large", 0, 0, Chroma::k420},
        {"YUV4MPEG2 W20000 H2", "too large", 0, 0, Chroma::k420},
        {"YUV4MPEG2 W8 H8 C411", "\"411\" is not supported", 0, 0, Chroma::k420},
        {"YUV4MPEG2 W8 H8 F30", "bad frame rate", 0, 0, Chroma::k420},
        {"YUV4MPEG2 W8 H8 F30:0", "bad frame rate", 0, 0, Chroma::k420},
        {"YUV4MPEG2 W8 H8 Z1", "unknown header tag", 0, 0, Chroma::k420},
    };
    // Each header is parsed on its own. Every refusal must begin with the file name passed in,
    // here "in.y4m: ". Both the area and a very wide single side (W20000 H2) are refused as too
    // large.
    for (const Case &c : cases) {
        Y4mHeader h;
        const std::string err = error_of([&] { h = parse_y4m_header("in.y4m", c.line); });
        if (!c.error) {
            EXPECT_EQ(err, "") << c.line;
            EXPECT_EQ(h.w, c.w) << c.line;
            EXPECT_EQ(h.h, c.h) << c.line;
            EXPECT_EQ(h.chroma, c.chroma) << c.line;
        } else {
            EXPECT_NE(err.find(c.error), std::string::npos) << c.line << " gave: " << err;
            EXPECT_EQ(err.rfind("in.y4m: ", 0), 0u) << err;
        }
    }
}

// A 2 x 2 4:2:0 stream: four luma samples, one U and one V per frame.
std::string tiny_y4m(int frames, const std::string &extra = "") {
    // 2 x 2 with 4:2:0 chroma makes 6 bytes per frame: 4 luma samples, one U and one V.
    std::string s = "YUV4MPEG2 W2 H2 F25:1 C420jpeg\n";
    // The fourth luma sample is 16 + i, so frames read out of order can be told apart.
    for (int i = 0; i < frames; ++i) s += "FRAME\n" + std::string{char(16), char(235), char(126), char(16 + i), char(128), char(240)};
    return s + extra;
}

// Opens each stream through open_source and checks either the frame count or the refusal.
TEST(Y4m, ReadsFramesAndRefusesBrokenStreams) {
    TempDir dir;
    struct Case {
        const char *what;
        std::string bytes;
        const char *error;  // part of the message, or null
        int frames;
    } cases[] = {
        {"three frames", tiny_y4m(3), nullptr, 3},
        {"frame parameters", "YUV4MPEG2 W2 H2\nFRAME Ixyz\n" + std::string(6, '\x80'), nullptr, 1},
        {"no frames", "YUV4MPEG2 W2 H2\n", nullptr, 0},
        {"empty file", "", "is empty", 0},
        {"header without newline", "YUV4MPEG2 W2 H2", "ends without a newline", 0},
        {"short last frame", tiny_y4m(2, "FRAME\n\x10\x10"), "frame 2 is truncated (2 of 6 bytes)", 0},
        {"bad frame tag", tiny_y4m(1, "FRAMES\n123456"), "frame 1 does not start with FRAME", 0},
        {"garbage after a frame", tiny_y4m(1, "junk"), "ends without a newline", 0},
        {"header too long", "YUV4MPEG2 W2 H2 X" + std::string(5000, 'a') + "\n", "longer than 4096", 0},
    };
    // A refusal must contain the path of the file and come with the exit code kBadInput.
    for (const Case &c : cases) {
        SourceOptions opt;
        opt.path = dir.file("in.y4m", c.bytes);
        Exit code = kOk;
        std::unique_ptr<Source> src;
        const std::string err = error_of([&] { src = open_source(opt); }, &code);
        if (c.error) {
            EXPECT_NE(err.find(c.error), std::string::npos) << c.what << ": " << err;
            EXPECT_NE(err.find(opt.path), std::string::npos) << c.what << ": " << err;
            EXPECT_EQ(code, kBadInput) << c.what;
            continue;
        }
        ASSERT_EQ(err, "") << c.what;
        EXPECT_EQ(src->count(), c.frames) << c.what;
    }

    // The pixels of the three-frame stream, read out of order.
    SourceOptions opt;
    // Frame 2 is read after the stream has been opened, without reading frames 0 and 1 first.
    opt.path = dir.file("in.y4m", tiny_y4m(3));
    auto src = open_source(opt);
    // Two rows at a pitch of 8 pixels: row 1 starts at px[8].
    PIXEL_YC px[2 * 8];
    ASSERT_TRUE(src->read(2, px, 8));
    EXPECT_EQ(px[0].y, 0);
    EXPECT_EQ(px[1].y, 4095);
    EXPECT_EQ(px[8].y, 2057);  // (126 - 16) * 4095 / 219
    // The fourth luma sample of frame 2 is 18: (18 - 16) * 4095 / 219 = 37.4, which gives 37.
    EXPECT_EQ(px[9].y, 37);
    EXPECT_EQ(px[0].cb, 0);
    EXPECT_EQ(px[9].cr, 2048);
    EXPECT_EQ(src->rate().num, 25);
    // Index 3 is past the last of three frames. read reports that with false instead of throwing.
    EXPECT_FALSE(src->read(3, px, 8));
}

// ---------------------------------------------------------------------------
// BMP

struct Bmp {
    // The defaults describe a valid 2 x 2, 24-bit, uncompressed file with a 40-byte header ending
    // at offset 54. Each case changes one field.
    int32_t w = 2, h = 2;
    uint16_t planes = 1, bpp = 24;
    uint32_t compression = 0, offset = 54, dib = 40;
    size_t cut = 0;  // bytes to drop from the end
    std::string bytes() const {
        // Rows are padded to a multiple of 4 bytes: w = 2 gives 6 bytes, rounded up to 8.
        const size_t row = (size_t(w < 0 ? -w : w) * 3 + 3) & ~size_t(3);
        std::string f(offset + row * size_t(h < 0 ? -h : h), '\0');
        // Writes n bytes of v little-endian at the given offset, the byte order of BMP header
        // fields.
        auto put = [&](size_t at, uint32_t v, int n) {
            for (int i = 0; i < n; ++i) f[at + size_t(i)] = char(v >> (8 * i));
        };
        f[0] = 'B', f[1] = 'M';
        put(2, uint32_t(f.size()), 4);
        put(10, offset, 4);
        put(14, dib, 4);
        put(18, uint32_t(w), 4);
        put(22, uint32_t(h), 4);
        put(26, planes, 2);
        put(28, bpp, 2);
        put(30, compression, 4);
        // Pixels: file row k holds blue = 10 * k + column, green 200, red 7.
        for (int k = 0; k < (h < 0 ? -h : h); ++k)
            for (int x = 0; x < w; ++x) {
                const size_t at = offset + size_t(k) * row + 3 * size_t(x);
                if (at + 2 < f.size()) f[at] = char(10 * k + x), f[at + 1] = char(200), f[at + 2] = char(7);
            }
        // With the default 2 x 2, cut = 2 removes only the last row's padding and keeps every
        // pixel, while cut = 4 eats into the last pixel.
        return f.substr(0, f.size() - cut);
    }
};

TEST(BmpFiles, DecodeAndRefuse) {
    // Builds the file bytes and decodes them from memory, returning the error message or "".
    auto decode = [](const Bmp &b, Picture &p) {
        const std::string s = b.bytes();
        return error_of([&] { p = decode_bmp("in.bmp", std::vector<uint8_t>(s.begin(), s.end())); });
    };
    struct Case {
        const char *what;
        Bmp bmp;
        const char *error;
    } cases[] = {
        {"bottom-up", {}, nullptr},
        {"top-down", [] { Bmp b; b.h = -2; return b; }(), nullptr},
        {"bigger header", [] { Bmp b; b.dib = 124; b.offset = 138; return b; }(), nullptr},
        {"last row without padding", [] { Bmp b; b.cut = 2; return b; }(), nullptr},
        {"8 bits", [] { Bmp b; b.bpp = 8; return b; }(), "8 bits per pixel"},
        {"compressed", [] { Bmp b; b.compression = 1; return b; }(), "compressed"},
        {"two planes", [] { Bmp b; b.planes = 2; return b; }(), "more than one plane"},
        {"zero width", [] { Bmp b; b.w = 0; return b; }(), "is empty"},
        {"truncated pixels", [] { Bmp b; b.cut = 4; return b; }(), "truncated or misplaced"},
        {"offset inside the header", [] { Bmp b; b.offset = 40; return b; }(), "truncated or misplaced"},
        {"small header", [] { Bmp b; b.dib = 12; return b; }(), "12 bytes is not supported"},
    };
    for (const Case &c : cases) {
        Picture p;
        const std::string err = decode(c.bmp, p);
        if (c.error) {
            EXPECT_NE(err.find(c.error), std::string::npos) << c.what << ": " << err;
            EXPECT_EQ(err.rfind("in.bmp: ", 0), 0u) << err;
            continue;
        }
        ASSERT_EQ(err, "") << c.what;
        ASSERT_EQ(p.w, 2);
        ASSERT_EQ(p.h, 2);
        // The top picture row is the last file row when the height is positive.
        const int top_file_row = c.bmp.h > 0 ? 1 : 0;
        // The pixel checked is column 1 of the top picture row: blue 11 when the file is
        // bottom-up, blue 1 when it is top-down. It goes through bgr_to_yc so the decoder's output
        // can be compared exactly.
        const uint8_t want[3] = {uint8_t(10 * top_file_row + 1), 200, 7};
        PIXEL_YC yc;
        bgr_to_yc(&yc, want, 1);
        EXPECT_TRUE(p.px[1] == yc) << c.what;
    }
    // A width too large to build: only the header is read before the refusal.
    std::string huge = Bmp{}.bytes();
    // Writes 1 << 30 into the little-endian width field at offset 18. The pixel data is still that
    // of a 2 x 2 file, and the header alone must lead to the refusal.
    for (int i = 0; i < 4; ++i) huge[18 + size_t(i)] = char(uint32_t(1 << 30) >> (8 * i));
    EXPECT_NE(error_of([&] { decode_bmp("in.bmp", std::vector<uint8_t>(huge.begin(), huge.end())); }).find("too large"),
              std::string::npos);
    // Bytes that do not begin with BM are refused by the signature check.
    const std::string text = "PK\x03\x04 not an image";
    EXPECT_NE(error_of([&] { decode_bmp("in.bmp", std::vector<uint8_t>(text.begin(), text.end())); }).find("no BM signature"),
              std::string::npos);
    // Only the two signature bytes and two more: too short for the rest of the header.
    EXPECT_NE(error_of([&] { decode_bmp("in.bmp", {'B', 'M', 0, 0}); }).find("header is truncated"), std::string::npos);
}

// Sequences are found from a printf-style pattern with one %d, starting at whatever number exists.
// A gap is refused by naming the first missing file.
TEST(BmpFiles, NumberedSequence) {
    TempDir dir;
    Bmp b;
    // clip_1 to clip_3 are 2 x 2. The following files are 4 x 2 because b.w changes after this
    // line.
    for (int i = 1; i <= 3; ++i) dir.file("clip_" + std::to_string(i) + ".bmp", b.bytes());
    b.w = 4;
    dir.file("clip_5.bmp", b.bytes());  // after a gap: refused, not cut short
    SourceOptions opt;
    opt.path = dir.path("clip_%d.bmp");
    EXPECT_NE(error_of([&] { open_source(opt); }).find("clip_4.bmp: is missing from the sequence"), std::string::npos);

    // A sequence may start at any number; names of another width are not its own.
    opt.path = dir.path("late_%03d.bmp");
    // late_017 and late_018 match the three-digit width. late_19 does not, so the count is 2.
    dir.file("late_017.bmp", b.bytes());
    dir.file("late_018.bmp", b.bytes());
    dir.file("late_19.bmp", b.bytes());
    auto src = open_source(opt);
    // The 4 x 2 files give a width of 4.
    EXPECT_EQ(src->count(), 2);
    EXPECT_EQ(src->w(), 4);

    opt.path = dir.path("clip_%d.bmp");
    // With the gap filled the sequence has five files. Opening succeeds, so sizes are checked only
    // when a frame is read.
    dir.file("clip_4.bmp", b.bytes());  // now frame 3 has another size
    src = open_source(opt);
    ASSERT_EQ(src->count(), 5);
    PIXEL_YC px[8 * 2];
    // Frame index 2 is clip_3, still 2 x 2. Index 3 is clip_4, whose size differs from the first
    // file's.
    EXPECT_TRUE(src->read(2, px, 8));
    EXPECT_NE(error_of([&] { src->read(3, px, 8); }).find("picture is 4x2, the sequence's first is 2x2"), std::string::npos);

    opt.path = dir.path("none_%03d.bmp");
    EXPECT_NE(error_of([&] { open_source(opt); }).find("no file of the numbered sequence exists"), std::string::npos);
    opt.path = dir.path("clip_%d_%d.bmp");
    EXPECT_NE(error_of([&] { open_source(opt); }).find("exactly one %d"), std::string::npos);
    opt.path = dir.path("clip_%s.bmp");
    EXPECT_NE(error_of([&] { open_source(opt); }).find("exactly one %d"), std::string::npos);
}

// Raw input needs the frame size from --raw and a file holding whole frames.
TEST(RawFrames, WholeFramesOnly) {
    TempDir dir;
    SourceOptions opt;
    opt.raw_w = 2, opt.raw_h = 1;
    // 24 bytes make two 2 x 1 frames, so each frame is 12 bytes (6 per pixel).
    opt.path = dir.file("in.yc", std::string(24, '\x01'));
    EXPECT_EQ(open_source(opt)->count(), 2);
    // One extra byte leaves part of a frame over, which is refused.
    opt.path = dir.file("in.yc", std::string(25, '\x01'));
    EXPECT_NE(error_of([&] { open_source(opt); }).find("not a whole number of 2x1 frames"), std::string::npos);
    opt.raw_w = 0, opt.raw_h = 0;
    // With no size given, the raw file is refused with a request for --raw WxH.
    EXPECT_NE(error_of([&] { open_source(opt); }).find("give --raw WxH"), std::string::npos);
    opt.path = dir.path("missing.y4m");
    EXPECT_NE(error_of([&] { open_source(opt); }).find("missing.y4m: cannot open"), std::string::npos);
}

// ---------------------------------------------------------------------------
// Plug-ins and their settings

TEST(Settings, SplitPluginArgument) {
    // The settings start at a colon after the plug-in path. Colons in a folder name or after a
    // drive letter stay in the path, and colons after the split stay in the settings.
    struct Case {
        const char *arg, *path, *settings;
    } cases[] = {
        {"fill.qfp", "fill.qfp", ""},
        {"fill.qfp:T=4,B=2", "fill.qfp", "T=4,B=2"},
        {"./a:b/fill.qfp:T=4", "./a:b/fill.qfp", "T=4"},
        {"C:\\x\\fill.qfp:T=4", "C:\\x\\fill.qfp", "T=4"},
        {"C:/fill.qfp", "C:/fill.qfp", ""},
        {"fill.qfp:Center video=1:x", "fill.qfp", "Center video=1:x"},
    };
    for (const Case &c : cases) {
        std::string path, settings;
        split_plugin_arg(c.arg, path, settings);
        EXPECT_EQ(path, c.path) << c.arg;
        EXPECT_EQ(settings, c.settings) << c.arg;
    }
}

// The test filter has numbered settings 0 to 5: tracks "強さ" (0..256, default 128), "Size "
// (-10..10, default 0) and "Mode", then checks "表示" (default off), "Swap" (default on) and "Mode
// ". check0 and check1 are numbers 3 and 4. Names match regardless of case and spaces around them
// ("size   " finds "Size "). A check takes 0, 1, on, off or yes. A name that two settings share
// must be given by number.
TEST(Settings, ByNameOrNumberWithinRange) {
    struct Case {
        const char *settings;
        const char *error;  // part of the message, or null
        int track0, track1, check0, check1;
    } cases[] = {
        {"", nullptr, 128, 0, 0, 1},
        {"強さ=7,Size=-3", nullptr, 7, -3, 0, 1},
        {"size   =10,swap=off", nullptr, 128, 10, 0, 0},
        {"0=256,1=-10,3=on,4=0", nullptr, 256, -10, 1, 0},
        {"表示=yes", nullptr, 128, 0, 1, 1},
        {"\x8b\xad\x82\xb3=5", nullptr, 5, 0, 0, 1},  // the table's own bytes
        {"Size=11", "\"Size \" = 11 is outside the range -10..10", 0, 0, 0, 0},
        {"強さ=-1", "\"強さ\" = -1 is outside the range 0..256", 0, 0, 0, 0},
        {"Size=1.5", "not a whole number", 0, 0, 0, 0},
        {"Size=99999999999", "not a whole number", 0, 0, 0, 0},
        {"Swap=2", "expected 0 or 1", 0, 0, 0, 0},
        {"Sise=1", "no setting \"Sise\" (it has \"強さ\", \"Size \", \"Mode\", \"表示\", \"Swap\", \"Mode \")", 0, 0, 0, 0},
        {"6=1", "no setting \"6\"", 0, 0, 0, 0},
        {"Mode=1", "names both \"Mode\" and \"Mode \"; give its number", 0, 0, 0, 0},
        {"Size", "has no '=value'", 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        // A fresh filter for each case, so settings from one case never carry into the next. Every
        // refusal starts with the plug-in's path and exits with kBadInput.
        Filter f(QHOST_TEST_FILTER);
        Exit code = kOk;
        const std::string err = error_of([&] { f.apply(c.settings); }, &code);
        if (c.error) {
            EXPECT_NE(err.find(c.error), std::string::npos) << c.settings << " gave: " << err;
            EXPECT_EQ(err.rfind(QHOST_TEST_FILTER, 0), 0u) << err;
            EXPECT_EQ(code, kBadInput);
            continue;
        }
        ASSERT_EQ(err, "") << c.settings;
        EXPECT_EQ(f.track(0), c.track0) << c.settings;
        EXPECT_EQ(f.track(1), c.track1) << c.settings;
        EXPECT_EQ(f.check(0), c.check0) << c.settings;
        EXPECT_EQ(f.check(1), c.check1) << c.settings;
        // The record that func_proc sees holds the same values.
        EXPECT_EQ(f.record().track[1], c.track1);
        // The record passed to the plug-in holds the applied values, not only the host's
        // accessors.
        EXPECT_EQ(f.record().check[1], c.check1);
    }
}

TEST(Plugins, RefusesWhatIsNotThePluginAsked) {
    TempDir dir;
    const std::string junk = dir.file("junk.qfp", "not a library");
    EXPECT_NE(error_of([&] { Filter f(dir.path("missing.qfp")); }).find("missing.qfp: cannot load"), std::string::npos);
    EXPECT_NE(error_of([&] { Filter f(junk); }).find("junk.qfp: cannot load"), std::string::npos);
    EXPECT_NE(error_of([&] { Filter f(QHOST_TEST_OUTPUT); }).find("is an output plug-in, not a filter"), std::string::npos);
    EXPECT_NE(error_of([&] { OutputPlugin o(QHOST_TEST_FILTER); }).find("is a filter plug-in, not an output plug-in"),
              std::string::npos);
}

// describe_plugin reports the name, flags, settings with defaults and ranges, and the output
// plug-in's file types and settings size, with names quoted as stored.
TEST(Plugins, DescribesTables) {
    const std::string filter = describe_plugin(QHOST_TEST_FILTER);
    for (const char *want : {": filter plug-in\n", "name         \"Test Filter  \"", "flag         0x00040000",
                             "information  \"test filter 1.0\"", "0  \"強さ\"  default 128, range 0..256",
                             "1  \"Size \"  default 0, range -10..10", "3  \"表示\"  default off", "4  \"Swap\"  default on"})
        EXPECT_NE(filter.find(want), std::string::npos) << want << "\n" << filter;
    const std::string output = describe_plugin(QHOST_TEST_OUTPUT);
    for (const char *want : {": output plug-in\n", "name         \"Test Output \"", "\"Text (*.txt)\"  \"*.txt\"",
                             "\"AllFile (*.*)\"  \"*.*\"", "settings     256 bytes, text \"label\""})
        EXPECT_NE(output.find(want), std::string::npos) << want << "\n" << output;
}

TEST(Text, ShiftJisIsShownAsUtf8) {
    EXPECT_EQ(ansi_to_utf8("\x83\x47\x83\x62\x83\x57"), "エッジ");
    EXPECT_EQ(ansi_to_utf8("\xb6\xde"), "ｶﾞ");  // half-width katakana are single bytes
    // A lead byte with nothing after it is shown as a \x escape instead of being dropped.
    EXPECT_EQ(ansi_to_utf8("a\x81"), "a\\x81");  // a lead byte without its trail
    EXPECT_EQ(ansi_to_utf8(nullptr), "");
    EXPECT_EQ(quoted("T "), "\"T \"");
    // quoted escapes the double quote with a backslash and control characters as \x with two hex
    // digits.
    EXPECT_EQ(quoted("a\"b\n"), "\"a\\\"b\\x0A\"");
}

// ---------------------------------------------------------------------------
// Frames as filters get them

TEST(Frames, RoomAndPitch) {
    // Whatever the picture size, the frames leave room for at least 640 x 480 plus 5 pixels per
    // row. Sizes below that are raised to it.
    for (const auto &[w, h] : std::vector<std::pair<int, int>>{{1, 1}, {640, 480}, {641, 481}, {1920, 1080}}) {
        Frames f(w, h);
        EXPECT_GE(f.max_w(), std::max(w, 640) + 5);
        EXPECT_GE(f.max_h(), std::max(h, 480));
        EXPECT_TRUE(f.fits(640, 480));
        // The picture origin lies at least two rows and two pixels into the buffer. A fresh Frames
        // reports 0 from damaged_guard.
        EXPECT_GE(f.origin_offset(), size_t(2 * f.max_w() + 2));
        EXPECT_EQ(f.damaged_guard(), 0u);
    }
}

// The test filter in each of its modes, on a picture at the largest size that
// fits: what the host makes of the call, and where the result is.
TEST(Frames, CallsAreCheckedAndNamed) {
    // Each row runs the test filter in one mode, set through setting number 2. wrong is a fragment
    // of what fr.call returns, and w, h and swapped describe the result when the call succeeds.
    struct Case {
        int mode;
        bool swap;
        const char *wrong;  // part of what the host reports, or "" for none
        int w, h;
        bool swapped;
    } cases[] = {
        {0, false, "", 7, 5, false},
        {0, true, "", 7, 5, true},
        {1, true, "wrote 1 pixels outside the frames it was lent", 0, 0, false},
        {2, true, "changed max_w or max_h", 0, 0, false},
        {3, true, "reported a failure", 0, 0, false},
        {4, true, "", 640, 480, true},
    };
    for (const Case &c : cases) {
        Filter f(QHOST_TEST_FILTER);
        // std::to_string of a bool gives "0" or "1", which the Swap check accepts.
        f.apply("2=" + std::to_string(c.mode) + ",Swap=" + std::to_string(c.swap));
        Frames fr(7, 5);
        fr.set_size(7, 5);
        // Pixel i of the 7 x 5 picture, at row i / 7 and column i % 7 with the max_w pitch, gets
        // {i, -i, 2i}, so any moved or changed pixel is visible.
        for (int i = 0; i < 35; ++i) fr.edit()[(i / 7) * fr.max_w() + i % 7] = {short(i), short(-i), short(2 * i)};
        PIXEL_YC *before = fr.edit();
        // Returns "" when the call kept every rule, otherwise a description of what the plug-in
        // did wrong.
        const std::string wrong = fr.call(f.record());
        if (*c.wrong) {
            EXPECT_NE(wrong.find(c.wrong), std::string::npos) << c.mode << ": " << wrong;
            continue;
        }
        EXPECT_EQ(wrong, "") << c.mode;
        EXPECT_EQ(fr.w(), c.w);
        EXPECT_EQ(fr.h(), c.h);
        // With Swap on, the result lives in the other buffer, and edit() then points somewhere
        // else than before the call.
        EXPECT_EQ(fr.edit() != before, c.swapped) << c.mode;
        if (c.mode == 0) {
            // Pixel 17 is row 2, column 3 (2 * 7 + 3). Mode 0 replaced y 17 with 4095 - 17 and
            // left cb -17 and cr 34 as they were.
            const PIXEL_YC p = fr.edit()[2 * fr.max_w() + 3];  // pixel 17
            EXPECT_TRUE(p == (PIXEL_YC{4095 - 17, -17, 34}));
        }
    }
}

// ---------------------------------------------------------------------------
// Runs

std::vector<std::unique_ptr<Filter>> chain_of(const std::vector<std::string> &settings) {
    // One instance of the test filter per entry, each with its own settings. An empty list gives
    // an empty chain.
    std::vector<std::unique_ptr<Filter>> chain;
    for (const auto &s : settings) {
        chain.push_back(std::make_unique<Filter>(QHOST_TEST_FILTER));
        chain.back()->apply(s);
    }
    return chain;
}

// The test output plug-in writes its settings text, a header line, and one CRC line per frame. The
// test rebuilds the same text here from the source without the plug-in.
TEST(Export, FramesGoOutAsBottomUpBgr) {
    TempDir dir;
    SourceOptions so;
    // Setting sample_w and sample_h gives a generated picture source instead of a file.
    so.sample_w = 33, so.sample_h = 9, so.sample_frames = 4;
    Pipeline p(open_source(so), chain_of({"Swap=1"}), -1);
    OutputPlugin out(QHOST_TEST_OUTPUT);
    // This text becomes the first line of the output file.
    out.set_config_text("first line");
    std::vector<std::unique_ptr<Sink>> sinks;
    Progress progress(false);
    const std::string path = dir.path("export.txt");
    const ExportResult r = run_export(p, out, path, sinks, progress);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.fetched, 4);

    // The same frames made here: inverted sample pictures as DIBs.
    std::ostringstream want;
    // dib_bytes(33, 9) is 900: 33 * 3 = 99 bytes per row, padded to 100, over 9 rows.
    want << "first line\nsize 33 9 frames 4 bytes " << 9 * 100 << "\n";
    SourceOptions again = so;
    auto src = open_source(again);
    Frames fr(33, 9);
    std::vector<uint8_t> dib(dib_bytes(33, 9));
    for (int i = 0; i < 4; ++i) {
        // Reads frame i at the Frames pitch, the layout the chain would see.
        src->read(i, fr.edit(), fr.max_w());
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 33; ++x) {
                PIXEL_YC &px = fr.edit()[y * fr.max_w() + x];
                // The same change the chain makes with mode 0: luma becomes 4095 - y, chroma is
                // untouched.
                px.y = short(4095 - px.y);
            }
        to_dib(dib.data(), fr.edit(), 33, 9, fr.max_w());
        char line[40];
        // Eight hex digits of the CRC-32 of each DIB, the form the plug-in writes.
        std::snprintf(line, sizeof line, "frame %d %08x\n", i, unsigned(crc32(0, dib.data(), dib.size())));
        want << line;
    }
    EXPECT_EQ(slurp(path), want.str());
}

// A stop requested before the run starts still makes a complete file, and an export path in a
// missing folder is refused before anything is written.
TEST(Export, StopsWhenAskedAndRefusesMissingFolders) {
    TempDir dir;
    SourceOptions so;
    so.sample_w = 16, so.sample_h = 8, so.sample_frames = 5;
    Pipeline p(open_source(so), chain_of({}), -1);
    OutputPlugin out(QHOST_TEST_OUTPUT);
    std::vector<std::unique_ptr<Sink>> sinks;
    Progress progress(false);

    // Set by hand as Ctrl-C would set it. The export then fetches no frame.
    g_stop = 1;
    const ExportResult r = run_export(p, out, dir.path("stopped.txt"), sinks, progress);
    // Cleared at once, so the next export in this test and later tests are not stopped.
    g_stop = 0;
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.fetched, 0);
    // "label" is the plug-in's own settings text, since set_config_text was not called. 384 is 16
    // * 3 = 48 bytes per row (already a multiple of 4) times 8 rows.
    EXPECT_EQ(slurp(dir.path("stopped.txt")), "label\nsize 16 8 frames 5 bytes 384\nstopped\n");

    Exit code = kOk;
    const std::string missing = dir.path("no/such/folder/x.txt");
    // The same pipeline is used again after the stopped run, this time with a path whose folder
    // does not exist.
    const std::string err = error_of([&] { run_export(p, out, missing, sinks, progress); }, &code);
    EXPECT_NE(err.find("folder"), std::string::npos) << err;
    EXPECT_NE(err.find("does not exist"), std::string::npos) << err;
    EXPECT_EQ(code, kBadInput);
}

// A filter that breaks the rules mid-export ends the run with an error that
// names it, and the plug-in is asked to stop instead of getting stale frames.
TEST(Export, FilterFailureStopsTheExport) {
    TempDir dir;
    SourceOptions so;
    so.sample_w = 16, so.sample_h = 8, so.sample_frames = 3;
    // Setting 2 = 3 puts the test filter into the mode that returns failure.
    Pipeline p(open_source(so), chain_of({"2=3"}), -1);
    OutputPlugin out(QHOST_TEST_OUTPUT);
    std::vector<std::unique_ptr<Sink>> sinks;
    Progress progress(false);
    Exit code = kOk;
    const std::string err = error_of([&] { run_export(p, out, dir.path("x.txt"), sinks, progress); }, &code);
    // The message names the frame where the chain failed, and the exit code is kFailed rather than
    // kBadInput.
    EXPECT_NE(err.find("reported a failure (frame 0)"), std::string::npos) << err;
    EXPECT_EQ(code, kFailed);
}

TEST(Y4mSink, WritesWhatItReadsBack) {
    TempDir dir;
    // Each sink layout, including 16-bit 4:4:4.
    for (const Chroma c : {Chroma::k420, Chroma::k422, Chroma::k444, Chroma::k444p16}) {
        // Out and in again, then out once more: the second trip is exact.
        SourceOptions so;
        // A generated source is written to a.y4m directly. a.y4m is then read back and run through
        // run_to_sinks into b.y4m. The first trip converts working values to samples and may lose
        // precision. The second starts from samples and must give the same bytes.
        so.sample_w = 37, so.sample_h = 11, so.sample_frames = 3;
        auto src = open_source(so);
        const std::string a = dir.path("a.y4m"), b = dir.path("b.y4m");
        {
            // The inner block ends before a.y4m is read, so the sink has been finished and
            // destroyed by then.
            auto sink = open_y4m_sink({a, c, {30, 1}, false});
            Frames fr(37, 11);
            for (int i = 0; i < 3; ++i) {
                src->read(i, fr.edit(), fr.max_w());
                ASSERT_TRUE(sink->write(i, fr.edit(), 37, 11, fr.max_w()));
            }
            sink->finish();
        }
        SourceOptions again;
        again.path = a;
        // A pipeline with an empty chain: frames go from the source to the sinks unchanged.
        Pipeline p(open_source(again), {}, -1);
        EXPECT_EQ(p.count(), 3);
        std::vector<std::unique_ptr<Sink>> sinks;
        sinks.push_back(open_y4m_sink({b, c, {30, 1}, false}));
        Progress progress(false);
        bool closed = false;
        // All three frames reach the sink. closed is passed for run_to_sinks to set and is not
        // checked here.
        EXPECT_EQ(run_to_sinks(p, sinks, progress, &closed), 3);
        // On failure the message names the chroma layout of the failing round.
        EXPECT_EQ(slurp(a), slurp(b)) << chroma_tag(c);
    }
}

}  // namespace
}  // namespace qhost
