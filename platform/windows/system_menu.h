// A window's system menu: the platform's entries (Restore, Move, Size, Minimize, Maximize,
// Close) which the program may edit by command, and entries it appends, each sending
// WM_SYSCOMMAND with its id when chosen.
#pragma once

#include <string>
#include <vector>

#include "platform/win16.h"

class QMenu;
class QWidget;

namespace stipendo::platform {

struct MenuEntry {
    UINT id = 0;
    std::string text;  // "&Move", "Close\tAlt+F4"; empty for a separator
    bool separator = false;
    bool grayed = false;  // shown, but cannot be chosen
};

class SystemMenu {
public:
    SystemMenu();
    ~SystemMenu();
    SystemMenu(const SystemMenu&) = delete;
    SystemMenu& operator=(const SystemMenu&) = delete;

    HMENU handle() const { return handle_; }
    const std::vector<MenuEntry>& entries() const { return entries_; }

    void reset();
    bool remove(UINT item, UINT flags);
    bool modify(UINT item, UINT flags, UINT newId, LPCSTR text);
    bool append(UINT flags, UINT id, LPCSTR text);
    // The previous state (MF_ENABLED or MF_GRAYED), or -1 when there is no such entry.
    int enable(UINT item, UINT flags);

    // A menu for showing: entries that make no sense in the window's state are greyed
    // (Restore unless minimized, Move and Minimize while minimized).
    QMenu* buildMenu(QWidget* parent, bool minimized) const;

private:
    int indexOf(UINT item, UINT flags) const;

    HMENU handle_;
    std::vector<MenuEntry> entries_;
};

SystemMenu* FindSystemMenu(HMENU menu);

}  // namespace stipendo::platform
