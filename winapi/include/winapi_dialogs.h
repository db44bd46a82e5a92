/* Menus, dialog boxes and their controls of the Linux Win32 stand-in.
 * Included by <windows.h> (the up-down control by <commctrl.h>); not to be
 * included on its own.
 *
 * Where the platform leaves room, the stand-in decides like this:
 * - Popup menus have no menu loop of their own: TrackPopupMenuEx asks the
 *   answer set with winapi_test_set_menu_answer (none: the menu is
 *   cancelled). A greyed or disabled item, or one inside a greyed or disabled
 *   submenu, cannot be chosen: choosing it cancels the menu, as a click on it
 *   would. The chosen command is posted to the owner as WM_COMMAND. While
 *   the answer runs the menu is open: the user can point along a path in it
 *   (winapi_test_open_menu_path), and the stand-in draws it over the screen
 *   (winapi_test_render_screen) as the platform shows one.
 * - A modal dialog's loop (DialogBoxParamA) dispatches what is queued; when
 *   the queue is empty it calls the user set with winapi_test_set_dialog_user,
 *   which acts on the dialog (types, clicks, presses keys). When no user is
 *   set, or the user did nothing, the dialog is closed as by its close box.
 * - Dialog units: 6 pixels per 4 horizontal units and 12 pixels per 8
 *   vertical units, whatever the template's font.
 * - Double-clicks (for the pointer of mouse_event and SetCursorPos): a
 *   second press of the same button on the same window, within 500 ms of
 *   the clock and 2 pixels either way of the first, arrives as
 *   WM_xBUTTONDBLCLK when the window's class has CS_DBLCLKS, else as a plain
 *   press; a third press starts anew.
 * - An edit without ES_AUTOHSCROLL refuses a typed character that would not
 *   fit its width (6 pixels a character, 2 of margin each side); text set
 *   with SetWindowTextA is taken whole, as on the platform.
 */
#ifndef QP_WINAPI_DIALOGS_H
#define QP_WINAPI_DIALOGS_H

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Menus -------------------------------------------------------------- */

#define MF_INSERT 0x00000000L
#define MF_ENABLED 0x00000000L
#define MF_GRAYED 0x00000001L
#define MF_DISABLED 0x00000002L
#define MF_UNCHECKED 0x00000000L
#define MF_CHECKED 0x00000008L
#define MF_STRING 0x00000000L
#define MF_POPUP 0x00000010L
#define MF_MENUBARBREAK 0x00000020L
#define MF_MENUBREAK 0x00000040L
#define MF_END 0x00000080L
#define MF_SEPARATOR 0x00000800L
#define MF_BYCOMMAND 0x00000000L
#define MF_BYPOSITION 0x00000400L

#define MFT_STRING MF_STRING
#define MFT_MENUBARBREAK MF_MENUBARBREAK
#define MFT_MENUBREAK MF_MENUBREAK
#define MFT_RADIOCHECK 0x00000200L
#define MFT_SEPARATOR MF_SEPARATOR
#define MFS_GRAYED 0x00000003L
#define MFS_DISABLED MFS_GRAYED
#define MFS_CHECKED MF_CHECKED
#define MFS_ENABLED MF_ENABLED
#define MFS_UNCHECKED MF_UNCHECKED

#define MIIM_STATE 0x00000001
#define MIIM_ID 0x00000002
#define MIIM_SUBMENU 0x00000004
#define MIIM_CHECKMARKS 0x00000008
#define MIIM_TYPE 0x00000010
#define MIIM_DATA 0x00000020
#define MIIM_STRING 0x00000040
#define MIIM_BITMAP 0x00000080
#define MIIM_FTYPE 0x00000100

#define TPM_LEFTBUTTON 0x0000L
#define TPM_RIGHTBUTTON 0x0002L
#define TPM_LEFTALIGN 0x0000L
#define TPM_TOPALIGN 0x0000L
#define TPM_NONOTIFY 0x0080L
#define TPM_RETURNCMD 0x0100L

typedef struct tagMENUITEMINFOA {
    UINT cbSize;
    UINT fMask;
    UINT fType;
    UINT fState;
    UINT wID;
    HMENU hSubMenu;
    HBITMAP hbmpChecked;
    HBITMAP hbmpUnchecked;
    ULONG_PTR dwItemData;
    LPSTR dwTypeData;
    UINT cch;
    HBITMAP hbmpItem;
} MENUITEMINFOA, *LPMENUITEMINFOA;
typedef const MENUITEMINFOA *LPCMENUITEMINFOA;

typedef struct tagTPMPARAMS {
    UINT cbSize;
    RECT rcExclude;
} TPMPARAMS, *LPTPMPARAMS;

