// Every refusal the program reports is one warning box: OK button, exclamation icon, owned by
// the main window and titled with the program's name.
#pragma once

#include "platform/win16.h"
#include "res/identity.h"

namespace stipendo {

inline void ShowWarning(HWND owner, const char* text) {
    MessageBox(owner, text, kProgramName, MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace stipendo
