// The navigator panel on the Win32 stand-in, driven by random sequences of
// what a host and a user send it: the host's messages in any order and
// repeated, sizes, painting and timers, keys, commands, scroll-bar codes,
// clicks and wheel notches, while the host's video changes under it.
//
// After every message: nothing crashed, `painting` is 0 (the panel is idle
// again), and once a video is open the first shown frame lies inside it.
// After the host's exit: no GDI object, device context, critical section or
// timer is left.
//
// The messages are a table: a new handler of the panel needs only a row.
// The host's messages come in any order: before the first init, after the
// exit, twice.
//
// Mouse-Scroll mode scrolls until the user moves the pointer or the panel
// loses the focus; here nothing would, so when the panel's loops have found
// the queue empty for a while the "user" switches to another window
// (WM_NCACTIVATE), as a person would who left the pointer where it was.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/input.h"
#include "fuzz/scratch.h"
#include "host/panel/panel_host.h"
#include "jump/panel.h"
#include "winapi/include/winapi_testing.h"

namespace {

using namespace jump;

// The host's side: one video whose length, size and current frame change,
// without a source (flat numbered pictures), key frames every 7 frames and
// step frames every 5. Made once; every input starts it afresh.
qhost::PanelHost *g_host;
qhost::PanelVideo &video() { return g_host->video; }

void reset_video(int frames, int current) {
    qhost::PanelVideo &v = video();
    v = qhost::PanelVideo{};
    v.open = 1;
    v.w = 32, v.h = 24;
    v.set_plain_frames(frames);
    for (int f = 0; f < frames; f += 7) v.states[size_t(f)].mark_bits = FRAME_STATE_KEY;
    for (int f = 0; f < frames; f += 5) v.step_frames.push_back(f);
    v.current = current;
}

struct Session {
    HWND hwnd;
};

void send(Session &s, UINT msg, WPARAM w = 0, LPARAM l = 0) { SendMessageA(s.hwnd, msg, w, l); }
LPARAM point(fuzz::Input &in) { return MAKELPARAM(in.range(-20, 700), in.range(-20, 200)); }

// One row per kind of message: what it sends, built from the input.
struct Action {
    const char *what;
    void (*run)(Session &, fuzz::Input &);
};

// A command id: now and then any, else one of selection-range mode .. the
// interval list (the unused ids between them too), the profile and file
// searches and the size lock: every command but the dialogs'.
int command_id(fuzz::Input &in) {
    if (in.byte() % 8 == 0) return in.range(0, 65535);
    constexpr int kFirst = QP_CMD_CUSTOM_LIST - QP_CMD_RANGE_MODE + 1;
    constexpr int kSecond = QP_CMD_PREV_FILE - QP_CMD_NEXT_PROFILE + 1;
    int k = in.byte() % (kFirst + kSecond + 2);
    if (k < kFirst) return QP_CMD_RANGE_MODE + k;
    k -= kFirst;
    if (k < kSecond) return QP_CMD_NEXT_PROFILE + k;
    return k == kSecond ? QP_CMD_UNLOCKED : QP_CMD_LOCKED;
}

const Action kActions[] = {
    {"init",
     [](Session &s, fuzz::Input &) {
         send(s, WM_HOST_INIT);
     }},
    {"exit",
     [](Session &s, fuzz::Input &) {
         send(s, WM_HOST_EXIT);
     }},
    {"open", [](Session &s, fuzz::Input &) { video().open = 1, send(s, WM_HOST_VIDEO_OPEN); }},
    {"close", [](Session &s, fuzz::Input &) { video().open = 0, send(s, WM_HOST_VIDEO_CLOSE); }},
    {"update", [](Session &s, fuzz::Input &in) { send(s, WM_HOST_UPDATE, WPARAM(in.byte() % 4)); }},
    {"suspend", [](Session &s, fuzz::Input &) { send(s, WM_HOST_SUSPEND); }},
    {"resume", [](Session &s, fuzz::Input &) { send(s, WM_HOST_RESUME); }},
    {"video changes",
     [](Session &, fuzz::Input &in) {
         qhost::PanelVideo &v = video();
         v.frames = in.flag() ? in.range(0, 3) : in.range(0, 100000);
         v.current = in.flag() ? in.range(-2, v.frames + 1) : v.frames / 2;
         v.w = in.range(1, 80), v.h = in.range(1, 60);
     }},
    {"current frame",
     [](Session &s, fuzz::Input &in) {
         video().current = in.range(0, video().frames > 0 ? video().frames - 1 : 0);
         send(s, WM_HOST_UPDATE);
     }},
    {"resize",
     [](Session &s, fuzz::Input &in) { MoveWindow(s.hwnd, 0, 0, in.range(0, 1000), in.range(0, 240), TRUE); }},
    {"size message",
     [](Session &s, fuzz::Input &in) {
         send(s, WM_SIZE, WPARAM(in.byte() % 5), MAKELPARAM(in.range(0, 1200), in.range(0, 300)));
     }},
    {"paint",
     [](Session &s, fuzz::Input &) {
         InvalidateRect(s.hwnd, nullptr, FALSE);
         winapi_test_pump(1000);
     }},
    {"paint message", [](Session &s, fuzz::Input &) { send(s, WM_PAINT); }},
    {"time passes",
     [](Session &, fuzz::Input &in) {
         winapi_test_advance_clock(DWORD(in.range(0, 300)));
         winapi_test_pump(1000);
     }},
    {"timer message", [](Session &s, fuzz::Input &in) { send(s, WM_TIMER, WPARAM(in.byte() % 3)); }},
    {"key",
     [](Session &s, fuzz::Input &in) {
         const WPARAM vk = in.byte();
         const bool ctrl = in.flag(), shift = in.flag();
         winapi_test_set_key_state(VK_CONTROL, ctrl);
         winapi_test_set_key_state(VK_SHIFT, shift);
         send(s, WM_KEYDOWN, vk);
         if (in.flag()) send(s, WM_KEYUP, vk);
         winapi_test_set_key_state(VK_CONTROL, FALSE);
         winapi_test_set_key_state(VK_SHIFT, FALSE);
     }},
    {"command", [](Session &s, fuzz::Input &in) { send(s, WM_COMMAND, WPARAM(command_id(in))); }},
    {"scroll bar",
     [](Session &s, fuzz::Input &in) {
         const int code = in.range(0, 8), pos = in.value(0, 100000);
         winapi_test_set_scroll_track(s.hwnd, SB_HORZ, pos);
         send(s, WM_HSCROLL, MAKEWPARAM(code, pos & 0xFFFF));
     }},
    {"click",
     [](Session &s, fuzz::Input &in) {
         static const UINT kinds[][2] = {{WM_LBUTTONDOWN, WM_LBUTTONUP},
                                         {WM_RBUTTONDOWN, WM_RBUTTONUP},
                                         {WM_MBUTTONDOWN, WM_MBUTTONUP},
                                         {WM_LBUTTONDBLCLK, WM_LBUTTONUP},
                                         {WM_RBUTTONDBLCLK, WM_RBUTTONUP}};
         const UINT *k = kinds[in.byte() % 5];
         const LPARAM at = point(in);
         winapi_test_set_cursor_pos(LOWORD(at), HIWORD(at));
         send(s, k[0], 0, at);
         if (in.flag()) send(s, WM_MOUSEMOVE, 0, point(in));
         send(s, k[1], 0, at);
     }},
    {"mouse move", [](Session &s, fuzz::Input &in) { send(s, WM_MOUSEMOVE, WPARAM(in.byte() & 0x13), point(in)); }},
    {"wheel",
     [](Session &s, fuzz::Input &in) {
         const int notches = in.range(-5, 5);
         send(s, WM_MOUSEWHEEL, MAKEWPARAM(0, short(notches * WHEEL_DELTA)), point(in));
     }},
    {"panel step",
     [](Session &s, fuzz::Input &in) {
         static const UINT steps[] = {WM_JUMP_STEP_LATER, WM_JUMP_STEP_EARLIER, WM_JUMP_PAGE_LATER,
                                      WM_JUMP_PAGE_EARLIER, WM_JUMP_FINISH_SCROLL, WM_JUMP_HOST_REDRAW};
         send(s, steps[in.byte() % 6]);
     }},
    {"deactivate", [](Session &s, fuzz::Input &in) { send(s, WM_NCACTIVATE, WPARAM(in.flag())); }},
    {"posted", [](Session &s, fuzz::Input &in) {
         PostMessageA(s.hwnd, in.flag() ? WM_JUMP_STEP_LATER : WM_HOST_UPDATE, 0, 0);
         winapi_test_pump(1000);
     }},
    // Mouse-Scroll mode as a user starts it: the middle button, then the
    // pointer away from where it was pressed, at any moment of the host's
    // messages (before the set-up, after the shut-down too).
    {"mouse scroll",
     [](Session &s, fuzz::Input &in) {
         const LPARAM at = point(in), to = point(in);
         winapi_test_set_cursor_pos(LOWORD(at), HIWORD(at));
         send(s, WM_MBUTTONDOWN, MK_MBUTTON, at);
         send(s, WM_MBUTTONUP, 0, at);
         winapi_test_set_cursor_pos(LOWORD(to), HIWORD(to));
         send(s, WM_MOUSEMOVE, 0, to);
     }},
};
constexpr int kActionCount = int(sizeof kActions / sizeof kActions[0]);

// The user of the note at the top: after this many empty looks at the queue
// in one step, the panel loses the focus.
constexpr int kPatience = 64;
int g_empty_looks = 0;
HWND g_panel = nullptr;

void idle(void *) {
    if (++g_empty_looks % kPatience == 0 && g_panel) PostMessageA(g_panel, WM_NCACTIVATE, FALSE, 0);
}

// What holds whenever the panel is back from a message.
void check_idle() {
    const Panel &p = panel();
    FUZZ_CHECK(p.painting == 0);
    if (p.initialised && p.grid_live && p.frame_count > 0)
        FUZZ_CHECK(p.first_frame >= 0 && p.first_frame < p.frame_count);
}

void set_up_once() {
    static bool done = false;
    if (done) return;
    done = true;
    // The settings file lands in the current directory: a scratch one. (Give
    // the fuzzer absolute paths.)
    if (chdir(fuzz::scratch_dir().c_str()) != 0) fuzz::broken("cannot enter the scratch directory");
    g_host = new qhost::PanelHost;  // lives as long as the process
    if (!g_host->load(GetFilterTable, GetModuleHandleA(nullptr))) fuzz::broken("the panel offers no table");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    set_up_once();
    fuzz::Input in(data, size);
    winapi_test_reset();
    panel() = Panel{};
    const int frames = in.range(0, 5000);
    reset_video(frames, in.range(0, frames));
    // Now and then a settings file of the host's own.
    if (in.byte() % 4 == 0) {
        if (FILE *f = std::fopen("quillet.ini", "wb")) {
            std::fputs("[Skimreel]\r\n", f);
            for (int n = in.range(0, 200); n > 0; --n) std::fputc(in.byte(), f);
            std::fclose(f);
        }
    } else {
        std::remove("quillet.ini");
    }
    const int objects = winapi_test_gdi_objects(), dcs = winapi_test_window_dcs();

    Session s;
    const int width = in.range(0, 900), height = in.range(0, 300);
    s.hwnd = g_host->create_window("Skimreel", WS_POPUP | WS_VISIBLE | WS_HSCROLL, 0, 0, width, height);
    FUZZ_CHECK(s.hwnd != nullptr);
    // Mostly init first, as a host does it; now and then not.
    if (in.byte() % 8 != 0) kActions[0].run(s, in);
    g_panel = s.hwnd;
    winapi_test_set_idle(idle, nullptr);
    static const bool trace = std::getenv("PANEL_FUZZ_TRACE") != nullptr;  // names each step on stderr
    for (int steps = 0; in.left() > 0 && steps < 64; ++steps) {
        const Action &a = kActions[in.byte() % kActionCount];
        g_empty_looks = 0;
        if (trace) std::fprintf(stderr, "panel_fuzz: %s\n", a.what);
        a.run(s, in);
        check_idle();
    }
    if (panel().initialised) kActions[1].run(s, in);
    winapi_test_set_idle(nullptr, nullptr);
    g_panel = nullptr;

    // After the exit the panel holds nothing of the window system's.
    FUZZ_CHECK(winapi_test_gdi_objects() == objects);
    FUZZ_CHECK(winapi_test_window_dcs() == dcs);
    FUZZ_CHECK(winapi_test_critical_sections() == 0);
    FUZZ_CHECK(winapi_test_timers() == 0);
    g_host->destroy_window();
    return 0;
}
