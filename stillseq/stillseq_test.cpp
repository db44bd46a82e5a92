/*
 * Tests a plug-in that writes each frame of a host's export to its own 24-bit BMP file, named from
 * the output path plus a number formatted by a user pattern. The pure helpers are checked first:
 * the number formatter and pattern check, the path splitter, the frame name builder, the BMP
 * headers and the exported table. FakeHost then plays the host: it fills an OUTPUT_JOB whose
 * callbacks log every call through a shared static pointer, and runs the export through the
 * table's func_output. The pattern lives in the library across tests, so the export fixture sets
 * it back to "_%d" around each test through set_config. POSIX-only tests fork a child to lower
 * file limits or drop privileges without touching the test process.
 */
#include "stillseq/stillseq.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/foreign_call.h"
#include "stillseq/name_format.h"
#include "testkit/frame.h"

#if defined(__GLIBC__)
#include <iconv.h>
#endif

#if defined(_WIN32)
#include <windows.h>
#else
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "winapi/include/winapi_testing.h"
#endif

namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------
// The number formatter

struct FormatCase {
    // Each pattern is given both to format_number and to name_pattern_valid, which must agree on
    // whether it is refused.
    const char *pattern;
    int value;
    const char *expect;  // null: the pattern is refused
};

// Accepted cases follow printf for one int conversion with flags, width, precision and the l
// modifier. For example, "%6.3d" with -5 pads the digits to "005", adds the sign to get "-005",
// then pads to six as "  -005". A precision makes the 0 flag ignored, so "%06.3d" pads with
// spaces. "%.0d" with 0 prints no digits at all.
const FormatCase kFormatCases[] = {
    {"_%d", 0, "_0"},
    {"_%d", 12345, "_12345"},
    {"%04d", 7, "0007"},
    {"%04d", 12345, "12345"},
    {"%i", -5, "-5"},
    {"%d", INT_MIN, "-2147483648"},
    {"%u", -1, "4294967295"},
    {"%u", INT_MIN, "2147483648"},
    {"%x", 255, "ff"},
    {"%X", 255, "FF"},
    {"%x", -1, "ffffffff"},
    {"%#x", 255, "0xff"},
    {"%#X", 255, "0XFF"},
    {"%#x", 0, "0"},
    {"%#06x", 255, "0x00ff"},
    {"%#d", 5, "5"},
    {"%+d", 3, "+3"},
    {"%+d", -3, "-3"},
    {"% d", 3, " 3"},
    {"%+ d", 3, "+3"},
    {"%+u", 3, "3"},
    {"%4d", 5, "   5"},
    {"%-4d|", 5, "5   |"},
    {"%-04d|", 5, "5   |"},
    {"%+05d", 5, "+0005"},
    {"%05d", -5, "-0005"},
    {"%.3d", 5, "005"},
    {"%6.3d", -5, "  -005"},
    {"%06.3d", 5, "   005"},
    {"%.0d", 0, ""},
    {"%.d", 0, ""},
    {"%3.0d|", 0, "   |"},
    {"%ld", 12, "12"},
    {"%lx", 26, "1a"},
    {"100%%_%d", 3, "100%_3"},
    {"%d%%", 3, "3%"},
    {"_x", 3, "_x"},
    {"%%d", 3, "%d"},
    {"", 1, ""},
    // Refused: a second conversion, a conversion that is not of an int, or a
    // '%' that is not understood.
    {"%d%d", 1, nullptr},
    {"%d_%x", 1, nullptr},
    {"%s", 1, nullptr},
    {"%c", 1, nullptr},
    {"%f", 1, nullptr},
    {"%e", 1, nullptr},
    {"%p", 1, nullptr},
    {"%n", 1, nullptr},
    {"%o", 1, nullptr},
    {"%*d", 1, nullptr},
    {"%.*d", 1, nullptr},
    {"%hd", 1, nullptr},
    {"%lld", 1, nullptr},
    {"%I64d", 1, nullptr},
    {"%5%", 1, nullptr},
    {"_%", 1, nullptr},
    {"%", 1, nullptr},
    {"%-", 1, nullptr},
};

// The output buffer is filled with 'q' first, so a refused pattern must itself write the empty
// string. On success the returned length must equal the expected text's length.
TEST(StillseqNameFormat, FormatsOneIntegerConversionAndRefusesTheRest) {
    for (const FormatCase &c : kFormatCases) {
        SCOPED_TRACE(testing::Message() << '"' << c.pattern << "\" with " << c.value);
        // Room for the longest name, kNameMax characters, plus its NUL.
        char out[stillseq::kNameMax + 1];
        std::memset(out, 'q', sizeof out);
        const int len = stillseq::format_number(out, sizeof out, c.pattern, c.value);
        EXPECT_EQ(stillseq::name_pattern_valid(c.pattern), c.expect != nullptr);
        if (c.expect) {
            EXPECT_EQ(len, int(std::strlen(c.expect)));
            EXPECT_STREQ(out, c.expect);
        } else {
            EXPECT_EQ(len, -1);
            EXPECT_STREQ(out, "");
        }
    }
}

