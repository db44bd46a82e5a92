// Modal dialog boxes built from their templates, the dialog manager's keys,
// and the controls they hold: push buttons and group boxes, edits, static
// texts and the up-down control.
#include "winapi/internal.h"

#include <winapi_testing.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace winapi {

namespace {

// ---- Templates ---------------------------------------------------------------

struct ItemTemplate {
    // Styles, position and size are kept in dialog units as read; they become pixels only when
    // DialogBoxParamA creates the control.
    DWORD style = 0, ex_style = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
    // A classic template's 16-bit id is sign-extended, so 0xFFFF reads as -1; an extended template
    // gives 32 bits.
    int id = 0;
    // Holds a class name; an ordinal for one of the six predefined classes has already been turned
    // into its name.
    std::string cls;
    std::string text;
};

// Only the header fields that DialogBoxParamA uses are kept; the menu, class name and font are
// read past and dropped.
struct DialogTemplate {
    DWORD style = 0, ex_style = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
    std::string title;
    std::vector<ItemTemplate> items;
};

// Reads little-endian values from a byte buffer. The first read past the end clears ok_ and yields
// 0 without moving, so parsing can run on to the end and the caller checks ok() once.
class Reader {
  public:
    Reader(const BYTE *p, size_t n) : p_(p), end_(p + n), start_(p) {}
    bool ok() const { return ok_; }
    // The low byte comes first: bytes 0x34 0x12 give 0x1234.
    WORD word() {
        if (p_ + 2 > end_) return ok_ = false, 0;
        WORD v = (WORD)(p_[0] | p_[1] << 8);
        p_ += 2;
        return v;
    }
    DWORD dword() {
        // The low word is read in its own statement because two word() calls in one expression
        // would run in an unspecified order.
        DWORD lo = word();
        return lo | (DWORD)word() << 16;
    }
    // Coordinates may be negative, so the word is reinterpreted as signed.
    short sword() { return (short)word(); }
    // A string, an ordinal (0xFFFF, n) as "#n", or nothing (0).
    std::string sz_or_ord() {
        // The first word decides the form: 0xFFFF means an ordinal follows, 0 means an empty
        // string, and any other value is the first character of a zero-terminated UTF-16 string.
        WORD first = word();
        std::string s;
        if (first == 0xFFFF) {
            char buf[16];
            snprintf(buf, sizeof buf, "#%u", (unsigned)word());
            return s.assign(buf);
        }
        // Reading stops at the terminating 0 or on running out of data. Characters from 0x80 up
        // become '?', except 0xD7, which becomes 'x'.
        for (WORD c = first; ok_ && c; c = word()) s += c < 0x80 ? (char)c : c == 0xD7 ? 'x' : '?';
        return s;
    }
    // Alignment is counted from the start of the buffer, not from the memory address.
    void align(size_t to) {
        while ((size_t)(p_ - start_) % to) ++p_;
    }
    // On overflow the position stays put and only ok_ is cleared.
    void skip(size_t n) {
        if (p_ + n > end_) ok_ = false;
        else p_ += n;
    }

