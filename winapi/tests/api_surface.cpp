// Every function of the stand-in, with the type that the platform documents.
// Compiled against the stand-in on Linux and against the system headers on
// Windows: a signature that drifts from the platform's fails one of the builds.
#include <windows.h>
#include <commctrl.h>

#include <cstddef>
#include <type_traits>

// Takes the address of `fn` and requires its type to match the given pointer type exactly: return
// type, every parameter type and its constness, and the WINAPI calling convention, which is part
// of the type where it differs from the default (32-bit Windows). A mismatch stops the build with
// the function's name (#fn) as the message.
#define SAME(fn, type) static_assert(std::is_same_v<decltype(&fn), type>, #fn)

// Code pages
SAME(GetACP, UINT(WINAPI *)(void));
SAME(IsDBCSLeadByte, BOOL(WINAPI *)(BYTE));
SAME(IsDBCSLeadByteEx, BOOL(WINAPI *)(UINT, BYTE));
// The argument is const but the result is not, so the pointer it returns can be written through by
// the caller.
SAME(CharNextA, LPSTR(WINAPI *)(LPCSTR));

// Windows and messages
SAME(RegisterClassA, ATOM(WINAPI *)(const WNDCLASSA *));
SAME(RegisterClassExA, ATOM(WINAPI *)(const WNDCLASSEXA *));
SAME(UnregisterClassA, BOOL(WINAPI *)(LPCSTR, HINSTANCE));
// Twelve parameters in this order: extended style first, then class, title, style, x, y, width,
// height, parent, menu or child id, instance, creation data.
SAME(CreateWindowExA, HWND(WINAPI *)(DWORD, LPCSTR, LPCSTR, DWORD, int, int, int, int, HWND, HMENU, HINSTANCE,
                                     LPVOID));
SAME(DestroyWindow, BOOL(WINAPI *)(HWND));
SAME(IsWindow, BOOL(WINAPI *)(HWND));
SAME(IsWindowVisible, BOOL(WINAPI *)(HWND));
SAME(IsWindowEnabled, BOOL(WINAPI *)(HWND));
SAME(EnableWindow, BOOL(WINAPI *)(HWND, BOOL));
SAME(ShowWindow, BOOL(WINAPI *)(HWND, int));
SAME(UpdateWindow, BOOL(WINAPI *)(HWND));
SAME(GetParent, HWND(WINAPI *)(HWND));
SAME(IsChild, BOOL(WINAPI *)(HWND, HWND));
SAME(GetDlgItem, HWND(WINAPI *)(HWND, int));
SAME(GetDlgCtrlID, int(WINAPI *)(HWND));
SAME(SetFocus, HWND(WINAPI *)(HWND));
SAME(GetFocus, HWND(WINAPI *)(void));
SAME(GetActiveWindow, HWND(WINAPI *)(void));
SAME(WindowFromPoint, HWND(WINAPI *)(POINT));
SAME(DefWindowProcA, LRESULT(WINAPI *)(HWND, UINT, WPARAM, LPARAM));
SAME(CallWindowProcA, LRESULT(WINAPI *)(WNDPROC, HWND, UINT, WPARAM, LPARAM));
// LONG is 32 bits on both widths, so these forms pass the same type on 32-bit and 64-bit builds.
SAME(GetWindowLongA, LONG(WINAPI *)(HWND, int));
SAME(SetWindowLongA, LONG(WINAPI *)(HWND, int, LONG));
SAME(SetWindowTextA, BOOL(WINAPI *)(HWND, LPCSTR));
SAME(GetWindowTextA, int(WINAPI *)(HWND, LPSTR, int));
SAME(GetWindowTextLengthA, int(WINAPI *)(HWND));
SAME(GetWindowRect, BOOL(WINAPI *)(HWND, LPRECT));
SAME(GetClientRect, BOOL(WINAPI *)(HWND, LPRECT));
SAME(MoveWindow, BOOL(WINAPI *)(HWND, int, int, int, int, BOOL));
SAME(SetWindowPos, BOOL(WINAPI *)(HWND, HWND, int, int, int, int, UINT));
SAME(ScreenToClient, BOOL(WINAPI *)(HWND, LPPOINT));
SAME(ClientToScreen, BOOL(WINAPI *)(HWND, LPPOINT));
SAME(GetSystemMetrics, int(WINAPI *)(int));
SAME(SendMessageA, LRESULT(WINAPI *)(HWND, UINT, WPARAM, LPARAM));
SAME(PostMessageA, BOOL(WINAPI *)(HWND, UINT, WPARAM, LPARAM));
SAME(PostQuitMessage, void(WINAPI *)(int));
// The fifth parameter carries the remove flags (PM_REMOVE, PM_NOREMOVE) the waits and pumps rely
// on.
SAME(PeekMessageA, BOOL(WINAPI *)(LPMSG, HWND, UINT, UINT, UINT));
// The result is a BOOL, though it is not only TRUE or FALSE: zero for WM_QUIT and -1 on failure.
SAME(GetMessageA, BOOL(WINAPI *)(LPMSG, HWND, UINT, UINT));
SAME(TranslateMessage, BOOL(WINAPI *)(const MSG *));
SAME(DispatchMessageA, LRESULT(WINAPI *)(const MSG *));
SAME(GetMessageTime, LONG(WINAPI *)(void));
SAME(GetDoubleClickTime, UINT(WINAPI *)(void));
// The timer id goes in and comes back as UINT_PTR, pointer-sized, while the period is a 32-bit
// UINT.
SAME(SetTimer, UINT_PTR(WINAPI *)(HWND, UINT_PTR, UINT, TIMERPROC));
SAME(KillTimer, BOOL(WINAPI *)(HWND, UINT_PTR));