// cap is the whole buffer size including the NUL. "%0259d" makes 259 characters, which with the
// NUL fill 260 bytes exactly, while 260 characters would need 261 and are refused. The 'q' at
// out[cap] proves nothing was written past cap.
TEST(StillseqNameFormat, NeverCutsTheTextShort) {
    struct Case {
        const char *pattern;
        int cap;
        int len;  // -1: does not fit
    } const cases[] = {
        {"%0259d", 260, 259},
        {"%0260d", 260, -1},
        {"%-260d", 260, -1},
        {"%.260d", 260, -1},
        {"_%d", 2, -1},  // "_7" needs 3 bytes with the NUL ...
        {"_%d", 3, 2},   // ... and has them here (value 7 below)
        {"%99999999999999999999d", 260, -1},  // the width saturates instead of overflowing
        {"%.99999999999999999999d", 260, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pattern);
        // 300 bytes, so that out[cap] exists and can be checked for every cap used, up to 260.
        char out[300];
        std::memset(out, 'q', sizeof out);
        EXPECT_EQ(stillseq::format_number(out, c.cap, c.pattern, 7), c.len);
        if (c.len < 0) {
            EXPECT_STREQ(out, "");
        }
        EXPECT_EQ(out[c.cap], 'q') << "wrote past the buffer";
    }
}

// ---------------------------------------------------------------------------
// Names

TEST(StillseqOutputPath, SplitsIntoDirectoryBaseAndExtension) {
    // The path is split at its last '\' or '/', then at the last '.' after that separator. A dot
    // inside a folder name therefore never starts the extension, and a trailing dot is kept as the
    // extension ".".
    struct Case {
        const char *path, *dir, *base, *ext;
    } const cases[] = {
        {"C:\\out\\clip.bmp", "C:\\out\\", "clip", ".bmp"},
        {"C:\\out\\a.b.bmp", "C:\\out\\", "a.b", ".bmp"},
        {"C:\\my.dir\\clip", "C:\\my.dir\\", "clip", ""},
        {"/tmp/my.dir/clip", "/tmp/my.dir/", "clip", ""},
        {"/tmp/x.y\\clip", "/tmp/x.y\\", "clip", ""},
        {"C:/my.dir/clip", "C:/my.dir/", "clip", ""},
        {"clip.bmp", "", "clip", ".bmp"},
        {".bmp", "", "", ".bmp"},
        {"C:\\out\\clip.", "C:\\out\\", "clip", "."},
        {"C:\\out\\", "C:\\out\\", "", ""},
        {"", "", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        stillseq::OutputNames n;
        // Every path here fits, so the split must succeed. An empty path gives three empty parts.
        ASSERT_TRUE(stillseq::split_output_path(c.path, &n));
        EXPECT_STREQ(n.dir, c.dir);
        EXPECT_STREQ(n.base, c.base);
        EXPECT_STREQ(n.ext, c.ext);
    }
}

// Names in the host's ANSI code page, here Japanese Shift-JIS (932): the
// second byte of 表 (0x95 0x5C) and of ソ (0x83 0x5C) is the byte of '\'. The
// Linux build sets the stand-in's code page; under wine the test runs in a
// Japanese locale.
class StillseqShiftJis : public testing::Test {
  protected:
    // On Windows the test cannot set the code page itself, so it only asserts that the process
    // runs under 932. Elsewhere the winapi test hook sets it.
    void SetUp() override {
#if defined(_WIN32)
        ASSERT_EQ(GetACP(), 932u) << "run under a Japanese locale (LC_ALL=ja_JP.UTF-8 under wine)";
#else
        winapi_test_set_code_page(932);
#endif
    }
    // Puts the hook back to CP_UTF8, so the changed code page does not carry into later tests.
    void TearDown() override {
#if !defined(_WIN32)
        winapi_test_set_code_page(CP_UTF8);
#endif
    }
};

#if defined(__GLIBC__)
// The text of a Shift-JIS byte string, as UTF-8.
std::string sjis_to_utf8(const char *s) {
    // Converts from CP932 to UTF-8. The marker strings returned on failure never equal a case's
    // text, so a failure shows up as a mismatch. out_left leaves the last byte of the zeroed
    // buffer untouched, which keeps the result NUL-terminated.
    iconv_t cd = iconv_open("UTF-8", "CP932");
    if (cd == iconv_t(-1)) return "(no iconv)";
    char out[512] = {};
    char *in = const_cast<char *>(s), *o = out;
    size_t in_left = std::strlen(s), out_left = sizeof out - 1;
    const size_t r = iconv(cd, &in, &in_left, &o, &out_left);
    iconv_close(cd);
    return r == size_t(-1) ? "(not Shift-JIS)" : out;
}
#endif

// In each path a byte equal to '\' is the second byte of a two-byte character. The split has to
// step over such pairs, or it would cut the directory inside a character. In the last case a lead
// byte with nothing after it stays in the extension.
TEST_F(StillseqShiftJis, SplitsByCharactersNotBytes) {
    struct Case {
        const char *path, *text;  // text: the path as UTF-8
        const char *dir, *base, *ext;
    } const cases[] = {
        {"\x95\x5c\x8e\xa6\\a.\x95\x5c", "表示\\a.表", "\x95\x5c\x8e\xa6\\", "a", ".\x95\x5c"},
        {"\x95\x5c\x8e\xa6/a.\x95\x5c", "表示/a.表", "\x95\x5c\x8e\xa6/", "a", ".\x95\x5c"},
        {"C:\\\x83\x5c\\\x83\x5c.bmp", "C:\\ソ\\ソ.bmp", "C:\\\x83\x5c\\", "\x83\x5c", ".bmp"},
        {"\x83\x5c", "ソ", "", "\x83\x5c", ""},
        {"clip.\x95", nullptr, "", "clip", ".\x95"},  // a lead byte without its second
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text ? c.text : c.path);
#if defined(__GLIBC__)
        // This only checks the test's own byte strings. The case without text is not valid
        // Shift-JIS, so it is skipped.
        if (c.text) {
            EXPECT_EQ(sjis_to_utf8(c.path), c.text);
        }
#endif
        stillseq::OutputNames n;
        ASSERT_TRUE(stillseq::split_output_path(c.path, &n));
        EXPECT_STREQ(n.dir, c.dir);
        EXPECT_STREQ(n.base, c.base);
        EXPECT_STREQ(n.ext, c.ext);
    }
    // The number goes before the extension the user typed.
    stillseq::OutputNames n;
    ASSERT_TRUE(stillseq::split_output_path(cases[0].path, &n));
    char name[stillseq::kNameMax + 1];
    // The length counts bytes: 5 for the directory, 1 for "a", 3 for "_01" and 3 for the
    // extension, 12 in all.
    EXPECT_EQ(stillseq::frame_file_name(name, n, "_%02d", 1), 12);
    EXPECT_STREQ(name, "\x95\x5c\x8e\xa6\\a_01.\x95\x5c");  // 表示\a_01.表
}

