// jump: the panel's one state record and the window routines that share it.
// Every handler of the window callback, the painting routines and the sizing
// routines read and write this record directly; there is one panel per process.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include "jump/resource.h"
#include "jump/settings.h"
#include "sdk/filter.h"
#include "sdk/host.h"

namespace jump {

// The panel's own window messages.
constexpr UINT WM_JUMP_HOST_REDRAW = WM_USER + 200;  // answered TRUE, nothing else: the host redraws
constexpr UINT WM_JUMP_STEP_LATER = 0x4c9;           // one interval to later frames
constexpr UINT WM_JUMP_STEP_EARLIER = 0x4ca;         // one interval to earlier frames
constexpr UINT WM_JUMP_PAGE_LATER = 0x4cb;           // one page to later frames
constexpr UINT WM_JUMP_PAGE_EARLIER = 0x4cc;         // one page to earlier frames
constexpr UINT WM_JUMP_FINISH_SCROLL = 0x4cd;        // final repaint after fast scrolling

constexpr UINT_PTR kDeferTimer = 1;  // re-sends a message postponed during a repaint, after 1 ms
constexpr int kToolbarId = 100;
constexpr int kToolbarEntries = 15;
constexpr COLORREF kMarkColour = RGB(63, 255, 63);

// Messages put off while a repaint runs. A handler that would move the view
// during a repaint asks it to stop after its current cell and waits here; the
// 1 ms timer re-sends the waiting messages in the order they came, with
// lparam 0, once the repaint's stack has unwound. Input that follows a
// put-off message waits behind it, so that the messages run in the order
// they came: a PageUp pressed and released during a refresh pages first and
// refreshes after, instead of leaving the page's black cells.
struct Deferral {
    static constexpr int kCapacity = 16;  // more than a repaint of one cell lets pile up
    struct Waiting {
        UINT message;
        WPARAM wparam;
    };
    Waiting waiting[kCapacity];  // oldest first; put-off pointer moves keep their place among the rest
    int count;
    // The message the timer re-sends now and its wparam; a put-off
    // WM_MOUSEMOVE comes back without its position and so knows to take the
    // pointer's.
    unsigned int deferred_msg;
    unsigned int deferred_wparam;
    // 1 from that re-send until the message's own deferral check, which may
    // pass the queue: the message is older than all that wait.
    int resending;
};

struct Panel {
    Settings set;  // the twelve settings-backed fields

    // View of the video
    int pic_count;       // N: cells in the row
    int pic_interval;    // IV: frames between neighbouring cells
    int first_frame;     // F: frame of cell 0
    int frame_count;     // C: frames of the open video, as last read
    int source_width;    // frame size as last read from the host
    int source_height;
    int sel_start;       // selection as last read or written
    int sel_end;
    FRAME_STATE frame_status;  // scratch for the frame-status services

    // Modes and flags (0 or 1)
    int initialised;      // WM_HOST_INIT handled
    int no_video;         // no video shown
    int grid_live;        // the row shows a video
    int range_mode;       // selection-range mode of the mouse
    int mouse_scroll_on;  // Mouse-Scroll mode
    int step_left_on, step_right_on, page_left_on, page_right_on;  // running Mouse-Scroll loop
    short scroll_delay;   // ms between two Mouse-Scroll steps
    int scroll_paged;     // a Mouse-Scroll page step ran since the mode started: its end refreshes
    short wheel_x, wheel_y;  // client point where Mouse-Scroll mode started
    int scrolled_far;     // a page or track move since the last line move
    int painting;         // an abortable repaint runs; 0 asks it to stop
    Deferral deferral;    // what waits for the repaint to stop
    int resized;          // the size-change handler repainted
    int dialog_open;

    // Window-system resources, from WM_HOST_INIT to WM_HOST_EXIT
    HINSTANCE module_instance;
    HWND toolbar_hwnd;
    TBBUTTON toolbar_buttons[kToolbarEntries];
    HDC window_dc;      // GetDC of the panel, kept
    HDC back_dc;        // back buffer: W x H, compatible with window_dc
    HBITMAP back_bitmap;
    BITMAPINFO thumb_bitmap_info;  // 24-bit bottom-up description of the host's frame pictures
    RECT client_rect;   // right is W, bottom is H
    CRITICAL_SECTION paint_lock;  // held by each drawing step
    HIMAGELIST wheel_images;      // the Mouse-Scroll marker
    HCURSOR range_cursor;
    HCURSOR pick_cursor;
    char title_text[260];
    RECT owner_rect;
    HWND dialog_hwnd;
    MSG pump_msg;        // message record of every message pump
    short screen_width;  // display width, refreshed by each sizing call
    char ini_path[260];
};

// The record. Zero when the library is loaded.
Panel &panel();

// Stops every Mouse-Scroll loop: each ends after its current step.
inline void clear_scroll_loops() {
    Panel &p = panel();
    p.step_left_on = p.step_right_on = p.page_left_on = p.page_right_on = 0;
}

// The host's services, from the record the host passes to every callback.
inline HOST_FUNC_TABLE &host(FILTER *fp) { return *fp->host_func_table; }

// The host's window callback.
BOOL QP_CDECL func_WndProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, void *editp, FILTER *fp);

// Painting (paint.cpp). dc is the window's device context, editp the host's
// edit handle. The two abortable repaints pump messages between cells.
int repaint_strip(HWND hwnd, FILTER *fp, HDC dc, void *editp);
int refresh_strip(HWND hwnd, FILTER *fp, HDC dc, void *editp);
int shift_strip_left(HWND hwnd, FILTER *fp, HDC dc, void *editp);
int shift_strip_right(HWND hwnd, FILTER *fp, HDC dc, void *editp);
int quick_page_forward(HWND hwnd, FILTER *fp, HDC dc, void *editp);
int quick_page_back(HWND hwnd, FILTER *fp, HDC dc, void *editp);
int quick_show_ends(HWND hwnd, FILTER *fp, HDC dc, void *editp);
int end_mouse_scroll(FILTER *fp, void *editp, HWND hwnd, HDC dc);
void draw_current_mark(HDC dc, int cur);
// Sets the title; true (with the current frame in *cur) when a video is shown.
bool set_panel_title(HWND hwnd, FILTER *fp, void *editp, int *cur);
// Fills the row area of dc, (0, 29) to (W + 1, H + 1), with the button face.
void fill_row_area(HDC dc);

// Popup menu (menu.cpp): shows the command menu at client point (x, y) of
// hwnd, loaded from fp's module. The chosen item comes back to the panel as
// WM_COMMAND with its id. Returns 0.
int show_popup_menu(HWND hwnd, FILTER *fp, int x, int y);

// Dialogs (dialogs.cpp): runs the dialog of command QP_CMD_INTERVAL_DIALOG,
// QP_CMD_PIC_COUNT_DIALOG, QP_CMD_HELP_DIALOG or QP_CMD_SIZE_DIALOG modally
// and returns when it closes.
void run_dialog(HWND hwnd, FILTER *fp, int command);

// Mouse (mouse.cpp): the mouse messages of the panel, and the start of
// Mouse-Scroll mode at client point (x, y) (middle button or Home key).
BOOL on_mouse(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, void *editp, FILTER *fp);
void start_mouse_scroll(HWND hwnd, int x, int y);

// Sizing and scrolling (sizing.cpp).
void apply_width_preset(HWND hwnd);
void refit_panel_height(HWND hwnd);
int update_scroll_bar(HWND hwnd);

}  // namespace jump
