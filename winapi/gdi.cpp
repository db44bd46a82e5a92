// GDI: objects, device contexts and drawing into real pixels.
#include "winapi/internal.h"

#include "winapi/include/winapi_testing.h"

#include <algorithm>
#include <cstring>

namespace winapi {

// Sizes below zero become 0. The overlapping top-left block is kept, and any new area takes fill.
void Surface::resize(int nw, int nh, COLORREF fill) {
    nw = std::max(nw, 0);
    nh = std::max(nh, 0);
    std::vector<COLORREF> n((size_t)nw * nh, fill);
    // Pixels are stored row by row, at y * width + x.
    for (int y = 0; y < std::min(h, nh); ++y)
        for (int x = 0; x < std::min(w, nw); ++x) n[(size_t)y * nw + x] = px[(size_t)y * w + x];
    px.swap(n);
    w = nw;
    h = nh;
}

// Anything at least half bright turns white: RGB(128, 128, 128) sums to 384 and turns white, while
// RGB(127, 127, 127) sums to 381 and turns black.
COLORREF to_mono(COLORREF c) {
    int sum = GetRValue(c) + GetGValue(c) + GetBValue(c);
    return sum >= 384 ? RGB(255, 255, 255) : RGB(0, 0, 0);
}

// x and y are in the DC's coordinates and are shifted to the surface only after inside() accepts
// them.
void Target::put(int x, int y, COLORREF c) const {
    if (!s || !inside(x, y)) return;
    x += ox;
    y += oy;
    // A monochrome surface stores only black or white. The high byte of the colour is dropped.
    s->px[(size_t)y * s->w + x] = s->mono ? to_mono(c) : (c & 0xFFFFFF);
}

// Unlike put, this checks only the surface's bounds and not the clip.
COLORREF Target::get(int x, int y) const {
    if (!s) return CLR_INVALID;
    x += ox;
    y += oy;
    // Returns CLR_INVALID for points off the surface, which blit reads as "outside the source".
    if (x < 0 || y < 0 || x >= s->w || y >= s->h) return CLR_INVALID;
    return s->px[(size_t)y * s->w + x];
}

namespace {

// Default colours of the system elements.
const COLORREF kSysColors[31] = {
    RGB(200, 200, 200), RGB(58, 110, 165),  RGB(153, 180, 209), RGB(191, 205, 219), RGB(240, 240, 240),
    RGB(255, 255, 255), RGB(100, 100, 100), RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(0, 0, 0),
    RGB(180, 180, 180), RGB(244, 247, 252), RGB(171, 171, 171), RGB(0, 120, 215),   RGB(255, 255, 255),
    RGB(240, 240, 240), RGB(160, 160, 160), RGB(109, 109, 109), RGB(0, 0, 0),       RGB(0, 0, 0),
    RGB(255, 255, 255), RGB(105, 105, 105), RGB(227, 227, 227), RGB(0, 0, 0),       RGB(255, 255, 225),
    RGB(0, 0, 0),       RGB(0, 102, 204),   RGB(185, 209, 234), RGB(215, 228, 242), RGB(51, 153, 255),
    RGB(240, 240, 240),
};

// GetStockObject takes indexes below this.
constexpr int kStockCount = 18;
// Outside GetStockObject's range, so only new_dc and CreateCompatibleBitmap reach it.
constexpr int kDefaultBitmap = 100;  // the 1 x 1 monochrome bitmap of a new memory context
// Stock index of a system-colour brush is this base plus the colour index: colour 15 is stock
// index 215.
constexpr int kSysBrushBase = 200;

// Stock objects live for the whole run, with fixed handles; created on first use.
HGDIOBJ stock_object(int index) {
    // Each index gets one handle, created on first use. The object lives in state().stock, which
    // DeleteObject leaves alone and winapi_test_gdi_objects does not count.
    static std::map<int, HGDIOBJ> handles;
    auto it = handles.find(index);
    if (it != handles.end()) return it->second;
    // Starts as a brush; the cases below switch the kind for pens, fonts and the bitmap.
    GdiObject o{Kind::brush};
    o.stock = true;
    if (index >= kSysBrushBase) {
        o.color = kSysColors[index - kSysBrushBase];
    } else if (index == kDefaultBitmap) {
        o.kind = Kind::bitmap;
        o.bits.mono = true;
        o.bits.resize(1, 1, RGB(0, 0, 0));
    } else {
        switch (index) {
        case WHITE_BRUSH: o.color = RGB(255, 255, 255); break;
        case LTGRAY_BRUSH: o.color = RGB(192, 192, 192); break;
        case GRAY_BRUSH: o.color = RGB(128, 128, 128); break;
        case DKGRAY_BRUSH: o.color = RGB(64, 64, 64); break;
        case BLACK_BRUSH: o.color = RGB(0, 0, 0); break;
        case NULL_BRUSH: o.null = true; break;
        case WHITE_PEN: o.kind = Kind::pen; o.color = RGB(255, 255, 255); break;
        case BLACK_PEN: o.kind = Kind::pen; o.color = RGB(0, 0, 0); break;
        case NULL_PEN: o.kind = Kind::pen; o.null = true; o.pen_style = PS_NULL; break;
        // Font objects carry no data. Indexes with no case, such as 9 and 15, give null.
        case 10: case 11: case 12: case 13: case 14: case 16: case 17: o.kind = Kind::font; break;
        default: return nullptr;
        }
    }
    // The new handle is cached, so later calls for this index return it.
    uintptr_t h = new_handle();
    state().stock.emplace(h, o);
    handles[index] = (HGDIOBJ)h;
    return (HGDIOBJ)h;
}

// A brush handle or a system colour index + 1.
bool brush_color(HBRUSH hbr, COLORREF *c) {
    // A brush handle or a system colour index plus 1.
    uintptr_t v = (uintptr_t)hbr;
    // Values 1 to 31 are taken as a system colour plus one, the convention for class background
    // brushes: COLOR_WINDOW + 1 = 6 reads kSysColors[5].
    if (v >= 1 && v <= 31) {
        *c = kSysColors[v - 1];
        return true;
    }
    GdiObject *b = gdi(hbr, Kind::brush);
    // False for a null brush or an unknown handle, so callers draw nothing.
    if (!b || b->null) return false;
    *c = b->color;
    return true;
}

// Fills the DC-space rectangle l..r by tp..b, excluding the right and bottom edges, after shifting
// it onto the surface and clipping it.
void fill(const Target &t, int l, int tp, int r, int b, COLORREF c) {
    if (!t.s) return;
    l = std::max(l + t.ox, (int)t.clip.left);
    r = std::min(r + t.ox, (int)t.clip.right);
    tp = std::max(tp + t.oy, (int)t.clip.top);
    b = std::min(b + t.oy, (int)t.clip.bottom);
    // A rectangle left empty by clipping draws nothing.
    if (l >= r || tp >= b) return;
    // A fill on a monochrome surface is made black or white, as put does.
    if (t.s->mono) c = to_mono(c);
    c &= 0xFFFFFF;
    for (int y = tp; y < b; ++y) std::fill_n(t.s->px.begin() + ((ptrdiff_t)y * t.s->w + l), r - l, c);
}

// Undoes one selection. When the count reaches zero, a deletion that DeleteObject deferred happens
// now. Handles outside state().objects, such as stock objects, are ignored.
void release_selection(HGDIOBJ h) {
    State &s = state();
    auto it = s.objects.find((uintptr_t)h);
    if (it == s.objects.end()) return;
    // Clamped at zero so that an unbalanced release never drives the count negative.
    if (--it->second.selected <= 0) {
        it->second.selected = 0;
        if (it->second.delete_pending) s.objects.erase(it);
    }
}

// The caller copies the DC before erasing it and passes the copy here, so the objects it held are
// released after the DC is gone.
void release_dc_selections(Dc &dc) {
    for (HGDIOBJ h : {dc.pen, dc.brush, dc.bitmap, dc.font})
        if (h) release_selection(h);
    // All four selections are cleared.
    dc.pen = dc.brush = dc.bitmap = dc.font = nullptr;
}

// Every new DC starts with the black pen, the white brush and the system font. None of these
// counts as a selection because they are stock objects.
HDC new_dc(Dc::Type type, HWND hwnd) {
    GdiObject o{Kind::dc};
    o.dc.type = type;
    o.dc.hwnd = hwnd;
    o.dc.pen = stock_object(BLACK_PEN);
    o.dc.brush = stock_object(WHITE_BRUSH);
    o.dc.font = stock_object(SYSTEM_FONT);
    // A new memory DC draws into the 1 x 1 monochrome stock bitmap until another bitmap is
    // selected.
    if (type == Dc::memory) o.dc.bitmap = stock_object(kDefaultBitmap);
    return (HDC)new_gdi(std::move(o));
}

}  // namespace

// Looks in state().objects first and then among the stock objects; null when the handle is in
// neither.
GdiObject *gdi(HGDIOBJ h) {
    State &s = state();
    auto it = s.objects.find((uintptr_t)h);
    if (it != s.objects.end()) return &it->second;
    auto st = s.stock.find((uintptr_t)h);
    return st == s.stock.end() ? nullptr : &st->second;
}

// Null as well when the object is of another kind.
GdiObject *gdi(HGDIOBJ h, Kind kind) {
    GdiObject *o = gdi(h);
    return o && o->kind == kind ? o : nullptr;
}

HGDIOBJ new_gdi(GdiObject obj) {
    uintptr_t h = new_handle();
    state().objects.emplace(h, std::move(obj));
    return (HGDIOBJ)h;
}

// Finds where a DC's drawing lands. A memory DC draws into its selected bitmap, with the whole
// bitmap as the clip. A window DC draws into its top-level window's surface, clipped as below. Any
// other DC gets an empty target, and drawing through it does nothing.
Target target_of(HDC hdc) {
    Target t;
    GdiObject *o = gdi(hdc, Kind::dc);
    if (!o) return t;
    Dc &dc = o->dc;
    // Memory DC case: the whole bitmap is the clip, and DC coordinates equal bitmap coordinates.
    if (dc.type == Dc::memory) {
        GdiObject *b = gdi(dc.bitmap, Kind::bitmap);
        if (!b) return t;
        t.s = &b->bits;
        t.clip = RECT{0, 0, b->bits.w, b->bits.h};
        return t;
    }
    // Display DCs, from CreateDCA or GetDC(nullptr), stop here with no surface.
    if (dc.type != Dc::window) return t;
    Window *w = window(dc.hwnd);
    Window *top = top_level(w);
    if (!w || !top) return t;
    t.s = &top->surface;
    POINT o2 = client_origin_in_top(w);
    t.ox = o2.x;
    t.oy = o2.y;
    RECT clip = client_rect(w);
    OffsetRect(&clip, o2.x, o2.y);
    // Each ancestor's client area, the top-level window's included, cuts the clip, so a control
    // never draws outside its parent.
    for (Window *a = w; a && a != top; a = window(a->parent)) {
        Window *p = window(a->parent);
        RECT pc = client_rect(p);
        POINT po = client_origin_in_top(p);
        OffsetRect(&pc, po.x, po.y);
        IntersectRect(&clip, &clip, &pc);
    }
    // The clip is also cut to the surface's bounds.
    RECT all{0, 0, top->surface.w, top->surface.h};
    IntersectRect(&clip, &clip, &all);
    // During painting, the paint rectangle, in the window's client coordinates, cuts the clip as
    // well.
    if (dc.paint) {
        RECT pr = dc.paint_rect;
        OffsetRect(&pr, o2.x, o2.y);
        IntersectRect(&clip, &clip, &pr);
    }
    t.clip = clip;
    return t;
}

// Makes a new bitmap object that holds its own copy of the surface.
HBITMAP bitmap_from_surface(const Surface &s) {
    GdiObject o{Kind::bitmap};
    o.bits = s;
    return (HBITMAP)new_gdi(std::move(o));
}

// Reads DIB pixel (x, y), y counted from the top.
static COLORREF dib_pixel(const BITMAPINFO *bmi, const BYTE *bits, int x, int y) {
    // Reads the pixel at (x, y), counted from the top, of an uncompressed DIB.
    const BITMAPINFOHEADER &h = bmi->bmiHeader;
    int height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    // A positive height means rows are stored bottom first.
    int row = h.biHeight < 0 ? y : height - 1 - y;
    // Rows are padded to 32 bits: a 3-pixel row at 24 bits per pixel needs 72 bits and takes (72 +
    // 31) / 32 * 4 = 12 bytes.
    size_t stride = (((size_t)h.biWidth * h.biBitCount + 31) / 32) * 4;
    const BYTE *p = bits + stride * row;
    if (h.biBitCount >= 24) {
        const BYTE *q = p + (size_t)x * (h.biBitCount / 8);
        return RGB(q[2], q[1], q[0]);
    }
    unsigned i;
    switch (h.biBitCount) {
    case 8: i = p[x]; break;
    // At 4 bits per pixel the high nibble is the left pixel.
    case 4: i = (p[x / 2] >> (x % 2 ? 0 : 4)) & 15; break;
    // At 1 bit per pixel the most significant bit is the leftmost.
    case 1: i = (p[x / 8] >> (7 - x % 8)) & 1; break;
    default: return 0;
    }
    // An index past the colour table reads as black, not past the table.
    unsigned colours = h.biClrUsed ? h.biClrUsed : 1u << h.biBitCount;
    // Out-of-table indexes come back as black.
    if (i >= colours) return 0;
    const RGBQUAD &c = ((const RGBQUAD *)((const BYTE *)bmi + h.biSize))[i];
    return RGB(c.rgbRed, c.rgbGreen, c.rgbBlue);
}

// Accepts uncompressed 1, 4, 8 and 24 bits per pixel, and 32 bits per pixel as BI_RGB or
// BI_BITFIELDS. It requires a positive width, a nonzero height and a single plane; a negative
// height means rows are stored top first.
static bool dib_supported(const BITMAPINFO *bmi) {
    if (!bmi) return false;
    const BITMAPINFOHEADER &h = bmi->bmiHeader;
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biWidth <= 0 || h.biHeight == 0 || h.biPlanes != 1)
        return false;
    switch (h.biBitCount) {
    case 1: case 4: case 8: case 24: return h.biCompression == BI_RGB;
    case 32: return h.biCompression == BI_RGB || h.biCompression == BI_BITFIELDS;
    default: return false;
    }
}

