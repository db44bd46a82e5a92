// qhost panel mode: a host window for a panel plug-in, driven by a script of
// host events and window messages, with screenshots.
//
//   panel [--plugin FILE] [--input VIDEO | --frames N --picture WxH] [--out DIR] [--loop-limit S]
//         [-e LINE]... [SCRIPT]
//   panel [--plugin FILE] [--input VIDEO] --interactive [-e LINE]... [SCRIPT]
//
// With --interactive (Windows builds) the script, "init" and "open" when none
// is given, runs first; then the panel stays in its real window beside a
// preview window (preview.h) for the user, until either window is closed, and
// the panel's exit message saves its settings.
//
// The video behind the host services is the built-in sample clip (300 frames
// of 160 x 120 unless told otherwise) or VIDEO, any input that `qhost run`
// reads. Each line of the script (and each -e LINE, after the script) is one
// command:
//
//   init | open | update | close | suspend | resume | exit   the host's messages to the panel
//   frame N            make frame N current, then send the update message
//   count N            the video now has N frames (then: update)
//   resize W H         move the window to W x H pixels (window size)
//   screen W           the display's width (the Linux stand-in only)
//   send MSG [WP [LP]] / post MSG [WP [LP]]   any window message (numbers: decimal or 0x..)
//   wait MS            let MS milliseconds pass, dispatching messages and timers
//   shot FILE          the window as FILE.png in the output folder
//   check N CELL       the client shows N cells with pictures, and the green mark
//                      on cell CELL only (-1: no mark anywhere)
//   title TEXT         the window title is TEXT
//   config FILE        opens the settings dialog of the output plug-in FILE,
//                      as the editor's menu does (answer it with `dialog`)
//
// The user's commands: input goes to the window's queue as the system would
// put it there.
//
//   key NAME [down|up] press and release a key (or only one of the two). NAME:
//                      A..Z, 0..9, F1..F12, Numpad0..Numpad9, Decimal, Enter,
//                      Left, Right, Up, Down, PageUp, PageDown, Home, End,
//                      Escape, Space, Tab. A key held down repeats once for
//                      each further `key NAME down`, and never by itself
//   point I            the pointer to the middle of cell I
//   click I [right]    the pointer to cell I, and a left (or right) click
//   wheel D            D notches of the wheel (above 0: away from the user)
//   scroll lineleft | lineright | pageleft | pageright | thumb P
//                      a click on the scroll bar, or its thumb dragged to P;
//                      then the bar's end message
//   button ID          a click on toolbar button ID (a disabled one takes none)
//
// Checks of what the host holds:
//
//   current F          the host's current frame is F
//   selection S E      the selection is S .. E
//   mark F BITS        frame F's mark bits are BITS (1 key frame, 2 mark)
//   row F N IV         the title shows the row from F, N cells, interval IV
//                      (numbers as shown; N counts the cells up to the last
//                      shown frame)
//   enabled ID 0|1     toolbar button ID is disabled (0) or enabled (1)
//   fetches N          N pictures were asked of the host since the last fetches
//
// Point and click find the cells as wide as the window shows them (cells past
// the video's end, which show nothing, as wide as the others); while the row
// shows no picture, as the last check or row counted them (6 before).
//
// Commands on one line, apart by ';', run one after the other; after every
// line the host's message loop dispatches what they queued and the timers it
// sets going, until the panel has been idle for 20 ms; the checks of the next
// line see the result. A line fails, too, when the panel had other key
// messages than its keys sent. The panel's settings file lands in the current
// directory.
//
// A line that leaves the panel in a loop of its own that no later line could
// end (Mouse-Scroll mode scrolling on, with no user to bring the pointer back)
// is stopped after S seconds (--loop-limit, default 5): the host says so in
// one line naming the script line and the loop, and runs no more lines.
//
// The exit code is 0 when every check held, 1 when one failed or the panel
// had to be stopped, 2 on a usage or load error.

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/error.h"
#include "host/foreign_call.h"
#include "host/media.h"
#include "host/module.h"
#include "host/panel/input.h"
#include "host/panel/panel_host.h"
#include "host/panel/png.h"
#include "host/panel/preview.h"
#include "host/panel/row.h"
#include "host/panel/user.h"
#include "host/panel/video.h"
#include "sdk/filter.h"
#include "sdk/host.h"
#include "winapi/testing/wait.h"

