// Helpers of the behaviour suite, built on calls both sides have.
#include "behaviour.h"

#include <cstring>
#include <vector>

#ifndef _WIN32
#include <winapi_testing.h>
#endif

namespace behaviour {

void fresh() {
#ifdef _WIN32
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    }
#else
    winapi_test_reset();
#endif
}

void register_class(const char *name, WNDPROC proc, HBRUSH background) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = background;
    wc.lpszClassName = name;
    RegisterClassA(&wc);  // a second time fails: the class is there
}

int pump(int limit) {
    int n = 0;
    MSG m;
    while (n < limit && PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        if (m.message == WM_QUIT) {
            PostQuitMessage((int)m.wParam);
            break;
        }
        TranslateMessage(&m);
        DispatchMessageA(&m);
        ++n;
    }
    return n;
}

bool waiting(HWND hwnd, UINT msg, MSG *out) {
    MSG m;
    if (!PeekMessageA(&m, hwnd, msg, msg, PM_NOREMOVE)) return false;
    if (out) *out = m;
    return true;
}

struct ModalUser::Plan {
    bool menu = false;
    HWND owner = nullptr;
    std::vector<int> keys;
    std::function<void(HWND)> act;
    bool acted = false;
    int ticks = 0, acted_at = 0;
    UINT_PTR timer = 0;
};

namespace {

ModalUser::Plan *g_plan;  // the armed user; one at a time

#ifdef _WIN32
struct Find {
    const char *cls;
    HWND found;
};

BOOL CALLBACK visible_of_class(HWND h, LPARAM l) {
    auto *f = reinterpret_cast<Find *>(l);
    char cls[16] = "";
    GetClassNameA(h, cls, sizeof cls);
    if (std::strcmp(cls, f->cls) != 0 || !IsWindowVisible(h)) return TRUE;
    f->found = h;
    return FALSE;
}

// The open popup menu ("#32768") or dialog ("#32770") of this thread.
HWND open_window(const char *cls) {
    Find f{cls, nullptr};
    EnumThreadWindows(GetCurrentThreadId(), visible_of_class, reinterpret_cast<LPARAM>(&f));
    return f.found;
}

void CALLBACK on_tick(HWND, UINT, UINT_PTR, DWORD) {
    ModalUser::Plan *p = g_plan;
    if (!p) return;
    ++p->ticks;
    HWND w = open_window(p->menu ? "#32768" : "#32770");
    if (!w) return;
    if (!p->acted) {
        p->acted = true;
        p->acted_at = p->ticks;
        if (p->menu) {
            for (int k : p->keys) PostMessageA(p->owner, WM_KEYDOWN, (WPARAM)k, 0);
        } else if (p->act) {
            p->act(w);
        }
    } else if (p->menu) {
        // Keys that leave the menu open: the user cancels it.
        if (p->ticks > p->acted_at + 4) EndMenu();
    } else {
        PostMessageA(w, WM_CLOSE, 0, 0);
    }
}
#else
bool separator(HMENU m, int pos) {
    MENUITEMINFOA mi{};
    mi.cbSize = sizeof mi;
    mi.fMask = MIIM_FTYPE;
    return GetMenuItemInfoA(m, (UINT)pos, TRUE, &mi) && (mi.fType & MFT_SEPARATOR);
}

// The next item from `from` that is no separator, going round; -1: none.
int next_item(HMENU m, int from) {
    const int n = GetMenuItemCount(m);
    for (int k = 1; k <= n; ++k) {
        const int i = ((from < 0 ? -1 : from) + k) % n;
        if (!separator(m, i)) return i;
    }
    return -1;
}

UINT answer_menu(void *context, HMENU menu, int, int, HWND) {
    auto *p = static_cast<ModalUser::Plan *>(context);
    winapi_test_set_menu_answer(nullptr, nullptr);  // one menu only
    p->acted = true;
    HMENU m = menu;
    int at = -1;
    for (int k : p->keys) {
        HMENU sub = at >= 0 ? GetSubMenu(m, at) : nullptr;
        if (k == VK_ESCAPE) return 0;
        if (k == VK_DOWN) {
            at = next_item(m, at);
        } else if ((k == VK_RIGHT || k == VK_RETURN) && sub) {
            m = sub;
            at = next_item(m, -1);
        } else if (k == VK_RETURN) {
            return at >= 0 ? GetMenuItemID(m, at) : 0;
        }
    }
    return 0;
}

BOOL use_dialog(void *context, HWND dialog) {
    auto *p = static_cast<ModalUser::Plan *>(context);
    if (p->acted) return FALSE;  // still open: closed as by its close box
    p->acted = true;
    if (p->act) p->act(dialog);
    return TRUE;
}
#endif

ModalUser::Plan *arm(ModalUser::Plan *p) {
    g_plan = p;
#ifdef _WIN32
    p->timer = SetTimer(nullptr, 0, 30, on_tick);
#else
    if (p->menu)
        winapi_test_set_menu_answer(answer_menu, p);
    else
        winapi_test_set_dialog_user(use_dialog, p);
#endif
    return p;
}

}  // namespace

ModalUser ModalUser::menu(HWND owner, const std::vector<int> &keys) {
    auto *p = new Plan;
    p->menu = true;
    p->owner = owner;
    p->keys = keys;
    return ModalUser(arm(p));
}

ModalUser ModalUser::dialog(std::function<void(HWND)> act) {
    auto *p = new Plan;
    p->act = std::move(act);
    return ModalUser(arm(p));
}

ModalUser::ModalUser(ModalUser &&other) noexcept : plan_(other.plan_) { other.plan_ = nullptr; }

ModalUser::~ModalUser() {
    if (!plan_) return;
#ifdef _WIN32
    if (plan_->timer) KillTimer(nullptr, plan_->timer);
#else
    winapi_test_set_menu_answer(nullptr, nullptr);
    winapi_test_set_dialog_user(nullptr, nullptr);
#endif
    if (g_plan == plan_) g_plan = nullptr;
    delete plan_;
}

bool ModalUser::acted() const { return plan_ && plan_->acted; }

Canvas::Canvas(int width, int height, COLORREF c) : w_(width), h_(height) {
    HDC screen = GetDC(nullptr);
    dc_ = CreateCompatibleDC(screen);
    bitmap_ = CreateCompatibleBitmap(screen, width, height);
    ReleaseDC(nullptr, screen);
    old_ = SelectObject(dc_, bitmap_);
    fill(c);
}

Canvas::~Canvas() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
}

void Canvas::fill(COLORREF c) {
    HBRUSH b = CreateSolidBrush(c);
    RECT r{0, 0, w_, h_};
    FillRect(dc_, &r, b);
    DeleteObject(b);
}

std::string Canvas::picture(const std::vector<std::pair<COLORREF, char>> &legend) const {
    std::string s;
    for (int y = 0; y < h_; ++y) {
        for (int x = 0; x < w_; ++x) {
            COLORREF c = GetPixel(dc_, x, y);
            char ch = '?';
            for (const auto &[colour, letter] : legend)
                if (colour == c) ch = letter;
            s += ch;
        }
        s += '\n';
    }
    return s;
}

}  // namespace behaviour
