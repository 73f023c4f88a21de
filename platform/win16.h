// The window-system operations Stipendo is written against, under their classic names and
// meanings, and nothing else. With services.h beside it (the program's own services: files
// written whole, settings files, the preview, the entry), it is what the program above
// platform/ (app/, ui/, print/) sees of the platform. The Qt implementation beside this
// file supplies the definitions (and, for the Calculate command's tests, an in-memory stand-in
// in tests/support). platform/testing.h, the seams through which tests drive the layer, is
// public to tests alone; every other header under platform/ is the layer's own, included in the
// order of its folders (README, "Layout"; scripts/check-includes holds both rules). The engine
// calls none of these operations.
//
// Handles are opaque and message parameters pointer-sized, so the layer is 64-bit clean. Where a
// classic message packed a handle into 16 bits, the packing is noted at the constant. Names stay
// global on purpose: they are the vocabulary of the dialog code.
#pragma once

#include <cstdint>

// ---- Basic types ---------------------------------------------------------------------------

using BOOL = int;
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using LONG = std::int32_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using LPSTR = char*;
using LPCSTR = const char*;

inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;

struct HWND__;
struct HINSTANCE__;
struct HCURSOR__;
struct HICON__;
struct HMENU__;
struct HFONT__;
struct HBRUSH__;
struct HGDIOBJ__;
struct HDC__;
struct HBITMAP__;
struct HGLOBAL__;
using HWND = HWND__*;
using HINSTANCE = HINSTANCE__*;
using HCURSOR = HCURSOR__*;
using HICON = HICON__*;
using HMENU = HMENU__*;
using HFONT = HFONT__*;
using HBRUSH = HBRUSH__*;
using HGDIOBJ = HGDIOBJ__*;
using HDC = HDC__*;
using HBITMAP = HBITMAP__*;
using HGLOBAL = HGLOBAL__*;
using HLOCAL = void*;  // a fixed local block is its own address

// A resource named by number instead of by text, as the classic MAKEINTRESOURCE does.
inline LPCSTR MAKEINTRESOURCE(WORD id) { return reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(id)); }
inline bool IS_INTRESOURCE(LPCSTR name) { return (reinterpret_cast<std::uintptr_t>(name) >> 16) == 0; }

inline constexpr WORD LOWORD(std::uintptr_t value) { return static_cast<WORD>(value & 0xFFFF); }
inline constexpr WORD HIWORD(std::uintptr_t value) { return static_cast<WORD>((value >> 16) & 0xFFFF); }
inline constexpr BYTE LOBYTE(WORD value) { return static_cast<BYTE>(value & 0xFF); }
inline constexpr BYTE HIBYTE(WORD value) { return static_cast<BYTE>(value >> 8); }
inline constexpr LPARAM MAKELPARAM(WORD low, WORD high) {
    return static_cast<LPARAM>(static_cast<DWORD>(low) | (static_cast<DWORD>(high) << 16));
}

struct RECT {
    int left;
    int top;
    int right;
    int bottom;
};

struct POINT {
    int x;
    int y;
};

// Procedures the platform calls. A dialog procedure answers TRUE when it handled a message,
// FALSE to leave it to the dialog manager; for WM_CTLCOLOR it answers a brush.
using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using DLGPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using TIMERPROC = void (*)(HWND, UINT, UINT, DWORD);

// ---- Kernel ----------------------------------------------------------------------------------

// Major version in the low byte of the low word, minor in its high byte: 3.10 is 0x0A03.
DWORD GetVersion();

// Binding a procedure to the program's data. Procedures are called directly here, so the
// binding is the procedure itself and releasing it does nothing.
template <typename Procedure>
Procedure MakeProcInstance(Procedure procedure, HINSTANCE /*instance*/) {
    return procedure;
}
template <typename Procedure>
void FreeProcInstance(Procedure /*procedure*/) {}

// ---- Window messages ---------------------------------------------------------------------

inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_SETTEXT = 0x000C;
inline constexpr UINT WM_GETTEXT = 0x000D;
inline constexpr UINT WM_GETTEXTLENGTH = 0x000E;
inline constexpr UINT WM_PAINT = 0x000F;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_SYSCOLORCHANGE = 0x0015;
// wParam: the control's window handle (or the dialog's); lParam: one of the CTLCOLOR_ kinds.
inline constexpr UINT WM_CTLCOLOR = 0x0019;
inline constexpr UINT WM_SETFONT = 0x0030;  // wParam: the font; lParam: redraw now when nonzero
inline constexpr UINT WM_GETFONT = 0x0031;
inline constexpr UINT WM_KEYDOWN = 0x0100;
inline constexpr UINT WM_CHAR = 0x0102;
// lParam: the creation value of CreateDialogParam.
inline constexpr UINT WM_INITDIALOG = 0x0110;
// wParam: the control or command id; the high word of lParam: the control's notification code.
inline constexpr UINT WM_COMMAND = 0x0111;
// wParam: the system command (SC_ or an id appended to the system menu).
inline constexpr UINT WM_SYSCOMMAND = 0x0112;
// Sent right before a window's menu opens, so that the window can grey what cannot be chosen
// now. wParam: the menu.
inline constexpr UINT WM_INITMENU = 0x0116;
// wParam: the timer id.
inline constexpr UINT WM_TIMER = 0x0113;
inline constexpr UINT WM_USER = 0x0400;

inline constexpr UINT CTLCOLOR_MSGBOX = 0;
inline constexpr UINT CTLCOLOR_EDIT = 1;
inline constexpr UINT CTLCOLOR_LISTBOX = 2;
inline constexpr UINT CTLCOLOR_BTN = 3;
inline constexpr UINT CTLCOLOR_DLG = 4;
inline constexpr UINT CTLCOLOR_SCROLLBAR = 5;
inline constexpr UINT CTLCOLOR_STATIC = 6;

LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// ---- Window styles -------------------------------------------------------------------------

inline constexpr DWORD WS_OVERLAPPED = 0x00000000;
inline constexpr DWORD WS_POPUP = 0x80000000;
inline constexpr DWORD WS_CHILD = 0x40000000;
inline constexpr DWORD WS_VISIBLE = 0x10000000;
inline constexpr DWORD WS_DISABLED = 0x08000000;
inline constexpr DWORD WS_CAPTION = 0x00C00000;
inline constexpr DWORD WS_BORDER = 0x00800000;
inline constexpr DWORD WS_DLGFRAME = 0x00400000;
inline constexpr DWORD WS_VSCROLL = 0x00200000;
inline constexpr DWORD WS_HSCROLL = 0x00100000;
inline constexpr DWORD WS_SYSMENU = 0x00080000;
inline constexpr DWORD WS_THICKFRAME = 0x00040000;
inline constexpr DWORD WS_GROUP = 0x00020000;
inline constexpr DWORD WS_TABSTOP = 0x00010000;
inline constexpr DWORD WS_MINIMIZEBOX = 0x00020000;  // on top-level windows
inline constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;  // on top-level windows

inline constexpr DWORD DS_SETFONT = 0x0040;
inline constexpr DWORD DS_MODALFRAME = 0x0080;

inline constexpr DWORD SS_LEFT = 0x0000;
inline constexpr DWORD SS_CENTER = 0x0001;
inline constexpr DWORD SS_RIGHT = 0x0002;
inline constexpr DWORD SS_BLACKFRAME = 0x0007;
inline constexpr DWORD SS_NOPREFIX = 0x0080;

inline constexpr DWORD ES_LEFT = 0x0000;
inline constexpr DWORD ES_UPPERCASE = 0x0008;
inline constexpr DWORD ES_AUTOHSCROLL = 0x0080;

