/*
 * Times the per-frame callbacks of filter plug-ins on frames lent as `qhost run` lends them, and
 * the host's own per-frame conversions, each against a memcpy of the same frame, optionally beside
 * an ffmpeg filter graph. run_bench first loads every plug-in and applies its settings, so that a
 * bad argument fails before any timing. It then calls time_plugin once per plug-in, which runs the
 * cases of cases_of, and time_host, and writes all the Rows to stdout as a table or JSON.
 * PeerInput owns the temporary directory of raw frames shared by every ffmpeg run and removes it
 * when destroyed.
 */
#include "host/bench.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/resource.h>
#endif

#include "host/color.h"
#include "host/error.h"
#include "host/foreign_call.h"
#include "host/frames.h"
#include "host/plugin.h"
#include "host/run.h"
#include "host/text.h"
#include "testkit/alternate.h"

namespace qhost {

namespace {

namespace fs = std::filesystem;
using testkit::clock_name;
using testkit::quantile;
using Stats = testkit::Timing;

// Random samples in the working ranges (luma 0 .. 4095, colour differences
// -2048 .. 2047) over the picture and the room around it.
void randomize(PIXEL_YC *origin, int max_w, int h, uint32_t seed) {
    // The walk starts kRoomRows rows plus kRoomPixels samples before the origin and stops
    // kRoomRows rows after the last picture row, so the room around the picture gets random
    // samples as well; max_w is the pitch.
    PIXEL_YC *p = origin - (ptrdiff_t(Frames::kRoomRows) * max_w + Frames::kRoomPixels);
    PIXEL_YC *const end = origin + ptrdiff_t(h + Frames::kRoomRows) * max_w;
    uint32_t s = seed;
    for (; p < end; ++p) {
        // A 32-bit linear congruential step that wraps modulo 2^32. Each field takes 12 bits from
        // a different shift of s, and the colour differences are offset by -2048. The same seed
        // always gives the same frame, so seeds 1 and 2 give the two buffers different contents.
        s = s * 1664525u + 1013904223u;
        *p = {short((s >> 4) & 4095), short(int((s >> 16) & 4095) - 2048), short(int((s >> 20) & 4095) - 2048)};
    }
}

// ---------------------------------------------------------------------------
// The cases

// One setting of a plug-in to time, and ffmpeg's nearest filter graph.
struct Case {
    std::string what;      // for people
    std::string settings;  // "name=value,...", as `qhost run --filter` takes them
    int w = 0, h = 0;      // frame size; 0: the bench size
    // replace_all substitutes {W} and {H}. For example, "crop={W}-60" at 1920 wide becomes
    // "crop=1920-60", which ffmpeg evaluates.
    std::string peer;      // ffmpeg -vf graph; {W} {H} become the frame size; empty: none
    std::string peer_what;
};

const char kEdgeName[] = "\x83\x47\x83\x62\x83\x57\x8b\xad\x92\xb2\x83\x74\x83\x42\x83\x8b\x83\x5e";  // エッジ強調フィルタ

// Sharpening with a 3 x 3 kernel on every plane.
const char kConvolution3[] =
    "convolution=0m='0 -1 0 -1 5 -1 0 -1 0':1m='0 -1 0 -1 5 -1 0 -1 0':2m='0 -1 0 -1 5 -1 0 -1 0'";

// Representative settings of the plug-ins this system makes, found by their
// table names; any other filter runs once with its defaults.
std::vector<Case> cases_of(const FILTER_DLL &t) {
    // A null table name becomes empty, matches no case below and falls through to the defaults.
    const std::string name = trim_right(t.name ? t.name : "");
    if (name == "Fill Black")
        return {
            {"bands 100/60/40/20, in place", "T=100,B=60,L=40,R=20,Center video=0", 0, 0,
             "fillborders=top=100:bottom=60:left=40:right=20:mode=fixed", "fillborders fixed"},
            {"bands 100/60/40/20, centred", "T=100,B=60,L=40,R=20,Center video=1", 0, 0,
             "crop={W}-60:{H}-160:40:100,pad={W}:{H}:30:80", "crop+pad"},
        };
    // The second case brings its own 720x480 frame; the nonzero w and h override the bench size.
    if (name == "Rotate/Zoom")
        return {
            {"30 deg, fit to frame", "0=352,1=240,2=640,3=480,4=640,5=360,6=30,7=0,8=0,9=1,10=0,11=1,12=0,13=1", 0, 0,
             "rotate=PI/6:bilinear=1", "rotate bilinear"},
            {"720x480 -> 640x480", "0=640,1=480,2=24,3=16,4=640,5=480,6=0,7=0,8=0,9=0,10=0,11=1,12=0,13=0", 720, 480,
             "crop=672:448:24:16,scale=640:480:flags=bilinear", "crop+scale bilinear"},
        };
    // Compared byte for byte with the trimmed table name; the three cases differ only in setting
    // 1.
    if (name == kEdgeName)
        return {
            {"range 0", "0=128,1=0,2=32,3=128,4=0", 0, 0, kConvolution3, "convolution 3x3"},
            {"range 1", "0=128,1=1,2=32,3=128,4=0", 0, 0, "unsharp=3:3:1.0:3:3:1.0", "unsharp 3x3"},
            {"range 2", "0=128,1=2,2=32,3=128,4=0", 0, 0, "unsharp=5:5:1.0:5:5:1.0", "unsharp 5x5"},
        };
    // Empty settings leave the plug-in's defaults; an empty peer graph means no ffmpeg timing for
    // this row.
    return {{"defaults", "", 0, 0, "", ""}};
}

// ---------------------------------------------------------------------------
// Plug-ins beside qhost

fs::path own_dir() {
#if defined(_WIN32)
    char buf[MAX_PATH];
    const DWORD n = GetModuleFileNameA(nullptr, buf, sizeof buf);
    // GetModuleFileNameA returns the buffer size when it truncates, so n >= sizeof buf also
    // catches a path that did not fit. An empty result makes default_plugins fail.
    if (n == 0 || n >= sizeof buf) return {};
    return fs::path(std::string(buf, n)).parent_path();
#else
    std::error_code ec;
    // Any error reading the link gives an empty path, which default_plugins turns into an error.
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : self.parent_path();
#endif
}

// The filter plug-ins beside qhost, by name; those without a per-frame
// callback (a panel) are left out with a note.
std::vector<std::string> default_plugins(std::vector<std::string> &notes) {
    const fs::path dir = own_dir();
    if (dir.empty()) fail(kBadInput, "bench", "cannot find the directory qhost runs from; name the plug-ins");
    std::vector<std::string> found;
    std::error_code ec;
    // Errors listing the directory are dropped into ec, leaving found empty, which leads to the
    // failure below.
    for (const fs::directory_entry &e : fs::directory_iterator(dir, ec))
        if (e.path().extension() == ".qfp") found.push_back(e.path().string());
    // Sorted so that the rows come out in the same order on every run, whatever order the
    // directory lists.
    std::sort(found.begin(), found.end());
    std::vector<std::string> out;
    for (const std::string &p : found) {
        // Each candidate is loaded only to read its table; the Module is released at the end of
        // each pass.
        Module m;
        const FILTER_DLL *t = m.open(p) ? m.filter_table() : nullptr;
        if (t && t->func_proc)
            out.push_back(p);
        else
            notes.push_back(fs::path(p).filename().string() + (t ? ": no per-frame callback, not timed" : ": cannot load, not timed"));
    }
    // Every candidate may have been skipped with a note; with nothing left to time, the bench
    // stops here.
    if (out.empty()) fail(kBadInput, "bench", "no filter plug-ins beside qhost in " + dir.string() + "; name them");
    return out;
}

// ---------------------------------------------------------------------------
// The peer

#if defined(_WIN32)
const char kNull[] = "NUL";
#else
const char kNull[] = "/dev/null";
#endif

bool have_ffmpeg() {
    // Only the exit status matters: zero means ffmpeg started and ran; its output is thrown away.
    return std::system((std::string("ffmpeg -hide_banner -version >") + kNull + " 2>&1").c_str()) == 0;
}

std::string replace_all(std::string s, const std::string &from, const std::string &to) {
    // The next search starts after the inserted text, so a replacement that contains `from` is not
    // replaced again.
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) s.replace(at, from.size(), to);
    return s;
}

// One frame of random samples as 16-bit 4:4:4 planes, for ffmpeg to read.
class PeerInput {
  public:
    PeerInput() {
        const auto tag = std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
        // The clock count gives a directory name unlikely to collide with another bench run.
        // create_directories throws if the directory cannot be made.
        dir_ = fs::temp_directory_path() / ("qhost-bench-" + tag);
        fs::create_directories(dir_);
    }
    ~PeerInput() {
        // Removal errors go into ec so that the destructor never throws.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    PeerInput(const PeerInput &) = delete;
    PeerInput &operator=(const PeerInput &) = delete;

    // The file for a w x h frame, written on first use.
    std::string file(const PIXEL_YC *origin, int pitch, int w, int h) {
        const fs::path path = dir_ / (std::to_string(w) + "x" + std::to_string(h) + ".yuv");
        // One file per frame size. Later cases of the same size reuse the frame written first,
        // even if their pixels differ.
        if (fs::exists(path)) return path.string();
        std::vector<uint16_t> planes(size_t(w) * size_t(h) * 3);
        // Planes are written one after another, Y then Cb then Cr, each of w*h 16-bit samples.
        const size_t n = size_t(w) * size_t(h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const PIXEL_YC &p = origin[ptrdiff_t(y) * pitch + x];
                const size_t i = size_t(y) * size_t(w) + size_t(x);
                // Samples are clamped to the working ranges, and the colour differences are offset
                // by 2048, before scaling by 16 to 16 bits. For example, luma 4095 becomes 65520,
                // cb -2048 becomes 0, and cb 2047 becomes 65520.
                planes[i] = uint16_t(std::clamp(int(p.y), 0, 4095) * 16);
                planes[n + i] = uint16_t((std::clamp(int(p.cb), -2048, 2047) + 2048) * 16);
                planes[2 * n + i] = uint16_t((std::clamp(int(p.cr), -2048, 2047) + 2048) * 16);
            }
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char *>(planes.data()), std::streamsize(planes.size() * 2));
        out.close();
        // The stream state is checked after close, so a failed flush is caught too.
        if (!out) fail(kFailed, path.string(), "cannot write the peer's input frame");
        return path.string();
    }