// Copies the whole DIB into a new colour bitmap, top row first. Even a 1-bit DIB gives a colour
// bitmap.
HBITMAP bitmap_from_dib(const BITMAPINFO *bmi, const void *bits) {
    if (!dib_supported(bmi) || !bits) return nullptr;
    const BITMAPINFOHEADER &h = bmi->bmiHeader;
    int height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    GdiObject o{Kind::bitmap};
    // New pixels start black and are all overwritten below.
    o.bits.resize(h.biWidth, height, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < h.biWidth; ++x)
            o.bits.px[(size_t)y * h.biWidth + x] = dib_pixel(bmi, (const BYTE *)bits, x, y);
    return (HBITMAP)new_gdi(std::move(o));
}

}  // namespace winapi

using namespace winapi;

// ---- Device contexts ---------------------------------------------------------------

HDC CreateDCA(LPCSTR driver, LPCSTR, LPCSTR, const DEVMODEA *) {
    // Only "DISPLAY", in any letter case. The result draws nowhere, because target_of gives
    // display DCs no surface.
    if (!driver || lstrcmpiA(driver, "DISPLAY") != 0) return nullptr;
    return new_dc(Dc::display, nullptr);
}

// A given DC is only checked; the result is always a memory DC holding the 1 x 1 monochrome
// bitmap.
HDC CreateCompatibleDC(HDC hdc) {
    if (hdc && !gdi(hdc, Kind::dc)) return nullptr;
    return new_dc(Dc::memory, nullptr);
}