// A null path is refused. A 259-character path with no separator or dot becomes all base; one more
// character is refused.
TEST(StillseqOutputPath, RefusesWhatDoesNotFit) {
    stillseq::OutputNames n;
    EXPECT_FALSE(stillseq::split_output_path(nullptr, &n));
    const std::string longest(259, 'a'), too_long(260, 'a');
    EXPECT_TRUE(stillseq::split_output_path(longest.c_str(), &n));
    EXPECT_EQ(std::string(n.base), longest);
    EXPECT_FALSE(stillseq::split_output_path(too_long.c_str(), &n));
}

// 17 = "C:\out\" (7) + "clip" (4) + "_2" (2) + ".bmp" (4). A pattern that fails to format fails
// the whole name with -1.
TEST(StillseqFileName, PutsTheNumberBeforeTheExtensionAndStopsAt259Characters) {
    stillseq::OutputNames n;
    ASSERT_TRUE(stillseq::split_output_path("C:\\out\\clip.bmp", &n));
    char name[stillseq::kNameMax + 1];
    EXPECT_EQ(stillseq::frame_file_name(name, n, "_%d", 2), 17);
    EXPECT_STREQ(name, "C:\\out\\clip_2.bmp");
    EXPECT_EQ(stillseq::frame_file_name(name, n, "%d%d", 2), -1);

    // A path of 255 characters leaves room for a number of up to three digits.
    const std::string path = "C:\\" + std::string(248, 'n') + ".bmp";
    // 3 + 248 + 4 = 255. With "_999" the name is 3 + 248 + 4 + 4 = 259, the most allowed, while
    // "_1000" would make 260. The substring keeps "C:\" and the 248 'n's.
    ASSERT_EQ(path.size(), 255u);
    ASSERT_TRUE(stillseq::split_output_path(path.c_str(), &n));
    EXPECT_EQ(stillseq::frame_file_name(name, n, "_%d", 999), 259);
    EXPECT_EQ(name, path.substr(0, 251) + "_999.bmp");
    EXPECT_EQ(stillseq::frame_file_name(name, n, "_%d", 1000), -1);
    EXPECT_EQ(stillseq::frame_file_name(name, n, "%0259d", 0), -1);
}

// ---------------------------------------------------------------------------
// Headers

TEST(StillseqBmpHeaders, AreTheFileAndInformationHeadersOfA24BitBottomUpImage) {
    // Expected bytes for a 2x2 image of 16 data bytes: file size 54 + 16 = 70 at offset 2, data
    // offset 54 at offset 10, info header size 40, width 2, positive height 2 (bottom-up), one
    // plane, 24 bits, and zero in every remaining field.
    const uint8_t expect[54] = {
        'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,  // file header
        40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0,  // size, w, h, planes, bits
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    };
    uint8_t got[54];
    // The 0xcc fill makes any byte that bmp_headers leaves unwritten show up as a mismatch.
    std::memset(got, 0xcc, sizeof got);
    stillseq::bmp_headers(got, 2, 2, 16);
    EXPECT_EQ(std::vector<uint8_t>(got, got + 54), std::vector<uint8_t>(expect, expect + 54));

    // Little-endian words all the way up.
    stillseq::bmp_headers(got, 0x01020304, 0x0a0b0c0d, 0x11223344);
    // The file size at offset 2 is 54 plus the image bytes: the low byte becomes 0x44 + 54 = 0x7a
    // with no carry, and the other bytes are unchanged. Width is at offset 18 and height at offset
    // 22.
    const uint8_t size[4] = {0x44 + 54, 0x33, 0x22, 0x11}, w[4] = {4, 3, 2, 1}, h[4] = {0x0d, 0x0c, 0x0b, 0x0a};
    EXPECT_EQ(std::memcmp(got + 2, size, 4), 0);
    EXPECT_EQ(std::memcmp(got + 18, w, 4), 0);
    EXPECT_EQ(std::memcmp(got + 22, h, 4), 0);
}

