// The fixture of the panel's window tests (see panel_fixture.h).

#include "jump/panel_fixture.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "winapi/include/winapi_testing.h"

namespace jump {

// Uses the host video's own colour-to-frame mapping, so the fixture reads back exactly the
// numbering the video painted.
int frame_of(COLORREF c) { return qhost::numbered_frame(c); }

void PanelFixture::SetUp() {
    winapi_test_reset();
    guard_.emplace();
    winapi_test_set_screen_size(1920, 1080);
    // st refers to the shared panel() object, so this assignment is what keeps one test's panel
    // state from leaking into the next.
    st = Panel{};
    qhost::PanelVideo &video = host.video;
    video = qhost::PanelVideo{};
    video.open = 1;
    video.set_plain_frames(1000);
    host.redraws = 0;
    host.before_message = nullptr;
    // A failed ASSERT returns from SetUp at once, so no folder or window is made for a host that
    // did not load.
    ASSERT_TRUE(host.load(GetFilterTable, GetModuleHandleA(nullptr)));

    // mkdtemp rewrites the X's in place, so the template must be a writable array. The chdir makes
    // relative paths land in the fresh folder.
    char tmpl[] = "/tmp/jump_panel_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    ASSERT_EQ(chdir(dir.c_str()), 0);

    baseline_objects = winapi_test_gdi_objects();
    baseline_dcs = winapi_test_window_dcs();
    // WS_HSCROLL gives the window the horizontal scroll bar that the scroll-bar tests read back.
    hwnd = host.create_window("Skimreel", WS_POPUP | WS_VISIBLE | WS_HSCROLL, 100, 200, window_width, 150);
    ASSERT_NE(hwnd, nullptr);
}

void PanelFixture::TearDown() {
    // The menu and dialog answers are cleared so that a later test cannot inherit them.
    guard_.reset();
    winapi_test_set_menu_answer(nullptr, nullptr);
    winapi_test_set_dialog_user(nullptr, nullptr);
    host.destroy_window();
    hwnd = nullptr;
    // The settings file goes first because rmdir fails on a folder that is not empty.
    std::remove((dir + "/quillet.ini").c_str());
    rmdir(dir.c_str());
}

// window_width is a member, so a changed width survives into the new window.
void PanelFixture::restart() {
    TearDown();
    SetUp();
}

BOOL PanelFixture::send(UINT msg, WPARAM wparam, LPARAM lparam) {
    return BOOL(SendMessageA(hwnd, msg, wparam, lparam));
}

void PanelFixture::key(int vk) {
    send(WM_KEYDOWN, WPARAM(vk));
    send(WM_KEYUP, WPARAM(vk));
}

void PanelFixture::settle() { winapi_test_pump(0); }

// 20 ms is well past the 1 ms deferral timer, and the pump then dispatches the WM_TIMER that it
// queued.
void PanelFixture::run_timers() {
    winapi_test_advance_clock(20);
    winapi_test_pump(0);
}

void PanelFixture::init() { send(WM_HOST_INIT); }

void PanelFixture::open(const std::string &ini) {
    if (!ini.empty()) write_ini(ini);
    init();
    send(WM_HOST_VIDEO_OPEN);
}

void PanelFixture::write_ini(const std::string &text) {
    // The temporary stream truncates any earlier file; text must bring its own \r\n line ends.
    std::ofstream(dir + "/quillet.ini") << "[Skimreel]\r\n" << text;
}

std::string PanelFixture::read_ini() const {
    // Reads in binary so that the \r\n line ends survive for the exact comparisons in the tests.
    std::ifstream in(dir + "/quillet.ini", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

COLORREF PanelFixture::pixel(int x, int y) const { return winapi_test_pixel(hwnd, x, y); }

// Samples the centre column of cell i, halfway between row 31 and row H - 2. With H = 100, for
// example, that is row (31 + 98) / 2 = 64.
int PanelFixture::shown(int i) const { return frame_of(pixel(i * cw() + cw() / 2, (31 + H() - 2) / 2)); }

int PanelFixture::back_shown(int i) const {
    return frame_of(winapi_test_bitmap_pixel(st.back_bitmap, i * cw() + cw() / 2, (31 + H() - 2) / 2));
}

std::vector<int> PanelFixture::row() const {
    std::vector<int> r;
    for (int i = 0; i < st.pic_count; ++i) r.push_back(shown(i));
    return r;
}

std::vector<int> PanelFixture::expected_row() const {
    std::vector<int> r;
    for (int i = 0; i < st.pic_count; ++i) {
        // For example, with first_frame 498 and interval 1, cell 5 expects frame 503; any frame at
        // or past host.video.frames expects -1.
        const int f = st.first_frame + i * st.pic_interval;
        r.push_back(f < host.video.frames ? f : -1);
    }
    return r;
}

// The pen, 2 pixels wide, covers a marked cell's first two columns and the
// two from its right edge on, with its extra pixel up and left of each edge.
std::vector<int> PanelFixture::marked() const {
    std::vector<int> cells;
    const int y = H() / 2;
    for (int i = 0; i < st.pic_count; ++i) {
        const int left = i * cw(), right = (i + 1) * cw();
        // A cell counts only when all three columns are mark-coloured. Column right is also the
        // next cell's first column, so it carries this cell's right edge.
        if (pixel(left, y) == kMarkColour && pixel(right - 1, y) == kMarkColour && pixel(right, y) == kMarkColour)
            cells.push_back(i);
    }
    return cells;
}

std::string PanelFixture::title() const {
    // GetWindowTextA truncates a longer title to fit the 300-byte buffer and always terminates it.
    char text[300];
    GetWindowTextA(hwnd, text, sizeof text);
    return text;
}

bool PanelFixture::button_enabled(int command) const {
    return SendMessageA(st.toolbar_hwnd, TB_ISBUTTONENABLED, WPARAM(command), 0) != 0;
}

RECT PanelFixture::window_rect() const {
    RECT r;
    GetWindowRect(hwnd, &r);
    return r;
}

void PanelFixture::put_pointer(int x, int y) {
    POINT p = {x, y};
    ClientToScreen(hwnd, &p);
    SetCursorPos(p.x, p.y);
    // The pump dispatches whatever mouse messages the move queued before the test reads any state.
    winapi_test_pump(0);
}

POINT PanelFixture::pointer_in_client() const {
    POINT p;
    GetCursorPos(&p);
    ScreenToClient(hwnd, &p);
    return p;
}

}  // namespace jump