// Deletes memory and display DCs; DCs from GetDC go back through ReleaseDC instead.
BOOL DeleteDC(HDC hdc) {
    GdiObject *o = gdi(hdc, Kind::dc);
    if (!o || o->stock) return FALSE;
    if (o->dc.type == Dc::window) return FALSE;  // GetDC's contexts go back through ReleaseDC
    // Copied because erasing the entry destroys it.
    Dc dc = o->dc;
    state().objects.erase((uintptr_t)hdc);
    // Releasing the old selections may complete deletions that DeleteObject put off.
    release_dc_selections(dc);
    return TRUE;
}

// A null hwnd gives a display DC, which has no surface; a handle that is not a window gives null.
HDC GetDC(HWND hwnd) {
    if (hwnd && !window(hwnd)) return nullptr;
    HDC dc = new_dc(hwnd ? Dc::window : Dc::display, hwnd);
    gdi(dc)->dc.paint = false;
    gdi(dc)->stock = false;
    gdi(dc)->delete_pending = false;
    gdi(dc)->selected = -1;  // marks a context from GetDC
    // Counted separately, since winapi_test_gdi_objects leaves these contexts out.
    ++state().window_dcs;
    return dc;
}

// The window argument is ignored. Only DCs marked by GetDC are accepted; the return is 1 on
// success and 0 otherwise.
int ReleaseDC(HWND, HDC hdc) {
    GdiObject *o = gdi(hdc, Kind::dc);
    // The -1 mark set by GetDC tells these contexts apart from DCs that DeleteDC handles.
    if (!o || o->selected != -1) return 0;
    Dc dc = o->dc;
    state().objects.erase((uintptr_t)hdc);
    release_dc_selections(dc);
    --state().window_dcs;
    return 1;
}

