// The panel in a window of its own on the Win32 stand-in: host events,
// painting checked by pixels and by the pictures asked of the host, sizing,
// the deferral protocol, the settings file and the GDI objects.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "jump/layout.h"
#include "jump/panel_fixture.h"
#include "winapi/include/winapi_testing.h"

namespace jump {
namespace {

using PanelTest = PanelFixture;

const COLORREF kFace = GetSysColor(COLOR_BTNFACE);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// ---------------------------------------------------------------------------
// Set-up, settings file and shut-down

TEST_F(PanelTest, InitWithoutSettingsFile) {
    // init alone, with no settings file: the expectations below are the defaults, six cells one
    // frame apart and no video.
    init();
    EXPECT_EQ(st.initialised, 1);
    EXPECT_EQ(st.no_video, 1);
    EXPECT_EQ(st.grid_live, 0);
    EXPECT_EQ(st.pic_count, 6);
    EXPECT_EQ(st.pic_interval, 1);
    EXPECT_EQ(st.first_frame, 0);
    EXPECT_EQ(st.frame_count, 0);
    EXPECT_EQ(winapi_test_cursor_id(st.range_cursor), QP_CUR_RANGE);
    // the mouse's other cursors
    for (int id : {QP_CUR_START, QP_CUR_END, QP_CUR_SCROLL_RIGHT, QP_CUR_SCROLL_LEFT, QP_CUR_SCROLL_HUB})
        EXPECT_EQ(winapi_test_cursor_id(LoadCursorA(st.module_instance, MAKEINTRESOURCEA(id))), id);
    // The wheel image list holds the single marker image that WheelMarkerIsMaskedOnBlue draws.
    EXPECT_EQ(ImageList_GetImageCount(st.wheel_images), 1);
    ASSERT_NE(st.toolbar_hwnd, nullptr);
    // With no video yet, the toolbar exists but none of its command buttons is usable.
    for (int id : kCommandButtons) EXPECT_FALSE(button_enabled(id)) << id;
    EXPECT_TRUE(v.fetched.empty());
    EXPECT_EQ(pixel(10, 60), kFace);
}

TEST_F(PanelTest, ToolbarButtons) {
    init();
    // The table follows the toolbar's order. Separators carry no image, so only non-separators
    // have their image checked at the iBitmap comparison.
    const struct {
        int image, command;
        BYTE style;
    } want[kToolbarEntries] = {
        {0, QP_CMD_RANGE_MODE, TBSTYLE_CHECK},
        {1, QP_CMD_SEL_START, TBSTYLE_BUTTON},
        {2, QP_CMD_SEL_END, TBSTYLE_BUTTON},
        {0, 0, TBSTYLE_SEP},
        {3, QP_CMD_PREV_KEY_OR_MARK, TBSTYLE_BUTTON},
        {4, QP_CMD_NEXT_KEY_OR_MARK, TBSTYLE_BUTTON},
        {0, 0, TBSTYLE_SEP},
        {5, QP_CMD_PREV_BOUNDARY, TBSTYLE_BUTTON},
        {6, QP_CMD_NEXT_BOUNDARY, TBSTYLE_BUTTON},
        {0, 0, TBSTYLE_SEP},
        {7, QP_CMD_USE_CURRENT, TBSTYLE_BUTTON},
        {0, 0, TBSTYLE_SEP},
        {8, QP_CMD_REDISPLAY, TBSTYLE_BUTTON},
        {0, 0, TBSTYLE_SEP},
        {9, QP_CMD_POPUP_MENU, TBSTYLE_BUTTON},
    };
    ASSERT_EQ(SendMessageA(st.toolbar_hwnd, TB_BUTTONCOUNT, 0, 0), kToolbarEntries);
    for (int i = 0; i < kToolbarEntries; ++i) {
        TBBUTTON b = {};
        ASSERT_TRUE(SendMessageA(st.toolbar_hwnd, TB_GETBUTTON, WPARAM(i), LPARAM(&b))) << i;
        EXPECT_EQ(b.fsStyle, want[i].style) << i;
        EXPECT_EQ(b.idCommand, want[i].command) << i;
        if (want[i].style != TBSTYLE_SEP) {
            EXPECT_EQ(b.iBitmap, want[i].image) << i;
        }
    }
}

TEST_F(PanelTest, WheelMarkerIsMaskedOnBlue) {
    init();
    HDC dc = GetDC(hwnd);
    // Drawn straight onto the window DC, so pixel() reads the masked result without any paint of
    // the panel's own.
    ImageList_Draw(st.wheel_images, 0, dc, 100, 40, ILD_NORMAL);
    ReleaseDC(hwnd, dc);
    EXPECT_EQ(pixel(100, 40), kFace);               // a blue corner shows through
    EXPECT_EQ(pixel(100 + 13, 40 + 13), RGB(208, 32, 32));  // the red hub
    EXPECT_EQ(pixel(100 + 13, 40 + 1), kBlack);     // the rim
    // The exit lets the panel release the image list and its other objects before TearDown.
    send(WM_HOST_EXIT);
}

TEST_F(PanelTest, ToolbarTooltips) {
    init();
    const struct {
        int id;
        const char *text;
    } tips[] = {
        {QP_CMD_RANGE_MODE,
         "Define Selection Range:\nDouble Left Click Start,\nDouble Right Click End \nOR\nLeft Click Start,\n"
         "Shift Left Click End "},
        {QP_CMD_SEL_START, "Jump to Start Marker  "},
        {QP_CMD_SEL_END, "Jump to End Marker    "},
        {QP_CMD_REDISPLAY, "Redisp"},
        {QP_CMD_POPUP_MENU, "Command "},
        {QP_CMD_USE_CURRENT, "Use Current Frame "},
        {QP_CMD_PREV_KEY_OR_MARK, "Previous [mark] or [key] frame"},
        {QP_CMD_NEXT_KEY_OR_MARK, "Next [mark] or [key] Frame    "},
        {QP_CMD_PREV_BOUNDARY, "Jump to the very start of the Input File  "},
        {QP_CMD_NEXT_BOUNDARY, "Jump to the very end of the Input File    "},
    };
    for (const auto &t : tips) {
        const char *got = winapi_test_tooltip_text(st.toolbar_hwnd, t.id);
        ASSERT_NE(got, nullptr) << t.id;
        // The comparison is exact, trailing spaces and embedded newlines included.
        EXPECT_STREQ(got, t.text) << t.id;
    }
}

TEST_F(PanelTest, ExitWritesEveryKeyInOrder) {
    // The file leaves some keys out and gives two short lists. Here CustomFrame=0 with ivframe=-1
    // leaves no custom interval selected and the interval at 1.
    write_ini("CustomFrame=0\r\nivframe=-1\r\npieces=3,100,1\r\ninterval=100,5\r\n");
    init();
    EXPECT_EQ(st.set.custom_interval_index, -1);
    EXPECT_EQ(st.pic_interval, 1);
    send(WM_HOST_EXIT);
    // Keys already in the file keep their order and the missing keys follow. The short lists come
    // back padded to ten and eight entries, and pieces' 100 and 1 come back as 99 and 2.
    EXPECT_EQ(read_ini(),
              "[Skimreel]\r\n"
              "CustomFrame=0\r\n"
              "ivframe=-1\r\n"
              "pieces=3,99,2,2,2,2,2,2,2,2\r\n"
              "interval=100,5,2,2,2,2,2,2\r\n"
              "st0=0\r\n"
              "size=0\r\n"
              "frnum=1\r\n"
              "ivframe2=-1\r\n"
              "aspect=0\r\n"
              "fix_fsize=0\r\n"
              "fix_w=40\r\n"
              "fix_h=30\r\n");
}

TEST_F(PanelTest, ExitToANewFileAndBack) {
    init();
    st.set.zero_based = 1;
    st.set.width_index = 3;
    st.set.custom_intervals_on = 1;
    st.set.interval_index = -1;
    st.set.custom_interval_index = 4;
    st.set.custom_intervals[7] = 1234;
    send(WM_HOST_EXIT);
    // With no file beforehand, the writer uses its own key order. ivframe and ivframe2 carry
    // interval_index -1 and custom_interval_index 4, and the eighth interval entry carries
    // custom_intervals[7].
    EXPECT_EQ(read_ini(),
              "[Skimreel]\r\n"
              "st0=1\r\nsize=3\r\nfrnum=1\r\nivframe=-1\r\nivframe2=4\r\naspect=0\r\nCustomFrame=1\r\n"
              "fix_fsize=0\r\nfix_w=40\r\nfix_h=30\r\ninterval=5,15,30,60,100,300,600,1234\r\n"
              "pieces=6,8,10,12,14,16,18,20,24,30\r\n");
    const Settings written = st.set;

    // A second run of the host reads back what the first one wrote.
    st = Panel{};
    hwnd = host.create_window("Skimreel", WS_POPUP, 0, 0, 600, 150);
    init();
    EXPECT_EQ(st.set, written);
    // The interval now comes from the custom list read back from the file, not the default of 1.
    EXPECT_EQ(st.pic_interval, 60);
    send(WM_HOST_EXIT);
}

// ---------------------------------------------------------------------------
// Opening a video and painting

TEST_F(PanelTest, OpenPaintsEveryCellOnce) {
    v.current = 500;
    open();
    EXPECT_EQ(st.no_video, 0);
    EXPECT_EQ(st.grid_live, 1);
    // N = 6, IV = 1: frame 500 lands in cell 2.
    EXPECT_EQ(st.first_frame, 498);
    // Each of the six frames is asked for exactly once, in cell order, so the open paints once and
    // no more.
    EXPECT_EQ(v.fetched, (std::vector<int>{498, 499, 500, 501, 502, 503}));
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(shown(i), 498 + i) << i;
        EXPECT_EQ(back_shown(i), 498 + i) << i;
        if (i >= 1 && i <= 3) continue;  // the mark's columns: 2cw - 1, 2cw, 3cw - 1, 3cw
        // The picture starts one column into the cell; the cell's first
        // column keeps the button face.
        EXPECT_EQ(frame_of(pixel(i * cw() + 1, 60)), 498 + i) << i;
        // The cell's last column, (i + 1) * cw() - 1, still belongs to its picture.
        EXPECT_EQ(frame_of(pixel((i + 1) * cw() - 1, 60)), 498 + i) << i;
        EXPECT_EQ(pixel(i * cw(), 60), kFace) << i;
    }
    // Only cell 2, the one holding the current frame 500, gets the outline.
    EXPECT_EQ(marked(), std::vector<int>{2});
    // The mark is drawn on the window only.
    EXPECT_NE(winapi_test_bitmap_pixel(st.back_bitmap, 2 * cw(), 60), kMarkColour);
    // Rows 29 and 30 belong to the row area but no picture.
    EXPECT_EQ(pixel(cw() / 2, 29), kFace);
    // Row 31 is therefore the first row that shows a picture, the row that shown() samples from.
    EXPECT_EQ(pixel(cw() / 2, 30), kFace);
    // Once a video is open, every command button is enabled.
    for (int id : kCommandButtons) EXPECT_TRUE(button_enabled(id)) << id;
}

TEST_F(PanelTest, GreenMarkOutline) {
    v.current = 500;
    open();
    // For a cell width of 100, x0 = 200 and x1 = 301.
    const int x0 = 2 * cw(), x1 = 3 * cw() + 1;
    // Pen 2 pixels wide around (x0, 30) .. (x1, H), each edge's extra pixel
    // up and left, as the platform draws it: columns x0 - 1, x0 and x1 - 2,
    // x1 - 1; rows 29, 30 and H - 2, H - 1.
    for (int y : {32, H() / 2, H() - 3}) {
        EXPECT_EQ(pixel(x0 - 1, y), kMarkColour) << y;
        EXPECT_EQ(pixel(x0, y), kMarkColour) << y;
        EXPECT_EQ(pixel(x1 - 2, y), kMarkColour) << y;
        EXPECT_EQ(pixel(x1 - 1, y), kMarkColour) << y;
        EXPECT_EQ(frame_of(pixel(x0 + 1, y)), 500) << y;
    }
    // Rows 29 and 30 carry the top edge of the outline and rows H - 2 and H - 1 carry the bottom
    // edge.
    EXPECT_EQ(pixel(x0 + cw() / 2, 29), kMarkColour);
    EXPECT_EQ(pixel(x0 + cw() / 2, 30), kMarkColour);
    EXPECT_EQ(pixel(x0 + cw() / 2, H() - 2), kMarkColour);
    EXPECT_EQ(pixel(x0 + cw() / 2, H() - 1), kMarkColour);
    // The picture fills the row just inside the top edge.
    EXPECT_EQ(frame_of(pixel(x0 + cw() / 2, 31)), 500);
}

TEST_F(PanelTest, Titles) {
    struct Case {
        int zero_based, frames, current;
        const char *want;
    } cases[] = {
        {0, 1000, 500, "Skimreel  [ 499 - 504 / 1000 ]   IV: 1   CF: 501"},
        {1, 1000, 500, "Skimreel  [ 498 - 503 / 999 ]   IV: 1   CF: 500"},
        // A video shorter than the row: the last number is its last frame.
        {0, 4, 0, "Skimreel  [ 1 - 4 / 4 ]   IV: 1   CF: 1"},
        {1, 4, 3, "Skimreel  [ 0 - 3 / 3 ]   IV: 1   CF: 3"},
    };
    for (const Case &c : cases) {
        // Each case needs a fresh window and folder, because open() writes its own settings file.
        restart();
        v.frames = c.frames;
        v.current = c.current;
        open("st0=" + std::to_string(c.zero_based) + "\r\n");
        EXPECT_EQ(title(), c.want);
        // The exit runs this case's shut-down before the next restart tears the window down.
        send(WM_HOST_EXIT);
    }
}

TEST_F(PanelTest, CellsPastTheEndStayEmpty) {
    v.frames = 4;
    v.current = 1;
    open();
    // Centring frame 1 in cell 2 would start the row at 1 - 2 = -1; the row starts at 0 instead.
    EXPECT_EQ(st.first_frame, 0);
    EXPECT_EQ(v.fetched, (std::vector<int>{0, 1, 2, 3}));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(shown(i), i);
    // Cells 4 and 5 have no frame, so they stay button face in both the window and the back
    // buffer.
    for (int i = 4; i < 6; ++i) {
        EXPECT_EQ(pixel(i * cw() + cw() / 2, 60), kFace) << i;
        EXPECT_EQ(winapi_test_bitmap_pixel(st.back_bitmap, i * cw() + cw() / 2, 60), kFace) << i;
    }
}

TEST_F(PanelTest, LeftoverColumnsBelongToNoCell) {
    MoveWindow(hwnd, 100, 200, 605, 150, TRUE);  // 605 = 6 x 100 + 5
    v.current = 500;
    open();
    // The 605-pixel window leaves 5 client columns that fit in no cell.
    ASSERT_EQ(W() % 6, 5);
    // Column 6 * cw() is skipped: a picture starts one column into its cell, so cell 5's picture
    // may reach that column.
    for (int x = 6 * cw() + 1; x < W(); ++x) EXPECT_EQ(pixel(x, 60), kFace) << x;
}

TEST_F(PanelTest, ShiftsFetchOneFrame) {
    v.current = 500;
    open();
    v.fetched.clear();
    // The shift functions expect the caller to move first_frame before they are called.
    st.first_frame += st.pic_interval;
    shift_strip_left(hwnd, filter(), st.window_dc, editp());
    // Only the newly exposed frame, 499 + 5 = 504, is fetched; the other cells are moved, not
    // fetched again.
    EXPECT_EQ(v.fetched, std::vector<int>{504});
    for (int i = 0; i < 6; ++i) EXPECT_EQ(shown(i), 499 + i) << i;
    // With the row at 499..504, frame 500 now sits in cell 1, so the mark follows it there.
    EXPECT_EQ(marked(), std::vector<int>{1});

    v.fetched.clear();
    st.first_frame -= st.pic_interval;
    shift_strip_right(hwnd, filter(), st.window_dc, editp());
    EXPECT_EQ(v.fetched, std::vector<int>{498});
    for (int i = 0; i < 6; ++i) EXPECT_EQ(shown(i), 498 + i) << i;
    EXPECT_EQ(marked(), std::vector<int>{2});

    v.current = 900;  // outside the row: no mark
    st.first_frame += st.pic_interval;
    shift_strip_left(hwnd, filter(), st.window_dc, editp());
    EXPECT_TRUE(marked().empty());
}

TEST_F(PanelTest, QuickViews) {
    v.current = 500;
    open();
    const int n = st.pic_count;

    v.fetched.clear();
    // The row jumps by one screenful minus one cell, so the old last picture becomes cell 0.
    st.first_frame += (n - 1) * st.pic_interval;  // 503
    quick_page_forward(hwnd, filter(), st.window_dc, editp());
    EXPECT_EQ(v.fetched, std::vector<int>{508});
    EXPECT_EQ(shown(0), 503);  // the old last picture
    // A quick view draws only the two end cells and blacks out every cell between them.
    for (int i = 1; i < n - 1; ++i) EXPECT_EQ(pixel(i * cw() + cw() / 2, 60), kBlack) << i;
    EXPECT_EQ(shown(n - 1), 508);
    // Frame 500 lies outside 503..508, so no cell is marked.
    EXPECT_TRUE(marked().empty());

    v.fetched.clear();
    st.first_frame -= (n - 1) * st.pic_interval;  // 498
    quick_page_back(hwnd, filter(), st.window_dc, editp());
    // Going back fetches only the new first picture; the last cell reuses the old first one.
    EXPECT_EQ(v.fetched, std::vector<int>{498});
    EXPECT_EQ(shown(0), 498);
    EXPECT_EQ(shown(n - 1), 503);  // the old first picture

    v.fetched.clear();
    st.first_frame = 994;
    quick_show_ends(hwnd, filter(), st.window_dc, editp());
    // Only the two end frames are fetched: 994 and 994 + 5 = 999.
    EXPECT_EQ(v.fetched, (std::vector<int>{994, 999}));
    EXPECT_EQ(shown(0), 994);
    EXPECT_EQ(pixel(2 * cw() + cw() / 2, 60), kBlack);
    EXPECT_EQ(shown(n - 1), 999);

    // refresh_strip brings every cell back.
    v.fetched.clear();
    refresh_strip(hwnd, filter(), st.window_dc, editp());
    EXPECT_EQ(v.fetched.size(), size_t(n));
    for (int i = 0; i < n; ++i) EXPECT_EQ(shown(i), 994 + i) << i;
    // refresh_strip leaves painting cleared when it finishes.
    EXPECT_EQ(st.painting, 0);
}

TEST_F(PanelTest, QuickViewOfTwoCellsHasNoMiddle) {
    v.current = 500;
    open("frnum=0\r\npieces=6,8,10,12,14,16,18,20,24,2\r\n");
    // The ini makes the row two cells wide, which leaves quick_show_ends with no cells between the
    // ends.
    ASSERT_EQ(st.pic_count, 2);
    quick_show_ends(hwnd, filter(), st.window_dc, editp());
    for (int x = 0; x < W(); ++x) EXPECT_NE(pixel(x, 60), kBlack) << x;
}

// ---------------------------------------------------------------------------
// Deferral and the message pump of the repaints

TEST_F(PanelTest, MessageDuringRepaintStopsItAndRunsLater) {
    v.current = 500;
    open();
    v.fetched.clear();
    // Posted, not sent, so the message waits in the queue until repaint_strip pumps between cells.
    PostMessageA(hwnd, WM_SIZE, 0, 0);
    repaint_strip(hwnd, filter(), st.window_dc, editp());
    // Cell 0, cell 1, then the pump met WM_SIZE: it was put off and the
    // repaint stopped after the cell it was drawing.
    EXPECT_EQ(v.fetched, (std::vector<int>{498, 499}));
    EXPECT_EQ(st.painting, 0);
    EXPECT_EQ(st.deferral.waiting[0].message, unsigned(WM_SIZE));
    // The mark is still drawn on the part of the row that was painted.
    EXPECT_EQ(marked(), std::vector<int>{2});
    // The put-off message waits on one timer, which run_timers lets fire.
    EXPECT_EQ(winapi_test_timers(), 1);

    v.fetched.clear();
    run_timers();
    EXPECT_EQ(winapi_test_timers(), 0);
    // The deferred WM_SIZE, run from the timer, repaints all six cells and records the resize.
    EXPECT_EQ(v.fetched, (std::vector<int>{498, 499, 500, 501, 502, 503}));
    EXPECT_EQ(st.resized, 1);
}

TEST_F(PanelTest, ExitInThePumpEndsTheRepaintAndStillShutsDown) {
    v.current = 500;
    open();
    v.fetched.clear();
    PostMessageA(hwnd, WM_HOST_EXIT, 0, 0);
    repaint_strip(hwnd, filter(), st.window_dc, editp());
    EXPECT_EQ(v.fetched, (std::vector<int>{498, 499}));
    EXPECT_EQ(st.painting, 1);  // ended at once, nothing more drawn
    // Unlike other messages, the exit is not put off on a timer.
    EXPECT_EQ(winapi_test_timers(), 0);
    // The exit is waiting for the host's loop, which runs the shut-down.
    EXPECT_EQ(winapi_test_queue_length(), 1);
    winapi_test_pump(0);
    EXPECT_EQ(st.painting, 0);
    EXPECT_EQ(st.back_dc, nullptr);
    // The shut-down released the back buffer and wrote the settings file.
    EXPECT_NE(read_ini().find("frnum=1"), std::string::npos);
}

TEST_F(PanelTest, MessagePutOffKeepsItsParameter) {
    for (UINT msg : std::initializer_list<UINT>{WM_HOST_UPDATE, WM_HOST_VIDEO_OPEN, WM_HOST_VIDEO_CLOSE, WM_SIZE,
                                                WM_JUMP_FINISH_SCROLL}) {
        restart();
        v.current = 500;
        open();
        v.frames = 1200;  // the update repaints only for a new frame count
        PostMessageA(hwnd, msg, 0x1234, 0);
        repaint_strip(hwnd, filter(), st.window_dc, editp());
        EXPECT_EQ(st.deferral.waiting[0].message, msg);
        // The wparam is kept as given, 0x1234, not zero or a default, for each message type.
        EXPECT_EQ(st.deferral.waiting[0].wparam, WPARAM(0x1234u)) << msg;
        // The exit before the next restart ends this case's panel.
        send(WM_HOST_EXIT);
    }
}

TEST_F(PanelTest, MessagePutOffBeforeExitDoesNotComeBackAfterIt) {
    // Each of these, put off by a repaint, would draw with what the exit has
    // already released if its timer still fired.
    for (UINT msg : std::initializer_list<UINT>{WM_JUMP_FINISH_SCROLL, WM_SIZE, WM_HOST_VIDEO_OPEN}) {
        restart();
        v.current = 500;
        open();
        PostMessageA(hwnd, msg, 0, 0);
        repaint_strip(hwnd, filter(), st.window_dc, editp());
        // The repaint put the message off, so one timer is pending before the exit.
        ASSERT_EQ(winapi_test_timers(), 1) << msg;
        send(WM_HOST_EXIT);
        EXPECT_EQ(winapi_test_timers(), 0) << msg;
        v.fetched.clear();
        run_timers();
        EXPECT_TRUE(v.fetched.empty()) << msg;
        EXPECT_EQ(st.back_dc, nullptr) << msg;
        // After the exit, no timer, fetch, back buffer or critical section is left behind.
        EXPECT_EQ(winapi_test_critical_sections(), 0) << msg;
    }
}

TEST_F(PanelTest, FinishScrollDefersItselfWhilePainting) {
    v.current = 500;
    open();
    v.fetched.clear();
    PostMessageA(hwnd, WM_JUMP_FINISH_SCROLL, 0, 0);
    repaint_strip(hwnd, filter(), st.window_dc, editp());
    EXPECT_EQ(st.deferral.waiting[0].message, unsigned(WM_JUMP_FINISH_SCROLL));
    v.fetched.clear();
    run_timers();
    // When the timer fires, the put-off finish-scroll runs refresh_strip, which asks for all six
    // cells.
    EXPECT_EQ(v.fetched.size(), 6u);  // refresh_strip ran
}

// ---------------------------------------------------------------------------
// Host events

TEST_F(PanelTest, UpdateWithVideoOpenNotOneDoesNothing) {
    v.current = 500;
    open();
    const std::string before = title();
    // With video.open not 1, the update is ignored even though the frame count and the current
    // frame both change.
    v.open = 2;
    v.frames = 2000;
    v.current = 10;
    v.fetched.clear();
    send(WM_HOST_UPDATE);
    EXPECT_EQ(title(), before);
    EXPECT_TRUE(v.fetched.empty());
    // frame_count keeps the 1000 read at open.
    EXPECT_EQ(st.frame_count, 1000);
}

TEST_F(PanelTest, UpdateAfterTheFrameCountChanged) {
    v.current = 500;
    // The ini makes the row five cells, ten frames apart, which the two ASSERTs confirm.
    open("frnum=0\r\npieces=6,8,10,12,14,16,18,20,24,5\r\nivframe=2\r\n");
    ASSERT_EQ(st.pic_count, 5);
    ASSERT_EQ(st.pic_interval, 10);
    v.frames = 2000;
    v.current = 100;
    v.fetched.clear();
    send(WM_HOST_UPDATE);
    // The plain half of N: frame 100 sits in cell 1, not the middle cell 2.
    EXPECT_EQ(st.first_frame, 90);
    EXPECT_EQ(st.frame_count, 2000);
    // The row is refetched from 90 in steps of 10 because the frame count changed.
    EXPECT_EQ(v.fetched, (std::vector<int>{90, 100, 110, 120, 130}));
    EXPECT_EQ(marked(), std::vector<int>{1});
}

TEST_F(PanelTest, UpdateMovesTheMarkOnly) {
    v.current = 500;
    open();
    v.fetched.clear();
    v.current = 502;
    send(WM_HOST_UPDATE);
    // A new current frame inside the row costs no fetch; only the mark and the title change.
    EXPECT_TRUE(v.fetched.empty());
    EXPECT_EQ(marked(), std::vector<int>{4});
    // 502 - 498 puts the mark in cell 4, and the title shows CF 503 in one-based numbers.
    EXPECT_EQ(title(), "Skimreel  [ 499 - 504 / 1000 ]   IV: 1   CF: 503");

    v.current = 700;  // outside the row: copied back, no mark
    send(WM_HOST_UPDATE);
    EXPECT_TRUE(v.fetched.empty());
    EXPECT_TRUE(marked().empty());
    // The row itself keeps the pictures it already had.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(shown(i), 498 + i);
}

TEST_F(PanelTest, PaintBeforeInitDrawsNothing) {
    // The expectation below shows the paint before init putting the interval back to 1.
    st.pic_interval = 7;
    const COLORREF before = pixel(10, 60);
    send(WM_PAINT);
    EXPECT_EQ(st.pic_interval, 1);
    EXPECT_EQ(pixel(10, 60), before);
    // No GDI object outlives a paint that draws nothing.
    EXPECT_EQ(winapi_test_gdi_objects(), baseline_objects);
}

TEST_F(PanelTest, ResizeBeforeInitBuildsNothing) {
    // The resize arrives before init, so no back buffer or GDI object may be made for it.
    MoveWindow(hwnd, 0, 0, 700, 160, TRUE);
    EXPECT_EQ(st.back_dc, nullptr);
    EXPECT_EQ(winapi_test_gdi_objects(), baseline_objects);
    init();
    EXPECT_EQ(st.client_rect.right, 700);  // the set-up reads the size itself
    send(WM_HOST_EXIT);
}

TEST_F(PanelTest, PaintRestoresRowAndMark) {
    v.current = 500;
    open();
    HDC dc = GetDC(hwnd);
    RECT all = {0, 0, W(), H()};
    // Blacking out the window by hand leaves only the back buffer and the redraw of the mark to
    // restore it.
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    ReleaseDC(hwnd, dc);
    InvalidateRect(hwnd, nullptr, FALSE);
    winapi_test_pump(0);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(shown(i), 498 + i);
    // The repaint from WM_PAINT brings back both the pictures and the outline.
    EXPECT_EQ(marked(), std::vector<int>{2});
}

TEST_F(PanelTest, WholeModeWithOneFrame) {
    v.frames = 1;
    open("ivframe=15\r\n");
    // The ini asks for whole-video mode; with one frame the interval stays 1 and the row starts at
    // 0.
    EXPECT_EQ(st.pic_interval, 1);
    EXPECT_EQ(st.first_frame, 0);
    for (int id : kCommandButtons) {
        // The three buttons that stay usable are the ones that kJumpButtons leaves out.
        const bool usable = id == QP_CMD_RANGE_MODE || id == QP_CMD_REDISPLAY || id == QP_CMD_POPUP_MENU;
        EXPECT_EQ(button_enabled(id), usable) << id;
    }
    SCROLLINFO si = {};
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL;
    GetScrollInfo(hwnd, SB_HORZ, &si);
    // With a single frame, the scroll bar has a range of 0 and its thumb at 0.
    EXPECT_EQ(si.nMax, 0);
    EXPECT_EQ(si.nPos, 0);
}

TEST_F(PanelTest, WholeModeSpansTheVideo) {
    v.frames = 1001;
    v.current = 300;
    open("ivframe=15\r\n");
    // 1000 / 5 = 200 puts cell 0 on frame 0 and cell 5 on frame 1000, the last frame.
    EXPECT_EQ(st.pic_interval, 200);
    EXPECT_EQ(st.first_frame, 0);
    EXPECT_EQ(v.fetched, (std::vector<int>{0, 200, 400, 600, 800, 1000}));
}

TEST_F(PanelTest, CloseSuspendResume) {
    v.current = 500;
    open();

    send(WM_HOST_SUSPEND);
    EXPECT_EQ(st.no_video, 1);
    EXPECT_EQ(st.grid_live, 0);
    EXPECT_EQ(st.frame_count, 0);
    EXPECT_EQ(title(), "Skimreel");
    EXPECT_EQ(pixel(cw() / 2, 60), kFace);
    // Suspend blanks the window but keeps the back buffer's pictures.
    EXPECT_EQ(back_shown(0), 498);  // the back buffer keeps its pictures
    for (int id : kCommandButtons) EXPECT_FALSE(button_enabled(id)) << id;

    v.current = 200;
    v.fetched.clear();
    send(WM_HOST_RESUME);
    EXPECT_EQ(st.grid_live, 1);
    EXPECT_EQ(st.frame_count, 1000);
    // Resume centres the row on the new current frame 200, so cell 2 holds it.
    EXPECT_EQ(v.fetched, (std::vector<int>{198, 199, 200, 201, 202, 203}));
    for (int id : kCommandButtons) EXPECT_TRUE(button_enabled(id)) << id;

    send(WM_HOST_VIDEO_CLOSE);
    EXPECT_EQ(st.no_video, 1);
    // Close leaves frame_count at 1, where suspend left it at 0, and clears the back buffer too.
    EXPECT_EQ(st.frame_count, 1);
    EXPECT_EQ(title(), "Skimreel");
    EXPECT_EQ(pixel(cw() / 2, 60), kFace);
    EXPECT_EQ(winapi_test_bitmap_pixel(st.back_bitmap, cw() / 2, 60), kFace);
    for (int id : kCommandButtons) EXPECT_FALSE(button_enabled(id)) << id;
}

TEST_F(PanelTest, SuspendStopsARunningRepaint) {
    v.current = 500;
    open();
    v.fetched.clear();
    PostMessageA(hwnd, WM_HOST_SUSPEND, 0, 0);
    repaint_strip(hwnd, filter(), st.window_dc, editp());
    // Two cells were drawn before the pump met the suspend.
    EXPECT_EQ(v.fetched.size(), 2u);
    EXPECT_EQ(st.painting, 0);
    EXPECT_EQ(winapi_test_timers(), 0);  // not deferred: it took effect at once
    EXPECT_EQ(st.no_video, 1);
    EXPECT_TRUE(marked().empty());  // the idle row gets no mark
    EXPECT_EQ(pixel(cw() / 2, 60), kFace);
}

// call() goes straight to the callback, bypassing the window, so each return value is the panel's
// own.
TEST_F(PanelTest, OnlyTheRedrawMessageAsksTheHostToRedraw) {
    init();
    for (UINT msg : std::initializer_list<UINT>{WM_HOST_UPDATE, WM_HOST_VIDEO_OPEN, WM_PAINT, WM_SIZE, WM_TIMER,
                                                WM_COMMAND, WM_KEYDOWN, WM_JUMP_STEP_LATER})
        EXPECT_FALSE(call(msg)) << msg;
    // Only this message returns TRUE, and a TRUE result from send is what host.redraws counts.
    EXPECT_TRUE(call(WM_JUMP_HOST_REDRAW));
    send(WM_HOST_EXIT);
}

// ---------------------------------------------------------------------------
// Sizing and scrolling through the window

TEST_F(PanelTest, OpeningRefitsTheHeight) {
    struct Case {
        const char *ini;
        int x, width, height;
    } cases[] = {
        {"", 100, 600, 600 * 3 / (6 * 4) + 72},
        {"aspect=1\r\n", 100, 600, 32 * 600 / (64 * 6) + 72},
        {"fix_fsize=1\r\n", (100 + 700 + 1 - 240) / 2, 241, 102},
    };
    for (const Case &c : cases) {
        restart();
        open(c.ini);
        const RECT r = window_rect();
        EXPECT_EQ(r.left, c.x) << c.ini;
        EXPECT_EQ(r.right - r.left, c.width) << c.ini;
        EXPECT_EQ(r.bottom - r.top, c.height) << c.ini;
        // The refit changes the width and height but never the top.
        EXPECT_EQ(r.top, 200) << c.ini;
        // One repaint, from the size change.
        EXPECT_EQ(v.fetched.size(), 6u) << c.ini;
        EXPECT_EQ(st.resized, 1) << c.ini;
        send(WM_HOST_EXIT);
    }
}

TEST_F(PanelTest, WidthPresetsOnTheScreen) {
    struct Case {
        const char *ini;
        int x, width, height;
    } cases[] = {
        {"size=1\r\nfrnum=3\r\n", 0, 960, 144},
        {"size=1\r\nfrnum=3\r\naspect=1\r\n", 0, 960, 1920 * 32 / (64 * 10 * 2) + 72},
        {"fix_fsize=1\r\nfrnum=3\r\n", 200, 401, 102},
        {"fix_fsize=1\r\nfrnum=3\r\nfix_w=200\r\n", 0, 1920, 30 * 1920 / 2000 + 72},
        {"size=9\r\nfrnum=3\r\n", 80, 640, 120},
    };
    for (const Case &c : cases) {
        restart();
        open(c.ini);
        // Every case starts from the same 401-pixel window centred on column 400.
        MoveWindow(hwnd, 200, 300, 401, 150, TRUE);  // centre 400
        apply_width_preset(hwnd);
        const RECT r = window_rect();
        EXPECT_EQ(r.left, c.x) << c.ini;
        EXPECT_EQ(r.top, 300) << c.ini;
        EXPECT_EQ(r.right - r.left, c.width) << c.ini;
        EXPECT_EQ(r.bottom - r.top, c.height) << c.ini;
        EXPECT_EQ(st.screen_width, 1920);
        send(WM_HOST_EXIT);
    }
}

TEST_F(PanelTest, SameSizeSendsNoResize) {
    open();
    const RECT r = window_rect();
    v.fetched.clear();
    refit_panel_height(hwnd);
    EXPECT_EQ(window_rect().bottom, r.bottom);
    // An unchanged size sends no resize, so nothing is repainted.
    EXPECT_TRUE(v.fetched.empty());
}

TEST_F(PanelTest, ScrollBarFollowsTheRow) {
    open("frnum=3\r\nivframe=2\r\n");
    st.first_frame = 995;
    update_scroll_bar(hwnd);
    // update_scroll_bar pulls first_frame back from 995 to 905.
    EXPECT_EQ(st.first_frame, 905);
    SCROLLINFO si = {};
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL;
    GetScrollInfo(hwnd, SB_HORZ, &si);
    EXPECT_EQ(si.nMin, 0);
    EXPECT_EQ(si.nMax, 90);
    EXPECT_EQ(si.nPage, 1u);
    // At first_frame 905, the thumb sits at 90, the end of the 0..90 range.
    EXPECT_EQ(si.nPos, 90);

    st.pic_interval = -4;  // never stored by the panel; must still end
    update_scroll_bar(hwnd);
    // An interval below 1 is put back to 1 instead of left to drive the update.
    EXPECT_EQ(st.pic_interval, 1);
}

// ---------------------------------------------------------------------------
// Resources

TEST_F(PanelTest, NoObjectLeaks) {
    v.current = 500;
    open();
    // Resizing rebuilds the back buffer, and each later step takes GDI objects and releases them
    // again.
    MoveWindow(hwnd, 0, 0, 800, 200, TRUE);
    repaint_strip(hwnd, filter(), st.window_dc, editp());
    refresh_strip(hwnd, filter(), st.window_dc, editp());
    quick_show_ends(hwnd, filter(), st.window_dc, editp());
    send(WM_HOST_VIDEO_CLOSE);
    send(WM_HOST_VIDEO_OPEN);
    send(WM_HOST_SUSPEND);
    send(WM_HOST_RESUME);
    InvalidateRect(hwnd, nullptr, FALSE);
    winapi_test_pump(0);
    send(WM_HOST_EXIT);
    host.destroy_window();  // the toolbar goes with it
    hwnd = nullptr;
    // The counts are compared with those taken in SetUp before the window was created.
    EXPECT_EQ(winapi_test_gdi_objects(), baseline_objects);
    EXPECT_EQ(winapi_test_window_dcs(), baseline_dcs);
    EXPECT_EQ(winapi_test_critical_sections(), 0);
}

}  // namespace
}  // namespace jump