// Painting and scroll bars
SAME(InvalidateRect, BOOL(WINAPI *)(HWND, const RECT *, BOOL));
SAME(ValidateRect, BOOL(WINAPI *)(HWND, const RECT *));
SAME(GetUpdateRect, BOOL(WINAPI *)(HWND, LPRECT, BOOL));
SAME(RedrawWindow, BOOL(WINAPI *)(HWND, const RECT *, HRGN, UINT));
SAME(BeginPaint, HDC(WINAPI *)(HWND, LPPAINTSTRUCT));
SAME(EndPaint, BOOL(WINAPI *)(HWND, const PAINTSTRUCT *));
SAME(GetDC, HDC(WINAPI *)(HWND));
SAME(ReleaseDC, int(WINAPI *)(HWND, HDC));
SAME(SetScrollInfo, int(WINAPI *)(HWND, int, LPCSCROLLINFO, BOOL));
SAME(GetScrollInfo, BOOL(WINAPI *)(HWND, int, LPSCROLLINFO));
SAME(SetScrollPos, int(WINAPI *)(HWND, int, int, BOOL));
SAME(GetScrollPos, int(WINAPI *)(HWND, int));
SAME(SetScrollRange, BOOL(WINAPI *)(HWND, int, int, int, BOOL));

// Pointer, capture, keys
SAME(LoadCursorA, HCURSOR(WINAPI *)(HINSTANCE, LPCSTR));
SAME(SetCursor, HCURSOR(WINAPI *)(HCURSOR));
SAME(GetCursor, HCURSOR(WINAPI *)(void));
SAME(DestroyCursor, BOOL(WINAPI *)(HCURSOR));
SAME(GetCursorPos, BOOL(WINAPI *)(LPPOINT));
SAME(SetCursorPos, BOOL(WINAPI *)(int, int));
// The last argument is pointer-sized (ULONG_PTR); the other four are DWORDs.
SAME(mouse_event, void(WINAPI *)(DWORD, DWORD, DWORD, DWORD, ULONG_PTR));
SAME(SetCapture, HWND(WINAPI *)(HWND));
SAME(ReleaseCapture, BOOL(WINAPI *)(void));
SAME(GetCapture, HWND(WINAPI *)(void));
// The key state is a SHORT, so its sign bit is the high bit that tells a key is down.
SAME(GetKeyState, SHORT(WINAPI *)(int));
SAME(GetAsyncKeyState, SHORT(WINAPI *)(int));