// Returns fixed values, except the screen size and the bit depth.
int GetDeviceCaps(HDC hdc, int index) {
    GdiObject *o = gdi(hdc, Kind::dc);
    if (!o) return 0;
    State &s = state();
    switch (index) {
    case HORZRES: return s.screen_w;
    case VERTRES: return s.screen_h;
    case BITSPIXEL: {
        // A memory DC holding a monochrome bitmap reports 1 bit, and a fresh CreateCompatibleDC
        // holds one until another bitmap is selected.
        if (o->dc.type == Dc::memory) {
            GdiObject *b = gdi(o->dc.bitmap, Kind::bitmap);
            if (b && b->bits.mono) return 1;
        }
        return 32;
    }
    case PLANES: return 1;
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    default: return 0;
    }
}

// A null hdc is allowed and gives a colour bitmap.
HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height) {
    GdiObject *o = gdi(hdc, Kind::dc);
    if (hdc && !o) return nullptr;
    // An empty size gives the shared 1 x 1 monochrome stock bitmap instead of a new one.
    if (width <= 0 || height <= 0) return (HBITMAP)stock_object(kDefaultBitmap);
    GdiObject b{Kind::bitmap};
    // Matches the depth of the memory DC's current bitmap, so a bitmap made for a fresh memory DC
    // is monochrome; window and display DCs give colour.
    if (o && o->dc.type == Dc::memory) {
        GdiObject *sel = gdi(o->dc.bitmap, Kind::bitmap);
        b.bits.mono = sel && sel->bits.mono;
    }
    b.bits.resize(width, height, 0);
    return (HBITMAP)new_gdi(std::move(b));
}

// Only 1 or 32 bits per pixel and a single plane; new pixels start black.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bits, const void *data) {
    if (width <= 0 || height <= 0 || planes != 1 || (bits != 1 && bits != 32)) return nullptr;
    GdiObject b{Kind::bitmap};
    b.bits.mono = bits == 1;
    b.bits.resize(width, height, 0);
    if (data) {
        const BYTE *p = (const BYTE *)data;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                COLORREF c;
                if (bits == 1) {
                    // 1-bit rows are padded to 16 bits: a width of 20 gives (20 + 15) / 16 * 2 = 4
                    // bytes per row. A set bit is white.
                    size_t stride = ((size_t)width + 15) / 16 * 2;
                    c = (p[stride * y + x / 8] >> (7 - x % 8)) & 1 ? RGB(255, 255, 255) : 0;
                } else {
                    // 32-bit rows have no padding, and each pixel is read as blue, green, red,
                    // then a byte that is ignored.
                    const BYTE *q = p + ((size_t)y * width + x) * 4;
                    c = RGB(q[2], q[1], q[0]);
                }
                b.bits.px[(size_t)y * width + x] = c;
            }
    }
    return (HBITMAP)new_gdi(std::move(b));
}

// Puts obj in the slot for its kind and returns what the slot held before. It returns null for bad
// handles, for objects awaiting deletion or for a bitmap going into a non-memory DC, and
// HGDI_ERROR for a DC.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ obj) {
    GdiObject *d = gdi(hdc, Kind::dc);
    GdiObject *o = gdi(obj);
    if (!d || !o || o->delete_pending) return nullptr;
    HGDIOBJ *slot;
    switch (o->kind) {
    case Kind::pen: slot = &d->dc.pen; break;
    case Kind::brush: slot = &d->dc.brush; break;
    case Kind::font: slot = &d->dc.font; break;
    case Kind::bitmap:
        if (d->dc.type != Dc::memory) return nullptr;
        // Stock bitmaps may be in any number of DCs at once.
        if (o->selected > 0 && !o->stock && d->dc.bitmap != obj) return nullptr;  // one context at a time
        slot = &d->dc.bitmap;
        break;
    default: return HGDI_ERROR;
    }
    HGDIOBJ old = *slot;
    // Selecting the current object again changes no counts.
    if (old == obj) return old;
    *slot = obj;
    // The new object is counted before the old one is released. Releasing the old one may delete
    // it if DeleteObject marked it earlier.
    if (!o->stock) ++o->selected;
    release_selection(old);
    return old;
}