#if !defined(_WIN32)
#include <unistd.h>

#include "winapi/include/winapi_testing.h"
#endif

namespace qhost {
namespace {

// A loop of the panel's own that no script line can end: in Mouse-Scroll
// mode, say, the panel scrolls until the user brings the pointer back, and a
// script has no user while one of its lines runs. When the panel has been
// inside one message for longer than the limit, the host says so in one line
// naming the script line and the loop, and ends the loop as a user would who
// switches to another window; a loop that goes on regardless ends the
// program. Either way the script stops there, with exit code 1.
class LoopGuard {
  public:
    LoopGuard(PanelHost &host, std::chrono::milliseconds limit) : host_(host), limit_(limit) {
        g_guard = this;
#if defined(_WIN32)
        // The panel's own message pumps dispatch the thread's timers too.
        timer_ = SetTimer(nullptr, 0, 100, on_timer);
#else
        // Nothing blocks on the stand-in: a loop looks at the queue again and again.
        winapi_test_set_idle(on_idle, nullptr);
#endif
    }
    ~LoopGuard() {
#if defined(_WIN32)
        KillTimer(nullptr, timer_);
#else
        winapi_test_set_idle(nullptr, nullptr);
#endif
        g_guard = nullptr;
    }
    LoopGuard(const LoopGuard &) = delete;
    LoopGuard &operator=(const LoopGuard &) = delete;

    // The script line that runs now.
    void line(const std::string &text) {
        line_ = text;
        step_ = 0;
    }
    // Every message of the panel window: the panel's steps name its loop.
    void note(UINT msg) {
        if (msg >= 0x4c9 && msg <= 0x4cc) step_ = msg;
    }
    bool stopped() const { return stopped_; }

  private:
#if defined(_WIN32)
    static void CALLBACK on_timer(HWND, UINT, UINT_PTR, DWORD) { g_guard->check(); }
#else
    static void on_idle(void *) { g_guard->check(); }
#endif
    void check() {
        if (!host_.inside() || host_.time_inside() < limit_) return;
        if (!stopped_) {
            stopped_ = true;
            const long long s = std::chrono::duration_cast<std::chrono::seconds>(limit_).count();
            std::fprintf(stderr, "panel: %s: the panel ran %s for %lld s with no script line to end it; stopped\n",
                         line_.c_str(), loop_name(), s);
            PostMessageA(host_.window(), WM_NCACTIVATE, FALSE, 0);
        } else if (host_.time_inside() >= 2 * limit_) {
            std::fprintf(stderr, "panel: %s: the panel's loop did not end when its window was left\n", line_.c_str());
            std::fflush(nullptr);
            std::_Exit(1);
        }
    }
    const char *loop_name() const {
        switch (step_) {
        case 0x4c9: return "Mouse-Scroll mode (steps to later frames)";
        case 0x4ca: return "Mouse-Scroll mode (steps to earlier frames)";
        case 0x4cb: return "Mouse-Scroll mode (pages to later frames)";
        case 0x4cc: return "Mouse-Scroll mode (pages to earlier frames)";
        default: return "a loop of its own";
        }
    }

