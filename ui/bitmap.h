// Drawing bitmaps: any bitmap onto a device context, and the title picture into a window.
#pragma once

#include "platform/win16.h"

namespace stipendo {

// Copies the whole bitmap onto dc with its top-left corner at (x, y) in dc's logical units.
// The bitmap stays the caller's: it is neither deleted nor left selected anywhere.
void DrawBitmap(HDC dc, HBITMAP bitmap, std::int16_t x, std::int16_t y);

// Paints the title bitmap at pixel (55, 10) of the window's client area. Only while the
// window handles WM_PAINT.
void PaintTitleBitmap(HWND window);

inline constexpr int kTitleBitmapX = 55;
inline constexpr int kTitleBitmapY = 10;

}  // namespace stipendo
