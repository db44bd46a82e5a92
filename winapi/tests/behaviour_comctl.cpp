// Behaviour of the toolbar, its tooltips, image lists and resources, on both sides.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "winapi/tests/behaviour.h"
#include "winapi/tests/fixture.h"
#include "winapi/tests/toolbar.h"

namespace {

using behaviour::g_commands;
using behaviour::Toolbar;

// Expects the fixture's panel 300 pixels wide, holding a toolbar with child id 100 and five items.
TEST_F(Toolbar, DocksAcrossTheTopAndLaysOutItsButtonsInARow) {
    EXPECT_EQ(GetParent(toolbar_), panel_);
    EXPECT_EQ(GetDlgItem(panel_, 100), toolbar_);
    // The control may push its border's outer pixel past the parent's edges
    // (the system's does once it has laid itself out again), so each edge is
    // checked to within that pixel.
    RECT r;
    GetWindowRect(toolbar_, &r);
    EXPECT_NEAR(r.left, 0, 1);
    EXPECT_NEAR(r.top, 0, 1);
    EXPECT_NEAR(r.right, 300, 1);
    // Widening the panel to 500 resizes the toolbar with it, as the right edge checked next shows.
    MoveWindow(panel_, 0, 0, 500, 120, TRUE);
    GetWindowRect(toolbar_, &r);
    EXPECT_NEAR(r.left, 0, 1);
    EXPECT_NEAR(r.right, 500, 1) << "follows the parent's width";
    EXPECT_EQ(SendMessageA(toolbar_, TB_BUTTONCOUNT, 0, 0), 5);
    // Buttons side by side from the left, the separator 8 pixels wide.
    RECT prev = item(0);
    EXPECT_EQ(prev.left, 0);
    EXPECT_GE(prev.right - prev.left, 16);
    EXPECT_GE(prev.bottom - prev.top, 16);
    for (int i = 1; i < 5; ++i) {
        RECT cur = item(i);
        EXPECT_EQ(cur.left, prev.right) << i;
        EXPECT_EQ(cur.top, prev.top) << i;
        prev = cur;
    }
    EXPECT_EQ(item(3).right - item(3).left, 8);
    // The buttons fit within the toolbar's height, taken from its window rectangle.
    EXPECT_LE(item(0).bottom, r.bottom - r.top);
}

TEST_F(Toolbar, ButtonsReadBackAsGiven) {
    const int ids[5] = {40038, 40039, 40040, 0, 40041};
    const BYTE styles[5] = {TBSTYLE_CHECK, TBSTYLE_BUTTON, TBSTYLE_BUTTON, TBSTYLE_SEP, TBSTYLE_BUTTON};
    const int images[5] = {0, 1, 2, -1, 3};  // a separator's image field is its width: not compared
    for (int i = 0; i < 5; ++i) {
        TBBUTTON b{};
        // ASSERT ends the test here, since a button that fails to read back leaves `b` empty for
        // the checks after it.
        ASSERT_TRUE(SendMessageA(toolbar_, TB_GETBUTTON, i, (LPARAM)&b)) << i;
        EXPECT_EQ(b.idCommand, ids[i]) << i;
        EXPECT_EQ(b.fsStyle, styles[i]) << i;
        EXPECT_EQ(b.fsState, TBSTATE_ENABLED) << i;
        if (images[i] >= 0) {
            EXPECT_EQ(b.iBitmap, images[i]) << i;
        }
    }
    TBBUTTON none{};
    // The five buttons have indexes 0 to 4, so 5 is one past the last.
    EXPECT_FALSE(SendMessageA(toolbar_, TB_GETBUTTON, 5, (LPARAM)&none)) << "past the last button";
}

TEST_F(Toolbar, ButtonStatesAndClicks) {
    struct Case {
        int id;
        BOOL enable;
    } cases[] = {{40039, FALSE}, {40040, FALSE}, {40041, TRUE}, {40039, TRUE}};
    for (const Case &k : cases) {
        // MAKELONG puts the flag in the low word of lParam, which is where the message reads it.
        EXPECT_TRUE(SendMessageA(toolbar_, TB_ENABLEBUTTON, k.id, MAKELONG(k.enable, 0)));
        EXPECT_EQ(SendMessageA(toolbar_, TB_ISBUTTONENABLED, k.id, 0) != 0, k.enable != 0) << k.id;
    }
    EXPECT_FALSE(SendMessageA(toolbar_, TB_ENABLEBUTTON, 12345, MAKELONG(TRUE, 0))) << "no such button";
    // A disabled, unchecked button has no state bits at all.
    EXPECT_EQ(SendMessageA(toolbar_, TB_GETSTATE, 40040, 0), 0);
    EXPECT_EQ(SendMessageA(toolbar_, TB_GETSTATE, 40041, 0), TBSTATE_ENABLED);
    // Indexes count the separator at 3, so 40041 is at 4.
    EXPECT_EQ(SendMessageA(toolbar_, TB_COMMANDTOINDEX, 40041, 0), 4);
    click(2);  // 40040, disabled: nothing
    click(1);  // 40039
    click(0);  // 40038, a check button
    // The disabled button's click adds no command, so two were recorded, in click order; LOWORD
    // takes the command id from each.
    ASSERT_EQ(g_commands.size(), 2u);
    EXPECT_EQ(LOWORD(g_commands[0]), 40039);
    EXPECT_EQ(LOWORD(g_commands[1]), 40038);
    EXPECT_TRUE(SendMessageA(toolbar_, TB_ISBUTTONCHECKED, 40038, 0));
    // A second click on a check button clears its check.
    click(0);
    EXPECT_FALSE(SendMessageA(toolbar_, TB_ISBUTTONCHECKED, 40038, 0));
    // TB_CHECKBUTTON sets the check directly, without a click and whatever the state before.
    EXPECT_TRUE(SendMessageA(toolbar_, TB_CHECKBUTTON, 40038, MAKELONG(TRUE, 0)));
    EXPECT_TRUE(SendMessageA(toolbar_, TB_ISBUTTONCHECKED, 40038, 0));
}

TEST_F(Toolbar, TooltipTextComesFromTheParentsNeedTextNotification) {
    HWND tip = (HWND)SendMessageA(toolbar_, TB_GETTOOLTIPS, 0, 0);
    ASSERT_NE(tip, nullptr);
    struct Case {
        int command;
        const char *want;
    } cases[] = {
        {40039, "Jump to Start Marker  "},  // a pointer to the text
        {40040, "Jump to End Marker    "},  // copied into szText
        {40041, "Seven \"7\""},             // a string resource
        {40038, ""},                        // the parent gave none
    };
    for (const Case &k : cases) EXPECT_EQ(tooltip(k.command), k.want) << k.command;
}

TEST(ImageList, MaskColourMakesThosePixelsTransparent) {
    behaviour::fresh();
    // Two by two pixels, with a mask, room for one image at first and no growth step.
    HIMAGELIST il = ImageList_Create(2, 2, ILC_MASK, 1, 0);
    ASSERT_NE(il, nullptr);
    HBITMAP strip = LoadBitmapA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDB_STRIP));
    ASSERT_NE(strip, nullptr);
    // Strip rows: red green blue white / black yellow red green; blue is the mask.
    EXPECT_EQ(ImageList_AddMasked(il, strip, RGB(0, 0, 255)), 0);
    DeleteObject(strip);
    EXPECT_EQ(ImageList_GetImageCount(il), 2);
    int cx = 0, cy = 0;
    ASSERT_TRUE(ImageList_GetIconSize(il, &cx, &cy));
    EXPECT_EQ(cx, 2);
    EXPECT_EQ(cy, 2);
    const COLORREF grey = RGB(128, 128, 128);
    behaviour::Canvas c(5, 2, grey);
    EXPECT_TRUE(ImageList_Draw(il, 1, c.dc(), 0, 0, ILD_NORMAL));
    EXPECT_TRUE(ImageList_Draw(il, 0, c.dc(), 3, 0, ILD_NORMAL));
    // Image 1 (blue, white / red, green) at x 0 leaves the blue pixel grey and draws ".W" over
    // "rg"; column 2 stays grey; image 0 (red, green / black, yellow) at x 3 draws "rg" over "Ky".
    EXPECT_EQ(c.picture({{grey, '.'}, {RGB(255, 255, 255), 'W'}, {RGB(255, 0, 0), 'r'}, {RGB(0, 255, 0), 'g'},
                         {RGB(0, 0, 0), 'K'}, {RGB(255, 255, 0), 'y'}}),
              ".W.rg\n"
              "rg.Ky\n");
    // Only images 0 and 1 exist.
    EXPECT_FALSE(ImageList_Draw(il, 2, c.dc(), 0, 0, ILD_NORMAL)) << "no such image";
    EXPECT_TRUE(ImageList_Destroy(il));
}