inline constexpr DWORD BS_PUSHBUTTON = 0x0000;
inline constexpr DWORD BS_DEFPUSHBUTTON = 0x0001;
// A check box whose mark only the program sets (BM_SETCHECK), and one that toggles its mark
// itself when clicked; both send BN_CLICKED.
inline constexpr DWORD BS_CHECKBOX = 0x0002;
inline constexpr DWORD BS_AUTOCHECKBOX = 0x0003;

inline constexpr DWORD CBS_DROPDOWNLIST = 0x0003;
inline constexpr DWORD CBS_SORT = 0x0100;
inline constexpr DWORD CBS_HASSTRINGS = 0x0200;

inline constexpr DWORD LBS_NOTIFY = 0x0001;
inline constexpr DWORD LBS_SORT = 0x0002;
inline constexpr DWORD LBS_HASSTRINGS = 0x0040;
inline constexpr DWORD LBS_DISABLENOSCROLL = 0x1000;

// ---- Window classes --------------------------------------------------------------------------

inline constexpr UINT CS_VREDRAW = 0x0001;
inline constexpr UINT CS_HREDRAW = 0x0002;
inline constexpr int DLGWINDOWEXTRA = 30;

struct WNDCLASS {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
};

BOOL RegisterClass(const WNDCLASS* windowClass);
// The dialog manager's own window procedure: the procedure of a class that serves dialogs.
LRESULT DefDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

HICON LoadIcon(HINSTANCE instance, LPCSTR name);

inline constexpr int WHITE_BRUSH = 0;
inline constexpr int LTGRAY_BRUSH = 1;
inline constexpr int GRAY_BRUSH = 2;
inline constexpr int BLACK_BRUSH = 4;
HGDIOBJ GetStockObject(int object);

// ---- Dialogs -------------------------------------------------------------------------------

// Runs a modal dialog from a template; the owner (if any) is disabled until EndDialog.
// Returns EndDialog's result, or -1 when the dialog cannot be made.
LRESULT DialogBox(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC procedure);
// The same with a creation value, the lParam of WM_INITDIALOG.
LRESULT DialogBoxParam(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC procedure, LPARAM initParam);
// Creates a modeless dialog, hidden unless its template says WS_VISIBLE; nullptr on failure.
HWND CreateDialogParam(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC procedure, LPARAM initParam);
inline HWND CreateDialog(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC procedure) {
    return CreateDialogParam(instance, templateName, owner, procedure, 0);
}
BOOL EndDialog(HWND dialog, LRESULT result);
// Destroys a window and every window it owns.
BOOL DestroyWindow(HWND window);

// ---- Dialog controls -----------------------------------------------------------------------

// Notifications: the high word of WM_COMMAND's lParam. A list box sends its own only with
// LBS_NOTIFY.
inline constexpr UINT BN_CLICKED = 0;
inline constexpr UINT CBN_SELCHANGE = 1;
inline constexpr UINT EN_CHANGE = 0x0300;  // the user changed the field's text
inline constexpr UINT LBN_SELCHANGE = 1;
inline constexpr UINT LBN_DBLCLK = 2;

inline constexpr UINT CB_GETCOUNT = 0x0146;
inline constexpr UINT CB_ADDSTRING = 0x0143;
inline constexpr UINT CB_GETCURSEL = 0x0147;
inline constexpr UINT CB_GETLBTEXT = 0x0148;
inline constexpr UINT CB_RESETCONTENT = 0x014B;  // empties the list; nothing is selected then
inline constexpr UINT CB_SETCURSEL = 0x014E;
inline constexpr LRESULT CB_OKAY = 0;
inline constexpr LRESULT CB_ERR = -1;

// Check boxes: BM_GETCHECK answers BST_CHECKED or BST_UNCHECKED (BST_UNCHECKED from any other
// button); BM_SETCHECK sets the mark from wParam (any value but BST_UNCHECKED checks it) and sends
// no notification.
inline constexpr UINT BM_GETCHECK = 0x00F0;
inline constexpr UINT BM_SETCHECK = 0x00F1;
inline constexpr UINT BST_UNCHECKED = 0;
inline constexpr UINT BST_CHECKED = 1;