  private:
    const BYTE *p_, *end_, *start_;
    bool ok_ = true;
};

// Fills t from a classic or extended dialog template. It returns false if any read ran past the
// end, in which case t may be partly filled.
bool parse_template(const BYTE *data, size_t size, DialogTemplate &t) {
    Reader r(data, size);
    // The bytes 01 00 FF FF are the version 1 and 0xFFFF signature that open an extended template.
    const bool ex = size >= 4 && data[0] == 1 && data[1] == 0 && data[2] == 0xFF && data[3] == 0xFF;
    WORD count;
    // The extended header puts a help id and then the extended style before the style; the classic
    // header has the style first.
    if (ex) {
        r.skip(4);
        r.dword();  // help id
        t.ex_style = r.dword();
        t.style = r.dword();
    } else {
        t.style = r.dword();
        t.ex_style = r.dword();
    }
    // The item count follows the styles in both layouts.
    count = r.word();
    t.x = r.sword(), t.y = r.sword(), t.cx = r.sword(), t.cy = r.sword();
    r.sz_or_ord();  // menu
    r.sz_or_ord();  // class
    t.title = r.sz_or_ord();
    // Font fields are present only with DS_SETFONT; the extended form adds a word for the weight
    // and two single bytes.
    if (t.style & DS_SETFONT) {
        r.word();  // point size
        if (ex) r.skip(4);  // weight, italic, character set
        r.sz_or_ord();  // face
    }
    // A failed read stops the loop early, so no items are built from garbage.
    for (int k = 0; k < count && r.ok(); ++k) {
        // Each item begins on a 4-byte boundary of the template.
        r.align(4);
        ItemTemplate it;
        if (ex) {
            r.dword();  // help id
            it.ex_style = r.dword();
            it.style = r.dword();
        } else {
            it.style = r.dword();
            it.ex_style = r.dword();
        }
        it.x = r.sword(), it.y = r.sword(), it.cx = r.sword(), it.cy = r.sword();
        it.id = ex ? (int)r.dword() : (short)r.word();
        std::string cls = r.sz_or_ord();
        static const char *const kAtoms[] = {"Button", "Edit", "Static", "ListBox", "ScrollBar", "ComboBox"};
        // Ordinals 0x80 to 0x85 name the predefined classes: "#130" gives atoi 130 = 0x82, which
        // maps to kAtoms[2], "Static". Any other ordinal stays as "#n".
        if (cls.size() > 1 && cls[0] == '#') {
            int atom = std::atoi(cls.c_str() + 1);
            cls = atom >= 0x80 && atom <= 0x85 ? kAtoms[atom - 0x80] : cls;
        }
        it.cls = cls;
        it.text = r.sz_or_ord();
        // The item's creation data is counted in bytes and skipped.
        WORD extra = r.word();
        r.skip(extra);
        t.items.push_back(it);
    }
    return r.ok();
}

// Dialog units to pixels (fixed base units, see winapi_dialogs.h).
int du_x(int v) { return (v * 6 + (v < 0 ? -2 : 2)) / 4; }
// For the y axis, du_y(5) = (60 + 4) / 8 = 8, so 7.5 pixels rounds up to 8.
int du_y(int v) { return (v * 12 + (v < 0 ? -4 : 4)) / 8; }

// ---- The running dialogs --------------------------------------------------

struct Running {
    // The application's dialog procedure. It stays null until DialogBoxParamA has created the
    // controls.
    DLGPROC proc = nullptr;
    HWND focus = nullptr;  // the control the dialog gives the focus to
    // EndDialog sets ended and result; the modal loop in DialogBoxParamA polls ended and returns
    // result.
    bool ended = false;
    INT_PTR result = 0;
};

// One entry per dialog inside DialogBoxParamA, keyed by its window. The entry is erased when the
// modal loop ends, and free_dialog_state clears them all.
std::map<HWND, Running> &running() {
    static std::map<HWND, Running> m;
    return m;
}

// The test hook that the modal loop calls when the queue is empty, given g_user_context unchanged.
// winapi_test_set_dialog_user sets both.
WINAPI_DIALOG_USER g_user = nullptr;
void *g_user_context = nullptr;

// Returns the id of the first child button with the BS_DEFPUSHBUTTON style, in the iteration order
// of state().windows.
int default_button(HWND dialog) {
    for (auto &[k, w] : state().windows)
        if (w->parent == dialog && lower(w->cls) == "button" && (w->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
            return (int)w->id;
    // With no such button the answer is IDOK, whether or not an IDOK control exists.
    return IDOK;
}

// Acts like a click on control id. When no control has that id, GetDlgItem gives null and lParam
// is 0.
void command(HWND dialog, int id) {
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem(dialog, id));
}

// The dialog's controls that Tab visits, in creation order.
std::vector<HWND> tab_stops(HWND dialog) {
    // Only direct children count; controls nested deeper are never Tab stops.
    std::vector<HWND> stops;
    for (auto &[k, w] : state().windows)
        if (w->parent == dialog && (w->style & WS_TABSTOP) && (w->style & WS_VISIBLE) && w->enabled)
            stops.push_back(w->self);
    return stops;
}

// The keys that the dialog manager takes before the focused control: Enter
// presses the default button, Esc cancels, Tab moves the focus.
bool dialog_key(HWND dialog, const MSG &m) {
    // Only key-downs aimed at the dialog or at one of its descendants are looked at. A true result
    // tells the loop the key is used up and must not be translated or dispatched.
    if (m.message != WM_KEYDOWN || (m.hwnd != dialog && !IsChild(dialog, m.hwnd))) return false;
    if (m.wParam == VK_RETURN) {
        command(dialog, default_button(dialog));
        return true;
    }
    if (m.wParam == VK_ESCAPE) {
        command(dialog, IDCANCEL);
        return true;
    }
    if (m.wParam == VK_TAB) {
        std::vector<HWND> stops = tab_stops(dialog);
        // With no stops the Tab is still swallowed.
        if (stops.empty()) return true;
        auto at = std::find(stops.begin(), stops.end(), GetFocus());
        // Wraps around. With stops A, B, C, focus on B moves to C, focus on C moves to A, and
        // focus on a window that is not a stop moves to A.
        HWND to = at == stops.end() || at + 1 == stops.end() ? stops.front() : *(at + 1);
        // Recorded so that a later WM_SETFOCUS on the dialog returns to this control.
        if (auto r = running().find(dialog); r != running().end()) r->second.focus = to;
        SetFocus(to);
        return true;
    }
    return false;
}

// ---- Drawing helpers --------------------------------------------------------

void fill(HDC dc, RECT r, int colour) { FillRect(dc, &r, GetSysColorBrush(colour)); }

// A new pen is made for each call.
void line(HDC dc, int x0, int y0, int x1, int y1, COLORREF c) {
    HPEN pen = CreatePen(PS_SOLID, 1, c);
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
    // Selecting the old pen back first brings the pen's selection count to zero, so DeleteObject
    // frees it at once instead of marking it pending.
    SelectObject(dc, old);
    DeleteObject(pen);
}

// Text with tabs expanded to stops of eight cells, transparent background.
void text(HDC dc, int x, int y, const std::string &s, COLORREF colour) {
    // Stops count from the start of s, not from x: "ab\tc" becomes "ab", six spaces and "c".
    std::string out;
    for (char c : s) {
        if (c == '\t') {
            do out += ' ';
            while (out.size() % 8);
        } else {
            out += c;
        }
    }
    // Transparent, so the background the caller filled shows through.
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, colour);
    TextOutA(dc, x, y, out.data(), (int)out.size());
}

// Every text width in this file is the character count times kCell: "OK" is 12 pixels wide.
constexpr int kCell = 6;  // width of one character of the stand-in's font

// A button-down on a control that does not take clicks goes to its parent.
void pass_click(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    // lParam holds signed client coordinates of h. They are mapped through the screen into the
    // parent's client area, so the parent sees the click where it landed.
    POINT p{(short)LOWORD(lp), (short)HIWORD(lp)};
    ClientToScreen(h, &p);
    HWND parent = GetParent(h);
    ScreenToClient(parent, &p);
    SendMessageA(parent, msg, wp, MAKELPARAM(p.x, p.y));
}

bool is_button_down(UINT msg) { return msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN; }

// ---- Controls ---------------------------------------------------------------

LRESULT CALLBACK dialog_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    // Messages that arrive before DialogBoxParamA records the procedure, such as those sent while
    // the dialog is being created, go straight to DefDlgProcA.
    auto it = running().find(h);
    if (it != running().end() && it->second.proc) {
        INT_PTR r = it->second.proc(h, msg, wp, lp);
        // For WM_INITDIALOG the procedure's own value is the reply; DialogBoxParamA reads it to
        // decide whether to set the focus.
        if (msg == WM_INITDIALOG) return r;
        // A nonzero return means handled, and the reply is the value stored in the window's
        // GWLP_USERDATA. A zero return falls through to DefDlgProcA.
        if (r) return GetWindowLongPtrA(h, GWLP_USERDATA);
    }
    return DefDlgProcA(h, msg, wp, lp);
}