TEST(Resources, BitmapsStringsAndCursorsLoadFromTheModule) {
    behaviour::fresh();
    HINSTANCE self = GetModuleHandleA(nullptr);
    HBITMAP strip = LoadBitmapA(self, MAKEINTRESOURCEA(IDB_STRIP));
    ASSERT_NE(strip, nullptr);
    BITMAP info{};
    // The call returns the number of bytes written, here the whole BITMAP.
    ASSERT_EQ(GetObjectA(strip, sizeof info, &info), (int)sizeof info);
    EXPECT_EQ(info.bmWidth, 4);
    EXPECT_EQ(info.bmHeight, 2);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, strip);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 0, 0)) << "the top row is the file's last";
    EXPECT_EQ(GetPixel(dc, 1, 1), RGB(255, 255, 0));
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(strip);
    EXPECT_EQ(LoadBitmapA(self, MAKEINTRESOURCEA(999)), nullptr);

    char buf[40];
    // `Seven "7"` is 5 + 1 + 3 = 9 characters; the count leaves out the terminating null.
    EXPECT_EQ(LoadStringA(self, IDS_SEVEN, buf, sizeof buf), 9);
    EXPECT_STREQ(buf, "Seven \"7\"");
    // A 4-char buffer holds 3 characters and the null.
    EXPECT_EQ(LoadStringA(self, IDS_SEVEN, buf, 4), 3) << "cut to the buffer";
    EXPECT_STREQ(buf, "Sev");
    EXPECT_EQ(LoadStringA(self, 999, buf, sizeof buf), 0);

    HCURSOR pick = LoadCursorA(self, MAKEINTRESOURCEA(IDC_PICK));
    ASSERT_NE(pick, nullptr);
    // The module's cursor is a handle of its own, not the system arrow.
    EXPECT_NE(pick, LoadCursorA(nullptr, IDC_ARROW));
    SetCursor(pick);
    EXPECT_EQ(GetCursor(), pick);
    // The arrow is put back so later cases do not start with this cursor set.
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    EXPECT_EQ(LoadCursorA(self, MAKEINTRESOURCEA(999)), nullptr);
}

}  // namespace