    static inline LoopGuard *g_guard = nullptr;
    PanelHost &host_;
    std::chrono::milliseconds limit_;
    std::string line_;
    UINT step_ = 0;  // the panel's last step message during this line
    bool stopped_ = false;
#if defined(_WIN32)
    UINT_PTR timer_ = 0;
#endif
};

// How long the panel must stay idle after a line before its checks run: a
// message that a repaint put off comes back from a 10 ms timer, which has
// fired by then however busy the machine (see winapi/testing/wait.h).
constexpr DWORD kQuietMs = 20;

struct Options {
    std::string plugin;
    std::string out = ".";
    SourceOptions video;
    std::vector<std::string> lines;
    std::chrono::milliseconds loop_limit{5000};  // how long the panel may run inside one message
    bool interactive = false;
};

const char kPanelUsage[] =
    "usage: panel [--plugin FILE] [--input VIDEO | --frames N --picture WxH] [--out DIR] [--loop-limit S]\n"
    "             [-e LINE]... [SCRIPT]\n"
    "       panel [--plugin FILE] [--input VIDEO] --interactive [-e LINE]... [SCRIPT]\n";

int usage(const char *why) {
    std::fprintf(stderr, "panel: %s\n%s", why, kPanelUsage);
    return 2;
}

// jump.qfp beside the running program, which lives in the plug-ins' folder.
std::string default_plugin() {
    char self[4096] = "";
#if defined(_WIN32)
    GetModuleFileNameA(nullptr, self, sizeof self);
#else
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    self[n > 0 ? n : 0] = '\0';
#endif
    const std::string path = self;
    const size_t slash = path.find_last_of("/\\");
    return (slash == std::string::npos ? std::string(".") : path.substr(0, slash)) + "/jump.qfp";
}

long number(const std::string &text) { return std::strtol(text.c_str(), nullptr, 0); }

class Session {
  public:
    Session(PanelHost &host, const Options &o)
        : host_(host), hwnd_(host.window()), opt_(o), user_(hwnd_, o.out), guard_(host, o.loop_limit) {
        input_.hwnd = hwnd_;
        input_.video = &host.video;
        host.before_message = [this](UINT msg, WPARAM, LPARAM lparam) {
            user_.note(msg);
            guard_.note(msg);
            input_note(input_, msg, lparam);
        };
    }
    ~Session() { host_.before_message = nullptr; }

    // Runs one line: its commands, then what they queued. False for a failed
    // check, and when the panel had to be stopped.
    bool run(const std::string &line) {
        guard_.line(line);
        bool ok = true;
        input_.counting = true;
        std::string::size_type start = 0;
        if (line.empty() || line[0] != '#') {
            for (std::string::size_type end; (end = line.find(';', start)) != std::string::npos && !stopped();
                 start = end + 1)
                ok = command(line.substr(start, end - start)) && ok;
        }
        if (!stopped()) ok = command(line.substr(start)) && ok;
        // The guard may stop the panel during this wait, which then ends at
        // once: that is no busy panel.
        if (!stopped() && !winapi::pump_until_quiet(kQuietMs) && !stopped())
            ok = fail(line, "the panel was still busy after " + std::to_string(winapi::kPatienceMs) + " ms");
        if (user_.late_failure()) ok = false;
        std::string why;
        if (!stopped() && !input_settled(input_, &why)) ok = fail(line, why);
        return ok && !stopped();
    }

    // The panel ran a loop that no script line could end: nothing more runs.
    bool stopped() const { return guard_.stopped(); }

    // The panel had WM_HOST_INIT and no WM_HOST_EXIT since: it needs the exit.
    bool set_up() const { return set_up_; }