// GDI
SAME(CreateDCA, HDC(WINAPI *)(LPCSTR, LPCSTR, LPCSTR, const DEVMODEA *));
SAME(CreateCompatibleDC, HDC(WINAPI *)(HDC));
SAME(DeleteDC, BOOL(WINAPI *)(HDC));
SAME(GetDeviceCaps, int(WINAPI *)(HDC, int));
SAME(CreateCompatibleBitmap, HBITMAP(WINAPI *)(HDC, int, int));
SAME(CreateBitmap, HBITMAP(WINAPI *)(int, int, UINT, UINT, const void *));
SAME(SelectObject, HGDIOBJ(WINAPI *)(HDC, HGDIOBJ));
SAME(DeleteObject, BOOL(WINAPI *)(HGDIOBJ));
SAME(GetStockObject, HGDIOBJ(WINAPI *)(int));
SAME(GetCurrentObject, HGDIOBJ(WINAPI *)(HDC, UINT));
SAME(GetObjectType, DWORD(WINAPI *)(HGDIOBJ));
// The object is passed as a HANDLE here, which must be the same type as the HGDIOBJ the other GDI
// calls take for the two to line up.
SAME(GetObjectA, int(WINAPI *)(HANDLE, int, LPVOID));
SAME(CreatePen, HPEN(WINAPI *)(int, int, COLORREF));
SAME(CreateSolidBrush, HBRUSH(WINAPI *)(COLORREF));
SAME(GetSysColor, DWORD(WINAPI *)(int));
SAME(GetSysColorBrush, HBRUSH(WINAPI *)(int));
SAME(SetStretchBltMode, int(WINAPI *)(HDC, int));
SAME(GetStretchBltMode, int(WINAPI *)(HDC));
SAME(SetTextColor, COLORREF(WINAPI *)(HDC, COLORREF));
SAME(SetBkColor, COLORREF(WINAPI *)(HDC, COLORREF));
SAME(SetBkMode, int(WINAPI *)(HDC, int));
// FillRect returns an int where the drawing calls beside it return BOOL.
SAME(FillRect, int(WINAPI *)(HDC, const RECT *, HBRUSH));
SAME(Rectangle, BOOL(WINAPI *)(HDC, int, int, int, int));
SAME(MoveToEx, BOOL(WINAPI *)(HDC, int, int, LPPOINT));
SAME(LineTo, BOOL(WINAPI *)(HDC, int, int));
SAME(GetPixel, COLORREF(WINAPI *)(HDC, int, int));
SAME(SetPixel, COLORREF(WINAPI *)(HDC, int, int, COLORREF));
SAME(BitBlt, BOOL(WINAPI *)(HDC, int, int, int, int, HDC, int, int, DWORD));
SAME(StretchBlt, BOOL(WINAPI *)(HDC, int, int, int, int, HDC, int, int, int, int, DWORD));
// Thirteen parameters: destination rectangle, source rectangle, the bits, their header, the colour
// use and the raster operation.
SAME(StretchDIBits, int(WINAPI *)(HDC, int, int, int, int, int, int, int, int, const void *, const BITMAPINFO *,
                                  UINT, DWORD));
SAME(TextOutA, BOOL(WINAPI *)(HDC, int, int, LPCSTR, int));
SAME(LoadBitmapA, HBITMAP(WINAPI *)(HINSTANCE, LPCSTR));
SAME(LoadImageA, HANDLE(WINAPI *)(HINSTANCE, LPCSTR, UINT, int, int, UINT));

// Rectangles
SAME(SetRect, BOOL(WINAPI *)(LPRECT, int, int, int, int));
SAME(SetRectEmpty, BOOL(WINAPI *)(LPRECT));
SAME(CopyRect, BOOL(WINAPI *)(LPRECT, const RECT *));
SAME(IsRectEmpty, BOOL(WINAPI *)(const RECT *));
SAME(PtInRect, BOOL(WINAPI *)(const RECT *, POINT));
SAME(OffsetRect, BOOL(WINAPI *)(LPRECT, int, int));
SAME(InflateRect, BOOL(WINAPI *)(LPRECT, int, int));
SAME(IntersectRect, BOOL(WINAPI *)(LPRECT, const RECT *, const RECT *));
SAME(UnionRect, BOOL(WINAPI *)(LPRECT, const RECT *, const RECT *));
SAME(EqualRect, BOOL(WINAPI *)(const RECT *, const RECT *));

