#include "ui/about.h"

#include "res/ids.h"
#include "ui/center_window.h"

namespace stipendo {

LRESULT ABOUTDLGPROC(HWND window, UINT message, WPARAM wParam, LPARAM /*lParam*/) {
    switch (message) {
        case WM_INITDIALOG:
            CenterWindow(window, false);
            ShowWindow(window, SW_SHOWNORMAL);
            return TRUE;  // the focus goes to the first tab stop, OK
        case WM_COMMAND:
            if (wParam == IDC_ABOUT_OK) {
                EndDialog(window, 0);
                return TRUE;
            }
            return FALSE;  // Escape's cancel and anything else leave the box open
        default: return FALSE;
    }
}

}  // namespace stipendo