  private:
    bool command(const std::string &line) {
        std::istringstream in(line);
        std::string cmd;
        if (!(in >> cmd) || cmd[0] == '#') return true;
        PanelVideo &v = host_.video;
        if (cmd == "init") {
            send(WM_HOST_INIT);
            set_up_ = true;
        } else if (cmd == "open") {
            v.open = 1;
            send(WM_HOST_VIDEO_OPEN);
        } else if (cmd == "update") {
            send(WM_HOST_UPDATE);
        } else if (cmd == "close") {
            v.open = 0;
            send(WM_HOST_VIDEO_CLOSE);
        } else if (cmd == "suspend") {
            send(WM_HOST_SUSPEND);
        } else if (cmd == "resume") {
            send(WM_HOST_RESUME);
        } else if (cmd == "exit") {
            send(WM_HOST_EXIT);
            set_up_ = false;
        } else if (cmd == "frame") {
            int f = 0;
            in >> f;
            v.current = f < 0 ? 0 : f >= v.frames ? v.frames - 1 : f;
            send(WM_HOST_UPDATE);
        } else if (cmd == "count") {
            int n = 1;
            in >> n;
            v.set_frame_count(n);
        } else if (cmd == "resize") {
            int w = 0, h = 0;
            in >> w >> h;
            RECT r;
            GetWindowRect(hwnd_, &r);
            MoveWindow(hwnd_, r.left, r.top, w, h, TRUE);
        } else if (cmd == "screen") {
            int w = 0;
            in >> w;
#if !defined(_WIN32)
            winapi_test_set_screen_size(w, 1080);
#endif
        } else if (cmd == "send" || cmd == "post") {
            std::string m, wp = "0", lp = "0";
            in >> m >> wp >> lp;
            const UINT msg = UINT(number(m));
            input_sent(input_, msg, LPARAM(number(lp)));
            if (cmd == "send")
                SendMessageA(hwnd_, msg, WPARAM(number(wp)), LPARAM(number(lp)));
            else
                PostMessageA(hwnd_, msg, WPARAM(number(wp)), LPARAM(number(lp)));
        } else if (cmd == "wait") {
            int ms = 0;
            in >> ms;
            winapi::pump_for(DWORD(ms > 0 ? ms : 0));
        } else if (cmd == "shot") {
            std::string name;
            in >> name;
            const std::string path = opt_.out + "/" + name;
            if (!write_png(path, capture_window(hwnd_))) return fail(line, "cannot write " + path);
            std::printf("panel: %s\n", path.c_str());
        } else if (cmd == "check") {
            int n = 0, mark = -1;
            in >> n >> mark;
            input_.cells = n;
            const std::string problems = check_row(capture_client(hwnd_), n, mark);
            if (!problems.empty()) return fail(line, problems);
        } else if (cmd == "config") {
            std::string file;
            in >> file;
            Module output;
            OUTPUT_DLL *table = output.open(file) ? output.output_table() : nullptr;
            if (!table || !table->func_config)
                return fail(line, file + ": " + (output.loaded() ? "no settings dialog" : output.error()));
            foreign_call("func_config", table->func_config, nullptr, output.instance());
        } else if (cmd == "title") {
            std::string want;
            std::getline(in >> std::ws, want);
            char got[300];
            GetWindowTextA(hwnd_, got, sizeof got);
            if (want != got) return fail(line, std::string("title is \"") + got + "\"");
        } else {
            // The user's input (input.h: keys, pointer, wheel, scroll bar,
            // buttons) and gestures (user.h: menu, dialog, middle, move).
            std::string why;
            switch (input_command(input_, cmd, in, &why)) {
            case InputResult::ok: break;
            case InputResult::failed: return fail(line, why);
            case InputResult::unknown: {
                bool ok = true;
                if (!user_.command(cmd, in, &ok, &why)) return fail(line, "unknown command");
                if (!ok) return fail(line, why);
                break;
            }
            }
        }
        return true;
    }

    void send(UINT msg) { SendMessageA(hwnd_, msg, 0, 0); }
    bool fail(const std::string &line, const std::string &why) {
        std::fprintf(stderr, "panel: %s: %s\n", line.c_str(), why.c_str());
        return false;
    }

