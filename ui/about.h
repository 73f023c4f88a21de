// The About box: product information and the publisher's contact lines; only OK closes it.
#pragma once

#include "platform/win16.h"

namespace stipendo {

inline constexpr WORD kAboutTemplate = 200;
inline constexpr int IDC_ABOUT_OK = 801;

LRESULT ABOUTDLGPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace stipendo