// Records a left button-down on this button, so that a button-up counts as a click only after a
// press on the same button.
struct Pressed : Control {
    bool down = false;
};

// Draws push and group-box buttons and turns a press followed by a release into BN_CLICKED sent to
// the parent.
LRESULT CALLBACK button_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    Window *w = window(h);
    if (!w) return 0;
    // Group boxes never click; their button-downs go to the parent at the end of the function.
    const bool group = (w->style & BS_TYPEMASK) == BS_GROUPBOX;
    // The state is created on the first message. The cast below relies on this window's control
    // state having been made here.
    if (!w->control) w->control = std::make_unique<Pressed>();
    auto *st = static_cast<Pressed *>(w->control.get());
    switch (msg) {
    case WM_LBUTTONDOWN:
        // break leaves the switch so that the pass_click below handles the press.
        if (group) break;
        st->down = true;
        return 0;
    case WM_LBUTTONUP:
        if (group || !st->down) return 0;
        st->down = false;
        SendMessageA(GetParent(h), WM_COMMAND, MAKEWPARAM(w->id, BN_CLICKED), (LPARAM)h);
        return 0;
    // Sends the click at once, without needing the press and release.
    case 0x00F5:  // BM_CLICK
        SendMessageA(GetParent(h), WM_COMMAND, MAKEWPARAM(w->id, BN_CLICKED), (LPARAM)h);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        RECT r;
        GetClientRect(h, &r);
        const int tw = (int)w->text.size() * kCell;
        if (group) {
            const COLORREF shade = GetSysColor(COLOR_BTNSHADOW), light = GetSysColor(COLOR_BTNHIGHLIGHT);
            // The frame's top edge is at y = 4, so the label drawn later sits across it. Each
            // shadow line has a highlight line one pixel further out.
            line(dc, 0, 4, r.right - 1, 4, shade);
            line(dc, 0, 4, 0, r.bottom - 1, shade);
            line(dc, r.right - 2, 4, r.right - 2, r.bottom - 1, shade);
            line(dc, 0, r.bottom - 2, r.right - 1, r.bottom - 2, shade);
            line(dc, 1, r.bottom - 1, r.right, r.bottom - 1, light);
            line(dc, r.right - 1, 5, r.right - 1, r.bottom, light);
            // Erases the frame behind the label, two pixels beyond the text on each side. For
            // "Options", tw = 42, so the erased box spans x = 6 to 52 and the text starts at x =
            // 8.
            RECT label{6, 0, 6 + tw + 4, 9};
            fill(dc, label, COLOR_BTNFACE);
            text(dc, 8, 0, w->text, GetSysColor(COLOR_BTNTEXT));
        } else {
            fill(dc, r, COLOR_BTNFACE);
            const bool def = (w->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
            // A default button gets an outer rectangle drawn with the DC's current pen and no
            // fill, and its bevel moves in by one pixel.
            const int o = def ? 1 : 0;
            if (def) {
                HGDIOBJ old = SelectObject(dc, GetStockObject(NULL_BRUSH));
                Rectangle(dc, 0, 0, r.right, r.bottom);
                SelectObject(dc, old);
            }
            // Raised look: highlight on the top and left, black on the bottom and right, and
            // shadow one pixel inside those.
            line(dc, o, o, r.right - 1 - o, o, GetSysColor(COLOR_BTNHIGHLIGHT));
            line(dc, o, o, o, r.bottom - 1 - o, GetSysColor(COLOR_BTNHIGHLIGHT));
            line(dc, o, r.bottom - 1 - o, r.right - o, r.bottom - 1 - o, RGB(0, 0, 0));
            line(dc, r.right - 1 - o, o, r.right - 1 - o, r.bottom - o, RGB(0, 0, 0));
            line(dc, o + 1, r.bottom - 2 - o, r.right - 1 - o, r.bottom - 2 - o, GetSysColor(COLOR_BTNSHADOW));
            line(dc, r.right - 2 - o, o + 1, r.right - 2 - o, r.bottom - 1 - o, GetSysColor(COLOR_BTNSHADOW));
            // Centred, with text assumed to be 9 pixels tall. A 75 x 23 button labelled "OK" draws
            // at ((75 - 12) / 2, (23 - 9) / 2) = (31, 7).
            text(dc, (r.right - tw) / 2, (r.bottom - 9) / 2, w->text,
                 GetSysColor(w->enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
        }
        EndPaint(h, &ps);
        return 0;
    }
    // The text is stored by DefWindowProcA and then repainted.
    case WM_SETTEXT:
        DefWindowProcA(h, msg, wp, lp);
        InvalidateRect(h, nullptr, TRUE);
        return TRUE;
    }
    if (group && is_button_down(msg)) {
        pass_click(h, msg, wp, lp);
        return 0;
    }
    return DefWindowProcA(h, msg, wp, lp);
}

// Keeps no control state. Every button-down goes to the parent, so clicks on labels reach the
// dialog. Text is drawn at the top left, without wrapping or alignment styles.
LRESULT CALLBACK static_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    Window *w = window(h);
    if (!w) return 0;
    if (is_button_down(msg)) {
        pass_click(h, msg, wp, lp);
        return 0;
    }
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        RECT r;
        GetClientRect(h, &r);
        fill(dc, r, COLOR_BTNFACE);
        // Filled first because text() draws with a transparent background.
        text(dc, 0, 0, w->text, GetSysColor(COLOR_BTNTEXT));
        EndPaint(h, &ps);
        return 0;
    }
    if (msg == WM_SETTEXT) {
        DefWindowProcA(h, msg, wp, lp);
        InvalidateRect(h, nullptr, TRUE);
        return TRUE;
    }
    return DefWindowProcA(h, msg, wp, lp);
}

