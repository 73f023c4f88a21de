#include "platform/handles.h"

#include <QObject>

#include <map>

namespace stipendo::platform {
namespace {

std::map<std::uintptr_t, WindowRecord>& Windows() {
    static std::map<std::uintptr_t, WindowRecord> windows;
    return windows;
}

}  // namespace

std::uintptr_t NextSerial() {
    static std::uintptr_t serial = 0x1000;  // far from 0 and from small special values
    return ++serial;
}

HWND RegisterWindow(QWidget* widget, DialogWindow* dialog, int id, HWND owner) {
    const std::uintptr_t serial = NextSerial();
    Windows()[serial] = WindowRecord{widget, dialog, id, owner};
    const HWND handle = MakeHandle<HWND>(serial);
    QObject::connect(widget, &QObject::destroyed, [handle] { UnregisterWindow(handle); });
    return handle;
}

void UnregisterWindow(HWND window) { Windows().erase(SerialOf(window)); }

WindowRecord* FindWindowRecord(HWND window) {
    const auto it = Windows().find(SerialOf(window));
    if (it == Windows().end() || it->second.widget.isNull()) return nullptr;
    return &it->second;
}

HWND HandleOfWidget(const QWidget* widget) {
    if (widget == nullptr) return nullptr;
    for (const auto& [serial, record] : Windows()) {
        if (record.widget == widget) return MakeHandle<HWND>(serial);
    }
    return nullptr;
}

std::vector<HWND> DialogHandles() {
    std::vector<HWND> dialogs;
    for (const auto& [serial, record] : Windows()) {
        if (record.id == 0 && !record.widget.isNull()) dialogs.push_back(MakeHandle<HWND>(serial));
    }
    return dialogs;
}

}  // namespace stipendo::platform