// Frees a pen, brush, font or bitmap. A pen, brush or font that is still selected is only marked
// and is erased on its last release; a selected bitmap is refused.
BOOL DeleteObject(HGDIOBJ obj) {
    State &s = state();
    // Stock objects and system-colour values report success and stay alive.
    if (s.stock.count((uintptr_t)obj)) return TRUE;
    if ((uintptr_t)obj >= 1 && (uintptr_t)obj <= 31) return TRUE;  // a system colour "brush"
    auto it = s.objects.find((uintptr_t)obj);
    if (it == s.objects.end() || it->second.kind == Kind::dc) return FALSE;
    GdiObject &o = it->second;
    // DCs were refused above, since they must go through DeleteDC or ReleaseDC.
    if (o.selected > 0) {
        if (o.kind == Kind::bitmap) return FALSE;
        o.delete_pending = true;
        return TRUE;
    }
    s.objects.erase(it);
    return TRUE;
}

// Indexes 0 to 17 only. Some of them, such as 9 and 15, still give null.
HGDIOBJ GetStockObject(int index) {
    if (index < 0 || index >= kStockCount) return nullptr;
    return stock_object(index);
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type) {
    GdiObject *d = gdi(hdc, Kind::dc);
    if (!d) return nullptr;
    switch (type) {
    case OBJ_PEN: return d->dc.pen;
    case OBJ_BRUSH: return d->dc.brush;
    case OBJ_FONT: return d->dc.font;
    case OBJ_BITMAP: return d->dc.bitmap;
    default: return nullptr;
    }
}

// Reports OBJ_MEMDC only for memory DCs; display and window DCs are OBJ_DC.
DWORD GetObjectType(HGDIOBJ obj) {
    GdiObject *o = gdi(obj);
    if (!o) return 0;
    switch (o->kind) {
    case Kind::pen: return OBJ_PEN;
    case Kind::brush: return OBJ_BRUSH;
    case Kind::font: return OBJ_FONT;
    case Kind::bitmap: return OBJ_BITMAP;
    case Kind::dc: return o->dc.type == Dc::memory ? OBJ_MEMDC : OBJ_DC;
    }
    return 0;
}

// With a null out, returns the size needed. A smaller size returns 0. Fonts and DCs always return
// 0.
int GetObjectA(HGDIOBJ obj, int size, LPVOID out) {
    GdiObject *o = gdi(obj);
    if (!o) return 0;
    if (o->kind == Kind::bitmap) {
        // This answers with the size of BITMAP.
        if (!out) return sizeof(BITMAP);
        if (size < (int)sizeof(BITMAP)) return 0;
        BITMAP bm{};
        bm.bmWidth = o->bits.w;
        bm.bmHeight = o->bits.h;
        bm.bmPlanes = 1;
        bm.bmBitsPixel = o->bits.mono ? 1 : 32;
        // Row width follows the layout CreateBitmap reads: 16-bit-padded rows for monochrome and 4
        // bytes per pixel otherwise.
        bm.bmWidthBytes = o->bits.mono ? (o->bits.w + 15) / 16 * 2 : o->bits.w * 4;
        memcpy(out, &bm, sizeof bm);
        return sizeof bm;
    }
    if (o->kind == Kind::pen) {
        if (!out) return sizeof(LOGPEN);
        if (size < (int)sizeof(LOGPEN)) return 0;
        // The pen's width goes in the x of the POINT.
        LOGPEN lp{(UINT)o->pen_style, POINT{o->pen_width, 0}, o->color};
        memcpy(out, &lp, sizeof lp);
        return sizeof lp;
    }
    if (o->kind == Kind::brush) {
        if (!out) return sizeof(LOGBRUSH);
        if (size < (int)sizeof(LOGBRUSH)) return 0;
        LOGBRUSH lb{o->null ? (UINT)BS_NULL : (UINT)BS_SOLID, o->color, 0};
        memcpy(out, &lb, sizeof lb);
        return sizeof lb;
    }
    return 0;
}

// PS_NULL makes a null pen, which LineTo and Rectangle treat as drawing nothing.
HPEN CreatePen(int style, int width, COLORREF color) {
    GdiObject o{Kind::pen};
    o.pen_style = style;
    // Widths below 1 become 1.
    o.pen_width = std::max(width, 1);
    o.color = color & 0xFFFFFF;
    o.null = style == PS_NULL;
    return (HPEN)new_gdi(std::move(o));
}

HBRUSH CreateSolidBrush(COLORREF color) {
    GdiObject o{Kind::brush};
    o.color = color & 0xFFFFFF;
    return (HBRUSH)new_gdi(std::move(o));
}

// An index outside 0..30 gives black.
DWORD GetSysColor(int index) { return index >= 0 && index < 31 ? kSysColors[index] : 0; }

