// What the window services share among themselves: window classes and timers.
#pragma once

#include <string>

#include "platform/win16.h"

namespace stipendo::platform {

// The icon of a window class made known with RegisterClass, or nullptr.
HICON ClassIcon(const std::string& className);

// Stops every timer of a window (when it is destroyed).
void KillTimersOf(HWND window);

}  // namespace stipendo::platform