// Edit fields: the most characters the user may type or paste (wParam; 0 for no limit of the
// program's own). Text the program sets is not cut by it.
inline constexpr UINT EM_LIMITTEXT = WM_USER + 21;

// List box messages and answers.
inline constexpr UINT LB_ADDSTRING = 0x0180;
inline constexpr UINT LB_DELETESTRING = 0x0182;
inline constexpr UINT LB_RESETCONTENT = 0x0184;
inline constexpr UINT LB_SETCURSEL = 0x0186;
inline constexpr UINT LB_GETCURSEL = 0x0188;
inline constexpr UINT LB_GETTEXT = 0x0189;
inline constexpr UINT LB_GETTEXTLEN = 0x018A;
inline constexpr UINT LB_GETCOUNT = 0x018B;
// The width in pixels the rows can be scrolled across (wParam, at most 32767; 0, the start, for
// none). While it is wider than the list, the list shows a horizontal scroll bar, with WS_HSCROLL
// in its style or without, and keeps whole rows above it; while it fits, the list is as without
// it (with WS_HSCROLL | LBS_DISABLENOSCROLL the bar is always there, disabled while it fits).
// Left and Right, the bar and Shift with the wheel scroll the rows sideways.
inline constexpr UINT LB_GETHORIZONTALEXTENT = 0x0193;
inline constexpr UINT LB_SETHORIZONTALEXTENT = 0x0194;
inline constexpr LRESULT LB_OKAY = 0;
inline constexpr LRESULT LB_ERR = -1;
inline constexpr LRESULT LB_ERRSPACE = -2;

// Copies a control's text into buffer, cut to size - 1 characters and zero-terminated.
// Returns the number of characters copied.
UINT GetDlgItemText(HWND dialog, int id, LPSTR buffer, int size);
// Replaces a control's text.
BOOL SetDlgItemText(HWND dialog, int id, LPCSTR text);
// Sends a message to a control of a dialog and returns the control's answer.
LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
// The handle of a dialog's control, or nullptr.
HWND GetDlgItem(HWND dialog, int id);
// Sets a check box's mark (BST_CHECKED or BST_UNCHECKED), as BM_SETCHECK does; FALSE when the
// dialog has no such control.
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
// A check box's mark: BST_CHECKED or BST_UNCHECKED (also for a control that is no check box).
UINT IsDlgButtonChecked(HWND dialog, int id);
// Moves the keyboard focus; returns the window that had it.
HWND SetFocus(HWND window);

// ---- Windows -------------------------------------------------------------------------------

inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOWMINIMIZED = 2;
inline constexpr int SW_SHOW = 5;
inline constexpr int SW_MINIMIZE = 6;
inline constexpr int SW_RESTORE = 9;

BOOL ShowWindow(HWND window, int command);
BOOL SetWindowText(HWND window, LPCSTR text);
BOOL EnableWindow(HWND window, BOOL enable);
BOOL IsWindow(HWND window);
BOOL IsWindowVisible(HWND window);
HWND GetParent(HWND window);
BOOL GetWindowRect(HWND window, RECT* rect);
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
BOOL BringWindowToTop(HWND window);

// The parent of a child window, or the owner of a top-level window (nullptr when none); the
// instance a window was made with. Values are pointer-sized so that they hold a handle.
inline constexpr int GWW_HINSTANCE = -6;
inline constexpr int GWW_HWNDPARENT = -8;
// A value of a dialog procedure's own kept with its window (0 until set), such as the data it was
// created with: what the procedure needs between messages, without a program-wide value.
inline constexpr int DWLP_USER = 8;
std::uintptr_t GetWindowWord(HWND window, int index);
// DWLP_USER of a dialog: set answers the value before, get the value now (0 for no such window).
LPARAM SetWindowLongPtr(HWND window, int index, LPARAM value);
LPARAM GetWindowLongPtr(HWND window, int index);