    const fs::path &dir() const { return dir_; }

  private:
    fs::path dir_;
};

struct PeerResult {
    // Stays false for every failure in time_peer, which returns {} in that case.
    bool ok = false;
    double ms = 0;  // per frame
};

// CPU seconds of the programs we started and waited for, where the system
// counts them; negative where it does not.
double children_cpu_s() {
#if defined(_WIN32)
    // Negative means unknown, so time_peer leaves ffmpeg's time unscaled.
    return -1;
#else
    rusage u;
    if (getrusage(RUSAGE_CHILDREN, &u) != 0) return -1;
    // User plus system time of all reaped children. Only differences between two calls are used,
    // so earlier children cancel out.
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
#endif
}

// ffmpeg's own time for the graph alone: its `bench` filter, placed before
// and after the graph, logs the time between the two for every frame, on the
// wall clock. The median of those times, the first frames left out as the
// warm-up, over copies of the frame in `file` (more of a small one),
// single-threaded;
// scaled by the share of its run that ffmpeg spent on a core (its CPU time
// over its wall time), so that a busy machine weighs on it as on our own
// column, which counts CPU time.
PeerResult time_peer(const PeerInput &in, const std::string &file, int w, int h, const std::string &graph) {
    constexpr int kWarmUp = 8;
    // Smaller frames get more copies, so the run lasts about as long at any size. For example,
    // 1920x1080 gives 40 frames, 1280x720 gives 82944000 / 921600 = 90, and 640x480 gives 270,
    // which is clamped to 200.
    const int frames = int(std::clamp<int64_t>(int64_t(40) * 1920 * 1080 / std::max<int64_t>(int64_t(w) * h, 1), 40, 200));
    const fs::path log = in.dir() / "ffmpeg.log";
    // -stream_loop n plays the input n + 1 times, so the count above is exactly the number of
    // frames.
    const std::string cmd = "ffmpeg -hide_banner -nostdin -nostats -v info -filter_threads 1 -threads 1 -stream_loop " +
                            std::to_string(frames - 1) + " -f rawvideo -pix_fmt yuv444p16le -s " + std::to_string(w) +
                            "x" + std::to_string(h) + " -i \"" + file + "\" -vf \"bench=start," + graph +
                            ",bench=stop\" -threads 1 -f null - >" + kNull + " 2>\"" + log.string() + "\"";
    const double cpu0 = children_cpu_s();
    const auto wall0 = std::chrono::steady_clock::now();
    // std::system waits for ffmpeg, which lets getrusage count its CPU time below. A nonzero
    // status marks the peer as failed.
    if (std::system(cmd.c_str()) != 0) return {};
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    const double cpu = children_cpu_s() - cpu0;
    // The clamp keeps the factor between 0.05 and 1. For example, 0.8 s of CPU over 1.0 s of wall
    // time scales the median by 0.8.
    const double on_core = cpu0 >= 0 && wall > 0 ? std::clamp(cpu / wall, 0.05, 1.0) : 1.0;
    std::ifstream text(log);
    std::vector<double> per_frame;
    for (std::string line; std::getline(text, line);) {
        const size_t at = line.find("[bench @");
        const size_t t = at == std::string::npos ? at : line.find("] t:", at);
        // The number after "] t:" is in seconds, and multiplying by 1e3 turns it into
        // milliseconds.
        if (t != std::string::npos) per_frame.push_back(std::atof(line.c_str() + t + 4) * 1e3);
    }
    // Too few logged frames to drop the warm-up and keep any, so this counts as a failure.
    if (int(per_frame.size()) <= kWarmUp) return {};
    per_frame.erase(per_frame.begin(), per_frame.begin() + kWarmUp);
    return {true, quantile(per_frame, 0.5) * on_core};
}

// ---------------------------------------------------------------------------
// Rows

struct Row {
    std::string plugin;  // file name, or "host"
    std::string what;
    int w = 0, h = 0, pitch = 0;
    Stats s;
    std::string peer_what;  // empty: no peer
    PeerResult peer;
};

// A memcpy of the h rows of a frame, pitch included, from one working frame to the other.
auto frame_copy(Frames &f, int h) {
    // h rows of the full pitch max_w, the same span a callback may touch in the picture rows.
    const size_t bytes = size_t(h) * size_t(f.max_w()) * sizeof(PIXEL_YC);
    PIXEL_YC *const a = f.edit(), *const b = f.temp();
    // The pointers are copied into the lambda, so it stays valid only while `f` lives.
    return [=] { std::memcpy(b, a, bytes); };
}

// PLUGIN or PLUGIN:settings; with settings, they are the one case timed.
void time_plugin(const std::string &arg, const BenchOptions &opt, PeerInput *peer, std::vector<Row> &rows) {
    std::string path, given;
    split_plugin_arg(arg, path, given);
    // The table is loaded only to choose the cases. Settings given on the command line replace
    // them all with one case that has no peer.
    std::vector<Case> cases = cases_of(Filter(path).table());
    if (!given.empty()) cases = {{given, given, 0, 0, "", ""}};
    for (const Case &c : cases) {
        // A new Filter for each case, so settings applied for one case never carry over to the
        // next.
        Filter filter(path);  // fresh values for every case
        filter.apply(c.settings);
        const int w = c.w ? c.w : opt.w, h = c.h ? c.h : opt.h;
        Frames frames(w, h);
        const int pitch = frames.max_w(), max_h = frames.max_h();
        randomize(frames.edit(), pitch, h, 1);
        randomize(frames.temp(), pitch, h, 2);
        PIXEL_YC *const a = frames.edit(), *const b = frames.temp();
        FILTER &fp = filter.record();
        std::string fault;
        const auto call = [&] {
            // fpip is rebuilt from a and b on every call, so a callback that swapped the pointers
            // or changed w and h does not affect the next round.
            FILTER_PROC_INFO fpip{0, a, b, w, h, pitch, max_h};
            const BOOL ok = foreign_call("func_proc", fp.func_proc, &fp, &fpip);
            // A callback may hand its result back by exchanging edit and temp; any other change to
            // the pointers is a fault.
            const bool same = fpip.ycp_edit == a && fpip.ycp_temp == b, swapped = fpip.ycp_edit == b && fpip.ycp_temp == a;
            // Each check overwrites `fault`, so the last failure seen across all rounds is the one
            // reported.
            if (!ok) fault = "reported a failure";
            if (fpip.max_w != pitch || fpip.max_h != max_h) fault = "changed max_w or max_h";
            if (!same && !swapped) fault = "changed the frame pointers other than by exchanging them";
            if (!frames.fits(fpip.w, fpip.h)) fault = "returned a picture larger than its frames allow";
        };
        Row row{fs::path(path).filename().string(), c.what, w, h, pitch, {}, {}, {}};
        // alternate interleaves the memcpy baseline with the call for opt.rounds rounds and
        // returns the timings and ratios.
        row.s = testkit::alternate(opt.rounds, frame_copy(frames, h), call);
        // The guard is checked once, after all rounds; a stray write in any round is reported.
        if (frames.damaged_guard()) fault = "wrote outside the frames it was lent";
        if (!fault.empty()) fail(kFailed, path, fault + " (" + c.what + ")");
        if (peer && !c.peer.empty()) {
            // The timed calls may have changed the edit frame in place, so the seed-1 contents are
            // restored before the peer sees them.
            randomize(frames.edit(), pitch, h, 1);
            const std::string graph = replace_all(replace_all(c.peer, "{W}", std::to_string(w)), "{H}", std::to_string(h));
            row.peer_what = c.peer_what;
            row.peer = time_peer(*peer, peer->file(frames.edit(), pitch, w, h), w, h, graph);
        }
        rows.push_back(row);
    }
}

// The host's own work on every frame of `qhost run`, for comparison.
void time_host(const BenchOptions &opt, std::vector<Row> &rows) {
    const int w = opt.w, h = opt.h;
    Frames frames(w, h);
    const int pitch = frames.max_w();
    randomize(frames.edit(), pitch, h, 1);
    std::vector<uint8_t> dib(dib_bytes(w, h));
    std::vector<uint8_t> bgr(size_t(w) * size_t(h) * 3, 128);
    // One converter, made once and read through s8 by both y4m rows.
    const auto scale = std::make_unique<YuvScale>(8, false);
    const YuvScale &s8 = *scale;
    // Chroma plane sizes of 4:2:0, rounded up; for example, w = 1921 gives 961.
    const size_t cw = size_t(w + 1) / 2, ch = size_t(h + 1) / 2;
    std::vector<uint8_t> yuv(size_t(w) * size_t(h) + 2 * cw * ch, 128);
    // Conversions read the edit frame and write the temp frame, which the memcpy baseline also
    // overwrites each round.
    PIXEL_YC *const work = frames.temp();
    const PIXEL_YC *const src = frames.edit();
    const auto copy = frame_copy(frames, h);
    const auto add = [&](const char *what, auto &&f) {
        // Host rows have no peer: peer_what stays empty and peer stays default.
        rows.push_back({"host", what, w, h, pitch, testkit::alternate(opt.rounds, copy, f), {}, {}});
    };
    add("BGR 8-bit -> working", [&] {
        for (int y = 0; y < h; ++y) bgr_to_yc(work + ptrdiff_t(y) * pitch, &bgr[size_t(y) * size_t(w) * 3], w);
    });
    add("working -> BGR 8-bit DIB", [&] { to_dib(dib.data(), src, w, h, pitch); });
    add("y4m 420 8-bit -> working", [&] {
        const uint8_t *Y = yuv.data(), *U = Y + size_t(w) * size_t(h), *V = U + cw * ch;
        s8.picture_in(work, pitch, Y, U, V, w, h, 1, 1);
    });
    add("working -> y4m 420 8-bit", [&] {
        uint8_t *Y = yuv.data(), *U = Y + size_t(w) * size_t(h), *V = U + cw * ch;
        s8.picture_out(Y, U, V, src, pitch, w, h, 1, 1);
    });
}

// ---------------------------------------------------------------------------
// Output

std::string fixed(double v, int digits) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", digits, v);
    return buf;
}

