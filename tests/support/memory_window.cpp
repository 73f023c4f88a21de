/*
 * Runs the window calls in memory. Each HWND is the address of a MemoryWindow naming its
 * MemoryDialog and control id, so the free functions at the end turn a handle back into its dialog
 * and pass text, list and combo calls to it. Focus, cursor and message boxes go into one
 * program-wide MemoryDesktop, which ResetDesktop replaces whole. A control's handle stays valid
 * while its dialog lives, because std::map nodes do not move on insertion.
 */
#include "tests/support/memory_window.h"

#include <algorithm>
#include <cstring>

namespace stipendo::testing {
namespace {

MemoryDesktop desktop;
int arrowCursorTag;
int waitCursorTag;

// A plain cast back, so only handles from handle() or control() may come in.
MemoryWindow* FromHandle(HWND window) { return reinterpret_cast<MemoryWindow*>(window); }
HWND ToHandle(MemoryWindow* window) { return reinterpret_cast<HWND>(window); }

// A null handle gives a null dialog, so callers return their failure value instead of
// dereferencing.
MemoryDialog* DialogOf(HWND window) { return window == nullptr ? nullptr : FromHandle(window)->dialog; }

}  // namespace

// The dialog's own handle carries id 0.
MemoryDialog::MemoryDialog() : self_{this, 0} {}

HWND MemoryDialog::handle() { return ToHandle(&self_); }

HWND MemoryDialog::control(int id) {
    // try_emplace leaves an existing entry alone, so asking twice for one id gives the same
    // handle.
    auto [it, inserted] = controls_.try_emplace(id, MemoryWindow{this, id});
    return ToHandle(&it->second);
}

void MemoryDialog::setText(int id, std::string text) { texts_[id] = std::move(text); }

std::string MemoryDialog::text(int id) const {
    const auto it = texts_.find(id);
    return it == texts_.end() ? std::string() : it->second;
}

LRESULT MemoryDialog::listMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    const auto count = static_cast<LRESULT>(rows.size());
    const auto index = static_cast<LRESULT>(wParam);
    switch (message) {
        case LB_RESETCONTENT:
            // Emptied rows keep their buffers in spareRows_, which LB_ADDSTRING reuses.
            for (std::string& row : rows) spareRows_.push_back(std::move(row));
            rows.clear();
            selection = -1;
            return LB_OKAY;
        case LB_ADDSTRING:
            // A test lowers capacity to model a full list: with capacity 2 and two rows, a third
            // add gives LB_ERRSPACE.
            if (rows.size() >= capacity) return LB_ERRSPACE;
            if (spareRows_.empty()) spareRows_.emplace_back();
            rows.push_back(std::move(spareRows_.back()));
            spareRows_.pop_back();
            rows.back().assign(reinterpret_cast<const char*>(lParam));
            // count was taken before the push, so it is the new row's index: adding to 3 rows
            // returns 3.
            return count;
        case LB_DELETESTRING:
            if (index < 0 || index >= count) return LB_ERR;
            rows.erase(rows.begin() + index);
            // Only a selection now past the end is cleared.
            if (selection >= static_cast<int>(rows.size())) selection = -1;
            return count - 1;
        case LB_SETCURSEL:
            // An out-of-range index both clears the selection and reports LB_ERR.
            if (index < 0 || index >= count) {
                selection = -1;
                return LB_ERR;
            }
            selection = static_cast<int>(index);
            return index;
        case LB_GETCURSEL: return selection < 0 ? LB_ERR : selection;
        case LB_GETCOUNT: return count;
        case LB_GETTEXTLEN:
            return index < 0 || index >= count ? LB_ERR
                                               : static_cast<LRESULT>(rows[static_cast<std::size_t>(index)].size());
        case LB_GETTEXT: {
            if (index < 0 || index >= count) return LB_ERR;
            const std::string& row = rows[static_cast<std::size_t>(index)];
            // Copies the terminator too, so the caller's buffer needs LB_GETTEXTLEN plus one
            // bytes.
            std::memcpy(reinterpret_cast<char*>(lParam), row.c_str(), row.size() + 1);
            return static_cast<LRESULT>(row.size());
        }
        default: return 0;
    }
}