// Kernel
SAME(GetLastError, DWORD(WINAPI *)(void));
SAME(SetLastError, void(WINAPI *)(DWORD));
SAME(GetModuleHandleA, HMODULE(WINAPI *)(LPCSTR));
SAME(GetTickCount, DWORD(WINAPI *)(void));
SAME(Sleep, void(WINAPI *)(DWORD));
SAME(GetCurrentDirectoryA, DWORD(WINAPI *)(DWORD, LPSTR));
SAME(SetCurrentDirectoryA, BOOL(WINAPI *)(LPCSTR));
SAME(lstrlenA, int(WINAPI *)(LPCSTR));
SAME(lstrcpyA, LPSTR(WINAPI *)(LPSTR, LPCSTR));
SAME(lstrcpynA, LPSTR(WINAPI *)(LPSTR, LPCSTR, int));
SAME(lstrcatA, LPSTR(WINAPI *)(LPSTR, LPCSTR));
SAME(lstrcmpA, int(WINAPI *)(LPCSTR, LPCSTR));
SAME(lstrcmpiA, int(WINAPI *)(LPCSTR, LPCSTR));
// The one variadic function of the list: variadic functions cannot use the WINAPI convention, so
// its pointer type is a plain C one.
SAME(wsprintfA, int(*)(LPSTR, LPCSTR, ...));
SAME(InitializeCriticalSection, void(WINAPI *)(LPCRITICAL_SECTION));
SAME(DeleteCriticalSection, void(WINAPI *)(LPCRITICAL_SECTION));
SAME(EnterCriticalSection, void(WINAPI *)(LPCRITICAL_SECTION));
SAME(LeaveCriticalSection, void(WINAPI *)(LPCRITICAL_SECTION));
SAME(TryEnterCriticalSection, BOOL(WINAPI *)(LPCRITICAL_SECTION));
// The default comes in as a signed INT while the result goes out as UINT.
SAME(GetPrivateProfileIntA, UINT(WINAPI *)(LPCSTR, LPCSTR, INT, LPCSTR));
SAME(GetPrivateProfileStringA, DWORD(WINAPI *)(LPCSTR, LPCSTR, LPCSTR, LPSTR, DWORD, LPCSTR));
SAME(WritePrivateProfileStringA, BOOL(WINAPI *)(LPCSTR, LPCSTR, LPCSTR, LPCSTR));
SAME(FindResourceA, HRSRC(WINAPI *)(HMODULE, LPCSTR, LPCSTR));
SAME(LoadResource, HGLOBAL(WINAPI *)(HMODULE, HRSRC));
SAME(LockResource, LPVOID(WINAPI *)(HGLOBAL));
SAME(SizeofResource, DWORD(WINAPI *)(HMODULE, HRSRC));
SAME(FreeResource, BOOL(WINAPI *)(HGLOBAL));
SAME(LoadStringA, int(WINAPI *)(HINSTANCE, UINT, LPSTR, int));

// Common controls
SAME(InitCommonControlsEx, BOOL(WINAPI *)(const INITCOMMONCONTROLSEX *));
SAME(InitCommonControls, void(WINAPI *)(void));
// Thirteen parameters, with the button array and its count between the bitmap id and the four
// sizes of button and bitmap.
SAME(CreateToolbarEx, HWND(WINAPI *)(HWND, DWORD, UINT, int, HINSTANCE, UINT_PTR, LPCTBBUTTON, int, int, int, int,
                                     int, UINT));
