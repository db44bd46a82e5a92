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
#include "jump/panel.h"
#include "winapi/include/winapi_testing.h"

namespace {

using namespace jump;

// The host's side: one video whose length, size and current frame change.
struct Video {
    int open = 1;
    int frames = 100;
    int current = 0;
    int w = 32, h = 24;
    int sel_start = 0, sel_end = 0;
    std::vector<unsigned char> pixels;
};
Video g_video;
FILTER g_filter;
HOST_FUNC_TABLE g_table;

void *QP_CDECL get_frame_image(void *editp, int) {
    Video &v = *static_cast<Video *>(editp);
    v.pixels.assign(size_t((3 * v.w + 3) & ~3) * size_t(v.h), 0x80);
    return v.pixels.data();
}
BOOL QP_CDECL is_video_open(void *editp) { return static_cast<Video *>(editp)->open; }
int QP_CDECL get_current_frame(void *editp) { return static_cast<Video *>(editp)->current; }
int QP_CDECL get_frame_count(void *editp) { return static_cast<Video *>(editp)->frames; }
BOOL QP_CDECL query_frame_size(void *editp, int *w, int *h) {
    *w = static_cast<Video *>(editp)->w;
    *h = static_cast<Video *>(editp)->h;
    return TRUE;
}
BOOL QP_CDECL set_current_frame(void *editp, int frame) {
    Video &v = *static_cast<Video *>(editp);
    if (frame < 0 || frame >= v.frames) return FALSE;
    v.current = frame;
    return TRUE;
}
BOOL QP_CDECL read_frame_state(void *, int frame, FRAME_STATE *fs) {
    *fs = FRAME_STATE{};
    fs->mark_bits = frame % 7 == 0 ? 1 : 0;
    return TRUE;
}
BOOL QP_CDECL write_frame_state(void *, int, FRAME_STATE *) { return TRUE; }
BOOL QP_CDECL is_step_frame(void *, int frame) { return frame % 5 == 0; }
BOOL QP_CDECL get_selection(void *editp, int *start, int *end) {
    *start = static_cast<Video *>(editp)->sel_start;
    *end = static_cast<Video *>(editp)->sel_end;
    return TRUE;
}
BOOL QP_CDECL set_selection(void *editp, int start, int end) {
    static_cast<Video *>(editp)->sel_start = start;
    static_cast<Video *>(editp)->sel_end = end;
    return TRUE;
}

LRESULT CALLBACK host_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    func_WndProc(hwnd, msg, wparam, lparam, &g_video, &g_filter);
    return DefWindowProcA(hwnd, msg, wparam, lparam);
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

const int kCommands[] = {40038, 40039, 40040, 40041, 40042, 40043, 40044, 40045, 40046, 40047, 40048,
                         40049, 40050, 40051, 40052, 40053, 40054, 40055, 40056, 40057, 40058, 40059,
                         40060, 40061, 40062, 40063, 40064, 40067, 40068, 40069, 40070, 40072, 40073};

const Action kActions[] = {
    {"init",
     [](Session &s, fuzz::Input &) {
         send(s, WM_HOST_INIT);
     }},
    {"exit",
     [](Session &s, fuzz::Input &) {
         send(s, WM_HOST_EXIT);
     }},
    {"open", [](Session &s, fuzz::Input &) { g_video.open = 1, send(s, WM_HOST_VIDEO_OPEN); }},
    {"close", [](Session &s, fuzz::Input &) { g_video.open = 0, send(s, WM_HOST_VIDEO_CLOSE); }},
    {"update", [](Session &s, fuzz::Input &in) { send(s, WM_HOST_UPDATE, WPARAM(in.byte() % 4)); }},
    {"suspend", [](Session &s, fuzz::Input &) { send(s, WM_HOST_SUSPEND); }},
    {"resume", [](Session &s, fuzz::Input &) { send(s, WM_HOST_RESUME); }},
    {"video changes",
     [](Session &, fuzz::Input &in) {
         g_video.frames = in.flag() ? in.range(0, 3) : in.range(0, 100000);
         g_video.current = in.flag() ? in.range(-2, g_video.frames + 1) : g_video.frames / 2;
         g_video.w = in.range(1, 80), g_video.h = in.range(1, 60);
     }},
    {"current frame",
     [](Session &s, fuzz::Input &in) {
         g_video.current = in.range(0, g_video.frames > 0 ? g_video.frames - 1 : 0);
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
    {"command",
     [](Session &s, fuzz::Input &in) {
         const WPARAM id = in.byte() % 8 == 0 ? WPARAM(in.range(0, 65535))
                                              : WPARAM(kCommands[in.byte() % (sizeof kCommands / sizeof *kCommands)]);
         send(s, WM_COMMAND, id);
     }},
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
    WNDCLASSA wc = {};
    wc.lpfnWndProc = host_proc;
    wc.lpszClassName = "PanelFuzz";
    if (!RegisterClassA(&wc)) fuzz::broken("cannot register the window class");
    g_table = HOST_FUNC_TABLE{};
    g_table.get_frame_image = get_frame_image;
    g_table.is_video_open = is_video_open;
    g_table.get_current_frame = get_current_frame;
    g_table.get_frame_count = get_frame_count;
    g_table.query_frame_size = query_frame_size;
    g_table.set_current_frame = set_current_frame;
    g_table.read_frame_state = read_frame_state;
    g_table.write_frame_state = write_frame_state;
    g_table.is_step_frame = is_step_frame;
    g_table.get_selection = get_selection;
    g_table.set_selection = set_selection;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    set_up_once();
    fuzz::Input in(data, size);
    winapi_test_reset();
    panel() = Panel{};
    g_video = Video{};
    g_video.frames = in.range(0, 5000);
    g_video.current = in.range(0, g_video.frames);
    g_filter = FILTER{};
    g_filter.host_func_table = &g_table;
    g_filter.instance_handle = GetModuleHandleA(nullptr);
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
    s.hwnd = CreateWindowA("PanelFuzz", "Skimreel", WS_POPUP | WS_VISIBLE | WS_HSCROLL, 0, 0, in.range(0, 900),
                           in.range(0, 300), nullptr, nullptr, nullptr, nullptr);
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
    DestroyWindow(s.hwnd);
    return 0;
}