// The most characters that typing may add. 30000 is the default and is also what EM_LIMITTEXT with
// 0 restores.
struct EditState : Control {
    int limit = 30000;
};

// A single-line edit whose text lives in the window's text. Characters are only ever added or
// removed at the end, and every change repaints and sends EN_CHANGE to the parent.
LRESULT CALLBACK edit_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    Window *w = window(h);
    if (!w) return 0;
    if (!w->control) w->control = std::make_unique<EditState>();
    auto *st = static_cast<EditState *>(w->control.get());
    auto changed = [&] {
        InvalidateRect(h, nullptr, TRUE);
        SendMessageA(GetParent(h), WM_COMMAND, MAKEWPARAM(w->id, EN_CHANGE), (LPARAM)h);
    };
    switch (msg) {
    case WM_CHAR: {
        // Only the low byte of the character code is used.
        const int c = (int)(wp & 0xFF);
        if (c == VK_BACK) {
            // Backspace on empty text does nothing and sends no EN_CHANGE.
            if (!w->text.empty()) w->text.pop_back(), changed();
            return 0;
        }
        // Other control characters, such as tab and carriage return, are dropped.
        if (c < 32) return 0;
        if ((w->style & ES_NUMBER) && !std::isdigit(c)) return 0;  // refused, as with a beep
        if ((int)w->text.size() >= st->limit) return 0;
        // Without ES_AUTOHSCROLL the text must fit inside a 2-pixel margin on each side. In a
        // 50-pixel-wide edit, 7 characters use 42 pixels but an eighth would need 48, which is
        // more than 46, so it is refused.
        if (!(w->style & ES_AUTOHSCROLL)) {
            RECT r;
            GetClientRect(h, &r);
            if ((int)(w->text.size() + 1) * kCell > r.right - 4) return 0;  // would not fit
        }
        w->text += (char)c;
        changed();
        return 0;
    }
    case EM_LIMITTEXT:
        // Only the limit changes; text already longer than the new limit is kept.
        st->limit = wp ? (int)wp : 30000;
        return 0;
    case EM_GETLIMITTEXT:
        return st->limit;
    case WM_SETTEXT:
        DefWindowProcA(h, msg, wp, lp);
        // Text set this way skips the limit and the ES_NUMBER filter but still sends EN_CHANGE.
        changed();
        return TRUE;
    case WM_LBUTTONDOWN:
        // A click only takes the focus; there is no caret position.
        SetFocus(h);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        RECT r;
        GetClientRect(h, &r);
        fill(dc, r, COLOR_WINDOW);
        const int tw = (int)w->text.size() * kCell;
        // ES_RIGHT wins over ES_CENTER. For "123" (tw = 18) in a 100-pixel edit, right gives x =
        // 80, centre gives 41 and left gives 2.
        const int x = (w->style & ES_RIGHT) ? r.right - 2 - tw : (w->style & ES_CENTER) ? (r.right - tw) / 2 : 2;
        text(dc, x, (r.bottom - 9) / 2, w->text, GetSysColor(COLOR_WINDOWTEXT));
        EndPaint(h, &ps);
        return 0;
    }
    }
    return DefWindowProcA(h, msg, wp, lp);
}

