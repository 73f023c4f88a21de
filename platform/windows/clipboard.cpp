// Global memory blocks and the clipboard: blocks put on the clipboard between OpenClipboard and
// CloseClipboard become, together, what every program pastes (one MIME data of several types).
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <map>
#include <string>
#include <vector>

#include "platform/handles.h"

namespace stipendo::platform {
namespace {

HandleTable<HGLOBAL, std::vector<char>>& Blocks() {
    static HandleTable<HGLOBAL, std::vector<char>> blocks;
    return blocks;
}

// Registered formats from 0xC000 on, as the classic clipboard numbers them, by MIME type.
std::map<std::string, UINT>& Formats() {
    static std::map<std::string, UINT> formats;
    return formats;
}

struct PendingClipboard {
    bool open = false;
    bool emptied = false;
    std::map<UINT, std::vector<char>> data;  // by format
};

PendingClipboard& Pending() {
    static PendingClipboard pending;
    return pending;
}

// A block's text: up to its terminating zero.
QByteArray TextOf(const std::vector<char>& block) {
    std::size_t length = 0;
    while (length < block.size() && block[length] != '\0') ++length;
    return QByteArray(block.data(), static_cast<qsizetype>(length));
}

}  // namespace
}  // namespace stipendo::platform

using namespace stipendo::platform;

HGLOBAL GlobalAlloc(UINT /*flags*/, DWORD bytes) {
    if (bytes == 0) return nullptr;
    return Blocks().add(std::vector<char>(bytes, '\0'));  // always zero-filled
}

void* GlobalLock(HGLOBAL block) {
    std::vector<char>* data = Blocks().find(block);
    return data ? data->data() : nullptr;
}

BOOL GlobalUnlock(HGLOBAL block) { return Blocks().find(block) ? TRUE : FALSE; }

HGLOBAL GlobalFree(HGLOBAL block) { return Blocks().remove(block) ? nullptr : block; }

BOOL OpenClipboard(HWND /*window*/) {
    PendingClipboard& pending = Pending();
    if (pending.open) return FALSE;
    pending = PendingClipboard{};
    pending.open = true;
    return TRUE;
}

BOOL EmptyClipboard() {
    PendingClipboard& pending = Pending();
    if (!pending.open) return FALSE;
    pending.emptied = true;
    pending.data.clear();
    return TRUE;
}

HGLOBAL SetClipboardData(UINT format, HGLOBAL data) {
    PendingClipboard& pending = Pending();
    std::vector<char>* block = Blocks().find(data);
    if (!pending.open || block == nullptr) return nullptr;
    pending.data[format] = std::move(*block);
    Blocks().remove(data);
    return data;
}

UINT RegisterClipboardFormat(LPCSTR name) {
    if (name == nullptr || *name == '\0') return 0;
    auto& formats = Formats();
    const auto it = formats.find(name);
    if (it != formats.end()) return it->second;
    const UINT format = 0xC000 + static_cast<UINT>(formats.size());
    formats.emplace(name, format);
    return format;
}

BOOL CloseClipboard() {
    PendingClipboard& pending = Pending();
    if (!pending.open) return FALSE;
    pending.open = false;
    if (!pending.emptied) return TRUE;  // nothing was changed
    auto* mime = new QMimeData;
    for (const auto& [format, block] : pending.data) {
        if (format == CF_TEXT) {
            mime->setText(QString::fromUtf8(TextOf(block)));
            continue;
        }
        for (const auto& [type, registered] : Formats()) {
            if (registered == format) mime->setData(QString::fromStdString(type), TextOf(block));
        }
    }
    pending.data.clear();
    // Qt hands the data to the desktop's clipboard manager when the program ends.
    QGuiApplication::clipboard()->setMimeData(mime);
    return TRUE;
}