std::string json_string(const std::string &s) {
    std::string out = "\"";
    for (const unsigned char ch : s) {
        if (ch == '"' || ch == '\\') {
            out += '\\', out += char(ch);
        } else if (ch < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", ch);
            out += buf;
        } else {
            out += char(ch);
        }
    }
    return out + "\"";
}

std::string table_text(const BenchOptions &opt, const std::vector<Row> &rows, const std::vector<std::string> &notes,
                        bool peer_asked, bool peer_found) {
    std::string t;
    char line[1024];
    std::snprintf(line, sizeof line,
                  "qhost bench: frames as `qhost run` lends them; each call alternated with a memcpy of the same frame\n"
                  "between the same two buffers, %d rounds, %s (a read costs %.2f us, taken off\n"
                  "every time); medians. x memcpy: the call's time over the memcpy's, round by round (q1-q3: the\n"
                  "middle half of those ratios). colour kernels: %s\n\n",
                  opt.rounds, clock_name(), testkit::clock_cost_ms() * 1e3, bgr_kernels());
    t += line;
    // Column widths start at the width of their headings and grow to the longest plug-in or case
    // name.
    int pw = 7, cw = 4;  // column widths: "plug-in", "case"
    for (const Row &r : rows) pw = std::max(pw, int(r.plugin.size())), cw = std::max(cw, int(r.what.size()));
    std::snprintf(line, sizeof line, "%-*s  %-*s  %-9s %8s %-13s %8s %8s", pw, "plug-in", cw, "case", "frame",
                  "x memcpy", "  (q1-q3)", "ms", "memcpy");
    t += line;
    if (peer_asked) {
        std::snprintf(line, sizeof line, " | %-20s %8s %8s", "ffmpeg, 1 thread", "x memcpy", "ms");
        t += line;
    }
    t += "\n";
    for (const Row &r : rows) {
        char frame[32], spread[48];
        std::snprintf(frame, sizeof frame, "%dx%d", r.w, r.h);
        std::snprintf(spread, sizeof spread, "(%.2f-%.2f)", r.s.q1, r.s.q3);
        std::snprintf(line, sizeof line, "%-*s  %-*s  %-9s %8.2f %-13s %8.3f %8.3f", pw, r.plugin.c_str(), cw,
                      r.what.c_str(), frame, r.s.ratio, spread, r.s.ms, r.s.copy_ms);
        t += line;
        if (peer_asked && !r.peer_what.empty()) {
            // The peer's ratio divides its time by this row's memcpy time, so both columns share
            // one baseline.
            if (r.peer.ok)
                std::snprintf(line, sizeof line, " | %-20s %8.2f %8.3f", r.peer_what.c_str(), r.peer.ms / r.s.copy_ms,
                              r.peer.ms);
            else
                std::snprintf(line, sizeof line, " | %-20s %8s %8s", r.peer_what.c_str(), "failed", "");
            t += line;
        }
        t += "\n";
    }
    // The peer explanation appears only when ffmpeg ran; a missing ffmpeg gets a single line
    // instead.
    if (peer_asked && !peer_found) t += "\nffmpeg was not found: no peer column\n";
    if (peer_asked && peer_found)
        t += "\nffmpeg: 16-bit 4:4:4 planes, one thread; the filter alone, timed by ffmpeg's bench filter before and\n"
             "after it: the median over the frames, times the share of the run that ffmpeg spent on a core; over\n"
             "the memcpy of the row beside it\n";
    for (const std::string &n : notes) t += "note: " + n + "\n";
    return t;
}

