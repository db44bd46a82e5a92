// qhost panel mode: pictures read from the screen (see screen.h).

#include "host/panel/screen.h"

#include <algorithm>
#include <memory>
#include <type_traits>

namespace qhost {

namespace {

// These deleters let each early return in capture_screen free what it holds; the screen DC comes
// from GetDC(nullptr), so it is released with a null window.
struct DcReleaser {
    void operator()(HDC dc) const { ReleaseDC(nullptr, dc); }
};
struct DcDeleter {
    void operator()(HDC dc) const { DeleteDC(dc); }
};
struct ObjectDeleter {
    void operator()(HGDIOBJ o) const { DeleteObject(o); }
};
using ScreenDc = std::unique_ptr<std::remove_pointer_t<HDC>, DcReleaser>;
using MemoryDc = std::unique_ptr<std::remove_pointer_t<HDC>, DcDeleter>;
using Object = std::unique_ptr<std::remove_pointer_t<HGDIOBJ>, ObjectDeleter>;

}  // namespace

Screenshot capture_screen(const std::vector<HWND> &windows) {
    std::vector<RECT> rects;
    for (HWND w : windows) {
        RECT r;
        // Null, hidden and empty windows are dropped, and if none remain the result stays empty.
        if (w && IsWindowVisible(w) && GetWindowRect(w, &r) && r.right > r.left && r.bottom > r.top) rects.push_back(r);
    }
    Screenshot s;
    if (rects.empty()) return s;
    // The area is the union of the kept rectangles. For windows (0,0,100,50) and (108,0,300,200),
    // it is (0,0,300,200), which gives w 300 and h 200.
    RECT area = rects[0];
    for (const RECT &r : rects) {
        area.left = std::min(area.left, r.left), area.top = std::min(area.top, r.top);
        area.right = std::max(area.right, r.right), area.bottom = std::max(area.bottom, r.bottom);
    }
    const int w = area.right - area.left, h = area.bottom - area.top;

    ScreenDc screen(GetDC(nullptr));
    if (!screen) return s;
    MemoryDc mem(CreateCompatibleDC(screen.get()));
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    // The negative height makes row 0 the top row, so a pixel's index is y * w + x.
    bi.bmiHeader.biHeight = -h;  // top-down
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void *bits = nullptr;
    Object dib(CreateDIBSection(screen.get(), &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!mem || !dib || !bits) return s;
    // The old object is selected back after the copy and flush, so the section is no longer
    // selected when dib is deleted on return.
    const HGDIOBJ old = SelectObject(mem.get(), dib.get());
    const BOOL read = BitBlt(mem.get(), 0, 0, w, h, screen.get(), area.left, area.top, SRCCOPY);
    GdiFlush();
    SelectObject(mem.get(), old);
    if (!read) return s;

    s.width = w;
    s.height = h;
    // In the example above, columns 100 to 107 stay the desktop colour, because only pixels inside
    // a kept rectangle are copied.
    s.pixels.assign(size_t(w) * h, GetSysColor(COLOR_DESKTOP));
    const uint32_t *p = static_cast<const uint32_t *>(bits);
    for (const RECT &r : rects)
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) {
                const size_t at = size_t(y - area.top) * w + size_t(x - area.left);
                // Memory holds blue, green, red; COLORREF keeps red in its low byte, so the
                // channels are swapped.
                const uint32_t bgr = p[at];  // 0x00RRGGBB
                s.pixels[at] = RGB((bgr >> 16) & 0xFF, (bgr >> 8) & 0xFF, bgr & 0xFF);
            }
    return s;
}

}  // namespace qhost