// Returns the same stock handle each time, so DeleteObject on it does nothing.
HBRUSH GetSysColorBrush(int index) {
    if (index < 0 || index >= 31) return nullptr;
    return (HBRUSH)stock_object(kSysBrushBase + index);
}

// Only modes 1 to 4 are accepted. The mode is stored and reported back; the drawing in this file
// does not read it.
int SetStretchBltMode(HDC hdc, int mode) {
    GdiObject *d = gdi(hdc, Kind::dc);
    if (!d || mode < BLACKONWHITE || mode > HALFTONE) return 0;
    int old = d->dc.stretch_mode;
    d->dc.stretch_mode = mode;
    return old;
}

int GetStretchBltMode(HDC hdc) {
    GdiObject *d = gdi(hdc, Kind::dc);
    return d ? d->dc.stretch_mode : 0;
}

COLORREF SetTextColor(HDC hdc, COLORREF c) {
    GdiObject *d = gdi(hdc, Kind::dc);
    if (!d) return CLR_INVALID;
    COLORREF old = d->dc.text_color;
    d->dc.text_color = c;
    return old;
}

// The background and text colours are what convert uses when a blit crosses between monochrome and
// colour.
COLORREF SetBkColor(HDC hdc, COLORREF c) {
    GdiObject *d = gdi(hdc, Kind::dc);
    if (!d) return CLR_INVALID;
    COLORREF old = d->dc.bk_color;
    d->dc.bk_color = c;
    return old;
}

// The mode is only stored and reported back.
int SetBkMode(HDC hdc, int mode) {
    GdiObject *d = gdi(hdc, Kind::dc);
    if (!d) return 0;
    int old = d->dc.bk_mode;
    d->dc.bk_mode = mode;
    return old;
}

// ---- Drawing -------------------------------------------------------------------------

int FillRect(HDC hdc, const RECT *r, HBRUSH hbr) {
    // Right and bottom edges are excluded, as in fill.
    if (!gdi(hdc, Kind::dc) || !r) return 0;
    COLORREF c;
    // With no colour to paint, a null brush object still reports success, while an unknown handle
    // reports failure.
    if (!brush_color(hbr, &c)) return (uintptr_t)hbr >= 1 && gdi(hbr, Kind::brush) ? 1 : 0;
    fill(target_of(hdc), r->left, r->top, r->right, r->bottom, c);
    return 1;
}

// Draws an outline with the pen and fills the inside with the brush. Rectangle(0, 0, 10, 5) with a
// 1-pixel pen outlines columns 0 and 9 and rows 0 and 4, and fills columns 1 to 8 and rows 1 to 3.
BOOL Rectangle(HDC hdc, int l, int t, int r, int b) {
    GdiObject *d = gdi(hdc, Kind::dc);
    if (!d) return FALSE;
    // Corners given in either order are sorted.
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    Target tg = target_of(hdc);
    GdiObject *pen = gdi(d->dc.pen, Kind::pen);
    bool outline = pen && !pen->null;
    COLORREF fc;
    bool filled = brush_color((HBRUSH)d->dc.brush, &fc);
    // With no pen, the fill covers l..r - 2 by t..b - 2.
    if (!outline) {
        if (filled) fill(tg, l, t, r - 1, b - 1, fc);
        return TRUE;
    }
    // The fill stays inside the 1-pixel outline; wider pens are drawn over it.
    if (filled) fill(tg, l + 1, t + 1, r - 1, b - 1, fc);
    int w = pen->pen_width;
    // An edge at c covers c - lo .. c + hi: an even width's extra pixel lies
    // above and to the left, as the platform draws it.
    int lo = w / 2, hi = (w - 1) / 2;
    // Edges sit at the first and last pixel columns and rows. A 3-pixel pen covers c - 1 to c + 1,
    // and a 2-pixel pen covers c - 1 to c.
    int x0 = l, x1 = r - 1, y0 = t, y1 = b - 1;
    COLORREF pc = pen->color;
    fill(tg, x0 - lo, y0 - lo, x1 + hi + 1, y0 + hi + 1, pc);  // top
    fill(tg, x0 - lo, y1 - lo, x1 + hi + 1, y1 + hi + 1, pc);  // bottom
    fill(tg, x0 - lo, y0 - lo, x0 + hi + 1, y1 + hi + 1, pc);  // left
    fill(tg, x1 - lo, y0 - lo, x1 + hi + 1, y1 + hi + 1, pc);  // right
    return TRUE;
}

BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT old) {
    GdiObject *d = gdi(hdc, Kind::dc);
    if (!d) return FALSE;
    if (old) *old = d->dc.pos;
    d->dc.pos = POINT{x, y};
    return TRUE;
}