std::string json_text(const BenchOptions &opt, const std::vector<Row> &rows, const std::vector<std::string> &notes,
                      bool peer_asked, bool peer_found) {
    // "peer" is null when not asked for, and "not found" when asked for but ffmpeg was missing.
    std::string t = "{\n  \"rounds\": " + std::to_string(opt.rounds) + ",\n  \"clock\": " + json_string(clock_name()) +
                    ",\n  \"clock_cost_us\": " + fixed(testkit::clock_cost_ms() * 1e3, 3) + ",\n  \"colour_kernels\": " +
                    json_string(bgr_kernels()) + ",\n  \"peer\": " +
                    (peer_asked ? (peer_found ? "\"ffmpeg\"" : "\"not found\"") : "null") + ",\n  \"rows\": [";
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row &r = rows[i];
        // Commas go between rows only, so the rows array stays valid JSON.
        t += i ? ",\n" : "\n";
        t += "    {\"plugin\": " + json_string(r.plugin) + ", \"case\": " + json_string(r.what) +
             ", \"w\": " + std::to_string(r.w) + ", \"h\": " + std::to_string(r.h) +
             ", \"pitch\": " + std::to_string(r.pitch) + ", \"ratio\": " + fixed(r.s.ratio, 3) +
             ", \"ratio_q1\": " + fixed(r.s.q1, 3) + ", \"ratio_q3\": " + fixed(r.s.q3, 3) +
             ", \"ms\": " + fixed(r.s.ms, 4) + ", \"memcpy_ms\": " + fixed(r.s.copy_ms, 4) + ", \"peer\": ";
        if (!peer_asked || r.peer_what.empty())
            t += "null";
        else if (!r.peer.ok)
            t += "{\"filter\": " + json_string(r.peer_what) + ", \"failed\": true}";
        else
            t += "{\"filter\": " + json_string(r.peer_what) + ", \"ratio\": " + fixed(r.peer.ms / r.s.copy_ms, 3) +
                 ", \"ms\": " + fixed(r.peer.ms, 4) + "}";
        t += "}";
    }
    t += "\n  ],\n  \"notes\": [";
    for (size_t i = 0; i < notes.size(); ++i) t += (i ? ", " : "") + json_string(notes[i]);
    return t + "]\n}\n";
}

}  // namespace

