// qhost panel mode, interactive: the preview window and the message loop
// (see preview.h).

#include "host/panel/preview.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "sdk/host.h"

namespace qhost {

namespace {

constexpr int kBarHeight = 14;     // the bar of the whole video under the picture
constexpr int kPreviewWidth = 480;  // client width of the preview at first
constexpr int kGap = 8;             // between the panel and the preview

struct Preview {
    HWND panel = nullptr;
    HWND window = nullptr;
    PanelVideo *video = nullptr;
};
Preview g_preview;

void set_title(const Preview &p) {
    const PanelVideo &v = *p.video;
    const int bits = v.states[size_t(v.current)].mark_bits;
    char title[160];
    std::snprintf(title, sizeof title, kPreviewTitle, v.current, v.frames, v.sel_start, v.sel_end,
                  (bits & FRAME_STATE_KEY) ? ", key frame" : "", (bits & FRAME_STATE_MARK) ? ", marked" : "");
    SetWindowTextA(p.window, title);
}

// Whatever the panel or the preview's keys changed: title and picture anew.
void follow(void *context) {
    const Preview &p = *static_cast<Preview *>(context);
    if (!p.window) return;
    set_title(p);
    InvalidateRect(p.window, nullptr, FALSE);
}

void fill(HDC dc, int left, int top, int right, int bottom, COLORREF c) {
    const RECT r{left, top, right, bottom};
    HBRUSH brush = CreateSolidBrush(c);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

void paint(const Preview &p, HDC dc) {
    PanelVideo &v = *p.video;
    RECT r;
    GetClientRect(p.window, &r);
    const int pic_h = std::max(0, int(r.bottom) - kBarHeight);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = v.w;
    bi.bmiHeader.biHeight = v.h;  // bottom-up, as the services hand it out
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    SetStretchBltMode(dc, COLORONCOLOR);
    StretchDIBits(dc, 0, 0, r.right, pic_h, 0, 0, v.w, v.h, v.render(v.current), &bi, DIB_RGB_COLORS,
                  SRCCOPY);

    // The bar: x of frame f, and the selection, marks and current frame on it.
    const int last = std::max(1, v.frames - 1);
    const auto x_of = [&](int f) { return int(int64_t(r.right - 1) * f / last); };
    fill(dc, 0, pic_h, r.right, r.bottom, GetSysColor(COLOR_BTNFACE));
    fill(dc, x_of(std::min(v.sel_start, v.sel_end)), pic_h + 3, x_of(std::max(v.sel_start, v.sel_end)) + 1,
         r.bottom - 3, RGB(120, 160, 230));
    for (int f = 0; f < v.frames; ++f) {
        const int bits = v.states[size_t(f)].mark_bits;
        if (bits & FRAME_STATE_MARK)
            fill(dc, x_of(f), pic_h, x_of(f) + 2, r.bottom, RGB(220, 30, 30));
        else if (bits & FRAME_STATE_KEY)
            fill(dc, x_of(f), pic_h + kBarHeight / 2, x_of(f) + 1, r.bottom, RGB(128, 128, 128));
    }
    fill(dc, x_of(v.current), pic_h, x_of(v.current) + 2, r.bottom, RGB(0, 0, 0));
}

// The editor moved its current frame: the panel hears of it as it would.
void go_to(const Preview &p, int frame) {
    PanelVideo &v = *p.video;
    v.current = std::clamp(frame, 0, v.frames - 1);
    follow(&g_preview);
    SendMessageA(p.panel, WM_HOST_UPDATE, 0, 0);
}

LRESULT CALLBACK preview_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    const Preview &p = g_preview;
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        if (p.video) paint(p, dc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;  // the picture covers it all
    case WM_SIZE:
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_KEYDOWN: {
        if (!p.video) break;
        const int cur = p.video->current;
        switch (wparam) {
        case VK_LEFT: go_to(p, cur - 1); return 0;
        case VK_RIGHT: go_to(p, cur + 1); return 0;
        case VK_PRIOR: go_to(p, cur - 10); return 0;
        case VK_NEXT: go_to(p, cur + 10); return 0;
        case VK_HOME: go_to(p, 0); return 0;
        case VK_END: go_to(p, p.video->frames - 1); return 0;
        default: break;
        }
        break;
    }
    case WM_CLOSE:
        PostQuitMessage(0);  // the caller ends the panel first, then the windows go
        return 0;
    default:
        break;
    }
    return DefWindowProcA(hwnd, msg, wparam, lparam);
}

}  // namespace

bool run_interactive(HWND panel, PanelVideo &video) {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = preview_proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = "QuilletPreview";
    RegisterClassA(&wc);

    // Right of the panel, as wide as kPreviewWidth and in the video's shape.
    RECT pr;
    GetWindowRect(panel, &pr);
    const DWORD style = WS_OVERLAPPEDWINDOW;
    RECT frame{0, 0, kPreviewWidth, kPreviewWidth * video.h / std::max(1, video.w) + kBarHeight};
    AdjustWindowRect(&frame, style, FALSE);
    g_preview = Preview{panel, nullptr, &video};
    HWND window = CreateWindowA(wc.lpszClassName, "Preview", style, pr.right + kGap, pr.top,
                                frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr, wc.hInstance,
                                nullptr);
    if (!window) return false;
    g_preview.window = window;
    video.changed = follow;
    video.changed_context = &g_preview;
    set_title(g_preview);
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);

    MSG m;
    while (GetMessageA(&m, nullptr, 0, 0) > 0) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
    video.changed = nullptr;
    video.changed_context = nullptr;
    DestroyWindow(window);
    g_preview = Preview{};
    return true;
}

}  // namespace qhost