// ---------------------------------------------------------------------------
// The table

TEST(StillseqTable, MatchesTheHostContract) {
    // The table must be the same object on each call, with no init or exit callbacks.
    const OUTPUT_DLL *t = GetOutputPluginTable();
    ASSERT_EQ(t, GetOutputPluginTable());
    EXPECT_EQ(t->flag, 0);
    EXPECT_STREQ(t->name, "BMP Output ");
    const char filter[] = "BmpFile (*.bmp)\0*.bmp\0AllFile (*.*)\0*.*\0";
    // The filter is a run of NUL-separated strings ended by one more NUL. Comparing sizeof filter
    // bytes, including the literal's own NUL, checks both terminators, which a string compare
    // would stop at.
    EXPECT_EQ(std::string(t->file_filter, sizeof filter), std::string(filter, sizeof filter));
    EXPECT_NE(t->information, nullptr);
    EXPECT_EQ(t->func_init, nullptr);
    EXPECT_EQ(t->func_exit, nullptr);
    EXPECT_NE(t->func_output, nullptr);
    EXPECT_NE(t->func_config, nullptr);
    EXPECT_NE(t->func_get_config, nullptr);
    EXPECT_NE(t->func_set_config, nullptr);
    for (int r : t->reserve) EXPECT_EQ(r, 0);
}

// ---------------------------------------------------------------------------
// Exports, against a fake host

// The plug-in's callbacks, called as a host built by another compiler calls them.
BOOL output(OUTPUT_JOB *job) { return qhost::foreign_call("func_output", GetOutputPluginTable()->func_output, job); }
// The callback's int result is passed back unchanged; the tests read it as the block size taken,
// or 0 when refused.
int get_config(void *data, int size) {
    return qhost::foreign_call("func_get_config", GetOutputPluginTable()->func_get_config, data, size);
}
int set_config(void *data, int size) {
    return qhost::foreign_call("func_set_config", GetOutputPluginTable()->func_set_config, data, size);
}

// A folder of its own for one test, removed afterwards.
class TempDir {
  public:
    // The name is made of a clock tick and a counter, in fixed-width hex so every folder path has
    // the same length. The loop tries the next counter value until create_directory reports that
    // it made a new folder.
    TempDir() {
        // Names of one length, so that tests can count characters.
        static unsigned serial = 0;
        const auto tick = std::chrono::steady_clock::now().time_since_epoch().count();
        for (;;) {
            char name[32];
            std::snprintf(name, sizeof name, "stillseq-%08x-%04x", unsigned(tick) & 0xffffffffu, serial++ & 0xffffu);
            path_ = fs::temp_directory_path() / name;
            if (fs::create_directory(path_)) break;
        }
    }
    // Owner permissions are added back to the folder before it is removed. Errors go into ec, so
    // the destructor never throws.
    ~TempDir() {
        std::error_code ec;
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path_, ec);
    }
    const fs::path &path() const { return path_; }
    // Lists regular files only, as relative paths with '/' and in sorted order. Folders a test
    // creates are not counted, and neither is a symlink to a device.
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const auto &e : fs::recursive_directory_iterator(path_))
            if (e.is_regular_file()) names.push_back(fs::relative(e.path(), path_).generic_string());
        std::sort(names.begin(), names.end());
        return names;
    }

  private:
    fs::path path_;
};