SAME(ImageList_Create, HIMAGELIST(WINAPI *)(int, int, UINT, int, int));
SAME(ImageList_Destroy, BOOL(WINAPI *)(HIMAGELIST));
SAME(ImageList_GetImageCount, int(WINAPI *)(HIMAGELIST));
SAME(ImageList_GetIconSize, BOOL(WINAPI *)(HIMAGELIST, int *, int *));
SAME(ImageList_Add, int(WINAPI *)(HIMAGELIST, HBITMAP, HBITMAP));
SAME(ImageList_AddMasked, int(WINAPI *)(HIMAGELIST, HBITMAP, COLORREF));
SAME(ImageList_Draw, BOOL(WINAPI *)(HIMAGELIST, int, HDC, int, int, UINT));
SAME(ImageList_SetBkColor, COLORREF(WINAPI *)(HIMAGELIST, COLORREF));
SAME(ImageList_GetBkColor, COLORREF(WINAPI *)(HIMAGELIST));

// Menus
SAME(CreateMenu, HMENU(WINAPI *)(void));
SAME(CreatePopupMenu, HMENU(WINAPI *)(void));
SAME(LoadMenuA, HMENU(WINAPI *)(HINSTANCE, LPCSTR));
SAME(DestroyMenu, BOOL(WINAPI *)(HMENU));
SAME(IsMenu, BOOL(WINAPI *)(HMENU));
SAME(GetSubMenu, HMENU(WINAPI *)(HMENU, int));
SAME(GetMenuItemCount, int(WINAPI *)(HMENU));
SAME(GetMenuItemID, UINT(WINAPI *)(HMENU, int));
SAME(InsertMenuItemA, BOOL(WINAPI *)(HMENU, UINT, BOOL, LPCMENUITEMINFOA));
SAME(AppendMenuA, BOOL(WINAPI *)(HMENU, UINT, UINT_PTR, LPCSTR));
SAME(GetMenuItemInfoA, BOOL(WINAPI *)(HMENU, UINT, BOOL, LPMENUITEMINFOA));
SAME(GetMenuState, UINT(WINAPI *)(HMENU, UINT, UINT));
SAME(GetMenuStringA, int(WINAPI *)(HMENU, UINT, LPSTR, int, UINT));
SAME(CheckMenuItem, DWORD(WINAPI *)(HMENU, UINT, UINT));
SAME(EnableMenuItem, BOOL(WINAPI *)(HMENU, UINT, UINT));
SAME(CheckMenuRadioItem, BOOL(WINAPI *)(HMENU, UINT, UINT, UINT, UINT));
SAME(TrackPopupMenuEx, BOOL(WINAPI *)(HMENU, UINT, int, int, HWND, LPTPMPARAMS));
// The fifth int is reserved and sits between the point and the owner, unlike TrackPopupMenuEx's
// parameters.
SAME(TrackPopupMenu, BOOL(WINAPI *)(HMENU, UINT, int, int, int, HWND, const RECT *));

// Dialogs and the up-down control
SAME(DialogBoxParamA, INT_PTR(WINAPI *)(HINSTANCE, LPCSTR, HWND, DLGPROC, LPARAM));
SAME(EndDialog, BOOL(WINAPI *)(HWND, INT_PTR));
// Returns UINT where GetWindowTextA returns int.
SAME(GetDlgItemTextA, UINT(WINAPI *)(HWND, int, LPSTR, int));
SAME(SetDlgItemTextA, BOOL(WINAPI *)(HWND, int, LPCSTR));
SAME(SendDlgItemMessageA, LRESULT(WINAPI *)(HWND, int, UINT, WPARAM, LPARAM));
SAME(DefDlgProcA, LRESULT(WINAPI *)(HWND, UINT, WPARAM, LPARAM));
// Twelve parameters: style, rectangle, parent, id, instance, the buddy window, then upper limit,
// lower limit and position.
SAME(CreateUpDownControl, HWND(WINAPI *)(DWORD, int, int, int, int, HWND, int, HINSTANCE, HWND, int, int, int));

