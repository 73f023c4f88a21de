// Every dialog of the program places itself with CenterWindow when it opens.
#pragma once

#include "platform/win16.h"

namespace stipendo {

// Moves the window to the middle of its owner, or of the screen when it has no usable owner,
// ignoreOwner is set, or it would not fit on the screen over its owner.
void CenterWindow(HWND window, bool ignoreOwner);

// The position CenterWindow chooses, in 16-bit screen pixels (halvings truncate toward zero).
// owner is nullptr when there is no owner to centre over.
POINT CenteredPosition(const RECT& window, const RECT* owner, int screenWidth, int screenHeight);

}  // namespace stipendo
