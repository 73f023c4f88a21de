// The main window: the dialog procedure of the "STIPENDO" template and its helpers.
#pragma once

#include "platform/win16.h"

namespace stipendo {

// The main window's dialog procedure.
LRESULT MAINDLGPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The text of string-table entry id, in a buffer shared by every call (empty when missing).
const char* LoadTableString(UINT id);

// A fixed-pitch font at the dialog font's size for the column header and the chart; nullptr
// when none can be made. The caller owns it.
HFONT CreateListFont(HWND mainWindow);

// The fixed-pitch font of the chart while the main window lives.
extern HFONT ListFont;
// The splash screen while it is open.
extern HWND SplashWindow;

// Timer 1 ends the splash phase after five seconds.
inline constexpr UINT kSplashTimer = 1;
inline constexpr UINT kSplashMilliseconds = 5000;

}  // namespace stipendo
