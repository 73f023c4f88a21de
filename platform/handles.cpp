/*
 * Keeps one process-wide table that maps window handles to window records, and answers lookups
 * both ways: from handle to record and from widget to handle. A record is removed when its widget
 * is destroyed, and a record whose widget is already gone is treated as absent even before that.
 * CopyText copies text into caller-supplied buffers.
 */
#include "platform/handles.h"

#include <QObject>

#include <algorithm>
#include <cstring>

namespace stipendo::platform {
namespace {

HandleTable<HWND, WindowRecord>& Windows() {
    static HandleTable<HWND, WindowRecord> windows;
    return windows;
}

}  // namespace

std::uintptr_t NextSerial() {
    static std::uintptr_t serial = 0x1000;  // far from 0 and from small special values
    // Incremented before it is returned, so the first serial handed out is 0x1001.
    return ++serial;
}

HWND RegisterWindow(QWidget* widget, DialogWindow* dialog, int id, HWND owner) {
    const HWND handle = Windows().add(WindowRecord{widget, dialog, id, owner});
    // If UnregisterWindow has already run for this handle, this later call finds nothing to erase
    // and does nothing.
    QObject::connect(widget, &QObject::destroyed, [handle] { UnregisterWindow(handle); });
    return handle;
}

void UnregisterWindow(HWND window) { Windows().remove(window); }

WindowRecord* FindWindowRecord(HWND window) {
    WindowRecord* record = Windows().find(window);
    // The QPointer becomes null once the widget is deleted, so a record whose widget is gone is
    // not returned even if it is still in the table.
    return record == nullptr || record->widget.isNull() ? nullptr : record;
}

HWND HandleOfWidget(const QWidget* widget) {
    HWND found = nullptr;
    if (widget == nullptr) return found;
    // This is a linear scan in serial order, so if a widget was registered twice, the older handle
    // wins.
    Windows().forEach([&](HWND handle, const WindowRecord& record) {
        if (found == nullptr && record.widget == widget) found = handle;
    });
    return found;
}

std::vector<HWND> DialogHandles() {
    std::vector<HWND> dialogs;
    Windows().forEach([&](HWND handle, const WindowRecord& record) {
        if (record.isDialog() && !record.widget.isNull()) dialogs.push_back(handle);
    });
    return dialogs;
}

std::size_t CopyText(std::string_view text, char* buffer, std::size_t size) {
    if (buffer == nullptr || size == 0) return 0;
    std::size_t length = std::min(text.size(), size - 1);
    // A cut lands on the start of a character, never on one of its continuation bytes.
    while (length > 0 && length < text.size() && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
    if (length > 0) std::memcpy(buffer, text.data(), length);  // (an empty view may have no data at all)
    buffer[length] = '\0';
    return length;
}

}  // namespace stipendo::platform
