/*
 * Works out where a window should go to be centred and moves it there. It centres over the owner
 * when the window fits on the screen in that spot, and on the screen otherwise. CenterWindow
 * gathers the screen size and the two rectangles, and CenteredPosition does the arithmetic in
 * 16-bit signed integers.
 */
#include "ui/center_window.h"

#include <cstdint>

namespace stipendo {

POINT CenteredPosition(const RECT& window, const RECT* owner, int screenWidth, int screenHeight) {
    using Short = std::int16_t;  // the arithmetic is that of 16-bit signed integers
    const auto cx = static_cast<Short>(screenWidth);
    const auto cy = static_cast<Short>(screenHeight);
    const auto w = static_cast<Short>(window.right - window.left);
    const auto h = static_cast<Short>(window.bottom - window.top);
    if (owner != nullptr) {
        const auto ownerWidth = static_cast<Short>(owner->right - owner->left);
        const auto ownerHeight = static_cast<Short>(owner->bottom - owner->top);
        // Example: an owner at left 100 and 400 wide, with a window 200 wide, gives x = 100 + (400
        // - 200) / 2 = 200.
        const auto x = static_cast<Short>(owner->left + (ownerWidth - w) / 2);
        const auto y = static_cast<Short>(owner->top + (ownerHeight - h) / 2);
        // A window that ends exactly at the screen's edge still fits.
        if (x >= 0 && y >= 0 && x + w <= cx && y + h <= cy) return {x, y};
    }
    return {static_cast<Short>((cx - w) / 2), static_cast<Short>((cy - h) / 2)};
}

void CenterWindow(HWND window, bool ignoreOwner) {
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    RECT rect{};
    GetWindowRect(window, &rect);
    const auto owner = reinterpret_cast<HWND>(GetWindowWord(window, GWW_HWNDPARENT));
    RECT ownerRect{};
    // The owner is used only when it is a window, ignoreOwner is false and its rectangle can be
    // read; short-circuiting skips GetWindowRect otherwise.
    const bool overOwner = IsWindow(owner) && !ignoreOwner && GetWindowRect(owner, &ownerRect);
    const POINT position = CenteredPosition(rect, overOwner ? &ownerRect : nullptr, screenWidth, screenHeight);
    MoveWindow(window, position.x, position.y, rect.right - rect.left, rect.bottom - rect.top, TRUE);
}

}  // namespace stipendo