inline const HWND HWND_TOPMOST = reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1));
inline constexpr UINT SWP_NOSIZE = 0x0001;
inline constexpr UINT SWP_NOMOVE = 0x0002;
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags);

// A top-level window of the class, whatever its title (title nullptr), in this or in another
// running copy of the program; nullptr when there is none.
HWND FindWindow(LPCSTR className, LPCSTR title);
// Of a window and the pop-ups it owns, the one that was active last.
HWND GetLastActivePopup(HWND window);

inline constexpr int SM_CXSCREEN = 0;
inline constexpr int SM_CYSCREEN = 1;
int GetSystemMetrics(int index);

// ---- System menu ---------------------------------------------------------------------------

inline constexpr UINT SC_SIZE = 0xF000;
inline constexpr UINT SC_MOVE = 0xF010;
inline constexpr UINT SC_MINIMIZE = 0xF020;
inline constexpr UINT SC_MAXIMIZE = 0xF030;
inline constexpr UINT SC_CLOSE = 0xF060;
inline constexpr UINT SC_RESTORE = 0xF120;

inline constexpr UINT MF_STRING = 0x0000;
inline constexpr UINT MF_BYCOMMAND = 0x0000;
inline constexpr UINT MF_ENABLED = 0x0000;
inline constexpr UINT MF_GRAYED = 0x0001;
inline constexpr UINT MF_BYPOSITION = 0x0400;
inline constexpr UINT MF_SEPARATOR = 0x0800;

HMENU GetSystemMenu(HWND window, BOOL revert);
BOOL DeleteMenu(HMENU menu, UINT item, UINT flags);
BOOL ModifyMenu(HMENU menu, UINT item, UINT flags, UINT newId, LPCSTR text);
BOOL AppendMenu(HMENU menu, UINT flags, UINT id, LPCSTR text);
// Greys an entry (MF_GRAYED) or makes it choosable again (MF_ENABLED); answers the entry's
// previous state, or -1 when there is no such entry.
int EnableMenuItem(HMENU menu, UINT item, UINT flags);

// ---- Timers --------------------------------------------------------------------------------

// Sends WM_TIMER with the id to the window every `milliseconds` until KillTimer; 0 on failure.
UINT SetTimer(HWND window, UINT id, UINT milliseconds, TIMERPROC procedure);
BOOL KillTimer(HWND window, UINT id);

// ---- Cursors -------------------------------------------------------------------------------

inline const LPCSTR IDC_ARROW = MAKEINTRESOURCE(32512);
inline const LPCSTR IDC_WAIT = MAKEINTRESOURCE(32514);

HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name);
// Makes cursor the current one; returns the previous cursor.
HCURSOR SetCursor(HCURSOR cursor);

// ---- Message boxes -------------------------------------------------------------------------

inline constexpr UINT MB_OK = 0x0000;
inline constexpr UINT MB_ICONEXCLAMATION = 0x0030;
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;

// A modal message box; returns the id of the button that closed it.
int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

// ---- Strings -------------------------------------------------------------------------------

// Copies string-table entry id into buffer (cut to size - 1 characters, zero-terminated);
// returns the number of characters copied, 0 and nothing copied when there is no such entry.
int LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int size);

// ---- Fonts and drawing objects ---------------------------------------------------------------

inline constexpr BYTE DEFAULT_PITCH = 0;
inline constexpr BYTE FIXED_PITCH = 1;
inline constexpr BYTE VARIABLE_PITCH = 2;
inline constexpr BYTE FF_MODERN = 0x30;
inline constexpr int FW_NORMAL = 400;
inline constexpr int FW_BOLD = 700;
inline constexpr int LF_FACESIZE = 32;