int run_bench(const BenchOptions &opt) {
    std::vector<std::string> notes;
    const std::vector<std::string> plugins = opt.plugins.empty() ? default_plugins(notes) : opt.plugins;
    // Loading and applying every setting here makes a bad path or setting fail through apply
    // before any time is spent on timing.
    for (const std::string &arg : plugins) {  // every file and setting checked before the first timing
        std::string path, given;
        split_plugin_arg(arg, path, given);
        Filter(path).apply(given);
    }

    // ffmpeg is probed only when asked for. Without it, peer stays null and time_plugin skips
    // every peer column.
    const bool peer_found = opt.peer && have_ffmpeg();
    std::unique_ptr<PeerInput> peer;
    if (peer_found) peer = std::make_unique<PeerInput>();

    std::vector<Row> rows;
    for (const std::string &p : plugins) time_plugin(p, opt, peer.get(), rows);
    time_host(opt, rows);

    const std::string text = opt.json ? json_text(opt, rows, notes, opt.peer, peer_found)
                                      : table_text(opt, rows, notes, opt.peer, peer_found);
    // A short write or a failed flush, for example on a closed pipe, is reported as a failure
    // rather than ignored.
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0)
        fail(kFailed, "stdout", "write failed");
    return kOk;
}

}  // namespace qhost