    PanelHost &host_;
    HWND hwnd_;
    const Options &opt_;
    PanelInput input_;  // the user's commands
    UserActions user_;  // the user's gestures: menus, dialogs, the middle button
    LoopGuard guard_;
    bool set_up_ = false;
};

int run_panel(const Options &o) {
    Module module;
    if (!module.open(o.plugin)) {
        std::fprintf(stderr, "panel: %s: %s\n", o.plugin.c_str(), module.error().c_str());
        return 2;
    }
    PanelHost host;
    if (!host.load(reinterpret_cast<PanelHost::TableFunction>(module.symbol("GetFilterTable")), module.instance())) {
        std::fprintf(stderr, "panel: %s: not a panel plug-in\n", o.plugin.c_str());
        return 2;
    }
    try {
        host.video.attach(open_source(o.video));
    } catch (const Error &e) {
        std::fprintf(stderr, "panel: %s\n", e.what());
        return 2;
    }
    // A host brings its view up to date after the panel changed something,
    // and tells its filter windows, the panel included. In the interactive
    // run the user may close the panel window, which ends the run.
    host.tell_panel = true;
    host.close_quits = o.interactive;
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_HSCROLL | WS_VISIBLE | (o.interactive ? WS_SYSMENU : 0);
    if (!host.create_window(host.filter.name, style, 40, 40, 640, 160)) {
        std::fprintf(stderr, "panel: cannot create the window\n");
        return 2;
    }
    winapi::pump_until_quiet(kQuietMs);

    Session session(host, o);
    int status = 0;
    for (const std::string &line : o.lines) {
        if (!session.run(line)) status = 1;
        if (session.stopped()) break;
    }
#if defined(_WIN32)
    if (o.interactive && !run_interactive(host.window(), host.video)) {
        std::fprintf(stderr, "panel: cannot create the preview window\n");
        status = 1;
    }
#endif
    if (session.set_up()) session.run("exit");
    host.destroy_window();
    // Said in words too: under an emulator the exit code alone proves little.
    if (status == 0) std::printf("panel: every check held\n");
    return status;
}

}  // namespace
}  // namespace qhost

int panel_main(int argc, char **argv) {
    qhost::Options o;
    o.plugin = qhost::default_plugin();
    o.video.sample_w = 160;
    o.video.sample_h = 120;
    o.video.sample_frames = 300;
    o.video.need_count = true;
    std::vector<std::string> extra;
    std::string script;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool has_value = i + 1 < argc;
        if (a == "--plugin" && has_value) {
            o.plugin = argv[++i];
        } else if (a == "--out" && has_value) {
            o.out = argv[++i];
        } else if (a == "--input" && has_value) {
            o.video.path = argv[++i];
        } else if (a == "--frames" && has_value) {
            o.video.sample_frames = std::atoi(argv[++i]);
            if (o.video.sample_frames < 1) return qhost::usage("--frames wants a count of at least 1");
        } else if (a == "--picture" && has_value) {
            if (std::sscanf(argv[++i], "%dx%d", &o.video.sample_w, &o.video.sample_h) != 2 || o.video.sample_w < 1 ||
                o.video.sample_h < 1)
                return qhost::usage("--picture wants WxH");
        } else if (a == "--loop-limit" && has_value) {
            const int seconds = std::atoi(argv[++i]);
            if (seconds < 1) return qhost::usage("--loop-limit wants a number of seconds, at least 1");
            o.loop_limit = std::chrono::seconds(seconds);
        } else if (a == "--interactive") {
#if defined(_WIN32)
            o.interactive = true;
#else
            return qhost::usage("--interactive needs Windows or Wine: scripts/try-panel runs it");
#endif
        } else if (a == "-e" && has_value) {
            extra.push_back(argv[++i]);
        } else if (a == "-h" || a == "--help") {
            std::printf("runs a panel plug-in on the sample clip, driven by a script of host events\n%s"
                        "the script's commands are listed at the top of host/panel/panel.cpp\n",
                        qhost::kPanelUsage);
            return std::fflush(stdout) == 0 ? 0 : 1;
        } else if (script.empty() && a[0] != '-') {
            script = a;
        } else {
            return qhost::usage(("unknown argument " + a).c_str());
        }
    }
    if (!script.empty()) {
        std::ifstream in(script);
        if (!in) return qhost::usage(("cannot read " + script).c_str());
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            o.lines.push_back(line);
        }
    }
    o.lines.insert(o.lines.end(), extra.begin(), extra.end());
    if (o.interactive && o.lines.empty()) o.lines = {"init", "open"};
    if (o.lines.empty()) {
        std::fprintf(stderr, "panel: nothing to do: give a SCRIPT or -e LINE (see --help)\n");
        return 2;
    }
    return qhost::run_panel(o);
}
