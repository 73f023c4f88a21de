// Every refusal the program reports is one warning box: OK button, exclamation icon, owned by
// the main window and titled with the program's name.
#pragma once

#include "platform/win16.h"

namespace stipendo {

inline constexpr const char* kProgramTitle = "Stipendo";

inline void ShowWarning(HWND owner, const char* text) {
    MessageBox(owner, text, kProgramTitle, MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace stipendo
