/*
 * Keeps each window's system menu as a list of entries registered in a handle table, so that the
 * Win16 calls at the end (DeleteMenu, ModifyMenu, EnableMenuItem, AppendMenu) can find the menu by
 * its HMENU and edit it. An entry is addressed either by position or by command id, as
 * MF_BYPOSITION says. buildMenu turns the list as it stands into a QMenu whose actions carry the
 * command ids, greying what the window's state rules out.
 */
#include "platform/windows/system_menu.h"

#include <QAction>
#include <QMenu>

#include <map>

#include "platform/handles.h"
#include "platform/windows/window_frame.h"

namespace stipendo::platform {
namespace {

// A function-local static, so the table exists before the first SystemMenu registers itself in it.
HandleTable<HMENU, SystemMenu*>& Menus() {
    static HandleTable<HMENU, SystemMenu*> menus;
    return menus;
}

}  // namespace

// The handle is taken in the initializer, so the menu can be found by it from construction on,
// before the default entries are filled in.
SystemMenu::SystemMenu() : handle_(Menus().add(this)) { reset(); }

SystemMenu::~SystemMenu() { Menus().remove(handle_); }

// Drops every edit and appended entry. The separator has id 0 and empty text.
void SystemMenu::reset() {
    entries_ = {
        {SC_RESTORE, "&Restore", false},     {SC_MOVE, "&Move", false},         {SC_SIZE, "&Size", false},
        {SC_MINIMIZE, "Mi&nimize", false},   {SC_MAXIMIZE, "Ma&ximize", false}, {0, "", true},
        {SC_CLOSE, "&Close\tAlt+F4", false},
    };
}

// By position, item is the index, valid only below the size (0 to 6 after reset). By command, the
// first non-separator with that id is taken, so id 0 never finds a separator. For example,
// SC_CLOSE without MF_BYPOSITION gives 6 after reset, and -1 once it is removed.
int SystemMenu::indexOf(UINT item, UINT flags) const {
    if (flags & MF_BYPOSITION) return item < entries_.size() ? static_cast<int>(item) : -1;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (!entries_[i].separator && entries_[i].id == item) return static_cast<int>(i);
    }
    return -1;
}

bool SystemMenu::remove(UINT item, UINT flags) {
    const int index = indexOf(item, flags);
    if (index < 0) return false;
    entries_.erase(entries_.begin() + index);
    return true;
}

// Rewrites the whole entry. With MF_SEPARATOR, id and text are cleared whatever is passed. The
// grey state comes from flags alone, so a modify without MF_GRAYED enables the entry, and a null
// text becomes empty.
bool SystemMenu::modify(UINT item, UINT flags, UINT newId, LPCSTR text) {
    const int index = indexOf(item, flags);
    if (index < 0) return false;
    MenuEntry& entry = entries_[static_cast<std::size_t>(index)];
    entry.separator = (flags & MF_SEPARATOR) != 0;
    entry.id = entry.separator ? 0 : newId;
    entry.text = entry.separator || text == nullptr ? std::string() : std::string(text);
    entry.grayed = (flags & MF_GRAYED) != 0;
    return true;
}

// The old state is read before it changes. Only the MF_GRAYED bit of flags counts.
int SystemMenu::enable(UINT item, UINT flags) {
    const int index = indexOf(item, flags);
    if (index < 0) return -1;
    MenuEntry& entry = entries_[static_cast<std::size_t>(index)];
    const int previous = entry.grayed ? static_cast<int>(MF_GRAYED) : static_cast<int>(MF_ENABLED);
    entry.grayed = (flags & MF_GRAYED) != 0;
    return previous;
}

// Always succeeds. The fields go in declaration order: id, text, separator, grayed.
bool SystemMenu::append(UINT flags, UINT id, LPCSTR text) {
    const bool separator = (flags & MF_SEPARATOR) != 0;
    entries_.push_back(
        {separator ? 0 : id, separator || text == nullptr ? "" : text, separator, (flags & MF_GRAYED) != 0});
    return true;
}

// Besides the entry's own grey state, the menu greys Restore unless minimized, Move and Minimize
// while minimized, Minimize where no window manager runs, and Size and Maximize always. The QMenu
// is parented to parent.
QMenu* SystemMenu::buildMenu(QWidget* parent, bool minimized) const {
    auto* menu = new QMenu(parent);
    for (const MenuEntry& entry : entries_) {
        if (entry.separator) {
            menu->addSeparator();
            continue;
        }
        // The text after a tab is the key that does the same; QMenu shows it right-aligned.
        QAction* action = menu->addAction(QString::fromStdString(entry.text));
        // The id is kept on the action so that the chosen one can be mapped back to its command.
        action->setData(entry.id);
        if (entry.grayed || (entry.id == SC_RESTORE && !minimized) ||
            ((entry.id == SC_MOVE || entry.id == SC_MINIMIZE) && minimized) ||
            (entry.id == SC_MINIMIZE && !WindowManagerPresent()) || entry.id == SC_SIZE || entry.id == SC_MAXIMIZE) {
            action->setEnabled(false);
        }
    }
    return menu;
}

SystemMenu* FindSystemMenu(HMENU menu) {
    SystemMenu** found = Menus().find(menu);
    return found ? *found : nullptr;
}

}  // namespace stipendo::platform

using namespace stipendo::platform;

// Each wrapper gives the same failure value, FALSE (or -1 for EnableMenuItem), for an unknown
// handle and for an unknown item.
BOOL DeleteMenu(HMENU menu, UINT item, UINT flags) {
    SystemMenu* systemMenu = FindSystemMenu(menu);
    return systemMenu && systemMenu->remove(item, flags) ? TRUE : FALSE;
}

BOOL ModifyMenu(HMENU menu, UINT item, UINT flags, UINT newId, LPCSTR text) {
    SystemMenu* systemMenu = FindSystemMenu(menu);
    return systemMenu && systemMenu->modify(item, flags, newId, text) ? TRUE : FALSE;
}

int EnableMenuItem(HMENU menu, UINT item, UINT flags) {
    SystemMenu* systemMenu = FindSystemMenu(menu);
    return systemMenu ? systemMenu->enable(item, flags) : -1;
}

BOOL AppendMenu(HMENU menu, UINT flags, UINT id, LPCSTR text) {
    SystemMenu* systemMenu = FindSystemMenu(menu);
    return systemMenu && systemMenu->append(flags, id, text) ? TRUE : FALSE;
}
