// A user inside the modal loops of popup menus and dialog boxes (see user.h).
#include "winapi/testing/user.h"

#include <memory>

#if !defined(_WIN32)
#include "winapi/include/winapi_testing.h"
#endif

namespace winapi {

// ---- Menu paths ----------------------------------------------------------------

int menu_path_item(HMENU menu, const std::string &path, size_t *length) {
    int best = -1;
    *length = 0;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        char text[128] = "";
        GetMenuStringA(menu, UINT(i), text, sizeof text, MF_BYPOSITION);
        const size_t n = std::string(text).size();
        if (!n || n < *length || path.compare(0, n, text) != 0) continue;
        if (path.size() != n && (path[n] != '/' || !GetSubMenu(menu, i))) continue;
        best = i;
        *length = n;
    }
    return best;
}

std::vector<int> menu_path_positions(HMENU menu, const std::string &path) {
    std::vector<int> positions;
    std::string rest = path;
    for (HMENU m = menu; m && !rest.empty() && positions.size() < 16;) {
        size_t length = 0;
        const int item = menu_path_item(m, rest, &length);
        if (item < 0) break;
        positions.push_back(item);
        rest = rest.size() == length ? "" : rest.substr(length + 1);
        m = GetSubMenu(m, item);
    }
    return positions;
}

UINT menu_command(HMENU menu, const std::string &path) {
    std::string rest = path;
    for (HMENU m = menu; m && !rest.empty();) {
        size_t length = 0;
        const int item = menu_path_item(m, rest, &length);
        if (item < 0) return 0;
        if (rest.size() == length) return GetSubMenu(m, item) ? 0 : GetMenuItemID(m, item);
        rest = rest.substr(length + 1);
        m = GetSubMenu(m, item);
    }
    return 0;
}

// ---- Acts on a dialog's controls ------------------------------------------------

bool dialog_end_named(const std::string &word, DialogEnd *end) {
    static const std::pair<const char *, DialogEnd> kNames[] = {
        {"ok", DialogEnd::ok},       {"abort", DialogEnd::cancel}, {"close", DialogEnd::close_box},
        {"enter", DialogEnd::enter}, {"esc", DialogEnd::escape},
    };
    for (const auto &[name, e] : kNames)
        if (word == name) {
            *end = e;
            return true;
        }
    return false;
}

bool fill_edit(HWND dialog, int id, const std::string &text) {
    HWND edit = GetDlgItem(dialog, id);
    if (!edit) return false;
    SetWindowTextA(edit, "");
#if defined(_WIN32)
    for (char c : text) SendMessageA(edit, WM_CHAR, WPARAM(static_cast<unsigned char>(c)), 0);
#else
    winapi_test_type(edit, text.c_str());
#endif
    return true;
}

bool spin(HWND dialog, int id, int n) {
    HWND updown = GetDlgItem(dialog, id);
    if (!updown) return false;
    RECT r;
    GetClientRect(updown, &r);
    const int y = n > 0 ? 1 : r.bottom - 2;
    for (int k = 0; k < (n < 0 ? -n : n); ++k) {
#if defined(_WIN32)
        SendMessageA(updown, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, y));
        SendMessageA(updown, WM_LBUTTONUP, 0, MAKELPARAM(1, y));
#else
        winapi_test_click(updown, 1, y);
#endif
    }
    return true;
}

void end_dialog(HWND dialog, DialogEnd end) {
    switch (end) {
    case DialogEnd::none:
        return;
    case DialogEnd::ok:
    case DialogEnd::cancel: {
        HWND button = GetDlgItem(dialog, end == DialogEnd::ok ? IDOK : IDCANCEL);
#if defined(_WIN32)
        SendMessageA(button, BM_CLICK, 0, 0);
#else
        winapi_test_click(button, 3, 3);
#endif
        return;
    }
    case DialogEnd::close_box:
        PostMessageA(dialog, WM_CLOSE, 0, 0);
        return;
    case DialogEnd::enter:
    case DialogEnd::escape: {
        HWND focus = GetFocus();
        PostMessageA(focus && (focus == dialog || IsChild(dialog, focus)) ? focus : dialog, WM_KEYDOWN,
                     end == DialogEnd::enter ? VK_RETURN : VK_ESCAPE, 0);
        return;
    }
    }
}