// Draws from the current position to (x, y) by Bresenham's method, stamping a square the width of
// the pen at each step.
BOOL LineTo(HDC hdc, int x, int y) {
    GdiObject *d = gdi(hdc, Kind::dc);
    if (!d) return FALSE;
    GdiObject *pen = gdi(d->dc.pen, Kind::pen);
    Target tg = target_of(hdc);
    int x0 = d->dc.pos.x, y0 = d->dc.pos.y;
    // The position moves even when the pen is null or the DC has no surface.
    d->dc.pos = POINT{x, y};
    if (!pen || pen->null) return TRUE;
    // Unlike Rectangle, the extra pixel of an even width lies below and to the right: width 2
    // covers x to x + 1.
    int lo = (pen->pen_width - 1) / 2, hi = pen->pen_width / 2;
    int dx = std::abs(x - x0), sx = x0 < x ? 1 : -1;
    int dy = -std::abs(y - y0), sy = y0 < y ? 1 : -1;
    int err = dx + dy;
    // From (0, 0) to (3, 1) this plots (0, 0), (1, 0) and (2, 1), then stops at the end point.
    while (x0 != x || y0 != y) {  // the end point is not drawn
        fill(tg, x0 - lo, y0 - lo, x0 + hi + 1, y0 + hi + 1, pen->color);
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
    return TRUE;
}

// A point outside the clip also reads as CLR_INVALID, not only one off the surface.
COLORREF GetPixel(HDC hdc, int x, int y) {
    if (!gdi(hdc, Kind::dc)) return CLR_INVALID;
    Target t = target_of(hdc);
    if (!t.s || !t.inside(x, y)) return CLR_INVALID;
    return t.get(x, y);
}

// Returns the colour actually stored, so on a monochrome surface the result is black or white.
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF c) {
    if (!gdi(hdc, Kind::dc)) return CLR_INVALID;
    Target t = target_of(hdc);
    if (!t.s || !t.inside(x, y)) return (COLORREF)-1;
    t.put(x, y, c);
    // Read back after the write, so the high byte is already dropped.
    return t.get(x, y);
}

namespace {

// The nine raster operations blit and StretchDIBits accept; any other fails.
bool rop_known(DWORD rop) {
    switch (rop) {
    case SRCCOPY: case SRCPAINT: case SRCAND: case SRCINVERT: case NOTSRCCOPY:
    case PATCOPY: case DSTINVERT: case BLACKNESS: case WHITENESS: return true;
    default: return false;
    }
}

bool rop_uses_source(DWORD rop) {
    return rop == SRCCOPY || rop == SRCPAINT || rop == SRCAND || rop == SRCINVERT || rop == NOTSRCCOPY;
}

// Operates bitwise on 24-bit colours. Every known operation has a case, so the default here is
// reached only by WHITENESS.
COLORREF apply_rop(DWORD rop, COLORREF dst, COLORREF src, COLORREF pat) {
    switch (rop) {
    case SRCCOPY: return src;
    case SRCPAINT: return dst | src;
    case SRCAND: return dst & src;
    case SRCINVERT: return dst ^ src;
    case NOTSRCCOPY: return ~src & 0xFFFFFF;
    case PATCOPY: return pat;
    case DSTINVERT: return ~dst & 0xFFFFFF;
    case BLACKNESS: return 0;
    default: return 0xFFFFFF;
    }
}

// Colour conversion between a monochrome and a colour surface, as a blit does.
COLORREF convert(COLORREF c, const Target &src, const Dc &sdc, const Target &dst, const Dc &ddc) {
    if (!src.s || !dst.s || src.s->mono == dst.s->mono) return c;
    // Colour to monochrome: pixels equal to the source DC's background colour turn white, and all
    // others turn black.
    if (dst.s->mono) return c == (sdc.bk_color & 0xFFFFFF) ? RGB(255, 255, 255) : RGB(0, 0, 0);
    // Monochrome to colour: black takes the destination DC's text colour and white takes its
    // background colour.
    return c ? ddc.bk_color : ddc.text_color;
}

// Copies or combines a w x h block, sampling the source sw x sh block by nearest pixel. With w = 4
// and sw = 2, destination columns 0 to 3 read source columns 0, 0, 1 and 1.
BOOL blit(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh, DWORD rop) {
    GdiObject *dd = gdi(dst, Kind::dc);
    if (!dd || !rop_known(rop) || w <= 0 || h <= 0) return FALSE;
    Target dt = target_of(dst);
    GdiObject *sd = nullptr;
    Target st;
    if (rop_uses_source(rop)) {
        sd = gdi(src, Kind::dc);
        if (!sd || sw <= 0 || sh <= 0) return FALSE;
        st = target_of(src);
    }
    COLORREF pat = 0;
    // PATCOPY with a null brush succeeds and draws nothing.
    if (rop == PATCOPY && !brush_color((HBRUSH)dd->dc.brush, &pat)) return TRUE;
    // A destination with no surface also succeeds and draws nothing.
    if (!dt.s) return TRUE;
    // Only the part of the destination inside its clip is touched.
    int i0 = std::max(0, (int)dt.clip.left - dt.ox - x), i1 = std::min(w, (int)dt.clip.right - dt.ox - x);
    // i and j index the w x h block. With x = -3, w = 10 and the clip starting at 0, columns run
    // from i0 = 3.
    int j0 = std::max(0, (int)dt.clip.top - dt.oy - y), j1 = std::min(h, (int)dt.clip.bottom - dt.oy - y);
    if (i0 >= i1 || j0 >= j1) return TRUE;
    // Read that block of the source first: source and destination may overlap.
    int bw = i1 - i0;
    // Pixels left as CLR_INVALID mark source points that fell off the source surface.
    std::vector<COLORREF> block((size_t)bw * (j1 - j0), CLR_INVALID);
    if (sd) {
        for (int j = j0; j < j1; ++j)
            for (int i = i0; i < i1; ++i) {
                // The 64-bit product keeps i * sw from overflowing on large blocks.
                COLORREF c = st.get(sx + (int)((long long)i * sw / w), sy + (int)((long long)j * sh / h));
                if (c != CLR_INVALID) c = convert(c, st, sd->dc, dt, dd->dc);
                block[(size_t)(j - j0) * bw + (i - i0)] = c;
            }
    }
    for (int j = j0; j < j1; ++j)
        for (int i = i0; i < i1; ++i) {
            COLORREF s = block[(size_t)(j - j0) * bw + (i - i0)];
            if (sd && s == CLR_INVALID) continue;  // outside the source
            dt.put(x + i, y + j, apply_rop(rop, dt.get(x + i, y + j), s, pat));
        }
    return TRUE;
}

}  // namespace