// Records the panel fills or reads, laid out as the platform lays them out.
static_assert(sizeof(RECT) == 16 && sizeof(POINT) == 8);
// Seven 4-byte fields (size, mask, min, max, page, position, track position): 7 × 4 = 28 with no
// pointer in it, so one size for both widths.
static_assert(sizeof(SCROLLINFO) == 28);
// Two DWORDs, the size and the class flags.
static_assert(sizeof(INITCOMMONCONTROLSEX) == 8);
// The header is 40 bytes, and BITMAPINFO adds one 4-byte RGBQUAD: 40 + 4 = 44.
static_assert(sizeof(BITMAPINFOHEADER) == 40 && sizeof(BITMAPINFO) == 44);
// WORD, DWORD, WORD, WORD, DWORD add up to 2 + 4 + 2 + 2 + 4 = 14 only when packed to 2 bytes;
// natural alignment would give 16, and a bitmap file's header would no longer line up with the
// record.
static_assert(sizeof(BITMAPFILEHEADER) == 14);
// Two ints, two BYTEs and padding up to dwData's alignment, then dwData and iString: 32-bit 4 + 4
// + 1 + 1 + 2 = 12, + 4 + 4 = 20; 64-bit 4 + 4 + 1 + 1 + 6 = 16, + 8 + 8 = 32.
static_assert(sizeof(TBBUTTON) == (sizeof(void *) == 4 ? 20 : 32));
static_assert(offsetof(TBBUTTON, dwData) == (sizeof(void *) == 4 ? 12 : 16));
// The text pointer follows the NMHDR header directly, with nothing between.
static_assert(offsetof(NMTTDISPINFOA, lpszText) == sizeof(NMHDR));
// The inline text buffer holds 80 chars, the room a parent has for copying a tooltip's text.
static_assert(sizeof(((NMTTDISPINFOA *)nullptr)->szText) == 80);
// hwnd, message, wParam and lParam take 4 × 4 = 16 bytes on 32-bit and 8 + 4 + 4 padding + 8 + 8 =
// 32 on 64-bit, 4 pointer widths either way; the point then follows the 4-byte time directly.
static_assert(offsetof(MSG, time) == 4 * sizeof(void *) && offsetof(MSG, pt) == offsetof(MSG, time) + 4);
// hdc, fErase, rcPaint, fRestore, fIncUpdate and 32 reserved bytes: 4 + 4 + 16 + 4 + 4 + 32 = 64
// on 32-bit; on 64-bit the 8-byte hdc gives 68, padded to 72 for pointer alignment, hence the
// extra 4.
static_assert(sizeof(PAINTSTRUCT) == sizeof(void *) + 4 + 16 + 4 + 4 + 32 + (sizeof(void *) == 8 ? 4 : 0));
// The notification code is negative, as the message's code field holds it, and compared as a UINT.
static_assert(TTN_NEEDTEXTA == (UINT)-520);
// The tooltip message the panel reads text with, by its number in the WM_USER range.
static_assert(TTM_GETTEXTA == WM_USER + 11);
// Two UINTs, hwnd, uId, a RECT, then hinst, lpszText, lParam and lpReserved: 32-bit 4 + 4 + 4 + 4
// + 16 + 4 × 4 = 48; 64-bit 4 + 4 + 8 + 8 + 16 + 4 × 8 = 72.
static_assert(sizeof(TTTOOLINFOA) == (sizeof(void *) == 4 ? 48 : 72));
// uId comes after the two UINTs and hwnd: 12 on 32-bit, 16 on 64-bit.
static_assert(offsetof(TTTOOLINFOA, uId) == 8 + sizeof(void *));
// Five UINTs (20 bytes), then hSubMenu and the two bitmaps (3 pointers), then dwItemData; on
// 64-bit 4 bytes of padding align the pointers: 20 + 4 + 24 + 8 = 56, and on 32-bit 20 + 12 + 4 =
// 36.
static_assert(offsetof(MENUITEMINFOA, dwTypeData) == 4 * 5 + 3 * sizeof(void *) + sizeof(ULONG_PTR) +
                                                     (sizeof(void *) == 8 ? 4 : 0));
// A UINT size and a RECT: 4 + 16 = 20.
static_assert(sizeof(TPMPARAMS) == 20);
