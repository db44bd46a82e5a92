// The toolbar and image lists as only the stand-in shows them: its layout to
// the pixel, its pixels, and its test controls. What the platform does too is
// the behaviour suite's (behaviour_comctl.cpp, on the fixture of toolbar.h).
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include "winapi/include/winapi_testing.h"
#include "winapi/tests/toolbar.h"

namespace {

using behaviour::Toolbar;

TEST_F(Toolbar, TheStandInsLayout) {
    RECT r;
    GetWindowRect(toolbar_, &r);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.right, 300);
    EXPECT_EQ(r.bottom, 29);
    // Three buttons of 16 pixels (the 1-pixel images need less), 2 pixels
    // from the top, then an 8-pixel separator.
    const RECT last = item(4);
    EXPECT_EQ(last.left, 3 * 16 + 8);
    EXPECT_EQ(last.top, 2);
    EXPECT_EQ(last.bottom, 2 + 16);
}

TEST_F(Toolbar, PaintsItsImagesAndRedrawsWhatTheParentDrewOverIt) {
    winapi_test_pump(0);
    // Button 1 shows image 1 of the strip, centred; the toolbar's client area
    // starts inside its 1-pixel border.
    EXPECT_EQ(winapi_test_pixel(panel_, 1 + 16 + (16 - 1) / 2, 1 + 2 + (16 - 1) / 2), RGB(0, 255, 0));
    const COLORREF frame = winapi_test_pixel(panel_, 40, 0), face = winapi_test_pixel(panel_, 120, 10);
    EXPECT_EQ(frame, GetSysColor(COLOR_WINDOWFRAME));
    EXPECT_EQ(face, GetSysColor(COLOR_BTNFACE));
    // A marker drawn through the parent's context covers the toolbar, frame included.
    HDC dc = GetDC(panel_);
    RECT marker{100, 0, 128, 28};
    FillRect(dc, &marker, (HBRUSH)GetStockObject(BLACK_BRUSH));
    ReleaseDC(panel_, dc);
    EXPECT_EQ(winapi_test_pixel(panel_, 110, 0), 0u);
    EXPECT_EQ(winapi_test_pixel(panel_, 110, 10), 0u);
    RECT r;
    GetClientRect(toolbar_, &r);
    r.left = 99;
    r.right = 127;
    r.bottom += 1;
    RedrawWindow(toolbar_, &r, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_FRAME);
    EXPECT_EQ(winapi_test_pixel(panel_, 110, 0), frame);
    EXPECT_EQ(winapi_test_pixel(panel_, 110, 10), face);
    EXPECT_EQ(winapi_test_pixel(panel_, 110, 27), face);
}

TEST_F(Toolbar, TheTooltipTextIsWhatTheParentGives) {
    EXPECT_STREQ(winapi_test_tooltip_text(toolbar_, 40039), "Jump to Start Marker  ");
    EXPECT_STREQ(winapi_test_tooltip_text(toolbar_, 40040), "Jump to End Marker    ");
    EXPECT_STREQ(winapi_test_tooltip_text(toolbar_, 40041), "Seven \"7\"");
    EXPECT_EQ(winapi_test_tooltip_text(toolbar_, 40038), nullptr);  // the parent gave none
    EXPECT_EQ(winapi_test_tooltip_text(toolbar_, 0), nullptr);      // a separator
}

TEST(ImageList, CountsAsALiveObjectUntilDestroyed) {
    winapi_test_reset();
    HIMAGELIST il = ImageList_Create(2, 2, ILC_MASK, 1, 0);
    ASSERT_NE(il, nullptr);
    EXPECT_EQ(winapi_test_gdi_objects(), 1);
    EXPECT_TRUE(ImageList_Destroy(il));
    EXPECT_FALSE(ImageList_Destroy(il));
    EXPECT_EQ(winapi_test_gdi_objects(), 0);
    INITCOMMONCONTROLSEX bad{4, ICC_BAR_CLASSES};
    EXPECT_FALSE(InitCommonControlsEx(&bad));
}

}  // namespace
