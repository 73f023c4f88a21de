// The About box: product information and the publisher's contact lines; only OK closes it.
#pragma once

#include "platform/win16.h"

namespace stipendo {

LRESULT ABOUTDLGPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace stipendo
