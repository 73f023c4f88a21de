// Handles are serial numbers, never pointers: a handle that outlived its window or object is
// simply not found, so IsWindow and friends answer safely instead of touching freed memory.
// Every kind of handle (windows, drawing objects, device contexts, menus, another copy's
// windows) lives in a HandleTable; all of them draw from one series of serials, so handles of
// different kinds never meet.
#pragma once

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "platform/win16.h"

namespace stipendo::platform {

class DialogWindow;

// The next free serial for any kind of handle.
std::uintptr_t NextSerial();

template <typename Handle>
Handle MakeHandle(std::uintptr_t serial) {
    return reinterpret_cast<Handle>(serial);
}
template <typename Handle>
std::uintptr_t SerialOf(Handle handle) {
    return reinterpret_cast<std::uintptr_t>(handle);
}

// What each handle of one kind stands for.
template <typename Handle, typename Value>
class HandleTable {
public:
    Handle add(Value value) {
        const std::uintptr_t serial = NextSerial();
        values_.emplace(serial, std::move(value));
        return MakeHandle<Handle>(serial);
    }
    // Keeps `value` under a handle made elsewhere.
    void put(Handle handle, Value value) { values_[SerialOf(handle)] = std::move(value); }
    Value* find(Handle handle) {
        const auto it = values_.find(SerialOf(handle));
        return it == values_.end() ? nullptr : &it->second;
    }
    bool remove(Handle handle) { return values_.erase(SerialOf(handle)) > 0; }

    // Every handle with its value, oldest first.
    template <typename Visit>
    void forEach(Visit visit) {
        for (auto& [serial, value] : values_) visit(MakeHandle<Handle>(serial), value);
    }

private:
    std::map<std::uintptr_t, Value> values_;
};

// What a window handle stands for: a dialog (id 0) or one of its controls.
struct WindowRecord {
    QPointer<QWidget> widget;
    DialogWindow* dialog = nullptr;  // the dialog itself, or the dialog holding the control
    int id = 0;                      // control id; 0 for a dialog
    HWND owner = nullptr;            // a dialog's owner or a control's dialog
    LPARAM user = 0;                 // what the dialog procedure keeps with its window (DWLP_USER)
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

// Copies text into a caller's buffer of `size` bytes, cut to fit with its terminating zero and
// never in the middle of a UTF-8 character; returns the bytes copied.
std::size_t CopyText(std::string_view text, char* buffer, std::size_t size);

}  // namespace stipendo::platform
