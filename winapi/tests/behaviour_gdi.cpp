// Behaviour of GDI on both sides, checked by the pixels each call leaves.
#include "behaviour.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using behaviour::Canvas;

// Four distinct colours, so each picture legend maps every pixel to exactly one character.
const COLORREF kPaper = RGB(200, 200, 200);
const COLORREF kGreen = RGB(63, 255, 63);
const COLORREF kBlack = RGB(0, 0, 0);
const COLORREF kWhite = RGB(255, 255, 255);

class Gdi : public ::testing::Test {
protected:
    void SetUp() override { behaviour::fresh(); }
};

TEST_F(Gdi, FillRectCoversTheRectangleWithoutItsRightAndBottomEdge) {
    Canvas c(5, 3, kPaper);
    // The right and bottom edges are excluded, so columns 1–3 of rows 0–1 turn green: ".ggg."
    // twice.
    RECT r{1, 0, 4, 2};
    HBRUSH b = CreateSolidBrush(kGreen);
    EXPECT_NE(FillRect(c.dc(), &r, b), 0);
    DeleteObject(b);
    RECT sys{0, 2, 2, 3};
    // COLOR_WINDOW + 1 passed as a brush fills columns 0–1 of row 2 with
    // GetSysColor(COLOR_WINDOW), shown as "WW".
    EXPECT_NE(FillRect(c.dc(), &sys, (HBRUSH)(COLOR_WINDOW + 1)), 0) << "a system colour index plus one";
    RECT stock{3, 2, 5, 3};
    EXPECT_NE(FillRect(c.dc(), &stock, GetSysColorBrush(COLOR_WINDOWTEXT)), 0);
    EXPECT_EQ(c.picture({{kPaper, '.'}, {kGreen, 'g'}, {GetSysColor(COLOR_WINDOW), 'W'},
                         {GetSysColor(COLOR_WINDOWTEXT), 'T'}}),
              ".ggg.\n"
              ".ggg.\n"
              "WW.TT\n");
    // (5, 0) lies one column past the 5-wide canvas and (0, -1) above it; both read CLR_INVALID.
    EXPECT_EQ(GetPixel(c.dc(), 5, 0), CLR_INVALID);
    EXPECT_EQ(GetPixel(c.dc(), 0, -1), CLR_INVALID);
}

TEST_F(Gdi, RectangleOutlinesWithPensAndBrushes) {
    Canvas c(8, 7, kPaper);
    struct Case {
        const char *what;
        int pen_width;  // 0: the stock null pen
        int brush;      // stock brush index
        const char *want;
    } cases[] = {
        {"1-pixel pen, hollow", 1, NULL_BRUSH,
         "........\n"
         ".gggggg.\n"
         ".g....g.\n"
         ".g....g.\n"
         ".g....g.\n"
         ".gggggg.\n"
         "........\n"},
        {"2-pixel pen straddles the outline, the extra pixel up and left", 2, NULL_BRUSH,
         "ggggggg.\n"
         "ggggggg.\n"
         "gg...gg.\n"
         "gg...gg.\n"
         "ggggggg.\n"
         "ggggggg.\n"
         "........\n"},
        {"null pen: the fill leaves out the right and bottom edge", 0, BLACK_BRUSH,
         "........\n"
         ".KKKKK..\n"
         ".KKKKK..\n"
         ".KKKKK..\n"
         ".KKKKK..\n"
         "........\n"
         "........\n"},
        {"1-pixel pen around a brush", 1, BLACK_BRUSH,
         "........\n"
         ".gggggg.\n"
         ".gKKKKg.\n"
         ".gKKKKg.\n"
         ".gKKKKg.\n"
         ".gggggg.\n"
         "........\n"},
    };
    for (const Case &k : cases) {
        // Repainted for every case, because the Canvas is shared by the loop.
        c.fill(kPaper);
        HPEN pen = k.pen_width ? CreatePen(PS_SOLID, k.pen_width, kGreen) : (HPEN)GetStockObject(NULL_PEN);
        HGDIOBJ old_pen = SelectObject(c.dc(), pen);
        HGDIOBJ old_brush = SelectObject(c.dc(), GetStockObject(k.brush));
        // A 1-pixel pen draws x 1..6 and y 1..5. The null-pen fill stops one short on the right
        // and bottom, at x 1..5 and y 1..4. A 2-pixel pen adds the pixel above and to the left, at
        // x 0..6 and y 0..5.
        EXPECT_TRUE(Rectangle(c.dc(), 1, 1, 7, 6));
        // The previous objects go back before DeleteObject, so the created pen is no longer
        // selected when it is deleted. The stock null pen is never deleted.
        SelectObject(c.dc(), old_pen);
        SelectObject(c.dc(), old_brush);
        if (k.pen_width) DeleteObject(pen);
        EXPECT_EQ(c.picture({{kPaper, '.'}, {kGreen, 'g'}, {kBlack, 'K'}}), k.want) << k.what;
    }
}

