// qhost panel mode: the panel window as the host sees it (see row.h).

#include "host/panel/row.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#if defined(_WIN32)
#include "host/panel/screen.h"
#else
#include "winapi/include/winapi_testing.h"
#endif

namespace qhost {

namespace {

constexpr COLORREF kMarkGreen = RGB(63, 255, 63);
// Rows of the pictures: from 31 down to the client's height less 3.
constexpr int kPictureTop = 31, kPictureBottomGap = 3;

}  // namespace

// The client area, rows from the top.
Screenshot capture_client(HWND hwnd) {
    RECT r;
    GetClientRect(hwnd, &r);
    Screenshot s;
    s.width = r.right;
    s.height = r.bottom;
    s.pixels.assign(size_t(s.width) * s.height, 0);
#if defined(_WIN32)
    HDC window = GetDC(hwnd);
    HDC mem = CreateCompatibleDC(window);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = s.width;
    bi.bmiHeader.biHeight = -s.height;  // top-down
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void *bits = nullptr;
    HBITMAP dib = CreateDIBSection(window, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(mem, dib);
    BitBlt(mem, 0, 0, s.width, s.height, window, 0, 0, SRCCOPY);
    GdiFlush();
    const uint32_t *p = static_cast<const uint32_t *>(bits);
    for (size_t i = 0; i < s.pixels.size(); ++i) {
        const uint32_t bgra = p[i];  // 0x00RRGGBB in memory order B, G, R
        s.pixels[i] = RGB((bgra >> 16) & 0xFF, (bgra >> 8) & 0xFF, bgra & 0xFF);
    }
    SelectObject(mem, old);
    DeleteObject(dib);
    DeleteDC(mem);
    ReleaseDC(hwnd, window);
#else
    winapi_test_read_client(hwnd, reinterpret_cast<COLORREF *>(s.pixels.data()), s.width, s.height);
#endif
    return s;
}

// What a person sees: the whole window with its title and scroll bar, as the
// stand-in renders it or as the screen shows it.
Screenshot capture_window(HWND hwnd) {
#if defined(_WIN32)
    return capture_screen({hwnd});
#else
    RECT r;
    GetWindowRect(hwnd, &r);
    Screenshot s;
    s.width = r.right - r.left;
    s.height = r.bottom - r.top;
    s.pixels.assign(size_t(s.width) * s.height, 0);
    winapi_test_render_window(hwnd, reinterpret_cast<COLORREF *>(s.pixels.data()), s.width, s.height);
    return s;
#endif
}


// The row shows n cells with pictures, the separators between them keep the
// button face, and only cell `mark` carries the green outline. Returns an
// empty string when all holds, else what did not.
std::string check_row(const Screenshot &s, int n, int mark) {
    if (n < 1 || s.width < n) return "no room for " + std::to_string(n) + " cells";
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const int cw = s.width / n;
    const int y = (31 + s.height - 2) / 2;
    const auto at = [&](int x) { return COLORREF(s.pixels[size_t(y) * s.width + x]); };
    // A wide pen straddles its line; allow one column either way.
    const auto near_edge = [&](int x, int cell) { return x >= cell * cw - 1 && x <= cell * cw + 2; };
    std::string problems;
    bool left = false, right = false;
    for (int x = 0; x < s.width; ++x) {
        if (at(x) != kMarkGreen) continue;
        if (mark >= 0 && near_edge(x, mark)) {
            left = true;
        } else if (mark >= 0 && near_edge(x, mark + 1)) {
            right = true;
        } else {
            problems += "green at x " + std::to_string(x) + "; ";
            break;
        }
    }
    if (mark >= 0 && !(left && right)) problems += "no green mark around cell " + std::to_string(mark) + "; ";
    for (int i = 0; i < n; ++i) {
        const COLORREF c = at(i * cw + cw / 2);
        if (c == face || c == kMarkGreen) problems += "cell " + std::to_string(i) + " has no picture; ";
        if (i != mark && i != mark + 1 && i > 0 && at(i * cw) != face)
            problems += "no gap before cell " + std::to_string(i) + "; ";
    }
    return problems;
}

int cell_width(const Screenshot &s) {
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const int bottom = s.height - kPictureBottomGap;
    if (bottom < kPictureTop) return 0;
    const auto at = [&](int x, int y) { return COLORREF(s.pixels[size_t(y) * s.width + x]); };
    // A column belongs to a picture when a pixel of it is neither the button
    // face nor the mark.
    std::vector<bool> picture(size_t(s.width), false);
    for (int x = 0; x < s.width; ++x)
        for (int y = kPictureTop; y <= bottom && !picture[size_t(x)]; ++y)
            picture[size_t(x)] = at(x, y) != face && at(x, y) != kMarkGreen;
    // Picture i covers columns i * cw + 1 .. (i + 1) * cw - 1; the mark's pen
    // may take a column off either end, so the widest picture tells.
    int cw = 0;
    for (int x = 0; x < s.width;) {
        if (!picture[size_t(x)]) {
            ++x;
            continue;
        }
        const int start = x;
        while (x < s.width && picture[size_t(x)]) ++x;
        cw = std::max(cw, x - start + 1);
    }
    if (cw == 0) return 0;
    // The mark's sides, each a run of green columns in the middle row, start
    // one cell width apart.
    const int y = (kPictureTop + bottom) / 2;
    std::vector<int> sides;
    for (int x = 0; x < s.width; ++x)
        if (at(x, y) == kMarkGreen && (x == 0 || at(x - 1, y) != kMarkGreen)) sides.push_back(x);
    if (sides.size() == 2 && sides[0] > 0) cw = std::max(cw, sides[1] - sides[0]);
    return cw;
}

}  // namespace qhost