// A font description; 50 bytes, as its 16-bit fields make it.
struct LOGFONT {
    std::int16_t lfHeight;  // negative: character height in pixels; positive: cell height
    std::int16_t lfWidth;
    std::int16_t lfEscapement;
    std::int16_t lfOrientation;
    std::int16_t lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    char lfFaceName[LF_FACESIZE];
};
static_assert(sizeof(LOGFONT) == 50);

HFONT CreateFontIndirect(const LOGFONT* description);
// Copies an object's description (LOGFONT for a font) into buffer; returns the bytes copied,
// 0 on failure.
int GetObject(HGDIOBJ object, int size, void* buffer);
BOOL DeleteObject(HGDIOBJ object);

template <typename Handle>
HGDIOBJ AsObject(Handle handle) {
    return reinterpret_cast<HGDIOBJ>(handle);
}

// ---- Device contexts -------------------------------------------------------------------------

inline constexpr int HORZRES = 8;
inline constexpr int VERTRES = 10;
inline constexpr int LOGPIXELSX = 88;
inline constexpr int LOGPIXELSY = 90;

inline constexpr UINT TA_LEFT = 0;
inline constexpr UINT TA_TOP = 0;
inline constexpr UINT TA_RIGHT = 2;
inline constexpr UINT TA_CENTER = 6;

struct TEXTMETRIC {
    std::int16_t tmHeight;
    std::int16_t tmAscent;
    std::int16_t tmDescent;
    std::int16_t tmInternalLeading;
    std::int16_t tmExternalLeading;
    std::int16_t tmAveCharWidth;
    std::int16_t tmMaxCharWidth;
    std::int16_t tmWeight;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmFirstChar;
    BYTE tmLastChar;
    BYTE tmDefaultChar;
    BYTE tmBreakChar;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
    std::int16_t tmOverhang;
    std::int16_t tmDigitizedAspectX;
    std::int16_t tmDigitizedAspectY;
};

// Metrics of the context's current font (for a printer, its default font).
BOOL GetTextMetrics(HDC dc, TEXTMETRIC* metrics);
int GetDeviceCaps(HDC dc, int index);
// A rectangle in the default pen (thin, black) and brush (white).
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
// Sets how TextOut places text at its point; returns the previous setting.
UINT SetTextAlign(HDC dc, UINT mode);
BOOL TextOut(HDC dc, int x, int y, LPCSTR text, int length);
BOOL DeleteDC(HDC dc);

// ---- Bitmaps and painting ------------------------------------------------------------------

inline constexpr int MM_TEXT = 1;       // one logical unit per pixel, y downward
inline constexpr int MM_LOMETRIC = 2;   // 0.1 mm, y upward
inline constexpr int MM_HIMETRIC = 3;   // 0.01 mm, y upward
inline constexpr int MM_LOENGLISH = 4;  // 0.01 inch, y upward
inline constexpr int MM_HIENGLISH = 5;  // 0.001 inch, y upward
inline constexpr int MM_TWIPS = 6;      // 1/1440 inch, y upward

inline constexpr DWORD SRCCOPY = 0x00CC0020;

struct BITMAP {
    std::int16_t bmType;
    std::int16_t bmWidth;
    std::int16_t bmHeight;
    std::int16_t bmWidthBytes;
    BYTE bmPlanes;
    BYTE bmBitsPixel;
    void* bmBits;
};

struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;  // the part of the client area to repaint
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[16];
};

// Only while the window handles WM_PAINT: a context for its client area, clipped to the part
// that needs painting, background erased, in the default mapping mode.
HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);

