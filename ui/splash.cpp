#include "ui/splash.h"

#include <initializer_list>

#include "res/identity.h"
#include "res/ids.h"
#include "ui/bitmap.h"
#include "ui/center_window.h"

namespace stipendo {

HFONT FillSplashTexts(HWND window) {
    HFONT font = nullptr;
    if (const auto dialogFont = reinterpret_cast<HFONT>(SendMessage(window, WM_GETFONT, 0, 0))) {
        LOGFONT description;
        if (GetObject(AsObject(dialogFont), sizeof description, &description) != 0) {
            description.lfWeight = FW_NORMAL;
            font = CreateFontIndirect(&description);
        }
    }
    if (font) {
        for (const int id : {IDC_SPLASH_VERSION, IDC_SPLASH_COPYRIGHT, IDC_SPLASH_PUBLISHER}) {
            SendDlgItemMessage(window, id, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
        }
    }
    SetDlgItemText(window, IDC_SPLASH_VERSION, kVersionLine);
    SetDlgItemText(window, IDC_SPLASH_COPYRIGHT, kCopyrightLine);
    SetDlgItemText(window, IDC_SPLASH_PUBLISHER, kPublisherLine);
    CenterWindow(window, false);
    ShowWindow(window, SW_SHOWNORMAL);
    return font;
}

void DestroySplashScreen(HWND window) {
    const auto font = reinterpret_cast<HFONT>(GetWindowLongPtr(window, DWLP_USER));
    DestroyWindow(window);
    if (font) DeleteObject(AsObject(font));  // its lines are gone: nothing draws with it any more
}

LRESULT SPLASHDLGPROC(HWND window, UINT message, WPARAM /*wParam*/, LPARAM /*lParam*/) {
    switch (message) {
        case WM_INITDIALOG:
            // Above every other window, the main window shown after it included. The
            // creation value is not read.
            SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
            // The splash screen keeps its font with its window until it is destroyed.
            SetWindowLongPtr(window, DWLP_USER, reinterpret_cast<LPARAM>(FillSplashTexts(window)));
            return TRUE;
        case WM_PAINT:
            PaintTitleBitmap(window);  // the three lines are controls and paint themselves
            return TRUE;
        default: return FALSE;
    }
}

}  // namespace stipendo