// lower and upper may come in either order: the defaults 100 and 0 are reversed, clamp_pos sorts
// them, and the step direction follows them.
struct UpDown : Control {
    int lower = 100, upper = 0, pos = 0;
    HWND buddy = nullptr;
};

// Returns the state, creating it on first use, or null when h is not a window.
UpDown *updown(HWND h) {
    Window *w = window(h);
    if (!w) return nullptr;
    if (!w->control) w->control = std::make_unique<UpDown>();
    return static_cast<UpDown *>(w->control.get());
}

// Writes pos into the buddy, only with UDS_SETBUDDYINT and while the buddy is still a window.
void show_in_buddy(HWND h, UpDown *u) {
    Window *w = window(h);
    if (!w || !(w->style & UDS_SETBUDDYINT) || !IsWindow(u->buddy)) return;
    char buf[16];
    snprintf(buf, sizeof buf, "%d", u->pos);  // UDS_NOTHOUSANDS or not: no separators below 1000 anyway
    // Commas go in every three digits from the right: -12345 gives "-12,345" and 1234567 gives
    // "1,234,567".
    if (!(w->style & UDS_NOTHOUSANDS) && (u->pos >= 1000 || u->pos <= -1000)) {
        std::string s = buf, out;
        size_t digits = s.size() - (s[0] == '-');
        for (size_t k = 0; k < s.size(); ++k) {
            out += s[k];
            size_t left = s.size() - k - 1;
            if (std::isdigit((unsigned char)s[k]) && left && left % 3 == 0 && digits > 3) out += ',';
        }
        SetWindowTextA(u->buddy, out.c_str());
        return;
    }
    SetWindowTextA(u->buddy, buf);
}

// The buddy's number, when it holds one, becomes the position first.
void read_buddy(HWND h, UpDown *u) {
    // Only with UDS_SETBUDDYINT and a live buddy. Text longer than the buffer is cut off by
    // GetWindowTextA.
    Window *w = window(h);
    if (!w || !(w->style & UDS_SETBUDDYINT) || !IsWindow(u->buddy)) return;
    char buf[32];
    GetWindowTextA(u->buddy, buf, sizeof buf);
    std::string digits;
    // Commas are dropped, so "1,234" reads as 1234.
    for (char *p = buf; *p; ++p)
        if (*p != ',') digits += *p;
    char *end = nullptr;
    long v = std::strtol(digits.c_str(), &end, 10);
    // The whole remaining text must parse as a base-10 number; "12a" or an empty buddy leaves pos
    // as it was. The value read is not clamped.
    if (!digits.empty() && end && !*end) u->pos = (int)v;
}

// The range is sorted first, so lower 100 and upper 0 clamp to 0..100.
int clamp_pos(const UpDown *u, int v) {
    int lo = std::min(u->lower, u->upper), hi = std::max(u->lower, u->upper);
    return std::clamp(v, lo, hi);
}