// A named bitmap resource, made ready for the display; the caller deletes it.
HBITMAP LoadBitmap(HINSTANCE instance, LPCSTR name);
// A memory context holding a one-pixel bitmap until another is selected into it.
HDC CreateCompatibleDC(HDC dc);
// Selects a bitmap (memory contexts) or a font; returns what was selected before.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
int GetMapMode(HDC dc);
int SetMapMode(HDC dc, int mode);
// Converts points from device to logical coordinates of the context.
BOOL DPtoLP(HDC dc, POINT* points, int count);
// Copies a rectangle of the source context onto the destination unchanged (SRCCOPY).
BOOL BitBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
            DWORD operation);

// ---- Printing --------------------------------------------------------------------------------

inline constexpr int NEWFRAME = 1;
inline constexpr int SETABORTPROC = 9;
inline constexpr int STARTDOC = 10;
inline constexpr int ENDDOC = 11;
inline constexpr int SP_ERROR = -1;
inline constexpr int SP_APPABORT = -2;

// Called while a page is output, with the printer context and the job's data; nonzero lets the
// job go on, 0 has it abandoned. (The classic second argument, an error code, was always 0; it
// carries the data given with SETABORTPROC instead, so that a job keeps its state to itself.)
using ABORTPROC = BOOL (*)(HDC, LPARAM);

// SETABORTPROC: inData points at the ABORTPROC to call while pages are output; outData, when
// not nullptr, is the data it is called with (0 otherwise).
// STARTDOC: inData is the document name, inCount its length; above 0 when the document has
// started. NEWFRAME: ends the page (the next page starts with the context's defaults); negative
// when the job failed or was abandoned, and an abandoned job prints nothing. ENDDOC: ends the
// document and hands it to the printer.
int Escape(HDC dc, int escape, int inCount, LPCSTR inData, void* outData);

inline constexpr DWORD PD_NOSELECTION = 0x0004;
inline constexpr DWORD PD_NOPAGENUMS = 0x0008;
inline constexpr DWORD PD_COLLATE = 0x0010;
inline constexpr DWORD PD_RETURNDC = 0x0100;

struct PRINTDLG {
    DWORD lStructSize;
    HWND hwndOwner;
    HLOCAL hDevMode;
    HLOCAL hDevNames;
    HDC hDC;
    DWORD Flags;
    WORD nFromPage;
    WORD nToPage;
    WORD nMinPage;
    WORD nMaxPage;
    WORD nCopies;
    HINSTANCE hInstance;
    LPARAM lCustData;
    void* lpfnPrintHook;
    void* lpfnSetupHook;
    LPCSTR lpPrintTemplateName;
    LPCSTR lpSetupTemplateName;
    HLOCAL hPrintTemplate;
    HLOCAL hSetupTemplate;
};

// A printer's context without the Print dialog: `device` names a print queue (empty or nullptr:
// the default destination), or `output` a PDF file to write instead ("-": standard output, written
// once the document is whole). The page is the queue's
// default paper, or the locale's for a file. The driver and initialisation data are not used.
HDC CreateDC(LPCSTR driver, LPCSTR device, LPCSTR output, const void* initData);

// The Print dialog on the system's default printer. Nonzero when the user confirmed: then hDC
// (with PD_RETURNDC) is the chosen printer's context, nCopies the copies asked for and
// PD_COLLATE in Flags whether to collate them. The program makes the copies itself: the printer
// is set to print one of each page.
BOOL PrintDlg(PRINTDLG* request);

// ---- Message loop ----------------------------------------------------------------------------

inline constexpr UINT PM_NOREMOVE = 0x0000;
inline constexpr UINT PM_REMOVE = 0x0001;

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};

// Takes the next queued message without waiting; FALSE when the queue is empty. Here the
// window system's events are delivered as they are taken, so the loop around it only drains.
BOOL PeekMessage(MSG* message, HWND window, UINT first, UINT last, UINT remove);
BOOL IsDialogMessage(HWND dialog, MSG* message);
BOOL TranslateMessage(const MSG* message);
LRESULT DispatchMessage(const MSG* message);

// ---- Text ------------------------------------------------------------------------------------