// ---- The armed user ---------------------------------------------------------------

struct ModalUser::Plan {
    bool is_menu = false;
    HWND owner = nullptr;
    MenuPlan menu;
    DialogPlan dialog;
    bool acted = false;
    bool closed_it = false;
    HWND window = nullptr;  // the menu's or dialog's window once found (Windows), the dialog acted on
    // Windows: where the timer has got to, and its ticks since the window
    // was found (before that, since it was armed).
    enum class Phase { waiting, looking, done } phase = Phase::waiting;
    int ticks = 0;
    int acted_at = 0;
    UINT_PTR timer = 0;

    void complain(const std::string &why) const {
        const auto &say = is_menu ? menu.complain : dialog.complain;
        if (say) say(why);
    }
};

namespace {

ModalUser::Plan *g_armed[2];  // the menu user, the dialog user

int slot(const ModalUser::Plan *p) { return p->is_menu ? 0 : 1; }

// The user's acts on the dialog before it looks: fills, spins, the rest.
void act_on_dialog(ModalUser::Plan &p, HWND d) {
    p.acted = true;
    p.window = d;
    for (const auto &[id, text] : p.dialog.fills)
        if (!fill_edit(d, id, text)) p.complain("no control " + std::to_string(id));
    for (const auto &[id, n] : p.dialog.spins)
        if (!spin(d, id, n)) p.complain("no control " + std::to_string(id));
    if (p.dialog.act) p.dialog.act(d);
}

#if defined(_WIN32)

struct Search {
    const char *cls;
    std::vector<HWND> found;
};

BOOL CALLBACK visible_of_class(HWND h, LPARAM l) {
    auto *s = reinterpret_cast<Search *>(l);
    char cls[32] = "";
    GetClassNameA(h, cls, sizeof cls);
    if (IsWindowVisible(h) && std::string(cls) == s->cls) s->found.push_back(h);
    return TRUE;
}

// The visible windows of the class on this thread: the open menus
// ("#32768", the top menu first) or dialogs ("#32770").
std::vector<HWND> thread_windows(const char *cls) {
    Search search{cls, {}};
    EnumThreadWindows(GetCurrentThreadId(), visible_of_class, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

constexpr UINT kGetMenu = 0x01E1;  // MN_GETHMENU

HMENU menu_of(HWND w) { return reinterpret_cast<HMENU>(SendMessageA(w, kGetMenu, 0, 0)); }

// The window of an open menu, or none.
HWND window_of(HMENU m) {
    for (HWND w : thread_windows("#32768"))
        if (menu_of(w) == m) return w;
    return nullptr;
}

// Opens the menu along the path as the pointer of a user who goes there
// does: over each item in turn, which lights it and opens its submenu. One
// step a tick; true once every menu of the path is open and its last item lit.
bool open_path(const ModalUser::Plan &p) {
    HMENU m = menu_of(p.window);
    const std::vector<int> positions = menu_path_positions(m, p.menu.path);
    for (size_t k = 0; m && k < positions.size(); ++k) {
        const int item = positions[k];
        if (!(GetMenuState(m, UINT(item), MF_BYPOSITION) & MF_HILITE)) {
            RECT r;
            if (GetMenuItemRect(nullptr, m, UINT(item), &r)) SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2);
            return false;
        }
        HMENU sub = GetSubMenu(m, item);
        if (!sub || k + 1 == positions.size()) return true;
        if (!window_of(sub)) return false;  // it opens after a moment
        m = sub;
    }
    return true;
}

// Chooses as the plan says: the item of the path, as a click on it would
// (the menu closes and its command reaches the owner), or the keys.
void choose(ModalUser::Plan &p) {
    if (!p.menu.keys.empty()) {
        for (int k : p.menu.keys) PostMessageA(p.owner, WM_KEYDOWN, WPARAM(k), 0);
        return;
    }
    const UINT id = p.menu.path.empty() ? 0 : menu_command(menu_of(p.window), p.menu.path);
    if (!p.menu.path.empty() && !id) p.complain("no item \"" + p.menu.path + "\" to choose");
    EndMenu();
    if (id) PostMessageA(p.owner, WM_COMMAND, MAKEWPARAM(id, 0), 0);
}

void stop(ModalUser::Plan &p) {
    if (p.timer) KillTimer(nullptr, p.timer);
    p.timer = 0;
}

// The first open window of the class once one has opened, the user then
// looking; none before, and after kTicksToWait ticks of none the user gives
// up and says so.
HWND opened(ModalUser::Plan &p, const char *cls) {
    const std::vector<HWND> open = thread_windows(cls);
    if (open.empty()) {
        if (p.ticks > kTicksToWait) {
            stop(p);
            p.complain("none opened");
        }
        return nullptr;
    }
    p.ticks = 0;
    p.phase = ModalUser::Plan::Phase::looking;
    return open.front();
}

// One tick in the menu's loop: find the menu, open the path and look when
// asked to, choose; keys that leave the menu open are followed by a cancel.
void menu_tick(ModalUser::Plan &p) {
    using Phase = ModalUser::Plan::Phase;
    switch (p.phase) {
    case Phase::waiting:
        if (!(p.window = opened(p, "#32768"))) return;
        if (p.menu.look) return;  // the path opens and the look comes at the next ticks
        break;
    case Phase::looking: {
        if (p.ticks > kTicksToWait) {
            p.complain("what it showed never held still");
            break;
        }
        if (!open_path(p)) return;
        RECT r{};
        GetWindowRect(p.window, &r);
        if (!p.menu.look(OpenMenu{menu_of(p.window), POINT{r.left, r.top}, thread_windows("#32768")})) return;
        break;
    }
    case Phase::done:
        if (thread_windows("#32768").empty()) return stop(p);
        if (p.ticks - p.acted_at > 4) EndMenu();
        return;
    }
    p.acted = true;
    p.acted_at = p.ticks;
    p.phase = Phase::done;
    choose(p);
}

// One tick in the dialog's loop: find the dialog, act, look, end it; a
// dialog still open after that is closed as by its close box.
void dialog_tick(ModalUser::Plan &p) {
    using Phase = ModalUser::Plan::Phase;
    switch (p.phase) {
    case Phase::waiting: {
        HWND d = opened(p, "#32770");
        if (!d) return;
        act_on_dialog(p, d);
        if (p.dialog.look) {
            RedrawWindow(p.window, nullptr, nullptr,
                         RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
            return;  // the look at the next ticks
        }
        break;
    }
    case Phase::looking:
        if (!IsWindow(p.window)) return stop(p);
        if (p.ticks > kTicksToWait)
            p.complain("what it showed never held still");
        else if (!p.dialog.look(p.window))
            return;
        break;
    case Phase::done:
        if (!IsWindow(p.window)) return stop(p);
        if (p.ticks > p.acted_at && !p.closed_it) {
            p.closed_it = true;
            PostMessageA(p.window, WM_CLOSE, 0, 0);
        }
        return;
    }
    p.acted_at = p.ticks;
    p.phase = Phase::done;
    end_dialog(p.window, p.dialog.end);
}

void CALLBACK on_tick(HWND, UINT, UINT_PTR timer, DWORD) {
    for (ModalUser::Plan *p : g_armed) {
        if (!p || p->timer != timer) continue;
        ++p->ticks;
        if (p->is_menu)
            menu_tick(*p);
        else
            dialog_tick(*p);
    }
}

void arm(ModalUser::Plan *p) { p->timer = SetTimer(nullptr, 0, kTickMs, on_tick); }
void disarm_hooks(ModalUser::Plan *p) { stop(*p); }

#else  // the stand-in: its hooks call the user inside the loop

bool separator(HMENU m, int pos) {
    MENUITEMINFOA mi{};
    mi.cbSize = sizeof mi;
    mi.fMask = MIIM_FTYPE;
    return GetMenuItemInfoA(m, UINT(pos), TRUE, &mi) && (mi.fType & MFT_SEPARATOR);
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

// The command that the keys choose, walking the menu as the platform's does.
UINT walk_keys(HMENU menu, const std::vector<int> &keys) {
    HMENU m = menu;
    int at = -1;
    for (int k : keys) {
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

// A look on the stand-in is done at once; a few turns allow for one that
// wants to see the same twice.
template <class Look, class Arg>
void look_until_done(const ModalUser::Plan &p, const Look &look, const Arg &arg) {
    for (int turn = 0; turn < 3; ++turn)
        if (look(arg)) return;
    p.complain("what it showed never held still");
}

UINT answer_menu(void *context, HMENU menu, int x, int y, HWND) {
    auto *p = static_cast<ModalUser::Plan *>(context);
    winapi_test_set_menu_answer(nullptr, nullptr);  // one menu only
    p->acted = true;
    if (p->menu.look) {
        const std::vector<int> positions = menu_path_positions(menu, p->menu.path);
        winapi_test_open_menu_path(positions.data(), int(positions.size()));
        look_until_done(*p, p->menu.look, OpenMenu{menu, POINT{x, y}, {}});
    }
    if (!p->menu.keys.empty()) return walk_keys(menu, p->menu.keys);
    if (p->menu.path.empty()) return 0;
    const UINT id = menu_command(menu, p->menu.path);
    if (!id) p->complain("no item \"" + p->menu.path + "\" to choose");
    return id;
}

BOOL use_dialog(void *context, HWND dialog) {
    auto *p = static_cast<ModalUser::Plan *>(context);
    if (p->acted) {  // still open after the acts, or another dialog: closed as by its close box
        if (dialog == p->window) p->closed_it = true;
        winapi_test_set_dialog_user(nullptr, nullptr);
        return FALSE;
    }
    act_on_dialog(*p, dialog);
    if (p->dialog.look) {
        winapi_test_pump(0);
        look_until_done(*p, p->dialog.look, dialog);
    }
    end_dialog(dialog, p->dialog.end);
    return TRUE;
}

void arm(ModalUser::Plan *p) {
    if (p->is_menu)
        winapi_test_set_menu_answer(answer_menu, p);
    else
        winapi_test_set_dialog_user(use_dialog, p);
}

void disarm_hooks(ModalUser::Plan *p) {
    if (p->is_menu)
        winapi_test_set_menu_answer(nullptr, nullptr);
    else
        winapi_test_set_dialog_user(nullptr, nullptr);
}

#endif

ModalUser::Plan *armed(ModalUser::Plan *p) {
    ModalUser::Plan *&held = g_armed[slot(p)];
    if (held) disarm_hooks(held);
    held = p;
    arm(p);
    return p;
}

}  // namespace

ModalUser ModalUser::menu(HWND owner, MenuPlan plan) {
    auto p = std::make_unique<Plan>();
    p->is_menu = true;
    p->owner = owner;
    p->menu = std::move(plan);
    return ModalUser(armed(p.release()));
}

ModalUser ModalUser::dialog(DialogPlan plan) {
    auto p = std::make_unique<Plan>();
    p->dialog = std::move(plan);
    return ModalUser(armed(p.release()));
}

ModalUser ModalUser::dialog(std::function<void(HWND)> act) {
    DialogPlan plan;
    plan.act = std::move(act);
    return dialog(std::move(plan));
}

ModalUser::ModalUser(ModalUser &&other) noexcept : plan_(other.plan_) { other.plan_ = nullptr; }

ModalUser &ModalUser::operator=(ModalUser &&other) noexcept {
    if (this != &other) {
        disarm();
        plan_ = other.plan_;
        other.plan_ = nullptr;
    }
    return *this;
}

ModalUser::~ModalUser() { disarm(); }

void ModalUser::disarm() {
    if (!plan_) return;
    ModalUser::Plan *&held = g_armed[slot(plan_)];
    if (held == plan_) {
        disarm_hooks(plan_);
        held = nullptr;
    }
#if defined(_WIN32)
    stop(*plan_);
#endif
    delete plan_;
    plan_ = nullptr;
}

bool ModalUser::acted() const { return plan_ && plan_->acted; }

bool ModalUser::closed_it() const { return plan_ && plan_->closed_it; }

}  // namespace winapi
