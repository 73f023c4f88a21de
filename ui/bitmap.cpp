#include "ui/bitmap.h"

namespace stipendo {

void DrawBitmap(HDC dc, HBITMAP bitmap, std::int16_t x, std::int16_t y) {
    const HDC memory = CreateCompatibleDC(dc);
    SelectObject(memory, AsObject(bitmap));
    // Only the mapping mode is copied: sizes and the source origin are the memory context's
    // logical units, (x, y) are dc's.
    SetMapMode(memory, GetMapMode(dc));
    BITMAP description{};
    GetObject(AsObject(bitmap), sizeof description, &description);
    POINT size{description.bmWidth, description.bmHeight};
    DPtoLP(memory, &size, 1);
    POINT origin{0, 0};
    DPtoLP(memory, &origin, 1);
    BitBlt(dc, x, y, size.x, size.y, memory, origin.x, origin.y, SRCCOPY);
    DeleteDC(memory);  // the bitmap goes with it out of the context, still valid
}

void PaintTitleBitmap(HWND window) {
    PAINTSTRUCT paint;
    const HDC dc = BeginPaint(window, &paint);
    // Loaded for this paint only. Without the picture there is nothing to draw.
    const auto instance = reinterpret_cast<HINSTANCE>(GetWindowWord(window, GWW_HINSTANCE));
    if (const HBITMAP title = LoadBitmap(instance, "WageTitle")) {
        DrawBitmap(dc, title, kTitleBitmapX, kTitleBitmapY);
        DeleteObject(AsObject(title));
    }
    EndPaint(window, &paint);
}

}  // namespace stipendo
