// qhost panel mode: the user's own gestures (see user.h).

#include "host/panel/user.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "host/panel/png.h"

#if defined(_WIN32)
#include "host/panel/screen.h"
#endif

#if !defined(_WIN32)
#include "winapi/include/winapi_testing.h"
#endif

namespace qhost {

namespace {

// The rest of the line as one argument: "quoted" or up to the next blank,
// with \t standing for a tab.
std::string argument(std::istringstream &in) {
    std::string s;
    in >> std::ws;
    if (in.peek() == '"') {
        in.get();
        std::getline(in, s, '"');
    } else {
        in >> s;
    }
    std::string out;
    for (size_t k = 0; k < s.size(); ++k) {
        if (s[k] == '\\' && k + 1 < s.size() && s[k + 1] == 't') {
            out += '\t';
            ++k;
        } else {
            out += s[k];
        }
    }
    return out;
}

// The item of m that starts the path rest: the longest text that does, whole
// or followed by '/' and the rest of the path in its submenu (a text may hold
// '/' itself). -1 for none; *len is the text's length.
int path_item(HMENU m, const std::string &rest, size_t *len) {
    int best = -1;
    *len = 0;
    for (int i = 0; i < GetMenuItemCount(m); ++i) {
        char t[128] = "";
        GetMenuStringA(m, UINT(i), t, sizeof t, MF_BYPOSITION);
        const size_t n = std::string(t).size();
        if (!n || n < *len || rest.compare(0, n, t) != 0) continue;
        if (rest.size() != n && (rest[n] != '/' || !GetSubMenu(m, i))) continue;
        best = i, *len = n;
    }
    return best;
}

// The command at the end of a path of item texts joined by '/'; 0 for none.
UINT find_item(HMENU m, std::string rest) {
    for (int depth = 0; m && depth < 16; ++depth) {
        size_t len = 0;
        const int item = path_item(m, rest, &len);
        if (item < 0) return 0;
        if (rest.size() == len) return GetSubMenu(m, item) ? 0 : GetMenuItemID(m, item);
        rest = rest.substr(len + 1);
        m = GetSubMenu(m, item);
    }
    return 0;
}

// A move without a step count still ends: a scroll that nobody stops comes
// back after this many steps.
constexpr int kRunawaySteps = 10000;

#if !defined(_WIN32)

// What went wrong in a menu or dialog answered since the last look.
std::string g_late_error;
void late(const std::string &why) {
    std::fprintf(stderr, "panel: %s\n", why.c_str());
    g_late_error += why + "; ";
}

Screenshot render(HWND hwnd) {
    RECT r;
    GetWindowRect(hwnd, &r);
    Screenshot s;
    s.width = r.right - r.left;
    s.height = r.bottom - r.top;
    s.pixels.assign(size_t(s.width) * s.height, 0);
    winapi_test_render_window(hwnd, reinterpret_cast<COLORREF *>(s.pixels.data()), s.width, s.height);
    return s;
}

// ---- The open menu as a picture ------------------------------------------

constexpr int kItemH = 17, kSepH = 7, kCell = 6, kMarkW = 18, kArrowW = 16, kBorder = 3;

struct Row {
    std::string left, right;  // text before and after the tab
    bool separator = false, greyed = false, checked = false, radio = false, sub = false, lit = false;
    int column = 0, y = 0;
};

struct Box {
    int x = 0, y = 0, w = 0, h = 0;
    std::vector<Row> rows;
    std::vector<int> column_x;  // left edge of each column, box coordinates
    int column_w = 0;
};

// Lays out one menu at screen point (x, y); lit: the item on the path (-1: none).
Box lay_out(HMENU m, int x, int y, int lit, int *lit_y) {
    Box b;
    b.x = x, b.y = y;
    int col = 0, cy = kBorder, max_h = 0, longest = 0;
    for (int i = 0; i < GetMenuItemCount(m); ++i) {
        char text[128] = "";
        MENUITEMINFOA mi{};
        mi.cbSize = sizeof mi;
        mi.fMask = MIIM_TYPE | MIIM_STATE | MIIM_SUBMENU;
        mi.dwTypeData = text;
        mi.cch = sizeof text;
        GetMenuItemInfoA(m, UINT(i), TRUE, &mi);
        Row r;
        if (i > 0 && (mi.fType & MFT_MENUBARBREAK)) {
            ++col;
            cy = kBorder;
        }
        r.separator = (mi.fType & MFT_SEPARATOR) != 0;
        const std::string t = text;
        const size_t tab = t.find('\t');
        r.left = t.substr(0, tab);
        r.right = tab == std::string::npos ? "" : t.substr(tab + 1);
        r.greyed = (mi.fState & MFS_GRAYED) != 0;
        r.checked = (mi.fState & MFS_CHECKED) != 0;
        r.radio = (mi.fType & MFT_RADIOCHECK) != 0;
        r.sub = mi.hSubMenu != nullptr;
        r.lit = i == lit;
        r.column = col;
        r.y = cy;
        if (r.lit && lit_y) *lit_y = y + cy;
        cy += r.separator ? kSepH : kItemH;
        max_h = std::max(max_h, cy);
        const int w = int(r.left.size()) * kCell + (r.right.empty() ? 0 : 2 * kCell + int(r.right.size()) * kCell);
        longest = std::max(longest, w);
        b.rows.push_back(r);
    }
    b.column_w = kMarkW + longest + kArrowW;
    for (int c = 0; c <= col; ++c) b.column_x.push_back(kBorder + c * (b.column_w + 3));
    b.w = kBorder * 2 + (col + 1) * b.column_w + col * 3;
    b.h = max_h + kBorder;
    return b;
}

void put(Screenshot &s, int x, int y, COLORREF c) {
    if (x >= 0 && y >= 0 && x < s.width && y < s.height) s.pixels[size_t(y) * s.width + x] = c;
}

void fill(Screenshot &s, int x, int y, int w, int h, COLORREF c) {
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) put(s, x + i, y + j, c);
}

// Text through the stand-in's own font, drawn on a scratch bitmap.
void text(Screenshot &s, int x, int y, const std::string &t, COLORREF c) {
    if (t.empty()) return;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    const int w = int(t.size()) * kCell, h = 9;
    HBITMAP bm = CreateCompatibleBitmap(screen, w, h);
    HGDIOBJ old = SelectObject(dc, bm);
    RECT r{0, 0, w, h};
    FillRect(dc, &r, HBRUSH(GetStockObject(WHITE_BRUSH)));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    TextOutA(dc, 0, 0, t.data(), int(t.size()));
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            if (winapi_test_bitmap_pixel(bm, i, j) == RGB(0, 0, 0)) put(s, x + i, y + j, c);
    SelectObject(dc, old);
    DeleteObject(bm);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
}

void draw_box(Screenshot &s, const Box &b) {
    const COLORREF face = GetSysColor(COLOR_BTNFACE), shadow = GetSysColor(COLOR_BTNSHADOW);
    fill(s, b.x, b.y, b.w, b.h, face);
    fill(s, b.x, b.y, b.w, 1, RGB(255, 255, 255));
    fill(s, b.x, b.y, 1, b.h, RGB(255, 255, 255));
    fill(s, b.x, b.y + b.h - 1, b.w, 1, RGB(0, 0, 0));
    fill(s, b.x + b.w - 1, b.y, 1, b.h, RGB(0, 0, 0));
    for (size_t c = 1; c < b.column_x.size(); ++c) fill(s, b.x + b.column_x[c] - 2, b.y + kBorder, 1, b.h - 2 * kBorder, shadow);
    for (const Row &r : b.rows) {
        const int x = b.x + b.column_x[size_t(r.column)], y = b.y + r.y;
        if (r.separator) {
            fill(s, x + 1, y + 3, b.column_w - 2, 1, shadow);
            fill(s, x + 1, y + 4, b.column_w - 2, 1, RGB(255, 255, 255));
            continue;
        }
        COLORREF ink = r.greyed ? GetSysColor(COLOR_GRAYTEXT) : GetSysColor(COLOR_MENUTEXT);
        if (r.lit) {
            fill(s, x, y, b.column_w, kItemH, GetSysColor(COLOR_HIGHLIGHT));
            ink = GetSysColor(COLOR_HIGHLIGHTTEXT);
        }
        const int ty = y + (kItemH - 9) / 2;
        if (r.checked && r.radio) {
            fill(s, x + 7, ty + 2, 4, 5, ink);
            fill(s, x + 6, ty + 3, 6, 3, ink);
        } else if (r.checked) {
            for (int k = 0; k < 3; ++k) fill(s, x + 5 + k, ty + 4 + k, 1, 2, ink);
            for (int k = 0; k < 5; ++k) fill(s, x + 8 + k, ty + 5 - k, 1, 2, ink);
        }
        text(s, x + kMarkW, ty, r.left, ink);
        const int right_x = x + b.column_w - kArrowW - int(r.right.size()) * kCell;
        text(s, right_x, ty, r.right, ink);
        if (r.sub)
            for (int k = 0; k < 4; ++k) fill(s, x + b.column_w - 10 + k, ty + 1 + k, 1, 8 - 2 * k, ink);
    }
}

// The window with the menu open along path: each submenu on the path opens
// beside its item.
Screenshot menu_shot(HWND panel, HMENU menu, int x, int y, const std::string &path) {
    std::vector<Box> boxes;
    HMENU m = menu;
    std::string rest = path;
    int bx = x, by = y;
    for (int depth = 0; m && depth < 8; ++depth) {
        // The item on the path at this level.
        size_t lit_len = 0;
        const int lit = path_item(m, rest, &lit_len);
        HMENU next = lit < 0 ? nullptr : GetSubMenu(m, lit);
        int lit_y = by;
        Box b = lay_out(m, bx, by, lit, &lit_y);
        boxes.push_back(b);
        if (lit < 0 || !next || rest.size() <= lit_len) break;
        rest = rest.substr(lit_len + 1);
        const Row &row = b.rows[size_t(lit)];
        bx = b.x + b.column_x[size_t(row.column)] + b.column_w - 2;
        by = lit_y - kBorder;
        m = next;
    }
    RECT wr;
    GetWindowRect(panel, &wr);
    int left = wr.left, top = wr.top, right = wr.right, bottom = wr.bottom;
    for (const Box &b : boxes) {
        left = std::min(left, b.x), top = std::min(top, b.y);
        right = std::max(right, b.x + b.w), bottom = std::max(bottom, b.y + b.h);
    }
    Screenshot window = render(panel), s;
    s.width = right - left + 8;
    s.height = bottom - top + 8;
    s.pixels.assign(size_t(s.width) * s.height, RGB(58, 110, 165));  // the desktop
    for (int j = 0; j < window.height; ++j)
        for (int i = 0; i < window.width; ++i)
            put(s, wr.left - left + i, wr.top - top + j, window.pixels[size_t(j) * window.width + i]);
    for (Box b : boxes) {
        b.x -= left, b.y -= top;
        draw_box(s, b);
    }
    return s;
}

struct MenuPlan {
    HWND panel = nullptr;
    std::string path, shot;
    bool cancel = false;
};
MenuPlan g_menu;

UINT answer_menu(void *, HMENU menu, int x, int y, HWND) {
    MenuPlan &p = g_menu;
    winapi_test_set_menu_answer(nullptr, nullptr);  // one menu only
    if (!p.shot.empty() && !write_png(p.shot, menu_shot(p.panel, menu, x, y, p.cancel ? "" : p.path)))
        late("menu: cannot write " + p.shot);
    else if (!p.shot.empty())
        std::printf("panel: %s\n", p.shot.c_str());
    if (p.cancel) return 0;
    const UINT id = find_item(menu, p.path);
    if (!id) late("menu: no item \"" + p.path + "\" to choose");
    return id;
}

// ---- Dialogs ------------------------------------------------------------------

struct DialogPlan {
    std::vector<std::pair<int, std::string>> fills;
    std::vector<std::pair<int, int>> spins;
    std::string shot, finish;
    int turns = 0;
};
DialogPlan g_dialog;


BOOL fill_dialog(void *, HWND d) {
    DialogPlan &p = g_dialog;
    if (p.turns++) {
        winapi_test_set_dialog_user(nullptr, nullptr);
        return FALSE;
    }
    for (const auto &[id, t] : p.fills) {
        HWND e = GetDlgItem(d, id);
        if (!e) late("dialog: no control " + std::to_string(id));
        SetWindowTextA(e, "");
        winapi_test_type(e, t.c_str());
    }
    for (const auto &[id, n] : p.spins) {
        HWND u = GetDlgItem(d, id);
        if (!u) late("dialog: no control " + std::to_string(id));
        RECT r;
        GetClientRect(u, &r);
        for (int k = 0; k < (n < 0 ? -n : n); ++k) winapi_test_click(u, 1, n > 0 ? 1 : r.bottom - 2);
    }
    winapi_test_pump(0);
    if (!p.shot.empty()) {
        if (write_png(p.shot, render(d)))
            std::printf("panel: %s\n", p.shot.c_str());
        else
            late("dialog: cannot write " + p.shot);
    }
    if (p.finish == "ok") {
        HWND ok = GetDlgItem(d, IDOK);
        winapi_test_click(ok, 3, 3);
    } else if (p.finish == "abort") {
        winapi_test_click(GetDlgItem(d, IDCANCEL), 3, 3);
    } else if (p.finish == "close") {
        PostMessageA(d, WM_CLOSE, 0, 0);
    } else if (p.finish == "enter" || p.finish == "esc") {
        HWND focus = GetFocus();
        PostMessageA(focus && (focus == d || IsChild(d, focus)) ? focus : d, WM_KEYDOWN,
                     p.finish == "enter" ? VK_RETURN : VK_ESCAPE, 0);
    }
    return TRUE;
}

#else  // _WIN32: a thread timer acts inside the platform's modal loops

std::string g_late_error;
void late(const std::string &why) {
    std::fprintf(stderr, "panel: %s\n", why.c_str());
    g_late_error += why + "; ";
}

// How long the timer looks for the menu or dialog, and then for a picture of
// it that holds still: 200 ticks of 50 ms.
constexpr int kTicks = 200;

struct Plan {
    HWND panel = nullptr;
    bool menu = false;
    std::string path;  // menu: the item; "cancel" closes it
    std::vector<std::pair<int, std::string>> fills;
    std::vector<std::pair<int, int>> spins;
    std::string finish;
    std::string shot;  // FILE.png to take before acting, or empty
    UINT_PTR timer = 0;
    int ticks = 0;
    // While a shot is on its way: the window found (the top menu, or the
    // dialog), and the last picture, which the next must equal.
    HWND window = nullptr;
    Screenshot last;
};
Plan g_plans[2];  // the menu's and the dialog's

struct Search {
    std::string cls;
    std::vector<HWND> found;
};

BOOL CALLBACK visible_of_class(HWND h, LPARAM l) {
    auto *s = reinterpret_cast<Search *>(l);
    char c[32] = "";
    GetClassNameA(h, c, sizeof c);
    if (IsWindowVisible(h) && s->cls == c) s->found.push_back(h);
    return TRUE;
}

// The visible windows of the class on this thread: the open menus, or the
// dialog.
std::vector<HWND> thread_windows(const char *cls) {
    Search search{cls, {}};
    EnumThreadWindows(GetCurrentThreadId(), visible_of_class, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The menu whose window is open, or none.
HWND window_of(HMENU m) {
    for (HWND w : thread_windows("#32768"))
        if (reinterpret_cast<HMENU>(SendMessageA(w, 0x01E1 /* MN_GETHMENU */, 0, 0)) == m) return w;
    return nullptr;
}

// Opens the menu along the path as the pointer of a user who goes there does:
// over each item in turn, which lights it and opens its submenu. One step a
// tick; true once every menu of the path is open and its last item lit.
bool open_path(const Plan &p) {
    if (p.path == "cancel") return true;
    HMENU m = reinterpret_cast<HMENU>(SendMessageA(p.window, 0x01E1 /* MN_GETHMENU */, 0, 0));
    std::string rest = p.path;
    for (int depth = 0; m && depth < 8; ++depth) {
        size_t len = 0;
        const int item = path_item(m, rest, &len);
        if (item < 0) return true;  // find_item says so when the item is chosen
        if (!(GetMenuState(m, UINT(item), MF_BYPOSITION) & MF_HILITE)) {
            RECT r;
            if (GetMenuItemRect(nullptr, m, UINT(item), &r)) SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2);
            return false;
        }
        HMENU sub = GetSubMenu(m, item);
        if (!sub || rest.size() == len) return true;
        if (!window_of(sub)) return false;  // it opens after a moment
        rest = rest.substr(len + 1);
        m = sub;
    }
    return true;
}

// One look at the screen: true once the picture is the same as at the last
// look (nothing is being drawn any more), and then written.
bool shot_taken(Plan &p, const std::vector<HWND> &windows) {
    Screenshot now = capture_screen(windows);
    const bool still = now.width > 0 && now.width == p.last.width && now.height == p.last.height &&
                       now.pixels == p.last.pixels;
    p.last = std::move(now);
    if (!still) return false;
    if (!write_png(p.shot, p.last))
        late("cannot write " + p.shot);
    else
        std::printf("panel: %s\n", p.shot.c_str());
    return true;
}

// Chooses the item of the path (or none), as a click on it would: the menu
// closes and its command reaches the panel.
void act_on_menu(const Plan &p) {
    // The window found first is the top menu, which the path starts from.
    HMENU m = reinterpret_cast<HMENU>(SendMessageA(p.window, 0x01E1 /* MN_GETHMENU */, 0, 0));
    const UINT id = p.path == "cancel" ? 0 : find_item(m, p.path);
    if (p.path != "cancel" && !id) late("menu: no item \"" + p.path + "\" to choose");
    EndMenu();
    if (id) PostMessageA(p.panel, WM_COMMAND, MAKEWPARAM(id, 0), 0);
}

void fill_dialog(const Plan &p, HWND d) {
    for (const auto &[id, t] : p.fills) {
        HWND e = GetDlgItem(d, id);
        if (!e) late("dialog: no control " + std::to_string(id));
        SetWindowTextA(e, "");
        for (char c : t) SendMessageA(e, WM_CHAR, WPARAM(static_cast<unsigned char>(c)), 0);
    }
    for (const auto &[id, n] : p.spins) {
        HWND u = GetDlgItem(d, id);
        if (!u) late("dialog: no control " + std::to_string(id));
        RECT r;
        GetClientRect(u, &r);
        const LPARAM at = MAKELPARAM(1, n > 0 ? 1 : r.bottom - 2);
        for (int k = 0; k < (n < 0 ? -n : n); ++k) {
            SendMessageA(u, WM_LBUTTONDOWN, MK_LBUTTON, at);
            SendMessageA(u, WM_LBUTTONUP, 0, at);
        }
    }
    RedrawWindow(d, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

void finish_dialog(const Plan &p, HWND d) {
    const std::string &f = p.finish;
    if (f == "ok" || f == "abort")
        SendMessageA(GetDlgItem(d, f == "ok" ? IDOK : IDCANCEL), BM_CLICK, 0, 0);
    else if (f == "close")
        PostMessageA(d, WM_CLOSE, 0, 0);
    else if (f == "enter" || f == "esc")
        PostMessageA(GetFocus() ? GetFocus() : d, WM_KEYDOWN, f == "enter" ? VK_RETURN : VK_ESCAPE, 0);
}

void stop(Plan &p) {
    KillTimer(nullptr, p.timer);
    p.timer = 0;
}

// One tick of the timer for the open menu (kind 0) or dialog (1): finds it,
// takes its picture when asked to once it shows what it should and holds
// still, then acts.
void act(int kind) {
    Plan &p = g_plans[kind];
    const char *what = kind == 0 ? "menu" : "dialog";
    if (++p.ticks > kTicks && !p.window) {
        stop(p);
        late(std::string(what) + ": none opened");
        return;
    }
    if (p.ticks > kTicks) {
        late(std::string(what) + ": no picture for " + p.shot + " that holds still");  // and it closes
    } else if (!p.window) {
        const std::vector<HWND> found = thread_windows(kind == 0 ? "#32768" : "#32770");
        if (found.empty()) return;
        p.window = found.front();
        p.ticks = 0;
        if (kind == 1) fill_dialog(p, p.window);
        if (!p.shot.empty()) return;  // the picture at the next ticks
    } else {
        if (kind == 0 && !open_path(p)) return;
        std::vector<HWND> windows{p.panel};
        if (kind == 0) {
            for (HWND m : thread_windows("#32768")) windows.push_back(m);
        } else {
            // The dialog with its owner behind it, when it has one.
            if (HWND owner = GetWindow(p.window, GW_OWNER)) windows[0] = owner;
            else windows.clear();
            windows.push_back(p.window);
        }
        if (!shot_taken(p, windows)) return;
    }
    stop(p);
    if (kind == 0)
        act_on_menu(p);
    else
        finish_dialog(p, p.window);
}

void CALLBACK act_menu(HWND, UINT, UINT_PTR, DWORD) { act(0); }
void CALLBACK act_dialog(HWND, UINT, UINT_PTR, DWORD) { act(1); }

void arm(Plan plan) {
    const int kind = plan.menu ? 0 : 1;
    if (g_plans[kind].timer) KillTimer(nullptr, g_plans[kind].timer);
    g_plans[kind] = std::move(plan);
    g_plans[kind].timer = SetTimer(nullptr, 0, 50, kind == 0 ? act_menu : act_dialog);
}

#endif  // !_WIN32

}  // namespace

UserActions::UserActions(HWND panel, std::string out_dir) : panel_(panel), out_(std::move(out_dir)) {}

UserActions::~UserActions() {
#if !defined(_WIN32)
    winapi_test_set_menu_answer(nullptr, nullptr);
    winapi_test_set_dialog_user(nullptr, nullptr);
#endif
}

bool UserActions::command(const std::string &cmd, std::istringstream &in, bool *ok, std::string *why) {
    *ok = true;
    if (cmd == "middle") {
        int x = 0;
        in >> x;
        RECT r;
        GetClientRect(panel_, &r);
        const POINT p = POINT{x, (29 + r.bottom) / 2};
        anchor_x_ = p.x;
        POINT screen = p;
        ClientToScreen(panel_, &screen);
        SetCursorPos(screen.x, screen.y);
        PostMessageA(panel_, WM_MBUTTONDOWN, MK_MBUTTON, MAKELPARAM(p.x, p.y));
        PostMessageA(panel_, WM_MBUTTONUP, 0, MAKELPARAM(p.x, p.y));
        return true;
    }
    if (cmd == "move") {
        int x = 0, n = kRunawaySteps;
        std::string word;
        in >> x;
        if (in >> word && word == "steps") in >> n;
        RECT r;
        GetClientRect(panel_, &r);
        POINT p{x, (29 + r.bottom) / 2}, screen = p;
        ClientToScreen(panel_, &screen);
        SetCursorPos(screen.x, screen.y);
        steps_left_ = n;
        PostMessageA(panel_, WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
        return true;
    }
    if (cmd == "steps") {
        int n = -1;
        in >> n;
        const int seen = steps_seen_;
        steps_seen_ = 0;
        if (seen != n) {
            *ok = false;
            *why = "the panel made " + std::to_string(seen) + " steps";
        }
        return true;
    }
    if (cmd == "nosettings") {
        std::remove("quillet.ini");
        return true;
    }
    if (cmd == "setting") {
        // As the settings file holds it now (the panel writes it at exit).
        std::string key, want, path;
        in >> key >> want;
        char dir[MAX_PATH] = "";
        GetCurrentDirectoryA(MAX_PATH, dir);
        path = std::string(dir) + "\\quillet.ini";
        char got[128] = "";
        GetPrivateProfileStringA("Skimreel", key.c_str(), "", got, sizeof got, path.c_str());
        if (want != got) {
            *ok = false;
            *why = key + " is \"" + got + "\"";
        }
        return true;
    }
    if (cmd != "menu" && cmd != "dialog") return false;
#if defined(_WIN32)
    Plan plan;
    plan.panel = panel_;
    plan.menu = cmd == "menu";
    std::string word;
    if (plan.menu) {
        plan.path = argument(in);
        if (in >> word && word == "shot") plan.shot = out_ + "/" + argument(in) + ".png";
    } else {
        while (in >> word) {
            const size_t eq = word.find('=');
            if (eq != std::string::npos) {
                plan.fills.push_back({std::atoi(word.c_str()), word.substr(eq + 1)});
            } else if (word == "spin") {
                int id = 0, n = 0;
                in >> id >> n;
                plan.spins.push_back({id, n});
            } else if (word == "shot") {
                plan.shot = out_ + "/" + argument(in) + ".png";
            } else {
                plan.finish = word;
            }
        }
    }
    arm(std::move(plan));
    return true;
#else
    if (cmd == "menu") {
        g_menu = MenuPlan{};
        g_menu.panel = panel_;
        g_menu.path = argument(in);
        g_menu.cancel = g_menu.path == "cancel";
        std::string word;
        if (in >> word && word == "shot") g_menu.shot = out_ + "/" + argument(in) + ".png";
        if (g_menu.path.empty()) {
            *ok = false;
            *why = "menu: which item?";
            return true;
        }
        winapi_test_set_menu_answer(answer_menu, nullptr);
        return true;
    }
    g_dialog = DialogPlan{};
    std::string word;
    while (in >> word) {
        const size_t eq = word.find('=');
        if (eq != std::string::npos) {
            g_dialog.fills.push_back({std::atoi(word.c_str()), word.substr(eq + 1)});
        } else if (word == "spin") {
            int id = 0, n = 0;
            in >> id >> n;
            g_dialog.spins.push_back({id, n});
        } else if (word == "shot") {
            g_dialog.shot = out_ + "/" + argument(in) + ".png";
        } else if (word == "ok" || word == "abort" || word == "close" || word == "enter" || word == "esc") {
            g_dialog.finish = word;
        } else {
            *ok = false;
            *why = "dialog: what is \"" + word + "\"?";
            return true;
        }
    }
    winapi_test_set_dialog_user(fill_dialog, nullptr);
    return true;
#endif
}

bool UserActions::late_failure() {
    const bool failed = !g_late_error.empty();
    g_late_error.clear();
    return failed;
}

void UserActions::note(UINT msg) {
    // The panel's four step messages, 0x4c9 .. 0x4cc.
    if (msg < 0x4c9 || msg > 0x4cc) return;
    ++steps_seen_;
    if (steps_left_ < 0) return;
    if (steps_left_ > 0 && --steps_left_ > 0) return;
    steps_left_ = -1;
    RECT r;
    GetClientRect(panel_, &r);
    const POINT back{anchor_x_, (29 + r.bottom) / 2};
    // The pointer itself goes back too: under wine a move that the system
    // makes of where `move` put it may still be on its way, and would start
    // the scroll again as long as the pointer stayed away.
    POINT screen = back;
    ClientToScreen(panel_, &screen);
    SetCursorPos(screen.x, screen.y);
    PostMessageA(panel_, WM_MOUSEMOVE, 0, MAKELPARAM(back.x, back.y));
}

}  // namespace qhost
