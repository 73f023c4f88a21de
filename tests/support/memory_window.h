// An in-memory stand-in for the few window operations the Calculate command uses, so it
// runs and is inspected without any window system. Link it instead of the Qt platform layer.
#pragma once

#include <cstddef>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/win16.h"
#include "tests/support/message_box_record.h"

namespace stipendo::testing {

class MemoryDialog;

// What a handle points at: the dialog itself (id 0) or one of its controls.
struct MemoryWindow {
    MemoryDialog* dialog;
    int id;
};

// A dialog with text fields, one list box (any control answers the list messages) and one
// drop-down list (any control answers the combo box messages).
class MemoryDialog {
public:
    MemoryDialog();
    MemoryDialog(const MemoryDialog&) = delete;
    MemoryDialog& operator=(const MemoryDialog&) = delete;

    HWND handle();
    HWND control(int id);

    // Field texts, as typed and as written back.
    void setText(int id, std::string text);
    std::string text(int id) const;

    // The list: rows in order, the selected row (-1 for none) and its room.
    std::vector<std::string> rows;
    int selection = -1;
    std::size_t capacity = std::numeric_limits<std::size_t>::max();

    // The Type list: its entries and the one selected (-1 for none).
    std::vector<std::string> types;
    int typeSelection = -1;
    // How far the list scrolls sideways (LB_SETHORIZONTALEXTENT).
    WPARAM horizontalExtent = 0;

    LRESULT listMessage(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT comboMessage(UINT message, WPARAM wParam, LPARAM lParam);

private:
    MemoryWindow self_;
    std::map<int, MemoryWindow> controls_;
    std::map<int, std::string> texts_;
    std::vector<std::string> spareRows_;  // emptied rows kept for reuse, so refills rarely allocate
};

// What the operations did, program-wide like the window system's own state.
struct MemoryDesktop {
    std::vector<MessageBoxRecord> messageBoxes;
    HWND focus = nullptr;
    HCURSOR cursor = nullptr;
    std::vector<HCURSOR> cursorHistory;  // every cursor made current, in order
};

MemoryDesktop& Desktop();
void ResetDesktop();

// The cursors LoadCursor hands out.
HCURSOR ArrowCursor();
HCURSOR WaitCursor();

}  // namespace stipendo::testing