TEST_F(Gdi, SelectObjectReturnsWhatItReplaces) {
    HDC mem = CreateCompatibleDC(nullptr);
    HPEN a = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
    HPEN b = CreatePen(PS_SOLID, 2, RGB(4, 5, 6));
    HBRUSH brush = CreateSolidBrush(RGB(7, 8, 9));
    HGDIOBJ first_pen = SelectObject(mem, a);
    EXPECT_EQ(first_pen, GetStockObject(BLACK_PEN)) << "a fresh context holds the stock black pen";
    EXPECT_EQ(SelectObject(mem, b), (HGDIOBJ)a);
    EXPECT_EQ(GetCurrentObject(mem, OBJ_PEN), (HGDIOBJ)b);
    HGDIOBJ first_brush = SelectObject(mem, brush);
    EXPECT_EQ(first_brush, GetStockObject(WHITE_BRUSH)) << "and the stock white brush";
    EXPECT_EQ(SelectObject(mem, first_brush), (HGDIOBJ)brush);
    EXPECT_EQ(SelectObject(mem, first_pen), (HGDIOBJ)b);
    EXPECT_EQ(GetObjectType(mem), (DWORD)OBJ_MEMDC);
    EXPECT_EQ(GetObjectType(a), (DWORD)OBJ_PEN);
    EXPECT_EQ(GetObjectType(brush), (DWORD)OBJ_BRUSH);
    EXPECT_TRUE(DeleteObject(a));
    EXPECT_TRUE(DeleteObject(b));
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_TRUE(DeleteDC(mem));
}

