// qhost panel mode: the user's own gestures (see user.h).

#include "host/panel/user.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "host/panel/png.h"

#if defined(_WIN32)
#include "host/panel/screen.h"
#else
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

// A move without a step count still ends: a scroll that nobody stops comes
// back after this many steps.
constexpr int kRunawaySteps = 10000;

// What went wrong in a menu or dialog answered since the last look.
std::string g_late_error;
void late(const std::string &why) {
    std::fprintf(stderr, "panel: %s\n", why.c_str());
    g_late_error += why + "; ";
}

// ---- What the user sees ---------------------------------------------------------

#if defined(_WIN32)

// Read from the screen: the panel with the open menus over it, or the dialog
// with its owner behind it.
Screenshot menu_picture(HWND panel, const winapi::OpenMenu &open) {
    std::vector<HWND> windows{panel};
    windows.insert(windows.end(), open.windows.begin(), open.windows.end());
    return capture_screen(windows);
}

Screenshot dialog_picture(HWND dialog) {
    std::vector<HWND> windows;
    if (HWND owner = GetWindow(dialog, GW_OWNER)) windows.push_back(owner);
    windows.push_back(dialog);
    return capture_screen(windows);
}

#else

// Drawn by the stand-in: the screen around the windows of `windows` and the
// open menus, with `margin` pixels of the desktop more on the right and below.
Screenshot screen_picture(const std::vector<HWND> &windows, int margin) {
    RECT area{};
    GetWindowRect(windows.front(), &area);
    for (HWND w : windows) {
        RECT r;
        GetWindowRect(w, &r);
        UnionRect(&area, &area, &r);
    }
    RECT menus[16];
    const int open = winapi_test_open_menus(menus, 16);
    for (int k = 0; k < open && k < 16; ++k) UnionRect(&area, &area, &menus[k]);
    area.right += margin;
    area.bottom += margin;
    Screenshot s;
    s.width = area.right - area.left;
    s.height = area.bottom - area.top;
    s.pixels.assign(size_t(s.width) * s.height, 0);
    winapi_test_render_screen(windows.data(), int(windows.size()), &area,
                              reinterpret_cast<COLORREF *>(s.pixels.data()));
    return s;
}

Screenshot menu_picture(HWND panel, const winapi::OpenMenu &) { return screen_picture({panel}, 8); }
Screenshot dialog_picture(HWND dialog) { return screen_picture({dialog}, 0); }

#endif

// A picture for a shot, taken once it holds still: the same at two looks in
// a row (on the screen a menu or dialog may still be drawing itself).
class Shot {
  public:
    explicit Shot(std::string file) : file_(std::move(file)) {}
    // True once the picture held still, and then it is written.
    bool take(Screenshot now) {
        const bool still = now.width > 0 && now.width == last_.width && now.height == last_.height &&
                           now.pixels == last_.pixels;
        last_ = std::move(now);
        if (!still) return false;
        if (write_png(file_, last_))
            std::printf("panel: %s\n", file_.c_str());
        else
            late("cannot write " + file_);
        return true;
    }

  private:
    std::string file_;
    Screenshot last_;
};

}  // namespace

UserActions::UserActions(HWND panel, std::string out_dir) : panel_(panel), out_(std::move(out_dir)) {}

UserActions::~UserActions() = default;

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
    *ok = cmd == "menu" ? arm_menu(in, why) : arm_dialog(in, why);
    return true;
}

bool UserActions::arm_menu(std::istringstream &in, std::string *why) {
    winapi::MenuPlan plan;
    plan.path = argument(in);
    if (plan.path.empty()) {
        *why = "menu: which item?";
        return false;
    }
    if (plan.path == "cancel") plan.path.clear();
    plan.complain = [](const std::string &what) { late("menu: " + what); };
    std::string word;
    if (in >> word && word == "shot") {
        auto shot = std::make_shared<Shot>(out_ + "/" + argument(in) + ".png");
        plan.look = [shot, panel = panel_](const winapi::OpenMenu &open) {
            return shot->take(menu_picture(panel, open));
        };
    }
    menu_user_ = winapi::ModalUser::menu(panel_, std::move(plan));
    return true;
}

bool UserActions::arm_dialog(std::istringstream &in, std::string *why) {
    winapi::DialogPlan plan;
    plan.complain = [](const std::string &what) { late("dialog: " + what); };
    std::string word;
    while (in >> word) {
        const size_t eq = word.find('=');
        if (eq != std::string::npos) {
            plan.fills.push_back({std::atoi(word.c_str()), word.substr(eq + 1)});
        } else if (word == "spin") {
            int id = 0, n = 0;
            in >> id >> n;
            plan.spins.push_back({id, n});
        } else if (word == "shot") {
            auto shot = std::make_shared<Shot>(out_ + "/" + argument(in) + ".png");
            plan.look = [shot](HWND dialog) { return shot->take(dialog_picture(dialog)); };
        } else if (!winapi::dialog_end_named(word, &plan.end)) {
            *why = "dialog: what is \"" + word + "\"?";
            return false;
        }
    }
    dialog_user_ = winapi::ModalUser::dialog(std::move(plan));
    return true;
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