LRESULT MemoryDialog::comboMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    const auto index = static_cast<LRESULT>(wParam);
    const auto count = static_cast<LRESULT>(types.size());
    switch (message) {
        case CB_RESETCONTENT:
            types.clear();
            typeSelection = -1;
            return CB_OKAY;
        case CB_ADDSTRING: types.emplace_back(reinterpret_cast<const char*>(lParam)); return count;
        case CB_SETCURSEL:
            // Any index outside the entries leaves nothing selected.
            typeSelection = index >= 0 && index < count ? static_cast<int>(index) : -1;
            return typeSelection < 0 ? CB_ERR : index;
        case CB_GETCURSEL: return typeSelection < 0 ? CB_ERR : typeSelection;
        case CB_GETCOUNT: return count;
        default: return 0;
    }
}

MemoryDesktop& Desktop() { return desktop; }

void ResetDesktop() { desktop = MemoryDesktop{}; }

HCURSOR ArrowCursor() { return reinterpret_cast<HCURSOR>(&arrowCursorTag); }
HCURSOR WaitCursor() { return reinterpret_cast<HCURSOR>(&waitCursorTag); }

}  // namespace stipendo::testing

using namespace stipendo::testing;

UINT GetDlgItemText(HWND dialog, int id, LPSTR buffer, int size) {
    if (buffer == nullptr || size <= 0) return 0;
    const MemoryDialog* owner = DialogOf(dialog);
    const std::string text = owner ? owner->text(id) : std::string();
    // Keeps room for the terminator: size 4 with "hello" copies "hel" and returns 3.
    const std::size_t length = std::min(text.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
    return static_cast<UINT>(length);
}

BOOL SetDlgItemText(HWND dialog, int id, LPCSTR text) {
    MemoryDialog* owner = DialogOf(dialog);
    if (owner == nullptr) return FALSE;
    owner->setText(id, text ? text : "");
    return TRUE;
}

// The id is ignored, since every control shares the dialog's one list and one combo.
LRESULT SendDlgItemMessage(HWND dialog, int /*id*/, UINT message, WPARAM wParam, LPARAM lParam) {
    MemoryDialog* owner = DialogOf(dialog);
    if (owner == nullptr) return 0;
    if (message == LB_SETHORIZONTALEXTENT) {
        owner->horizontalExtent = wParam;
        return 0;
    }
    // Messages numbered from CB_ADDSTRING to CB_SETCURSEL go to the combo; every other one goes to
    // the list, which answers 0 to those it does not know.
    if (message >= CB_ADDSTRING && message <= CB_SETCURSEL) return owner->comboMessage(message, wParam, lParam);
    return owner->listMessage(message, wParam, lParam);
}

HWND GetDlgItem(HWND dialog, int id) {
    MemoryDialog* owner = DialogOf(dialog);
    return owner ? owner->control(id) : nullptr;
}

HWND SetFocus(HWND window) {
    const HWND previous = Desktop().focus;
    Desktop().focus = window;
    return previous;
}

HCURSOR LoadCursor(HINSTANCE /*instance*/, LPCSTR name) {
    // Compared by value, so only the exact IDC_WAIT and IDC_ARROW names match.
    if (name == IDC_WAIT) return WaitCursor();
    if (name == IDC_ARROW) return ArrowCursor();
    return nullptr;
}

HCURSOR SetCursor(HCURSOR cursor) {
    const HCURSOR previous = Desktop().cursor;
    Desktop().cursor = cursor;
    // Every call is recorded, even one repeating the current cursor, so a test can check the order
    // of wait and arrow.
    Desktop().cursorHistory.push_back(cursor);
    return previous;
}

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    Desktop().messageBoxes.push_back({owner, text ? text : "", caption ? caption : "", type});
    // No one answers, so every box counts as confirmed with IDOK.
    return IDOK;
}