TEST_F(Gdi, CompatibleBitmapsTakeTheirContextsFormat) {
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP colour = CreateCompatibleBitmap(screen, 3, 2);
    HBITMAP mono = CreateCompatibleBitmap(mem, 3, 2);  // a fresh memory context holds a 1-bit bitmap
    BITMAP info{};
    ASSERT_EQ(GetObjectA(colour, sizeof info, &info), (int)sizeof info);
    EXPECT_EQ(info.bmWidth, 3);
    EXPECT_EQ(info.bmHeight, 2);
    // A bitmap compatible with the screen takes the screen's bits per pixel. One made from the new
    // memory context gets 1 bit.
    EXPECT_EQ(info.bmBitsPixel, GetDeviceCaps(screen, BITSPIXEL));
    ASSERT_EQ(GetObjectA(mono, sizeof info, &info), (int)sizeof info);
    EXPECT_EQ(info.bmBitsPixel, 1);
    HGDIOBJ old = SelectObject(mem, mono);
    // Column 0 is filled black and columns 1–2 white, so the 1-bit bitmap is read back at both
    // colours.
    RECT left{0, 0, 1, 2}, right{1, 0, 3, 2};
    FillRect(mem, &left, (HBRUSH)GetStockObject(BLACK_BRUSH));
    FillRect(mem, &right, (HBRUSH)GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(GetPixel(mem, 0, 0), kBlack);
    EXPECT_EQ(GetPixel(mem, 2, 1), kWhite);
    // The original bitmap is selected back before mono is deleted.
    SelectObject(mem, old);
    DeleteObject(colour);
    DeleteObject(mono);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
}

TEST_F(Gdi, BitBltCopiesBetweenContextsAndWithinOne) {
    Canvas back(6, 3, kPaper);
    // Row 1 becomes red 1, 2, 3 in columns 0–2.
    for (int x = 0; x < 3; ++x) SetPixel(back.dc(), x, 1, RGB(x + 1, 0, 0));
    // An overlapping move to the right inside one bitmap reads the source first.
    EXPECT_TRUE(BitBlt(back.dc(), 1, 1, 3, 1, back.dc(), 0, 1, SRCCOPY));
    Canvas front(6, 3, kBlack);
    EXPECT_TRUE(BitBlt(front.dc(), 0, 0, 6, 3, back.dc(), 0, 0, SRCCOPY));
    const std::vector<std::pair<COLORREF, char>> legend{
        {kPaper, '.'}, {kBlack, 'K'}, {RGB(1, 0, 0), '1'}, {RGB(2, 0, 0), '2'}, {RGB(3, 0, 0), '3'}};
    EXPECT_EQ(front.picture(legend),
              "......\n"
              "1123..\n"
              "......\n");
    front.fill(kBlack);
    // Source rows 1–2 (columns 0–2) land at (2, 1). Row 1 shows "112" and row 2 shows paper; the
    // rest keeps the black fill.
    EXPECT_TRUE(BitBlt(front.dc(), 2, 1, 3, 2, back.dc(), 0, 1, SRCCOPY));
    EXPECT_EQ(front.picture(legend),
              "KKKKKK\n"
              "KK112K\n"
              "KK...K\n");
}

// 3 x 2 pixels, 24 bits: rows of 9 bytes padded to 12, the bottom row first.
const unsigned char kBits[24] = {
    0, 0, 1, 0, 0, 2, 0, 0, 3, 0xEE, 0xEE, 0xEE,  // bottom row: red 1, 2, 3
    0, 0, 4, 0, 0, 5, 0, 0, 6, 0xEE, 0xEE, 0xEE,  // top row: red 4, 5, 6
};

// A positive biHeight makes the bitmap bottom-up, so kBits' first row is the bottom one.
BITMAPINFO bottom_up_24() {
    BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = 3;
    bmi.bmiHeader.biHeight = 2;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 24;
    bmi.bmiHeader.biCompression = BI_RGB;
    return bmi;
}

// Maps RGB(v, 0, 0) to the digit v for v = 1..6, and paper to '.'.
std::vector<std::pair<COLORREF, char>> red_legend() {
    std::vector<std::pair<COLORREF, char>> legend{{kPaper, '.'}};
    for (int v = 1; v <= 6; ++v) legend.push_back({RGB(v, 0, 0), (char)('0' + v)});
    return legend;
}

TEST_F(Gdi, StretchDIBitsTakesTheNearestSourcePixelFromABottomUpDib) {
    const BITMAPINFO bmi = bottom_up_24();
    struct Case {
        const char *what;
        int x, y, w, h;      // destination
        int sx, sy, sw, sh;  // source; sy counts from the bottom row
        const char *want;
    } cases[] = {
        {"doubled", 0, 0, 6, 4, 0, 0, 3, 2,
         "445566\n"
         "445566\n"
         "112233\n"
         "112233\n"},
        {"3 to 5 wide, 2 to 3 high: the top row twice", 0, 0, 5, 3, 0, 0, 3, 2,
         "44566.\n"
         "44566.\n"
         "11233.\n"
         "......\n"},
        {"3 to 2 wide, 2 to 1 high: the last of each pair", 1, 1, 2, 1, 0, 0, 3, 2,
         "......\n"
         ".56...\n"
         "......\n"
         "......\n"},
        {"one source pixel, counted from the bottom", 4, 1, 1, 1, 1, 1, 1, 1,
         "......\n"
         "....5.\n"
         "......\n"
         "......\n"},
        {"one to one", 0, 1, 3, 2, 0, 0, 3, 2,
         "......\n"
         "456...\n"
         "123...\n"
         "......\n"},
    };
    Canvas c(6, 4, kPaper);
    // COLORONCOLOR discards rather than blends, so each destination pixel is an exact copy of one
    // source pixel and can be named by its red value.
    EXPECT_NE(SetStretchBltMode(c.dc(), COLORONCOLOR), 0);
    EXPECT_EQ(GetStretchBltMode(c.dc()), COLORONCOLOR);
    for (const Case &k : cases) {
        c.fill(kPaper);
        // Success is checked as non-zero. In the fourth case, sy = 1 counts from the bottom, so
        // the single pixel comes from the top row: red 5.
        EXPECT_NE(StretchDIBits(c.dc(), k.x, k.y, k.w, k.h, k.sx, k.sy, k.sw, k.sh, kBits, &bmi, DIB_RGB_COLORS,
                                SRCCOPY),
                  0)
            << k.what;
        EXPECT_EQ(c.picture(red_legend()), k.want) << k.what;
    }
}

// A thumbnail's way: a larger bottom-up picture drawn smaller, or larger, by
// uneven factors. Each source pixel carries its column in red and its row,
// counted from the top, in green.
TEST_F(Gdi, StretchDIBitsPicksPixelsAtUnevenFactors) {
    // Each row holds 9 × 3 = 27 bytes, rounded up to a multiple of 4: (27 + 3) & ~3 = 28.
    const int sw = 9, sh = 5, stride = (sw * 3 + 3) & ~3;
    std::vector<unsigned char> bits((size_t)stride * sh);
    for (int r = 0; r < sh; ++r)      // stored rows: the bottom one first
        for (int c = 0; c < sw; ++c) {
            unsigned char *p = &bits[(size_t)r * stride + c * 3];
            p[0] = 0;
            // Stored row r = 0 is the bottom one, so it gets green 4 and the last stored row gets
            // 0.
            p[1] = (unsigned char)(sh - 1 - r);
            p[2] = (unsigned char)c;
        }
    BITMAPINFO bmi{};
    bmi.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), sw, sh, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    struct Case {
        const char *what;
        int sx, sy, sw, sh, w, h;
        std::vector<int> cols, rows;  // the source column and row (from the top) of each destination pixel
    } cases[] = {
        {"9 x 5 to 4 x 2", 0, 0, 9, 5, 4, 2, {1, 4, 6, 8}, {0, 3}},
        {"4 x 2 to 7 x 5", 0, 0, 4, 2, 7, 5, {0, 0, 1, 1, 2, 3, 3}, {3, 3, 3, 4, 4}},
        {"7 x 3 from (2, 1) to 3 x 2", 2, 1, 7, 3, 3, 2, {3, 6, 8}, {1, 3}},
    };
    Canvas c(8, 6, kPaper);
    SetStretchBltMode(c.dc(), COLORONCOLOR);
    for (const Case &k : cases) {
        c.fill(kPaper);
        StretchDIBits(c.dc(), 0, 0, k.w, k.h, k.sx, k.sy, k.sw, k.sh, bits.data(), &bmi, DIB_RGB_COLORS, SRCCOPY);
        std::vector<int> cols, rows;
        // Row 0 reveals the source column of each destination column, and column 0 the source row
        // of each destination row. In the first case these must be 1, 4, 6, 8 and 0, 3.
        for (int x = 0; x < k.w; ++x) cols.push_back(GetRValue(GetPixel(c.dc(), x, 0)));
        for (int y = 0; y < k.h; ++y) rows.push_back(GetGValue(GetPixel(c.dc(), 0, y)));
        EXPECT_EQ(cols, k.cols) << k.what;
        EXPECT_EQ(rows, k.rows) << k.what;
        // The pixels just past w and h must stay paper, so nothing is drawn beyond the destination
        // rectangle.
        EXPECT_EQ(GetPixel(c.dc(), k.w, 0), kPaper) << k.what;
        EXPECT_EQ(GetPixel(c.dc(), 0, k.h), kPaper) << k.what;
    }
}