LRESULT CALLBACK updown_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    UpDown *u = updown(h);
    if (!u) return 0;
    switch (msg) {
    case UDM_SETRANGE:
        // The low word is the upper end and the high word the lower end, both signed 16-bit.
        // Neither message re-clamps the current position.
        u->upper = (short)LOWORD(lp), u->lower = (short)HIWORD(lp);
        return 0;
    case UDM_SETRANGE32:
        u->lower = (int)wp, u->upper = (int)lp;
        return 0;
    case UDM_GETRANGE:
        // Packed in the same layout as UDM_SETRANGE, so 32-bit ends come back cut to 16 bits.
        return MAKELONG(u->upper, u->lower);
    case UDM_GETRANGE32:
        if (wp) *(int *)wp = u->lower;
        if (lp) *(int *)lp = u->upper;
        return 0;
    case UDM_SETPOS:
    case UDM_SETPOS32: {
        int old = u->pos;
        // The new value is clamped to the range and shown in the buddy; the old position is
        // returned.
        u->pos = clamp_pos(u, msg == UDM_SETPOS ? (short)LOWORD(lp) : (int)lp);
        show_in_buddy(h, u);
        return old;
    }
    case UDM_GETPOS:
    case UDM_GETPOS32:
        // The buddy's text is read first, so a number the user typed wins over the stored
        // position.
        read_buddy(h, u);
        return u->pos;
    case UDM_SETBUDDY: {
        HWND old = u->buddy;
        // Only the handle changes; the buddy's text is not touched.
        u->buddy = (HWND)wp;
        return (LRESULT)old;
    }
    case UDM_GETBUDDY:
        return (LRESULT)u->buddy;
    case WM_LBUTTONDOWN: {
        RECT r;
        GetClientRect(h, &r);
        read_buddy(h, u);
        // The upper half of the client area steps up and the lower half steps down.
        const bool up = (short)HIWORD(lp) < r.bottom / 2;
        // "Up" moves toward upper. With the default lower 100 and upper 0, up lowers pos by one;
        // with range 0..10 and pos 10, up stays at 10.
        const int step = u->upper >= u->lower ? 1 : -1;
        u->pos = clamp_pos(u, u->pos + (up ? step : -step));
        show_in_buddy(h, u);
        // The parent learns the new position through WM_VSCROLL, with pos in the high word, so it
        // is cut to 16 bits.
        SendMessageA(GetParent(h), WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, u->pos), (LPARAM)h);
        return 0;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        RECT r;
        GetClientRect(h, &r);
        fill(dc, r, COLOR_BTNFACE);
        // Each half gets a triangle of three rows, 1, 3 and 5 pixels wide, because LineTo leaves
        // out the end point.
        const int mid = r.bottom / 2, cx = r.right / 2;
        line(dc, 0, mid, r.right, mid, GetSysColor(COLOR_BTNSHADOW));
        for (int k = 0; k < 3; ++k) {
            // The top triangle widens downward, so it points up; the bottom one widens upward, so
            // it points down.
            line(dc, cx - k, mid / 2 - 1 + k, cx + k + 1, mid / 2 - 1 + k, RGB(0, 0, 0));
            line(dc, cx - k, mid + (r.bottom - mid) / 2 + 1 - k, cx + k + 1, mid + (r.bottom - mid) / 2 + 1 - k,
                 RGB(0, 0, 0));
        }
        EndPaint(h, &ps);
        return 0;
    }
    }
    return DefWindowProcA(h, msg, wp, lp);
}

}  // namespace

// Registers the dialog class and the four control classes together, so the presence of WC_DIALOG
// stands for all of them and later calls return at once.
void register_dialog_classes() {
    State &s = state();
    if (s.classes.count(lower(WC_DIALOG))) return;
    register_builtin_class(WC_DIALOG, dialog_proc, GetSysColorBrush(COLOR_BTNFACE));
    register_builtin_class("Button", button_proc, nullptr);
    register_builtin_class("Edit", edit_proc, nullptr);
    register_builtin_class("Static", static_proc, nullptr);
    register_builtin_class(UPDOWN_CLASSA, updown_proc, nullptr);
}

// Forgets every running dialog and the test hook; the dialog windows themselves are left as they
// are.
void free_dialog_state() {
    running().clear();
    g_user = nullptr;
    g_user_context = nullptr;
}

}  // namespace winapi

using namespace winapi;

LRESULT DefDlgProcA(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_CLOSE: {
        // The close box is the cancel button, unless that button is disabled.
        HWND cancel = GetDlgItem(h, IDCANCEL);
        // The message is posted, so the dialog procedure sees IDCANCEL on the modal loop's next
        // turn. When there is no cancel control at all, lParam is null.
        if (!cancel || IsWindowEnabled(cancel))
            PostMessageA(h, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), (LPARAM)cancel);
        return 0;
    }
    case DM_GETDEFID:
        // A default id is always reported, IDOK when there is no default button.
        return MAKELONG(default_button(h), 0x534B);  // DC_HASDEFID
    case WM_SETFOCUS: {
        // The dialog passes the focus on: to the control that Tab or this
        // last gave it to, else to its first tab stop (none: it keeps it).
        auto r = running().find(h);
        // Nothing happens for windows that are not running dialogs or for dialogs that have
        // already ended.
        if (r == running().end() || r->second.ended) return 0;
        // A reference, so the fallback chosen below is remembered for the next WM_SETFOCUS.
        HWND &to = r->second.focus;
        // A remembered control that has been destroyed or is no longer a descendant is replaced.
        if (!to || !IsWindow(to) || !IsChild(h, to)) {
            std::vector<HWND> stops = tab_stops(h);
            to = stops.empty() ? nullptr : stops.front();
        }
        if (to) SetFocus(to);
        return 0;
    }
    // A zero reply to WM_INITDIALOG means DialogBoxParamA sets no focus when the dialog has no
    // procedure.
    case WM_INITDIALOG:
    case WM_COMMAND:
        return 0;
    }
    return DefWindowProcA(h, msg, wp, lp);
}