// A blit at one-to-one scale.
BOOL BitBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, DWORD rop) {
    return blit(dst, x, y, w, h, src, sx, sy, w, h, rop);
}

// The source block may be larger or smaller than the destination block.
BOOL StretchBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh, DWORD rop) {
    return blit(dst, x, y, w, h, src, sx, sy, sw, sh, rop);
}

// Which of `s` source pixels the k-th of `d` destination pixels takes under
// COLORONCOLOR, as the platform picks them (measured on the system's own GDI).
// Along a row; and down the columns, counted in the order the DIB stores its
// rows, which differs by a rounding step.
static int stretch_col(int k, int s, int d) {
    // Enlarging 2 columns to 4 picks 0, 0, 1, 1. Shrinking 4 to 2 gives numerators 6 and 14 over
    // 4, so it picks 1 and 3.
    long long num = d >= s ? 2LL * s * k + s - 1 : 2LL * s * k + 2LL * s - d;
    return (int)(num / (2LL * d));
}
static int stretch_row(int k, int s, int d) {
    // Shrinking 3 rows to 2 picks 0 and 2 here, while stretch_col with the same sizes picks 1 and
    // 2.
    long long num = d >= s ? 2LL * s * k + s : 2LL * s * k + 2LL * s - d - 1;
    return (int)(num / (2LL * d));
}

// Draws straight from DIB bits into the DC, with the same clipping as blit. It returns sh on
// success, even when the DC has no surface, and 0 on failure.
int StretchDIBits(HDC hdc, int x, int y, int w, int h, int sx, int sy, int sw, int sh, const void *bits,
                  const BITMAPINFO *bmi, UINT usage, DWORD rop) {
    GdiObject *d = gdi(hdc, Kind::dc);
    if (!d || !bits || !dib_supported(bmi) || usage != DIB_RGB_COLORS || !rop_known(rop)) return 0;
    if (w <= 0 || h <= 0 || sw <= 0 || sh <= 0) return 0;
    const BITMAPINFOHEADER &hd = bmi->bmiHeader;
    int height = hd.biHeight < 0 ? -hd.biHeight : hd.biHeight;
    const bool bottom_up = hd.biHeight > 0;
    Target t = target_of(hdc);
    COLORREF pat = 0;
    // Used only by PATCOPY. When the brush gives no colour, pat stays 0.
    brush_color((HBRUSH)d->dc.brush, &pat);
    if (t.s) {
        int i0 = std::max(0, (int)t.clip.left - t.ox - x), i1 = std::min(w, (int)t.clip.right - t.ox - x);
        int j0 = std::max(0, (int)t.clip.top - t.oy - y), j1 = std::min(h, (int)t.clip.bottom - t.oy - y);
        for (int j = j0; j < j1; ++j) {
            // sy counts rows in stored order: from the bottom in a bottom-up DIB.
            int stored = sy + stretch_row(bottom_up ? h - 1 - j : j, sh, h);
            // For a bottom-up 2-row DIB drawn 2 rows tall with sy = 0, destination row 0 gives k =
            // 1 and stored row 1, which is image row 0, the top.
            int row = bottom_up ? height - 1 - stored : stored;
            // Rows and columns that fall outside the DIB leave the destination untouched.
            if (row < 0 || row >= height) continue;
            for (int i = i0; i < i1; ++i) {
                // Columns map in the same way whichever order the rows are stored in.
                int col = sx + stretch_col(i, sw, w);
                if (col < 0 || col >= hd.biWidth) continue;
                COLORREF s = dib_pixel(bmi, (const BYTE *)bits, col, row);
                t.put(x + i, y + j, apply_rop(rop, t.get(x + i, y + j), s, pat));
            }
        }
    }
    // The count of source rows asked for, not the count drawn.
    return sh;
}

// ---- Test controls ------------------------------------------------------------------

COLORREF winapi_test_bitmap_pixel(HBITMAP bitmap, int x, int y) {
    // Returns the stored colour with no clip, and CLR_INVALID off the bitmap.
    GdiObject *b = gdi(bitmap, Kind::bitmap);
    if (!b || x < 0 || y < 0 || x >= b->bits.w || y >= b->bits.h) return CLR_INVALID;
    return b->bits.px[(size_t)y * b->bits.w + x];
}

// Counts every live non-stock GDI object, memory and display DCs included, except contexts from
// GetDC, and adds state().image_lists.
int winapi_test_gdi_objects(void) {
    int n = 0;
    for (auto &[h, o] : state().objects)
        if (!(o.kind == Kind::dc && o.selected == -1)) ++n;
    return n + state().image_lists;
}

// Contexts from GetDC not yet given back through ReleaseDC.
int winapi_test_window_dcs(void) { return state().window_dcs; }
