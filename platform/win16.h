// The window-system operations Stipendo is written against, under their classic names and
// meanings. The program above platform/ sees only these declarations; the Qt implementation
// (and, for engine tests, an in-memory stand-in) supplies the definitions.
//
// Handles are opaque pointers and message parameters are pointer-sized, so the layer is
// 64-bit clean. Names stay global on purpose: they are the vocabulary of the dialog code.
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
using HWND = HWND__*;
using HINSTANCE = HINSTANCE__*;
using HCURSOR = HCURSOR__*;

// A resource named by number instead of by text, as the classic MAKEINTRESOURCE does.
inline LPCSTR MAKEINTRESOURCE(WORD id) {
    return reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(id));
}
inline bool IS_INTRESOURCE(LPCSTR name) {
    return (reinterpret_cast<std::uintptr_t>(name) >> 16) == 0;
}

inline constexpr WORD LOWORD(std::uintptr_t value) { return static_cast<WORD>(value & 0xFFFF); }
inline constexpr WORD HIWORD(std::uintptr_t value) {
    return static_cast<WORD>((value >> 16) & 0xFFFF);
}

// ---- Dialog controls -----------------------------------------------------------------------

// List box messages and answers.
inline constexpr UINT LB_ADDSTRING = 0x0180;
inline constexpr UINT LB_DELETESTRING = 0x0182;
inline constexpr UINT LB_RESETCONTENT = 0x0184;
inline constexpr UINT LB_SETCURSEL = 0x0186;
inline constexpr UINT LB_GETCURSEL = 0x0188;
inline constexpr UINT LB_GETTEXT = 0x0189;
inline constexpr UINT LB_GETTEXTLEN = 0x018A;
inline constexpr UINT LB_GETCOUNT = 0x018B;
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
// Moves the keyboard focus; returns the window that had it.
HWND SetFocus(HWND window);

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