// Reads the whole file as bytes; a file that cannot be opened gives an empty vector.
std::vector<uint8_t> read_file(const fs::path &p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The host's side of one export: the frames, and a log of every callback.
struct FakeHost {
    TempDir dir;
    OUTPUT_JOB job{};
    std::string path;
    std::vector<std::vector<uint8_t>> frames;
    int stop_at = -1;        // func_stop_requested says yes before this frame
    int null_frame_at = -1;  // func_get_frame returns null for this frame
    // stops counts calls to stop_requested, and gets counts get_frame calls, including the one
    // that returns null.
    int stops = 0, gets = 0;
    std::string log;

    // The callbacks take no context argument, so they reach the host through this pointer. The
    // most recently constructed FakeHost receives them.
    static FakeHost *current;

    FakeHost(int w, int h, int count, const fs::path &name = "clip.bmp", int frame_bytes = -1) {
        current = this;
        // Each row of 3*w bytes is rounded up to a multiple of 4. For w=5 that is 15 rounded to
        // 16, and with h=3 the frame is 48 bytes.
        const int stride = (3 * w + 3) & ~3;
        job.w = w;
        job.h = h;
        job.frame_count = count;
        // A non-negative frame_bytes overrides the computed size; 0 gives frames with no image
        // data.
        job.frame_bytes = frame_bytes >= 0 ? frame_bytes : h * stride;
        path = (dir.path() / name).string();
        // output_path points into the member string. Code that changes path must set output_path
        // again afterwards.
        job.output_path = path.c_str();
        job.func_get_frame = get_frame;
        job.func_stop_requested = stop_requested;
        job.func_report_progress = report_progress;
        job.func_notify_frame = notify_frame;
        // The seed is derived from the shape, so each test gets its own repeatable frame bytes.
        testkit::Rng rng(uint32_t(w * 131 + h * 7 + count));
        for (int i = 0; i < count; ++i) {
            std::vector<uint8_t> f(size_t(job.frame_bytes) + 1);  // +1: room even when empty
            for (auto &b : f) b = uint8_t(rng.next());
            frames.push_back(f);
        }
    }
    ~FakeHost() { current = nullptr; }

    // Runs the whole export through the table's func_output, as the host would.
    BOOL run() { return output(&job); }

    // The bytes that frame i's file must hold.
    std::vector<uint8_t> expected_file(int i) const {
        // The header comes from the same bmp_headers checked above. It is followed by exactly
        // frame_bytes of frame i, without the extra spare byte.
        uint8_t header[54];
        stillseq::bmp_headers(header, job.w, job.h, job.frame_bytes);
        std::vector<uint8_t> bytes(54 + size_t(job.frame_bytes));
        std::memcpy(bytes.data(), header, 54);
        std::memcpy(bytes.data() + 54, frames[size_t(i)].data(), size_t(job.frame_bytes));
        return bytes;
    }

    // Counts the files at the moment of a callback, so the log shows when each file appears.
    std::string files_now() const { return std::to_string(dir.files().size()); }

    // Returns TRUE on the call whose zero-based index equals stop_at; -1 never matches. With
    // stop_at 2, calls 0 and 1 answer no and call 2 answers yes, before frame 2.
    static BOOL QP_CDECL stop_requested() {
        current->log += "stop(files " + current->files_now() + ") ";
        return current->stops++ == current->stop_at;
    }
    static BOOL QP_CDECL report_progress(int frame, int total) {
        current->log += "progress(" + std::to_string(frame) + "/" + std::to_string(total) + ") ";
        return TRUE;
    }
    static void *QP_CDECL get_frame(int frame) {
        current->log += "get(" + std::to_string(frame) + ") ";
        current->gets++;
        // Returns null for the chosen frame; at() throws for an index outside the frames.
        if (frame == current->null_frame_at) return nullptr;
        return current->frames.at(size_t(frame)).data();
    }
    static BOOL QP_CDECL notify_frame() {
        current->log += "notify(files " + current->files_now() + ") ";
        return TRUE;
    }
};

FakeHost *FakeHost::current = nullptr;

// Every test starts from the pattern that a freshly loaded library has.
class StillseqExport : public testing::Test {
  protected:
    // The pattern persists in the library between tests, so each test starts and ends with "_%d".
    void SetUp() override { set_pattern("_%d"); }
    void TearDown() override { set_pattern("_%d"); }
    static void set_pattern(const char *pattern) {
        // The block is zero-filled and strncpy copies at most kConfigSize - 1 bytes, so the
        // pattern always ends with a NUL inside the block. set_config must accept the block by
        // returning 256.
        char block[stillseq::kConfigSize] = {};
        std::strncpy(block, pattern, sizeof block - 1);
        ASSERT_EQ(set_config(block, int(sizeof block)), 256);
    }
};

TEST_F(StillseqExport, WritesOneExactFilePerFrame) {
    FakeHost host(5, 3, 3);
    // Rows of 15 bytes padded to 16, three rows.
    ASSERT_EQ(host.job.frame_bytes, 3 * 16);
    EXPECT_EQ(host.run(), TRUE);
    EXPECT_EQ(host.dir.files(), (std::vector<std::string>{"clip_0.bmp", "clip_1.bmp", "clip_2.bmp"}));
    for (int i = 0; i < 3; ++i) {
        const auto bytes = read_file(host.dir.path() / ("clip_" + std::to_string(i) + ".bmp"));
        EXPECT_EQ(bytes.size(), 54u + 48u);
        EXPECT_EQ(bytes, host.expected_file(i)) << "frame " << i;
    }
}

// For each frame the export asks whether to stop, reports progress, fetches the frame, then
// notifies. The file count at notify still equals the frame index, so a frame's file is written
// only after notify returns; it shows up at the next stop call.
TEST_F(StillseqExport, CallsTheHostInOrderAndWritesAfterNotify) {
    FakeHost host(2, 2, 2);
    EXPECT_EQ(host.run(), TRUE);
    EXPECT_EQ(host.log,
              "stop(files 0) progress(0/2) get(0) notify(files 0) "
              "stop(files 1) progress(1/2) get(1) notify(files 1) ");
    EXPECT_EQ(host.dir.files().size(), 2u);
}

TEST_F(StillseqExport, NamesFilesAfterTheOutputPathAndPattern) {
    struct Case {
        const char *dir;  // created before the export, or null
        const char *name;
        const char *pattern;
        std::vector<std::string> files;
    } const cases[] = {
        {nullptr, "clip.bmp", "%04d", {"clip0000.bmp", "clip0001.bmp", "clip0002.bmp"}},
        {nullptr, "clip", "_%d", {"clip_0", "clip_1", "clip_2"}},
        {nullptr, "a.b.bmp", "_%d", {"a.b_0.bmp", "a.b_1.bmp", "a.b_2.bmp"}},
        {"my.dir", "my.dir/clip", "_%d", {"my.dir/clip_0", "my.dir/clip_1", "my.dir/clip_2"}},
        {nullptr, "clip.bmp", "-%+.2x%%", {"clip-00%.bmp", "clip-01%.bmp", "clip-02%.bmp"}},
        {nullptr, ".bmp", "%d", {"0.bmp", "1.bmp", "2.bmp"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " with " << c.pattern);
        set_pattern(c.pattern);
        // make_preferred turns '/' into the platform separator, so "my.dir/clip" is a native path
        // on Windows too.
        FakeHost host(3, 1, 3, fs::path(c.name).make_preferred());
        // The folder is made after the constructor, since the temporary folder exists only from
        // then on.
        if (c.dir) fs::create_directory(host.dir.path() / c.dir);
        EXPECT_EQ(host.run(), TRUE);
        EXPECT_EQ(host.dir.files(), c.files);
    }
}

// Without a conversion every frame gets the same name. Each write replaces the last, so only frame
// 2's bytes remain.
TEST_F(StillseqExport, PatternWithoutConversionLeavesTheLastFrame) {
    set_pattern("_x");
    FakeHost host(4, 2, 3);
    EXPECT_EQ(host.run(), TRUE);
    EXPECT_EQ(host.dir.files(), std::vector<std::string>{"clip_x.bmp"});
    EXPECT_EQ(read_file(host.dir.path() / "clip_x.bmp"), host.expected_file(2));
}

// Being stopped is not a failure: the export returns TRUE and keeps the frames written before the
// stop. With 0 frames, get_frame is never called.
TEST_F(StillseqExport, StopsWhenAskedAndKeepsWhatItWrote) {
    struct Case {
        int count, stop_at;
        size_t files;
        int gets;
    } const cases[] = {
        {0, -1, 0, 0},  // nothing to export
        {3, 0, 0, 0},   // stopped before the first frame
        {3, 2, 2, 2},   // stopped before the third
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " frames, stop before " << c.stop_at);
        FakeHost host(2, 2, c.count);
        host.stop_at = c.stop_at;
        EXPECT_EQ(host.run(), TRUE);
        EXPECT_EQ(host.dir.files().size(), c.files);
        EXPECT_EQ(host.gets, c.gets);
    }
}

// In each case creating one file fails, after that frame has already been fetched. The export
// returns FALSE, and the files written before stay.
TEST_F(StillseqExport, ReportsAFileThatCannotBeCreated) {
    struct Case {
        const char *what;
        fs::path name;
        const char *folder;  // made before the export where a file will be wanted
        const char *file;    // made before the export where a folder will be wanted
        std::vector<std::string> files;  // afterwards
        int gets;
    } const cases[] = {
        {"missing folder", fs::path("missing") / "clip.bmp", nullptr, nullptr, {}, 1},
        {"name is a folder", "clip.bmp", "clip_0.bmp", nullptr, {}, 1},
        {"third name is a folder", "clip.bmp", "clip_2.bmp", nullptr, {"clip_0.bmp", "clip_1.bmp"}, 3},
        {"folder is a file", fs::path("clip") / "x.bmp", nullptr, "clip", {"clip"}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        FakeHost host(2, 2, 4, c.name);
        if (c.folder) fs::create_directory(host.dir.path() / c.folder);
        // The temporary stream writes "x" and closes the file at the end of the statement.
        if (c.file) std::ofstream(host.dir.path() / c.file) << "x";
        EXPECT_EQ(host.run(), FALSE);
        EXPECT_EQ(host.gets, c.gets);
        EXPECT_EQ(host.dir.files(), c.files);
    }
}

// With frame_bytes 0 the first write fails. The export stops there and removes the file it had
// started.
TEST_F(StillseqExport, ReportsAnEmptyImageWriteAndLeavesNoHeaderOnlyFile) {
    FakeHost host(2, 2, 3, "clip.bmp", 0);
    EXPECT_EQ(host.run(), FALSE);
    EXPECT_EQ(host.gets, 1);
    EXPECT_TRUE(host.dir.files().empty()) << "a file of headers only is no picture";
}

// Frame 0 is written; for frame 1 no file is made and the export fails.
TEST_F(StillseqExport, ReportsAFrameThatTheHostDidNotDeliver) {
    FakeHost host(2, 2, 3);
    host.null_frame_at = 1;
    EXPECT_EQ(host.run(), FALSE);
    EXPECT_EQ(host.dir.files(), std::vector<std::string>{"clip_0.bmp"});
}

// A bad pattern fails the export before any callback, so the log stays empty.
TEST_F(StillseqExport, RefusesABadPatternBeforeAnything) {
    for (const char *pattern : {"%d%d", "%s", "_%", "%*d"}) {
        SCOPED_TRACE(pattern);
        set_pattern(pattern);
        FakeHost host(2, 2, 2);
        EXPECT_EQ(host.run(), FALSE);
        EXPECT_EQ(host.log, "");
        EXPECT_TRUE(host.dir.files().empty());
    }
}

TEST_F(StillseqExport, RefusesANameThatWouldNotFitBeforeCreatingIt) {
    // An output path of 257 characters leaves room for "_" and one digit:
    // frames 0 to 9 are written, frame 10 would need 260 characters.
    FakeHost probe(1, 1, 0);
    // The length of the temporary folder path with its trailing separator; probe has no frames and
    // is only measured.
    const size_t dir_len = probe.path.size() - std::string("clip.bmp").size();
    // The full path becomes dir_len + (253 - dir_len) + 4 = 257. Frame 9 gives 253 + "_9" + ".bmp"
    // = 259, while frame 10 would need 260. Frame 10 is fetched and then refused, hence 11 gets
    // and 10 files.
    const std::string name = std::string(257 - dir_len - 4, 'n') + ".bmp";
    FakeHost host(1, 1, 12, name);
    ASSERT_EQ(host.path.size(), 257u);
    EXPECT_EQ(host.run(), FALSE);
    EXPECT_EQ(host.gets, 11);
    EXPECT_EQ(host.dir.files().size(), 10u);

    // An output path longer than 259 characters is refused before anything.
    FakeHost longer(1, 1, 2, std::string(259 - dir_len - 3, 'n') + ".bmp");
    // dir_len + (256 - dir_len) + 4 = 260 characters, one over the limit.
    ASSERT_EQ(longer.path.size(), 260u);
    EXPECT_EQ(longer.run(), FALSE);
    EXPECT_EQ(longer.log, "");
}

#if !defined(_WIN32)
TEST_F(StillseqExport, ReportsAFileSystemThatTakesNoFiles) {
    FakeHost host(2, 2, 2);
    // Creating a file in /proc fails, so the export fails at the first frame after one fetch.
    host.path = "/proc/stillseq_clip.bmp";  // even root cannot create a file here
    host.job.output_path = host.path.c_str();
    EXPECT_EQ(host.run(), FALSE);
    EXPECT_EQ(host.gets, 1);
}

// Runs the export in a child process, after prepare(); returns its result.
template <class Prepare>
BOOL run_in_child(FakeHost &host, Prepare prepare) {
    // The child runs prepare, then the export, and exits with 1 for TRUE and 0 otherwise; _exit
    // skips the test framework's exit handlers. The parent returns -1 when fork fails or the child
    // does not exit normally, and -1 never equals TRUE or FALSE.
    const pid_t child = fork();
    if (child == 0) {
        prepare();
        _exit(host.run() == TRUE ? 1 : 0);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status) == 1 ? TRUE : FALSE;
}

TEST_F(StillseqExport, ReportsAReadOnlyFolder) {
    FakeHost host(2, 2, 2, fs::path("ro") / "clip.bmp");
    const fs::path ro = host.dir.path() / "ro";
    fs::create_directory(ro);
    fs::permissions(ro, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                            fs::perms::others_exec, fs::perm_options::replace);
    // others_exec lets an unprivileged user reach "ro" through the temporary folder.
    fs::permissions(host.dir.path(), fs::perms::others_exec, fs::perm_options::add);
    // Root may write anywhere: the export then runs as nobody.
    EXPECT_EQ(run_in_child(host, [] {
                  // Under root, the group is changed before the user, since after setuid the group
                  // could no longer be changed.
                  if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
              }),
              FALSE);
    EXPECT_TRUE(host.dir.files().empty());
}

// A write that stops short (here at the file size limit) must not pass as a
// finished image, nor leave one behind.
TEST_F(StillseqExport, ReportsAShortWriteAndDeletesTheFile) {
    FakeHost host(10, 10, 2);
    EXPECT_EQ(run_in_child(host, [] {
                  // With SIGXFSZ ignored, going over the limit makes the write fail instead of
                  // killing the child. A 10x10 frame has rows of 32 bytes, so 54 + 320 = 374
                  // bytes, more than the 100 allowed.
                  signal(SIGXFSZ, SIG_IGN);
                  const rlimit limit{100, 100};
                  setrlimit(RLIMIT_FSIZE, &limit);
              }),
              FALSE)
        << "a file cut at 100 of its 374 bytes passed as written";
    EXPECT_TRUE(host.dir.files().empty()) << "the file cut at 100 bytes is left";
}

// A disk that fills up at the second frame: the finished first file stays,
// the second, which could not be finished, goes.
TEST_F(StillseqExport, DeletesTheFileItCouldNotFinishAndKeepsTheFinishedOnes) {
    FakeHost host(4, 2, 3);
    const fs::path second = host.dir.path() / "clip_1.bmp";
    // A symlink with the second file's name points to /dev/full, where writes fail. symlink_status
    // checks the link itself, which the export has to remove.
    fs::create_symlink("/dev/full", second);
    EXPECT_EQ(host.run(), FALSE);
    EXPECT_EQ(host.gets, 2);
    EXPECT_EQ(host.dir.files(), std::vector<std::string>{"clip_0.bmp"});
    EXPECT_EQ(read_file(host.dir.path() / "clip_0.bmp"), host.expected_file(0));
    EXPECT_FALSE(fs::exists(fs::symlink_status(second)));
}
#endif

// ---------------------------------------------------------------------------
// The settings block

TEST_F(StillseqExport, SettingsBlockIsThePatternBufferOfExactly256Bytes) {
    // With a null block and size 0 it still returns the block size, 256.
    EXPECT_EQ(get_config(nullptr, 0), 256);

    std::vector<uint8_t> block(300, 0xee);
    // The full 256 bytes are written whatever size is passed, and never more.
    EXPECT_EQ(get_config(block.data(), 1), 256);  // the size is not looked at
    EXPECT_EQ(std::string(reinterpret_cast<char *>(block.data())), "_%d");
    EXPECT_EQ(block[255], 0);
    EXPECT_EQ(block[256], 0xee) << "wrote past the block";

    // Refused: the pattern stays, and the next export uses it.
    std::vector<uint8_t> other(300, 0);
    std::memcpy(other.data(), "%03d", 5);
    // Sizes other than 256, and a null block, are refused with 0, and the pattern is left
    // unchanged.
    EXPECT_EQ(set_config(other.data(), 255), 0);
    EXPECT_EQ(set_config(other.data(), 257), 0);
    EXPECT_EQ(set_config(nullptr, 256), 0);
    {
        FakeHost host(1, 1, 1);
        EXPECT_EQ(host.run(), TRUE);
        EXPECT_EQ(host.dir.files(), std::vector<std::string>{"clip_0.bmp"});
    }

    // Taken: out and back in again changes nothing; a new block names the files.
    std::vector<uint8_t> out(256);
    // Reading the block and writing it straight back must give the same block again.
    get_config(out.data(), 256);
    EXPECT_EQ(set_config(out.data(), 256), 256);
    std::vector<uint8_t> again(256);
    get_config(again.data(), 256);
    EXPECT_EQ(again, out);

    // A 256-byte block is taken, and "%03d" names the files from then on.
    EXPECT_EQ(set_config(other.data(), 256), 256);
    FakeHost host(1, 1, 2);
    EXPECT_EQ(host.run(), TRUE);
    EXPECT_EQ(host.dir.files(), (std::vector<std::string>{"clip000.bmp", "clip001.bmp"}));
}

TEST_F(StillseqExport, SettingsBlockWithoutANulBecomesATerminatedPattern) {
    // 256 'z's with no NUL: the stored pattern keeps the first 255 and ends with a NUL.
    std::vector<char> block(256, 'z');
    EXPECT_EQ(set_config(block.data(), 256), 256);
    std::vector<char> out(256, 1);
    get_config(out.data(), 256);
    EXPECT_EQ(out[255], '\0');
    EXPECT_EQ(std::string(out.data()), std::string(255, 'z'));
    // That pattern has no conversion; its names would not fit, so nothing is written.
    FakeHost host(1, 1, 1);
    EXPECT_EQ(host.run(), FALSE);
    EXPECT_TRUE(host.dir.files().empty());
}

// ---------------------------------------------------------------------------
// The terminal stand-in for the dialog

#if !defined(_WIN32)
TEST_F(StillseqExport, TerminalLineEditsThePattern) {
    // edit_pattern_line reads one line from the first descriptor and writes its prompt to the
    // second. A line ended by "\n" or "\r\n", non-empty and at most 255 characters long, is
    // stored; anything else leaves the pattern unchanged.
    struct Case {
        std::string input;
        bool stored;
        std::string pattern;
    } const cases[] = {
        {"%03d\n", true, "%03d"},
        {"-%x\r\n", true, "-%x"},
        {"\n", false, "_%d"},            // Enter keeps the pattern
        {"", false, "_%d"},              // so does end of input
        {"%03d", false, "_%d"},          // and a line that never ended
        {std::string(255, 'a') + "\n", true, std::string(255, 'a')},
        {std::string(256, 'a') + "\n", false, "_%d"},  // longer than the dialog takes
        {std::string(5000, 'a') + "\n", false, "_%d"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.input.substr(0, 20));
        set_pattern("_%d");
        int in[2];
        // The input is written in full and the write end closed, so the reader sees end of input
        // right after it. The prompt goes to /dev/null.
        ASSERT_EQ(pipe(in), 0);
        ASSERT_EQ(write(in[1], c.input.data(), c.input.size()), ssize_t(c.input.size()));
        close(in[1]);
        const int sink = open("/dev/null", O_WRONLY);
        EXPECT_EQ(stillseq::edit_pattern_line(in[0], sink), c.stored);
        close(in[0]);
        close(sink);
        EXPECT_EQ(std::string(stillseq::name_pattern), c.pattern);
    }
}

TEST_F(StillseqExport, ConfigWithoutATerminalKeepsThePattern) {
    // setsid leaves the child without a controlling terminal. func_config must then return TRUE
    // and keep "_%d"; the child exits with 0 only if both hold.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        setsid();  // no controlling terminal from here on
        const BOOL ok = qhost::foreign_call("func_config", GetOutputPluginTable()->func_config, nullptr, nullptr);
        _exit(ok == TRUE && std::strcmp(stillseq::name_pattern, "_%d") == 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}
#endif

}  // namespace
