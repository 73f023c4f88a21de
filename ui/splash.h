// The splash screen: the title picture and three lines over the main window for the first
// five seconds.
#pragma once

#include "platform/win16.h"

namespace stipendo {

LRESULT SPLASHDLGPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Gives lines 774 to 776 a normal-weight font and their texts, centres the window over its
// owner and shows it; returns the font it made (nullptr when none could be made).
HFONT FillSplashTexts(HWND window);

// Destroys the splash screen, and the font its lines were drawn in.
void DestroySplashScreen(HWND window);

}  // namespace stipendo