WINAPI_STANDIN HMENU CreateMenu(void);
WINAPI_STANDIN HMENU CreatePopupMenu(void);
/* Reads a MENU resource (the classic format). */
WINAPI_STANDIN HMENU LoadMenuA(HINSTANCE instance, LPCSTR name);
/* Frees the menu and every submenu it holds. */
WINAPI_STANDIN BOOL DestroyMenu(HMENU menu);
WINAPI_STANDIN BOOL IsMenu(HMENU menu);
WINAPI_STANDIN HMENU GetSubMenu(HMENU menu, int pos);
WINAPI_STANDIN int GetMenuItemCount(HMENU menu);
WINAPI_STANDIN UINT GetMenuItemID(HMENU menu, int pos);
/* A position past the end appends. */
WINAPI_STANDIN BOOL InsertMenuItemA(HMENU menu, UINT item, BOOL by_position, LPCMENUITEMINFOA info);
WINAPI_STANDIN BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR id, LPCSTR text);
WINAPI_STANDIN BOOL GetMenuItemInfoA(HMENU menu, UINT item, BOOL by_position, LPMENUITEMINFOA info);
/* Type and state flags (MF_*), or (UINT)-1 for no such item. */
WINAPI_STANDIN UINT GetMenuState(HMENU menu, UINT item, UINT flags);
WINAPI_STANDIN int GetMenuStringA(HMENU menu, UINT item, LPSTR out, int size, UINT flags);
/* By command, the search reaches into submenus. Returns the previous state,
 * or (DWORD)-1 / (UINT)-1 when there is no such item. */
WINAPI_STANDIN DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags);
WINAPI_STANDIN BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags);
/* Checks `check` with a radio mark and clears the marks of the other items
 * of first..last in the same menu. FALSE when no menu holds `first`. */
WINAPI_STANDIN BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags);
WINAPI_STANDIN BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, LPTPMPARAMS params);
WINAPI_STANDIN BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner,
                                   const RECT *unused);

/* ---- Dialog boxes ---------------------------------------------------------- */

typedef INT_PTR(CALLBACK *DLGPROC)(HWND, UINT, WPARAM, LPARAM);

#define IDOK 1
#define IDCANCEL 2
#define WC_DIALOG "#32770"
#define DWLP_MSGRESULT 0
#define DM_GETDEFID (WM_USER + 0)

#define BN_CLICKED 0
#define EN_CHANGE 0x0300

#define BS_PUSHBUTTON 0x00000000L
#define BS_DEFPUSHBUTTON 0x00000001L
#define BS_GROUPBOX 0x00000007L
#define BS_TYPEMASK 0x0000000FL
#define ES_LEFT 0x0000L
#define ES_CENTER 0x0001L
#define ES_RIGHT 0x0002L
#define ES_AUTOHSCROLL 0x0080L
#define ES_NUMBER 0x2000L
#define SS_LEFT 0x00000000L
#define SS_NOTIFY 0x00000100L
#define WS_EX_CONTROLPARENT 0x00010000L

#define EM_LIMITTEXT 0x00C5
#define EM_SETLIMITTEXT EM_LIMITTEXT
#define EM_GETLIMITTEXT 0x00D5

/* Runs the dialog of template `name` modally, owned by `owner` (disabled
 * meanwhile), and returns what EndDialog was given; -1 when the template is
 * missing or unreadable. */
WINAPI_STANDIN INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc, LPARAM param);
#define DialogBoxA(inst, name, owner, proc) DialogBoxParamA(inst, name, owner, proc, 0)
/* Marks the dialog to close once its procedure returns. */
WINAPI_STANDIN BOOL EndDialog(HWND dialog, INT_PTR result);
/* Copies at most size - 1 characters and returns how many. */
WINAPI_STANDIN UINT GetDlgItemTextA(HWND dialog, int id, LPSTR out, int size);
WINAPI_STANDIN BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text);
WINAPI_STANDIN LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT msg, WPARAM wparam, LPARAM lparam);
WINAPI_STANDIN LRESULT DefDlgProcA(HWND dialog, UINT msg, WPARAM wparam, LPARAM lparam);

/* ---- Up-down control (commctrl) ------------------------------------------ */

#define UPDOWN_CLASSA "msctls_updown32"
#define UDS_WRAP 0x0001
#define UDS_SETBUDDYINT 0x0002
#define UDS_ALIGNRIGHT 0x0004
#define UDS_ALIGNLEFT 0x0008
#define UDS_AUTOBUDDY 0x0010
#define UDS_ARROWKEYS 0x0020
#define UDS_HORZ 0x0040
#define UDS_NOTHOUSANDS 0x0080
#define UDM_SETRANGE (WM_USER + 101)
#define UDM_GETRANGE (WM_USER + 102)
#define UDM_SETPOS (WM_USER + 103)
#define UDM_GETPOS (WM_USER + 104)
#define UDM_SETBUDDY (WM_USER + 105)
#define UDM_GETBUDDY (WM_USER + 106)
#define UDM_SETRANGE32 (WM_USER + 111)
#define UDM_GETRANGE32 (WM_USER + 112)
#define UDM_SETPOS32 (WM_USER + 113)
#define UDM_GETPOS32 (WM_USER + 114)

/* With UDS_ALIGNRIGHT the control sits inside the buddy's right edge, as wide
 * as a vertical scroll bar, and the buddy narrows by as much; with
 * UDS_SETBUDDYINT every new position is written into the buddy as digits. A
 * click on its upper half adds one, on its lower half takes one away, from
 * the number that the buddy holds, within the range. */
WINAPI_STANDIN HWND CreateUpDownControl(DWORD style, int x, int y, int cx, int cy, HWND parent, int id,
                                        HINSTANCE instance, HWND buddy, int upper, int lower, int pos);

#define DialogBoxParam DialogBoxParamA
#define GetDlgItemText GetDlgItemTextA
#define SetDlgItemText SetDlgItemTextA
#define LoadMenu LoadMenuA
#define InsertMenuItem InsertMenuItemA

#ifdef __cplusplus
}
#endif

#endif