TEST_F(Gdi, WindowContextsDrawIntoTheWindow) {
    behaviour::register_class("BehaviourGdi", DefWindowProcA);
    HWND h = CreateWindowExA(0, "BehaviourGdi", "", WS_POPUP | WS_VISIBLE, 0, 0, 6, 4, nullptr, nullptr,
                             GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(h, nullptr);
    behaviour::pump();
    HDC dc = GetDC(h);
    ASSERT_NE(dc, nullptr);
    HBRUSH b = CreateSolidBrush(kGreen);
    RECT r{1, 1, 3, 3};
    // Covers (1, 1) to (2, 2); (3, 3) lies on the excluded right and bottom edge and stays
    // untouched.
    FillRect(dc, &r, b);
    DeleteObject(b);
    EXPECT_EQ(GetPixel(dc, 1, 1), kGreen);
    EXPECT_EQ(GetPixel(dc, 2, 2), kGreen);
    EXPECT_NE(GetPixel(dc, 3, 3), kGreen);
    // Copying the window out reads the same pixels.
    Canvas copy(6, 4, kPaper);
    // Reading the window's DC gives the same pixel as drawing into it: (2, 1) is green in the
    // copy.
    EXPECT_TRUE(BitBlt(copy.dc(), 0, 0, 6, 4, dc, 0, 0, SRCCOPY));
    EXPECT_EQ(GetPixel(copy.dc(), 2, 1), kGreen);
    // ReleaseDC returns 1 when the DC is released.
    EXPECT_EQ(ReleaseDC(h, dc), 1);
    DestroyWindow(h);
}

TEST_F(Gdi, TheDisplayContextReportsTheScreen) {
    HDC d = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    ASSERT_NE(d, nullptr);
    // A DC for the whole display must report the same size as the system metrics, and a non-zero
    // width.
    EXPECT_EQ(GetDeviceCaps(d, HORZRES), GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(GetDeviceCaps(d, VERTRES), GetSystemMetrics(SM_CYSCREEN));
    EXPECT_GT(GetDeviceCaps(d, HORZRES), 0);
    EXPECT_TRUE(DeleteDC(d));
}

}  // namespace