// Runs a modal dialog: parse the template, create the dialog hidden, then its controls, disable
// the owner, send WM_INITDIALOG, show it and pump messages until EndDialog. It returns the
// EndDialog result, or -1 on failure or when the loop ends without EndDialog.
INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc, LPARAM param) {
    register_dialog_classes();
    // Type 5 is the standard dialog resource type. A null instance finds no template and fails
    // with ERROR_RESOURCE_NOT_FOUND.
    const Resource *res = instance ? find_resource(name, MAKEINTRESOURCEA(5)) : nullptr;
    DialogTemplate t;
    if (!res || !parse_template((const BYTE *)res->data, res->size, t)) {
        state().last_error = ERROR_RESOURCE_NOT_FOUND;
        return -1;
    }
    // The template's position is relative to the owner's client area and is turned into screen
    // coordinates.
    POINT at{du_x(t.x), du_y(t.y)};
    if (owner) ClientToScreen(owner, &at);
    // WS_VISIBLE is removed so the dialog appears only after WM_INITDIALOG, and WS_CHILD is
    // removed so it is top level.
    HWND h = CreateWindowExA(t.ex_style, WC_DIALOG, t.title.c_str(), t.style & ~(WS_VISIBLE | WS_CHILD), at.x, at.y,
                             du_x(t.cx), du_y(t.cy), owner, nullptr, instance, nullptr);
    if (!h) return -1;
    // The template gives the client area; the frame comes on top.
    RECT wr, cr;
    GetWindowRect(h, &wr);
    GetClientRect(h, &cr);
    // The window grows by its frame. A 200 x 100 template gives a client area of 300 x 150, so a
    // frame 16 wider and 39 taller than the client gives a 316 x 189 window.
    SetWindowPos(h, nullptr, 0, 0, du_x(t.cx) + (wr.right - wr.left) - cr.right,
                 du_y(t.cy) + (wr.bottom - wr.top) - cr.bottom, SWP_NOMOVE | SWP_NOZORDER);
    HWND first_stop = nullptr;
    for (const ItemTemplate &it : t.items) {
        // Every item is made a child, with its id passed as the HMENU and its position relative to
        // the dialog's client area.
        HWND c = CreateWindowExA(it.ex_style, it.cls.c_str(), it.text.c_str(), it.style | WS_CHILD, du_x(it.x),
                                 du_y(it.y), du_x(it.cx), du_y(it.cy), h, (HMENU)(INT_PTR)it.id, instance, nullptr);
        // The first control created with WS_TABSTOP, whether or not it is visible or enabled; it
        // goes to WM_INITDIALOG as wParam.
        if (c && !first_stop && (it.style & WS_TABSTOP)) first_stop = c;
    }
    // Recorded only now, so the procedure sees no creation messages before WM_INITDIALOG.
    running()[h].proc = proc;
    // An owner that was already disabled stays disabled afterwards.
    const bool was_enabled = owner && IsWindowEnabled(owner);
    if (owner) EnableWindow(owner, FALSE);
    // A nonzero reply asks for the focus on the first tab stop.
    if (SendMessageA(h, WM_INITDIALOG, (WPARAM)first_stop, param) && first_stop) SetFocus(first_stop);
    // The procedure may already have shown or destroyed the dialog.
    if (IsWindow(h) && !IsWindowVisible(h)) ShowWindow(h, SW_SHOW);

    // Pending messages are drained first. When the queue is empty the test hook gets up to 10000
    // turns; after that WM_CLOSE is posted, at most 16 times, which ends the loop even when
    // nothing calls EndDialog.
    int user_turns = 0, closes = 0;
    while (IsWindow(h) && running().count(h) && !running()[h].ended) {
        MSG m;
        if (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            // WM_QUIT is posted again so an enclosing message loop sees it too.
            if (m.message == WM_QUIT) {
                PostQuitMessage((int)m.wParam);
                break;
            }
            // Enter, Esc and Tab bypass TranslateMessage, so they produce no WM_CHAR.
            if (!dialog_key(h, m)) {
                TranslateMessage(&m);
                DispatchMessageA(&m);
            }
            continue;
        }
        // A true result means the hook acted, so the loop goes back to draining messages.
        if (g_user && user_turns < 10000 && g_user(g_user_context, h)) {
            ++user_turns;
            continue;
        }
        // Each WM_CLOSE normally reaches DefDlgProcA, which posts IDCANCEL for the procedure to
        // handle.
        if (++closes > 16) break;  // a dialog that will not close: give up on it
        PostMessageA(h, WM_CLOSE, 0, 0);
    }
    // -1 unless EndDialog ran while the entry still existed.
    INT_PTR result = -1;
    if (auto it = running().find(h); it != running().end()) {
        if (it->second.ended) result = it->second.result;
        running().erase(it);
    }
    // The owner is enabled again before the dialog is destroyed.
    if (owner && was_enabled) EnableWindow(owner, TRUE);
    if (IsWindow(h)) DestroyWindow(h);
    return result;
}

