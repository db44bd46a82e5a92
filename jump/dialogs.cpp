// jump: the four dialogs. Three edit settings of the panel (the custom
// intervals, the picture-count presets, the locked cell size) and store them
// on OK; the fourth shows the keys. Nothing is redrawn when they close: the
// values take effect when next used.

#include <windows.h>
#include <commctrl.h>

#include <cstdlib>

#include "jump/panel.h"

namespace jump {

namespace {

Panel &st = panel();

constexpr int kMaxEdits = 10;
constexpr DWORD kUpDownStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_NOTHOUSANDS;

// One setting dialog: its edits in id order, each tied to a field.
struct EditTable {
    int edits;
    int spin_lo, spin_hi;  // the up-downs' range
    int read_chars;        // characters read on OK
    int store_lo[kMaxEdits];  // the least value stored, per edit
    int store_hi;
    short *(*field)(int k);
};

short *interval_field(int k) { return &st.set.custom_intervals[k]; }
short *pic_count_field(int k) { return &st.set.pic_presets[k]; }
short *pic_size_field(int k) { return k == 0 ? &st.set.fixed_pic_w : &st.set.fixed_pic_h; }

constexpr EditTable kIntervals = {8, 2, 9999, 4, {2, 2, 2, 2, 2, 2, 2, 2}, 9999, interval_field};
constexpr EditTable kPicCounts = {10, 2, 99, 2, {2, 2, 2, 2, 2, 2, 2, 2, 2, 2}, 99, pic_count_field};
// The locked size: the spinners go lower than OK stores.
constexpr EditTable kPicSize = {2, 2, 999, 3, {4, 3}, 999, pic_size_field};

// The controls of the open dialog.
struct DialogControls {
    HWND edits[kMaxEdits];
    HWND updowns[kMaxEdits];
};
DialogControls controls;

void close_dialog(HWND dialog) {
    st.dialog_open = 0;
    EndDialog(dialog, 0);
}

// Level with the panel window's top, centred across its client width.
void place(HWND dialog) {
    st.dialog_hwnd = dialog;
    RECT r;
    GetWindowRect(dialog, &r);
    const int x = st.owner_rect.left + (st.client_rect.right + r.left - r.right) / 2;
    SetWindowPos(dialog, HWND_TOP, x, st.owner_rect.top, r.right - r.left, r.bottom - r.top, SWP_SHOWWINDOW);
}

void create_updowns(HWND dialog, const EditTable &t) {
    for (int k = 0; k < t.edits; ++k) {
        controls.edits[k] = GetDlgItem(dialog, QP_IDC_EDIT_FIRST + k);
        controls.updowns[k] = CreateUpDownControl(kUpDownStyle, 0, 0, 0, 0, dialog, QP_IDC_UPDOWN_FIRST + k,
                                                  st.module_instance, controls.edits[k], t.spin_hi, t.spin_lo,
                                                  *t.field(k));
    }
}

// OK: each edit's first characters, as a number cut to 16 bits, clamped.
void store(HWND dialog, const EditTable &t) {
    char text[8];
    for (int k = 0; k < t.edits; ++k) {
        GetDlgItemTextA(dialog, QP_IDC_EDIT_FIRST + k, text, t.read_chars + 1);
        int v = short(atoi(text));
        const int lo = t.store_lo[k];
        if (v < lo) v = lo;
        if (v > t.store_hi) v = t.store_hi;
        *t.field(k) = short(v);
    }
}

INT_PTR setting_dialog(HWND dialog, UINT message, WPARAM wparam, const EditTable &t) {
    switch (message) {
    case WM_INITDIALOG:
        place(dialog);
        create_updowns(dialog, t);
        SetFocus(dialog);
        return FALSE;
    case WM_COMMAND:
        if (LOWORD(wparam) == IDOK) {
            store(dialog, t);
            close_dialog(dialog);
        } else if (LOWORD(wparam) == IDCANCEL) {
            close_dialog(dialog);
        }
        return FALSE;
    default: return FALSE;
    }
}

INT_PTR CALLBACK interval_dialog(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    return setting_dialog(dialog, message, wparam, kIntervals);
}

INT_PTR CALLBACK pic_count_dialog(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    return setting_dialog(dialog, message, wparam, kPicCounts);
}

INT_PTR CALLBACK pic_size_dialog(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    return setting_dialog(dialog, message, wparam, kPicSize);
}

// Closes on any command (Done, Enter, Esc), on a click of any button on the
// dialog itself, and on the close box.
INT_PTR CALLBACK key_help_dialog(HWND dialog, UINT message, WPARAM, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        place(dialog);
        SetFocus(dialog);
        return FALSE;
    case WM_COMMAND:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_CLOSE: close_dialog(dialog); return FALSE;
    default: return FALSE;
    }
}

struct Opening {
    int command;
    const char *name;
    DLGPROC procedure;
};
constexpr Opening kDialogs[] = {
    {QP_CMD_INTERVAL_DIALOG, "IDD_FRAMEIV", interval_dialog},
    {QP_CMD_PIC_COUNT_DIALOG, "IDD_FRAMEPIECES", pic_count_dialog},
    {QP_CMD_SIZE_DIALOG, "IDD_FIXDIALOG", pic_size_dialog},
    {QP_CMD_HELP_DIALOG, "IDD_HELP", key_help_dialog},
};

}  // namespace

void run_dialog(HWND hwnd, FILTER *fp, int command) {
    for (const Opening &d : kDialogs) {
        if (d.command != command) continue;
        st.dialog_open = 1;
        GetWindowRect(hwnd, &st.owner_rect);
        DialogBoxParamA(fp->instance_handle, d.name, hwnd, d.procedure, 0);
        // A template that could not be read leaves no dialog open.
        st.dialog_open = 0;
        st.dialog_hwnd = nullptr;
        controls = DialogControls{};
        return;
    }
}

}  // namespace jump
