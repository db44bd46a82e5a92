// qhost panel mode: the user's commands. Input goes to the window's message
// queue, as the system would put it there, and runs when the script line's
// messages are dispatched.

#include "host/panel/input.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "host/panel/row.h"

#if !defined(_WIN32)
#include "winapi/include/winapi_testing.h"
#endif

namespace qhost {

namespace {

struct KeyName {
    const char *name;
    int vk;
};
constexpr KeyName kKeyNames[] = {
    {"Enter", VK_RETURN},  {"Escape", VK_ESCAPE}, {"Space", VK_SPACE},       {"Tab", VK_TAB},
    {"Left", VK_LEFT},     {"Right", VK_RIGHT},   {"Up", VK_UP},             {"Down", VK_DOWN},
    {"PageUp", VK_PRIOR},  {"PageDown", VK_NEXT}, {"Home", VK_HOME},         {"End", VK_END},
    {"Decimal", VK_DECIMAL},
};

// Virtual-key code of a key name: a letter or digit, F1..F12, Numpad0..9 or
// a name of the table; 0 for none.
int key_by_name(const std::string &name) {
    if (name.size() == 1) {
        const char c = name[0];
        if (c >= 'a' && c <= 'z') return c - 'a' + 'A';
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return c;
        return 0;
    }
    if (name[0] == 'F' && name.size() <= 3) {
        const int n = std::atoi(name.c_str() + 1);
        return n >= 1 && n <= 12 ? VK_F1 + n - 1 : 0;
    }
    if (name.rfind("Numpad", 0) == 0 && name.size() == 7 && name[6] >= '0' && name[6] <= '9')
        return VK_NUMPAD0 + (name[6] - '0');
    for (const KeyName &k : kKeyNames)
        if (name == k.name) return k.vk;
    return 0;
}

RECT client(HWND hwnd) {
    RECT r;
    GetClientRect(hwnd, &r);
    return r;
}

// Client point in the middle of cell i of the row: cells as wide as the
// window shows them, or, while it shows no picture, as the last check or row
// counted them.
POINT cell_point(const PanelInput &in, int i) {
    const RECT r = client(in.hwnd);
    int cw = cell_width(capture_client(in.hwnd));
    if (cw == 0) cw = in.cells > 0 ? r.right / in.cells : 0;
    return POINT{i * cw + cw / 2, (29 + r.bottom) / 2};
}

void put_pointer(HWND hwnd, POINT p) {
    ClientToScreen(hwnd, &p);
    SetCursorPos(p.x, p.y);
}

void post(PanelInput &in, UINT msg, WPARAM wparam, LPARAM lparam) {
    input_sent(in, msg, lparam);
    PostMessageA(in.hwnd, msg, wparam, lparam);
}

// A key's messages as the system makes them: lparam holds a repeat count of
// 1, bit 30 when the key was down already (a repeat, or the release), bit 31
// on the release. A held key repeats only when the script says so again.
constexpr LPARAM kPress = 1, kRepeat = 0x40000001, kRelease = LPARAM(0xC0000001);

void press(PanelInput &in, int vk) {
    const auto held = std::find(in.held.begin(), in.held.end(), vk);
    post(in, WM_KEYDOWN, WPARAM(vk), held == in.held.end() ? kPress : kRepeat);
    if (held == in.held.end()) in.held.push_back(vk);
}

void release(PanelInput &in, int vk) {
    post(in, WM_KEYUP, WPARAM(vk), kRelease);
    in.held.erase(std::remove(in.held.begin(), in.held.end(), vk), in.held.end());
}

InputResult failed(std::string *why, const std::string &text) {
    *why = text;
    return InputResult::failed;
}

// The numbers of the title "Skimreel  [ F - L / C ]   IV: iv   CF: cur".
struct Title {
    int first, last, count, interval, current;
};
bool read_title(HWND hwnd, Title *t, std::string *text) {
    char got[300];
    GetWindowTextA(hwnd, got, sizeof got);
    *text = got;
    const char *open = std::strchr(got, '[');
    return open && std::sscanf(open, "[ %d - %d / %d ]   IV: %d   CF: %d", &t->first, &t->last, &t->count,
                               &t->interval, &t->current) == 5;
}

struct ScrollCode {
    const char *name;
    int code;
};
constexpr ScrollCode kScrollCodes[] = {
    {"lineleft", SB_LINELEFT}, {"lineright", SB_LINERIGHT}, {"pageleft", SB_PAGELEFT}, {"pageright", SB_PAGERIGHT},
};

}  // namespace

InputResult input_command(PanelInput &in, const std::string &cmd, std::istream &args, std::string *why) {
    PanelVideo &v = *in.video;
    if (cmd == "key") {
        std::string name, how;
        args >> name >> how;
        const int vk = key_by_name(name);
        if (!vk) return failed(why, "no key named \"" + name + "\"");
        if (!how.empty() && how != "down" && how != "up")
            return failed(why, "a key goes down or up, not \"" + how + "\"");
        if (how != "up") press(in, vk);
        if (how != "down") release(in, vk);
    } else if (cmd == "point" || cmd == "click") {
        int i = 0;
        std::string button;
        args >> i >> button;
        const POINT p = cell_point(in, i);
        put_pointer(in.hwnd, p);
        if (cmd == "click") {
            const bool right = button == "right";
            const LPARAM at = MAKELPARAM(p.x, p.y);
            post(in, right ? WM_RBUTTONDOWN : WM_LBUTTONDOWN, right ? MK_RBUTTON : MK_LBUTTON, at);
            post(in, right ? WM_RBUTTONUP : WM_LBUTTONUP, 0, at);
        }
    } else if (cmd == "wheel") {
        int notches = 0;
        args >> notches;
        POINT p;
        GetCursorPos(&p);
        post(in, WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(short(notches * WHEEL_DELTA))), MAKELPARAM(p.x, p.y));
    } else if (cmd == "scroll") {
        std::string what;
        int pos = 0;
        args >> what >> pos;
        if (what == "thumb") {
            // Where a drag of the thumb has got to, as the bar reports it.
#if defined(_WIN32)
            SetScrollPos(in.hwnd, SB_HORZ, pos, TRUE);
#else
            winapi_test_set_scroll_track(in.hwnd, SB_HORZ, pos);
#endif
            post(in, WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, pos), 0);
            post(in, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, pos), 0);
        } else {
            int code = -1;
            for (const ScrollCode &s : kScrollCodes)
                if (what == s.name) code = s.code;
            if (code < 0) return failed(why, "no scroll-bar action \"" + what + "\"");
            post(in, WM_HSCROLL, WPARAM(code), 0);
        }
        post(in, WM_HSCROLL, SB_ENDSCROLL, 0);
    } else if (cmd == "button") {
        int id = 0;
        args >> id;
        HWND toolbar = GetDlgItem(in.hwnd, 100);
        if (!toolbar) return failed(why, "no toolbar");
        // A disabled button takes no click.
        if (SendMessageA(toolbar, TB_ISBUTTONENABLED, WPARAM(id), 0))
            post(in, WM_COMMAND, MAKEWPARAM(id, 0), LPARAM(toolbar));
    } else if (cmd == "enabled") {
        int id = 0, want = 1;
        args >> id >> want;
        HWND toolbar = GetDlgItem(in.hwnd, 100);
        const int got = toolbar && SendMessageA(toolbar, TB_ISBUTTONENABLED, WPARAM(id), 0) ? 1 : 0;
        if (got != want) return failed(why, "button " + std::to_string(id) + (got ? " is enabled" : " is disabled"));
    } else if (cmd == "current") {
        int want = 0;
        args >> want;
        if (v.current != want) return failed(why, "the current frame is " + std::to_string(v.current));
    } else if (cmd == "selection") {
        int s = 0, e = 0;
        args >> s >> e;
        if (v.sel_start != s || v.sel_end != e)
            return failed(why, "the selection is " + std::to_string(v.sel_start) + " " + std::to_string(v.sel_end));
    } else if (cmd == "mark") {
        int f = 0, bits = 0;
        args >> f >> bits;
        if (f < 0 || f >= v.frames) return failed(why, "no frame " + std::to_string(f));
        const int got = v.states[size_t(f)].mark_bits;
        if (got != bits) return failed(why, "frame " + std::to_string(f) + " has marks " + std::to_string(got));
    } else if (cmd == "row") {
        int f = 0, n = 0, iv = 0;
        args >> f >> n >> iv;
        Title t;
        std::string text;
        if (!read_title(in.hwnd, &t, &text)) return failed(why, "title is \"" + text + "\"");
        const int got_n = t.interval > 0 ? (t.last - t.first) / t.interval + 1 : 0;
        in.cells = n;
        if (t.first != f || got_n != n || t.interval != iv)
            return failed(why, "the row is " + std::to_string(t.first) + " " + std::to_string(got_n) + " " +
                                   std::to_string(t.interval) + " (title \"" + text + "\")");
    } else if (cmd == "fetches") {
        int want = 0;
        args >> want;
        const int got = int(v.fetched.size()) - in.fetches_seen;
        in.fetches_seen = int(v.fetched.size());
        if (got != want) return failed(why, std::to_string(got) + " pictures fetched");
    } else {
        return InputResult::unknown;
    }
    return InputResult::ok;
}

namespace {

// A key message as the system makes it: a repeat count of at least 1. A key
// that a repaint put off comes back from the panel's own timer with lparam 0,
// once more after it reached the panel, and is not counted again.
bool system_key(UINT msg, LPARAM lparam) { return (msg == WM_KEYDOWN || msg == WM_KEYUP) && (lparam & 0xFFFF) != 0; }

}  // namespace

void input_sent(PanelInput &in, UINT msg, LPARAM lparam) {
    if (in.counting && system_key(msg, lparam)) ++in.keys_unseen;
}

void input_note(PanelInput &in, UINT msg, LPARAM lparam) {
    if (in.counting && system_key(msg, lparam)) --in.keys_unseen;
}

bool input_settled(PanelInput &in, std::string *why) {
    const int unseen = in.keys_unseen;
    in.keys_unseen = 0;
    in.counting = false;
    if (unseen == 0) return true;
    *why = unseen > 0 ? std::to_string(unseen) + " key messages sent never reached the panel"
                      : "the panel had " + std::to_string(-unseen) + " key messages more than were sent";
    return false;
}

}  // namespace qhost
