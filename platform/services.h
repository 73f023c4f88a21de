// The program's own services, beside the classic window interface of win16.h: text from outside
// quoted for messages, files written whole, settings files, the print preview, the program's
// entry, and offscreen drawing for a run without a display. These have no classic counterpart;
// they are written for this program.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/win16.h"

// ---- Text from outside, shown --------------------------------------------------------------

// `text` (a name, an argument, anything the user or another program gave) in double quotes,
// safe to show in a message or on a terminal: a line break, a tab, a backslash and a double
// quote as \n, \t, \\ and \"; every other control character (C0, DEL, C1) as \xNN; the
// characters that reorder or break the text around them (U+061C, U+200E, U+200F, U+2028,
// U+2029, U+202A to U+202E, U+2066 to U+2069) as \uNNNN; and each byte that is not part of
// well-formed UTF-8 (a stray byte, an overlong form, a surrogate) as \xNN. After
// `maxCharacters` characters it is cut: the quotes close there, followed by "... (N bytes)"
// with the whole text's length.
std::string QuotedText(std::string_view text, std::size_t maxCharacters = 64);

// ---- A list box's column header ------------------------------------------------------------

// A list box message of the program's own: wParam is a static control (nullptr: none) that is
// the list's column header. From then on the header's text scrolls sideways with the rows, by
// the same pixels, so each column's title stays over its column; the static itself stays in
// place and clips its text. Give it the list's font. Answers LB_OKAY, or LB_ERR when wParam is
// no static.
inline constexpr UINT LB_SETCOLUMNHEADER = WM_USER + 100;

// ---- Files written whole ---------------------------------------------------------------------

// Writes `size` bytes of `data` as the whole of the file `path`: beside the file it replaces
// (as "<name>.stipendo-" and six letters), renamed over it only once complete, so that the old
// file survives every failure. Such a new file that a write killed before its end left beside
// the file is removed by the next write of that file. FALSE on failure, with what to tell the
// user in `failure` (cut to failureSize): "Could not save "path"." (the path as QuotedText
// quotes it) and the reason.
BOOL WriteWholeFile(LPCSTR path, LPCSTR data, DWORD size, LPSTR failure, int failureSize);

// ---- Settings ------------------------------------------------------------------------------
// The program's settings files: `name` in the user's configuration folder for the program, as
// the XDG Base Directory rules name it: $XDG_CONFIG_HOME/stipendo where XDG_CONFIG_HOME is an
// absolute path, else $HOME/.config/stipendo (a relative XDG_CONFIG_HOME is passed over). Where
// neither gives a whole path (XDG_CONFIG_HOME unset or relative, and HOME unset or relative)
// there is no usable folder: each of these fails then, with "There is no usable configuration
// folder to keep settings in: " and why in `failure`, and the program goes on with what it
// has for the session. Every `failure` is UTF-8, cut to failureSize, and zero-terminated.

// The file's full path, for what the program says of it (the file system's bytes), and its
// length; -1 with an empty buffer and the reason in `failure` when there is no usable folder.
int GetSettingsFilePath(LPCSTR name, LPSTR buffer, int size, LPSTR failure = nullptr, int failureSize = 0);
// Reads the whole file into buffer: every byte it holds, NUL bytes too (reading never stops at
// one; the caller judges what they mean), followed by a zero. Answers the number of bytes read,
// 0 when there is no such file (nor a link by that name), or -1 with the reason in `failure`
// when it cannot be read (no usable folder, a folder or anything not a file, more than
// size - 1 bytes, no permission); the buffer is empty then.
int ReadSettingsFile(LPCSTR name, LPSTR buffer, int size, LPSTR failure, int failureSize);
// Writes the file whole, as WriteWholeFile does, making the folder (for the user alone) first
// when there is none; FALSE with the reason in `failure` when there is no usable folder or the
// file cannot be written.
BOOL WriteSettingsFile(LPCSTR name, LPCSTR data, DWORD size, LPSTR failure, int failureSize);

// ---- Print preview -------------------------------------------------------------------------

// Draws the whole document (STARTDOC, the pages, ENDDOC) on the printer context it is given.
using PREVIEWPROC = void (*)(HDC dc, LPARAM data);

struct PRINTPREVIEW {
    DWORD lStructSize;
    HWND hwndOwner;
    PREVIEWPROC lpfnDraw;
    LPARAM lCustData;  // handed to lpfnDraw
};

// Shows the pages lpfnDraw draws for the default printer, as they would print. IDOK when the
// user asked to print them from the preview (the preview is closed then), IDCANCEL otherwise.
int PrintPreview(const PRINTPREVIEW* request);

// ---- The program's entry -------------------------------------------------------------------

// Defined by the program; RunWinMain calls it once and answers its result.
int WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine, int showCommand);
using WINMAINPROC = int (*)(HINSTANCE, HINSTANCE, LPSTR, int);

// Starts the window system and runs the program's WinMain, with the application instance and the
// show command for its main window. Where no display can be opened, it says so in one line on
// standard error and answers 1 instead.
int RunWinMain(int argc, char** argv, LPCSTR programName, WINMAINPROC winMain);

// Has fontconfig read its configuration (several milliseconds, a fifth of a window's start) on
// a thread of its own, so that the program goes on loading and starting Qt meanwhile. The first
// font made waits for it to finish, and so does the end of the window system. Calling it again
// does nothing.
void StartReadingFontConfiguration();

// A program that loads its windows only when it needs them (the command line) names how it loads
// them: the platform asks it to when such a program prints on a print queue, through the window
// system's printing. TRUE when the window system is in place then.
void SetWindowSystemLoader(BOOL (*load)());

// A program that runs without the window system (the command line) still draws when it prints:
// the platform starts drawing offscreen for it. The program ends that drawing once it is done,
// before its statics go; where none was started, nothing happens.
void EndOffscreenDrawing();
