// Handles are serial numbers, never pointers: a handle that outlived its window or object is
// simply not found, so IsWindow and friends answer safely instead of touching freed memory.
#pragma once

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <vector>

#include "platform/win16.h"

namespace stipendo::platform {

class DialogWindow;

// The next free serial for any kind of handle, so that handles of different kinds never meet.
std::uintptr_t NextSerial();

template <typename Handle>
Handle MakeHandle(std::uintptr_t serial) {
    return reinterpret_cast<Handle>(serial);
}
template <typename Handle>
std::uintptr_t SerialOf(Handle handle) {
    return reinterpret_cast<std::uintptr_t>(handle);
}

// What a window handle stands for: a dialog (id 0) or one of its controls.
struct WindowRecord {
    QPointer<QWidget> widget;
    DialogWindow* dialog = nullptr;  // the dialog itself, or the dialog holding the control
    int id = 0;                      // control id; 0 for a dialog
    HWND owner = nullptr;            // a dialog's owner or a control's dialog
    bool isDialog() const { return id == 0; }
};

// Registers a widget under a new handle; the handle dies with the widget.
HWND RegisterWindow(QWidget* widget, DialogWindow* dialog, int id, HWND owner);
// Forgets a handle now (the widget itself may be deleted later).
void UnregisterWindow(HWND window);
WindowRecord* FindWindowRecord(HWND window);
HWND HandleOfWidget(const QWidget* widget);
// Every live top-level dialog, in creation order.
std::vector<HWND> DialogHandles();

}  // namespace stipendo::platform
