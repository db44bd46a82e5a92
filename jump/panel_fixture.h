// The fixture of every test of the panel in a window: the panel plug-in
// behind the one test host (qhost's, host/panel/panel_host.h) on the Win32
// stand-in, in a folder of its own for the settings file, with what a test
// reads off the window.
//
// The host's video has 1000 frames of 64 x 32 pixels with nothing marked;
// every frame is one flat colour that tells its number, so that a cell's
// pixels say which frame it shows. The host records what the panel asks of
// it (video().fetched, tested, set_frames, selections).
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "host/panel/panel_host.h"
#include "jump/panel.h"
#include "jump/runaway_guard.h"

namespace jump {

class PanelFixture : public ::testing::Test {
  protected:
    // Resets the stand-in (screen 1920 x 1080, clock 0), the panel and the
    // video, enters a fresh folder and creates the window at (100, 200) of
    // window_width x 150 with a horizontal scroll bar, none of it sent
    // anything yet.
    void SetUp() override;
    // Destroys the window and removes the folder with its settings file.
    void TearDown() override;
    // A fresh panel, video, window and folder within one test.
    void restart();

    // Set before SetUp to change the window's width.
    int window_width = 600;

    // ---- The host --------------------------------------------------------

    qhost::PanelVideo &video() { return host.video; }
    FILTER *filter() { return &host.filter; }
    void *editp() { return &host.video; }

    // A message through the window (SendMessageA), as the host's window
    // procedure hands it to the panel; its TRUE result counts in
    // host.redraws.
    BOOL send(UINT msg, WPARAM wparam = 0, LPARAM lparam = 0);
    // A message straight to the panel's callback, its result returned.
    BOOL call(UINT msg, WPARAM wparam = 0, LPARAM lparam = 0) { return host.call(msg, wparam, lparam); }
    // A key pressed and released.
    void key(int vk);
    // Dispatches what is queued.
    void settle();
    // Lets the 1 ms deferral timer (10 ms on the platform) fire.
    void run_timers();

    // WM_HOST_INIT.
    void init();
    // The settings file holding ini (none written when empty), then
    // WM_HOST_INIT and WM_HOST_VIDEO_OPEN.
    void open(const std::string &ini = "");

    void write_ini(const std::string &text);
    std::string read_ini() const;

    // ---- What the window shows ------------------------------------------

    int W() const { return st.client_rect.right; }
    int H() const { return st.client_rect.bottom; }
    int cw() const { return W() / st.pic_count; }
    COLORREF pixel(int x, int y) const;
    // The frame shown in cell i of the window, and of the back buffer (-1: none).
    int shown(int i) const;
    int back_shown(int i) const;
    // Every cell of the window, and what it should show (-1 past the end).
    std::vector<int> row() const;
    std::vector<int> expected_row() const;
    // Cells outlined in green.
    std::vector<int> marked() const;
    std::string title() const;
    bool button_enabled(int command) const;
    RECT window_rect() const;

    // The pointer, in client coordinates.
    void put_pointer(int x, int y);
    POINT pointer_in_client() const;

    static inline Panel &st = panel();
    qhost::PanelHost host;
    qhost::PanelVideo &v = host.video;
    HWND hwnd = nullptr;
    std::string dir;
    // GDI objects and window device contexts alive before the window.
    int baseline_objects = 0, baseline_dcs = 0;

  private:
    std::optional<RunawayGuard> guard_;
};

// The toolbar's ten command buttons.
constexpr int kCommandButtons[] = {QP_CMD_RANGE_MODE,       QP_CMD_SEL_START,        QP_CMD_SEL_END,
                                   QP_CMD_PREV_KEY_OR_MARK, QP_CMD_NEXT_KEY_OR_MARK, QP_CMD_PREV_BOUNDARY,
                                   QP_CMD_NEXT_BOUNDARY,    QP_CMD_USE_CURRENT,      QP_CMD_REDISPLAY,
                                   QP_CMD_POPUP_MENU};
// The seven that whole-video mode disables.
constexpr int kJumpButtons[] = {QP_CMD_SEL_START,        QP_CMD_SEL_END,       QP_CMD_USE_CURRENT,
                                QP_CMD_PREV_KEY_OR_MARK, QP_CMD_NEXT_KEY_OR_MARK, QP_CMD_PREV_BOUNDARY,
                                QP_CMD_NEXT_BOUNDARY};

// The frame a colour of the row tells (-1: none).
int frame_of(COLORREF c);

}  // namespace jump