// Compares two texts with the letters A to Z equal to a to z, whatever the user's locale (a
// Turkish dotted I is no i): below 0, 0 or above 0 as the first sorts before, with or after
// the second.
int lstrcmpi(LPCSTR first, LPCSTR second);

// Formats into buffer (at most 1024 characters with the terminating zero, as the classic
// function allows); returns the characters written.
[[gnu::format(printf, 2, 3)]] int wsprintf(LPSTR buffer, LPCSTR format, ...);

// ---- Global memory and the clipboard ---------------------------------------------------------

inline constexpr UINT GMEM_MOVEABLE = 0x0002;
inline constexpr UINT GMEM_ZEROINIT = 0x0040;

// A block of memory that can be handed over (to the clipboard); GlobalLock gives its address.
HGLOBAL GlobalAlloc(UINT flags, DWORD bytes);
void* GlobalLock(HGLOBAL block);
BOOL GlobalUnlock(HGLOBAL block);
HGLOBAL GlobalFree(HGLOBAL block);

inline constexpr UINT CF_TEXT = 1;  // zero-terminated text (UTF-8 here)

// Takes the clipboard for the window; EmptyClipboard makes this program its owner.
BOOL OpenClipboard(HWND window);
BOOL EmptyClipboard();
// Puts a block on the clipboard in a format; the clipboard owns the block from then on.
HGLOBAL SetClipboardData(UINT format, HGLOBAL data);
// Lets the clipboard go: what was put on it becomes what every program pastes, and stays there
// after this program ends where the desktop keeps clipboards.
BOOL CloseClipboard();
// A format named by its MIME type ("text/html"), for zero-terminated text of that type.
UINT RegisterClipboardFormat(LPCSTR name);

// ---- Files ---------------------------------------------------------------------------------

inline constexpr DWORD OFN_OVERWRITEPROMPT = 0x0002;

struct OPENFILENAME {
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    LPCSTR lpstrFilter;      // pairs of a name and a pattern, each zero-terminated, then a zero:
                             // "CSV (*.csv)\0*.csv\0PDF (*.pdf)\0*.pdf\0"
    DWORD nFilterIndex;      // from 1: the pattern offered first; afterwards the one chosen
    LPSTR lpstrFile;         // the name offered; afterwards the whole path chosen
    DWORD nMaxFile;          // the size of lpstrFile
    LPCSTR lpstrInitialDir;  // nullptr: the user's documents folder
    LPCSTR lpstrTitle;
    DWORD Flags;
    WORD nFileOffset;     // afterwards: where the name begins in lpstrFile
    WORD nFileExtension;  // afterwards: where its extension begins (0 when it has none)
};

// The Save dialog. Nonzero when the user chose a file: then lpstrFile holds its path, with the
// chosen pattern's extension added when the name had none.
BOOL GetSaveFileName(OPENFILENAME* request);

// ---- Help viewer ---------------------------------------------------------------------------

inline constexpr UINT HELP_CONTEXT = 0x0001;
inline constexpr UINT HELP_QUIT = 0x0002;
inline constexpr UINT HELP_INDEX = 0x0003;

// Opens the help file (looked up beside the program and in its installed data folder) at its
// index, or tells the viewer the file is no longer needed (HELP_QUIT).
BOOL WinHelp(HWND window, LPCSTR helpFile, UINT command, DWORD data);

// ---- Three-dimensional look ------------------------------------------------------------------

inline constexpr WORD CTL3D_ALL = 0xFFFF;

BOOL Ctl3dRegister(HINSTANCE instance);
BOOL Ctl3dAutoSubclass(HINSTANCE instance);
BOOL Ctl3dUnregister(HINSTANCE instance);
BOOL Ctl3dSubclassDlg(HWND dialog, WORD controls);
// The brush for WM_CTLCOLOR (same parameters).
HBRUSH Ctl3dCtlColorEx(UINT message, WPARAM wParam, LPARAM lParam);
BOOL Ctl3dColorChange();
