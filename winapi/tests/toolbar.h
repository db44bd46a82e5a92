// The toolbar fixture of the behaviour suite, and of the stand-in's own
// toolbar cases, which check what only the stand-in can show (its pixels,
// its test controls).
#ifndef QP_WINAPI_TESTS_TOOLBAR_H
#define QP_WINAPI_TESTS_TOOLBAR_H

#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "winapi/tests/behaviour.h"
#include "winapi/tests/fixture.h"

namespace behaviour {

// The commands that reached the toolbar's parent (WM_COMMAND wParam).
inline std::vector<WPARAM> g_commands;

// The toolbar's parent: it records commands, gives three tooltip texts (a
// pointer, a copy, a string resource) and passes its size on to the toolbar.
inline LRESULT CALLBACK toolbar_host_proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_COMMAND) g_commands.push_back(w);
    if (m == WM_NOTIFY) {
        NMTTDISPINFOA *di = (NMTTDISPINFOA *)l;
        if (di->hdr.code == TTN_NEEDTEXTA) {
            if (di->hdr.idFrom == 40039) di->lpszText = (LPSTR) "Jump to Start Marker  ";
            if (di->hdr.idFrom == 40040) lstrcpyA(di->szText, "Jump to End Marker    ");
            if (di->hdr.idFrom == 40041) {
                di->hinst = GetModuleHandleA(nullptr);
                di->lpszText = MAKEINTRESOURCEA(IDS_SEVEN);
            }
        }
    }
    if (m == WM_SIZE) {
        HWND tb = GetDlgItem(h, 100);
        if (tb) SendMessageA(tb, WM_SIZE, w, l);
    }
    return DefWindowProcA(h, m, w, l);
}

// A 300 x 100 window with a toolbar of id 100 docked at its top: a check
// button (40038), two buttons (40039, 40040), a separator and one more
// button (40041), images from IDB_STRIP, with tooltips.
class Toolbar : public ::testing::Test {
protected:
    void SetUp() override {
        behaviour::fresh();
        behaviour::register_class("BehaviourToolbarHost", toolbar_host_proc);
        g_commands.clear();
        INITCOMMONCONTROLSEX icc{sizeof icc, ICC_BAR_CLASSES};
        ASSERT_TRUE(InitCommonControlsEx(&icc));
        panel_ = CreateWindowExA(0, "BehaviourToolbarHost", "Skimreel", WS_POPUP | WS_VISIBLE, 0, 0, 300, 100,
                                 nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(panel_, nullptr);
        // A check button, two buttons, a separator, one more button.
        TBBUTTON b[5] = {};
        const int ids[5] = {40038, 40039, 40040, 0, 40041};
        const BYTE styles[5] = {TBSTYLE_CHECK, TBSTYLE_BUTTON, TBSTYLE_BUTTON, TBSTYLE_SEP, TBSTYLE_BUTTON};
        for (int i = 0; i < 5; ++i) {
            b[i].iBitmap = i < 3 ? i : (i == 4 ? 3 : 0);
            b[i].idCommand = ids[i];
            b[i].fsState = TBSTATE_ENABLED;
            b[i].fsStyle = styles[i];
        }
        toolbar_ = CreateToolbarEx(panel_, WS_CHILD | WS_VISIBLE | WS_BORDER | TBSTYLE_TOOLTIPS, 100, 4,
                                   GetModuleHandleA(nullptr), IDB_STRIP, b, 5, 16, 16, 1, 1, sizeof(TBBUTTON));
        ASSERT_NE(toolbar_, nullptr);
    }
    void TearDown() override {
        if (IsWindow(panel_)) DestroyWindow(panel_);
        behaviour::fresh();
    }

    RECT item(int index) {
        RECT r{};
        EXPECT_TRUE(SendMessageA(toolbar_, TB_GETITEMRECT, index, (LPARAM)&r));
        return r;
    }
    void click(int index) {
        RECT r = item(index);
        LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        SendMessageA(toolbar_, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageA(toolbar_, WM_LBUTTONUP, 0, at);
        behaviour::pump();
    }
    std::string tooltip(int command) {
        HWND tip = (HWND)SendMessageA(toolbar_, TB_GETTOOLTIPS, 0, 0);
        char text[80] = "unchanged";
        TTTOOLINFOA ti{};
        ti.cbSize = sizeof ti;
        ti.hwnd = toolbar_;
        ti.uId = (UINT_PTR)command;
        ti.lpszText = text;
        SendMessageA(tip, TTM_GETTEXTA, sizeof text, (LPARAM)&ti);
        return text;
    }

    HWND panel_ = nullptr;
    HWND toolbar_ = nullptr;
};

}  // namespace behaviour

#endif