// Only sets the flags; the modal loop exits on its next check, and DialogBoxParamA destroys the
// window. It returns FALSE for a window that is not a running dialog.
BOOL EndDialog(HWND h, INT_PTR result) {
    auto it = running().find(h);
    if (it == running().end()) return FALSE;
    it->second.ended = true;
    it->second.result = result;
    return TRUE;
}

UINT GetDlgItemTextA(HWND dialog, int id, LPSTR out, int size) {
    HWND c = GetDlgItem(dialog, id);
    // With no buffer or a size of 0 or less, the buffer is left untouched.
    if (!out || size <= 0) return 0;
    if (!c) {
        out[0] = 0;
        return 0;
    }
    return (UINT)GetWindowTextA(c, out, size);
}

// FALSE when no child has that id.
BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text) {
    HWND c = GetDlgItem(dialog, id);
    return c ? SetWindowTextA(c, text) : FALSE;
}

// 0 when no child has that id, so a missing control and a reply of 0 look the same.
LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT msg, WPARAM wp, LPARAM lp) {
    HWND c = GetDlgItem(dialog, id);
    return c ? SendMessageA(c, msg, wp, lp) : 0;
}

// Creates an up-down control with its buddy, range and position. With an alignment style, it is
// placed inside the buddy's edge and the buddy narrows to make room.
HWND CreateUpDownControl(DWORD style, int x, int y, int cx, int cy, HWND parent, int id, HINSTANCE instance,
                         HWND buddy, int upper, int lower, int pos) {
    register_dialog_classes();
    if (buddy && (style & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT))) {
        // Inside the buddy's edge, as tall as the buddy, which narrows by as much.
        Window *b = window(buddy);
        if (b) {
            RECT br = b->rect;
            // A width of 0 means the system's vertical scroll bar width. With w = 17 and a buddy
            // spanning 10..110, UDS_ALIGNRIGHT puts the control at x = 93 and narrows the buddy to
            // 83.
            const int w = cx ? cx : GetSystemMetrics(SM_CXVSCROLL);
            const int bw = br.right - br.left - w;
            if (style & UDS_ALIGNRIGHT) {
                x = br.right - w;
                MoveWindow(buddy, br.left, br.top, bw, br.bottom - br.top, TRUE);
            } else {
                x = br.left;
                MoveWindow(buddy, br.left + w, br.top, bw, br.bottom - br.top, TRUE);
            }
            y = br.top;
            cx = w;
            cy = br.bottom - br.top;
        }
    }
    HWND h = CreateWindowExA(0, UPDOWN_CLASSA, "", style, x, y, cx, cy, parent, (HMENU)(INT_PTR)id, instance, nullptr);
    if (!h) return nullptr;
    // The buddy is set before the position, so the first position is shown in it.
    SendMessageA(h, UDM_SETBUDDY, (WPARAM)buddy, 0);
    // This message takes the lower end in wParam, while this function's parameters list upper
    // first.
    SendMessageA(h, UDM_SETRANGE32, (WPARAM)lower, (LPARAM)upper);
    // Set after the range, so the position is clamped to that range.
    SendMessageA(h, UDM_SETPOS32, 0, (LPARAM)pos);
    return h;
}

// A null user turns the hook off; the modal loop then goes straight to posting WM_CLOSE.
void winapi_test_set_dialog_user(WINAPI_DIALOG_USER user, void *context) {
    g_user = user;
    g_user_context = context;
}

// Moves the cursor and clicks whatever window lies at that screen point, which may be a child of
// hwnd or some other window entirely.
void winapi_test_click(HWND hwnd, int x, int y) {
    POINT p{x, y};
    ClientToScreen(hwnd, &p);
    winapi_test_set_cursor_pos(p.x, p.y);
    HWND target = WindowFromPoint(p);
    if (!target) return;
    ScreenToClient(target, &p);
    // Both messages are posted, so they take effect only when a message loop, such as
    // DialogBoxParamA's, runs.
    PostMessageA(target, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    PostMessageA(target, WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
}

// Each byte goes straight to hwnd as WM_CHAR, bypassing the dialog keys. A null text types
// nothing.
void winapi_test_type(HWND hwnd, const char *text) {
    for (const char *p = text ? text : ""; *p; ++p) SendMessageA(hwnd, WM_CHAR, (WPARAM)(unsigned char)*p, 0);
}
