// Window operations: messages, dialogs, controls, placement, focus, window classes.
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cstring>
#include <map>

#include "platform/handles.h"
#include "platform/testing.h"
#include "platform/windows/controls.h"
#include "platform/windows/dialog_manager.h"
#include "platform/windows/single_instance.h"
#include "platform/windows/system_menu.h"
#include "platform/windows/window_frame.h"
#include "platform/windows/window_services.h"

namespace stipendo::platform {
namespace {

// Registry of window classes keyed by the ResourceKey form of their names. It is a function-local
// static, so it exists before the first caller needs it. RegisterClass only adds to it and
// ClassIcon only reads it; nothing in this file removes an entry.
std::map<std::string, WNDCLASS>& Classes() {
    static std::map<std::string, WNDCLASS> classes;
    return classes;
}

// Resolves a handle through its window record, giving nullptr for a handle with no record.
QWidget* WidgetFor(HWND window) {
    WindowRecord* record = FindWindowRecord(window);
    return record ? record->widget.data() : nullptr;
}

}  // namespace

HICON ClassIcon(const std::string& className) {
    // Looks the name up in the same ResourceKey form that RegisterClass stores it under, so both
    // sides agree on how names are keyed.
    const auto it = Classes().find(ResourceKey(className));
    return it == Classes().end() ? nullptr : it->second.hIcon;
}

namespace testing {
QWidget* WidgetOf(HWND window) { return WidgetFor(window); }

// Keeps only the handles that still resolve to a dialog, leaving out those whose dialog has gone.
std::vector<HWND> OpenDialogs() {
    std::vector<HWND> open;
    for (const HWND handle : DialogHandles()) {
        if (FindDialog(handle) != nullptr) open.push_back(handle);
    }
    return open;
}

std::vector<MenuEntryInfo> SystemMenuEntries(HWND window) {
    std::vector<MenuEntryInfo> entries;
    DialogWindow* dialog = FindDialog(window);
    SystemMenu* menu = dialog ? dialog->systemMenu(true) : nullptr;
    if (menu == nullptr) return entries;
    // WM_INITMENU goes to the dialog before the entries are read, so its handler can gray or
    // change entries as it would before the menu opens. A window that is not a dialog, or has no
    // menu, gives an empty list.
    dialog->send(WM_INITMENU, reinterpret_cast<WPARAM>(menu->handle()), 0);
    for (const MenuEntry& entry : menu->entries()) entries.push_back({entry.text, entry.id, entry.grayed});
    return entries;
}
}  // namespace testing

}  // namespace stipendo::platform

using namespace stipendo::platform;

// Dialogs take the message through their own send, and every other registered window through
// ControlMessage. An unknown handle answers 0, which a caller cannot tell from a message whose
// result is 0.
LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowRecord* record = FindWindowRecord(window);
    if (record == nullptr) return 0;
    if (record->isDialog()) return record->dialog->send(message, wParam, lParam);
    return ControlMessage(record->widget, message, wParam, lParam);
}

LRESULT DefDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    DialogWindow* dialog = FindDialog(window);
    return dialog ? dialog->defaultMessage(message, wParam, lParam) : 0;
}

UINT GetDlgItemText(HWND dialog, int id, LPSTR buffer, int size) {
    // Guards the buffer before it is written. The buffer is then emptied, so a caller sees an
    // empty string even when the dialog or control is missing. A size of 0 returns without
    // touching the buffer.
    if (buffer == nullptr || size <= 0) return 0;
    buffer[0] = '\0';
    DialogWindow* window = FindDialog(dialog);
    QWidget* control = window ? window->control(id) : nullptr;
    if (control == nullptr) return 0;
    return static_cast<UINT>(CopyText(ControlText(control), buffer, static_cast<std::size_t>(size)));
}

BOOL SetDlgItemText(HWND dialog, int id, LPCSTR text) {
    DialogWindow* window = FindDialog(dialog);
    QWidget* control = window ? window->control(id) : nullptr;
    if (control == nullptr) return FALSE;
    // A null text sets an empty text.
    SetControlText(control, text ? text : "");
    return TRUE;
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
    // Goes through GetDlgItem, so an unknown id becomes a null handle, which SendMessage answers
    // with 0.
    return SendMessage(GetDlgItem(dialog, id), message, wParam, lParam);
}

HWND GetDlgItem(HWND dialog, int id) {
    DialogWindow* window = FindDialog(dialog);
    return window ? window->controlHandle(id) : nullptr;
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
    const HWND button = GetDlgItem(dialog, id);
    if (button == nullptr) return FALSE;
    SendMessage(button, BM_SETCHECK, check, 0);
    return TRUE;
}

// A missing dialog or control reads as 0, the same as an unchecked button.
UINT IsDlgButtonChecked(HWND dialog, int id) {
    return static_cast<UINT>(SendDlgItemMessage(dialog, id, BM_GETCHECK, 0, 0));
}

HWND SetFocus(HWND window) {
    // The previous focus is taken first and returned in every case, even when the target is
    // unknown and nothing changes.
    const HWND previous = HandleOfWidget(QApplication::focusWidget());
    QWidget* widget = WidgetFor(window);
    if (widget == nullptr) return previous;
    if (widget->isWindow()) {
        // Focus on a dialog goes on to the control that had it last.
        widget->activateWindow();
        if (QWidget* last = widget->focusWidget()) {
            last->setFocus(Qt::ActiveWindowFocusReason);
        } else if (DialogWindow* dialog = FindDialog(window)) {
            dialog->focusFirstTabStop();
        }
    } else {
        // A child control's top-level window is activated first, so the focus lands in an active
        // window.
        widget->window()->activateWindow();
        widget->setFocus(Qt::OtherFocusReason);
    }
    return previous;
}

// The result tells whether the widget was visible before the call, not whether the command worked.
// SW_SHOW shows the window without raising or activating it. Any command not listed falls through
// to showNormal.
BOOL ShowWindow(HWND window, int command) {
    if (IsRemoteWindow(window)) return RemoteShowWindow(window, command) ? TRUE : FALSE;
    QWidget* widget = WidgetFor(window);
    if (widget == nullptr) return FALSE;
    const BOOL wasVisible = widget->isVisible() ? TRUE : FALSE;
    switch (command) {
        case SW_HIDE: widget->hide(); break;
        case SW_SHOWMINIMIZED:
        case SW_MINIMIZE: widget->showMinimized(); break;
        case SW_SHOW: widget->show(); break;
        case SW_SHOWNORMAL:
        case SW_RESTORE:
        default:
            widget->showNormal();
            // A window kept above the others takes no input: the one under it keeps the keyboard.
            if (widget->isWindow() && !widget->windowFlags().testFlag(Qt::X11BypassWindowManagerHint) &&
                widget->windowType() != Qt::ToolTip) {
                widget->raise();
                widget->activateWindow();
            }
            break;
    }
    return wasVisible;
}

BOOL SetWindowText(HWND window, LPCSTR text) {
    // The result is whether WM_SETTEXT answered nonzero; an unknown handle gives FALSE.
    return SendMessage(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) ? TRUE : FALSE;
}

BOOL EnableWindow(HWND window, BOOL enable) {
    WindowRecord* record = FindWindowRecord(window);
    if (record == nullptr) return FALSE;
    // A dialog keeps its input state through setInputEnabled rather than Qt's enabled flag. Both
    // branches return the previous disabled state: enabling a disabled window returns TRUE.
    // DialogBoxParam relies on this.
    if (record->isDialog()) {
        const bool wasDisabled = !record->dialog->inputEnabled();
        record->dialog->setInputEnabled(enable != FALSE);
        return wasDisabled ? TRUE : FALSE;
    }
    const bool wasDisabled = !record->widget->isEnabled();
    record->widget->setEnabled(enable != FALSE);
    return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindow(HWND window) { return FindWindowRecord(window) != nullptr || IsRemoteWindow(window) ? TRUE : FALSE; }

BOOL IsWindowVisible(HWND window) {
    QWidget* widget = WidgetFor(window);
    return widget && widget->isVisible() ? TRUE : FALSE;
}

HWND GetParent(HWND window) {
    WindowRecord* record = FindWindowRecord(window);
    // Answers with the owner kept in the window record, not with a Qt parent.
    return record ? record->owner : nullptr;
}

std::uintptr_t GetWindowWord(HWND window, int index) {
    switch (index) {
        case GWW_HWNDPARENT: return reinterpret_cast<std::uintptr_t>(GetParent(window));
        // Only dialogs have an instance; controls and unknown handles give 0.
        case GWW_HINSTANCE: {
            WindowRecord* record = FindWindowRecord(window);
            DialogWindow* dialog = record ? record->dialog : nullptr;
            return dialog ? reinterpret_cast<std::uintptr_t>(dialog->instance()) : 0;
        }
        default: return 0;
    }
}

LPARAM SetWindowLongPtr(HWND window, int index, LPARAM value) {
    WindowRecord* record = FindWindowRecord(window);
    // DWLP_USER is the only slot kept. Any other index is ignored and answers 0.
    if (record == nullptr || index != DWLP_USER) return 0;
    const LPARAM before = record->user;
    record->user = value;
    return before;
}

LPARAM GetWindowLongPtr(HWND window, int index) {
    const WindowRecord* record = FindWindowRecord(window);
    return record && index == DWLP_USER ? record->user : 0;
}

BOOL GetWindowRect(HWND window, RECT* rect) {
    QWidget* widget = WidgetFor(window);
    if (widget == nullptr || rect == nullptr) return FALSE;
    // A top-level window is measured with its frame, a child control by its global position and
    // size. Right and bottom are exclusive: a window at (10,20) of size 100x50 gives
    // {10,20,110,70}.
    QRect outer =
        widget->isWindow() ? widget->frameGeometry() : QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
    *rect = {outer.left(), outer.top(), outer.left() + outer.width(), outer.top() + outer.height()};
    return TRUE;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
    QWidget* widget = WidgetFor(window);
    if (widget == nullptr) return FALSE;
    if (widget->isWindow()) {
        // Sizes are outer sizes; the client area takes what the frame leaves.
        const QRect frame = widget->frameGeometry();
        // The frame's share is the outer size minus the client size. For example, a 300x200 frame
        // around a 290x170 client leaves 10 and 30. Moving to 400x300 then fixes the client at
        // 390x270. setFixedSize also pins the minimum and maximum sizes.
        const int extraWidth = frame.width() - widget->width();
        const int extraHeight = frame.height() - widget->height();
        // A plain move, with the size unchanged, leaves the window's size constraints as they are.
        if (width != frame.width() || height != frame.height()) {
            widget->setFixedSize(width - extraWidth, height - extraHeight);
        }
        widget->move(x, y);
    } else {
        // A child control takes the geometry as given, relative to its parent.
        widget->setGeometry(x, y, width, height);
    }
    if (repaint) widget->update();
    return TRUE;
}

BOOL BringWindowToTop(HWND window) {
    if (IsRemoteWindow(window)) return RemoteBringWindowToTop(window) ? TRUE : FALSE;
    QWidget* widget = WidgetFor(window);
    if (widget == nullptr) return FALSE;
    // Acts on the top-level window containing the handle, so passing a control raises its window.
    widget->window()->raise();
    widget->window()->activateWindow();
    return TRUE;
}

BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
    QWidget* widget = WidgetFor(window);
    if (widget == nullptr) return FALSE;
    // HWND_TOPMOST is the only insertAfter value acted on; any other leaves the stacking order
    // alone.
    if (insertAfter == HWND_TOPMOST && widget->isWindow()) {
        const bool visible = widget->isVisible();
        widget->setWindowFlags(TopmostWindowFlags(widget));  // hides the window: show it again
        if (visible) widget->show();
        widget->raise();
    }
    if (!(flags & SWP_NOMOVE)) widget->move(x, y);
    // Unlike MoveWindow, this sizes the client area, not the outer frame.
    if (!(flags & SWP_NOSIZE)) widget->resize(width, height);
    return TRUE;
}

HWND FindWindow(LPCSTR className, LPCSTR title) {
    const QString wanted = QString::fromStdString(ResourceKey(className));
    // Only unowned dialogs can match. Each dialog's class name is upper-cased and compared with
    // the key form of the wanted name. A null title matches any title. When nothing matches here,
    // FindWindowInOtherCopy is asked instead.
    for (const HWND handle : DialogHandles()) {
        DialogWindow* dialog = FindDialog(handle);
        if (dialog == nullptr || dialog->owner() != nullptr) continue;
        if (dialog->className().toUpper() != wanted) continue;
        if (title && dialog->windowTitle() != QString::fromUtf8(title)) continue;
        return handle;
    }
    return FindWindowInOtherCopy(wanted.toStdString());
}

HWND GetLastActivePopup(HWND window) {
    if (IsRemoteWindow(window)) return RemoteLastActivePopup(window);
    DialogWindow* dialog = FindDialog(window);
    if (dialog == nullptr) return window;
    const HWND popup = dialog->lastActivePopup();
    DialogWindow* popupDialog = FindDialog(popup);
    // Answers the window itself when it is not a dialog, or when its last pop-up is not a visible
    // dialog.
    return popupDialog && popupDialog->isVisible() ? popup : window;
}

int GetSystemMetrics(int index) {
    // Only the primary screen is measured; metrics other than these two give 0.
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return 0;
    switch (index) {
        case SM_CXSCREEN: return screen->geometry().width();
        case SM_CYSCREEN: return screen->geometry().height();
        default: return 0;
    }
}

BOOL RegisterClass(const WNDCLASS* windowClass) {
    if (windowClass == nullptr || windowClass->lpszClassName == nullptr) return FALSE;
    const std::string key = ResourceKey(windowClass->lpszClassName);
    // A second class under the same key is refused, and the first one stays. The WNDCLASS is
    // copied as a struct, so only the name pointer is copied, not the string it points to.
    if (Classes().count(key)) return FALSE;
    Classes()[key] = *windowClass;
    return TRUE;
}

LRESULT DialogBox(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC procedure) {
    return DialogBoxParam(instance, templateName, owner, procedure, 0);
}

LRESULT DialogBoxParam(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC procedure, LPARAM initParam) {
    const HWND handle = CreateDialogFromTemplate(instance, templateName, owner, procedure, initParam);
    DialogWindow* dialog = FindDialog(handle);
    // -1 is returned when the dialog could not be created from the template.
    if (dialog == nullptr) return -1;
    // The owner takes no input until the dialog ends.
    const bool ownerWasEnabled = owner && EnableWindow(owner, FALSE) == FALSE;
    // A dialog that already ended during its creation is neither shown nor run.
    if (!dialog->ended()) {
        if (!dialog->isVisible()) dialog->show();
        AnnounceWindow(dialog->className().toStdString());
        dialog->runModal();
    }
    // The result is read before DestroyWindow, which schedules the dialog's deletion.
    const LRESULT result = dialog->result();
    if (ownerWasEnabled) EnableWindow(owner, TRUE);
    DestroyWindow(handle);
    if (owner && IsWindow(owner)) SetFocus(owner);
    return result;
}

HWND CreateDialogParam(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC procedure, LPARAM initParam) {
    const HWND handle = CreateDialogFromTemplate(instance, templateName, owner, procedure, initParam);
    if (DialogWindow* dialog = FindDialog(handle)) AnnounceWindow(dialog->className().toStdString());
    return handle;
}

// Only ends the modal run; DialogBoxParam or DestroyWindow takes the window down.
BOOL EndDialog(HWND window, LRESULT result) {
    DialogWindow* dialog = FindDialog(window);
    if (dialog == nullptr) return FALSE;
    dialog->endModal(result);
    return TRUE;
}

BOOL DestroyWindow(HWND window) {
    WindowRecord* record = FindWindowRecord(window);
    if (record == nullptr) return FALSE;
    // A window that is not a dialog is unregistered at once, and its widget is deleted later from
    // the event loop.
    if (!record->isDialog()) {
        QWidget* widget = record->widget;
        UnregisterWindow(window);
        widget->hide();
        widget->deleteLater();
        return TRUE;
    }
    DialogWindow* dialog = record->dialog;
    // A window that goes while it is active hands the activation to its owner, as the focus
    // would otherwise be nowhere where no window manager takes care of it.
    QWidget* ownerWidget = WidgetFor(record->owner);
    // Read before the owned windows are destroyed, since destroying them can move the activation.
    const bool wasActive = dialog->isActiveWindow();
    // The windows it owns go first.
    for (const HWND other : DialogHandles()) {
        DialogWindow* owned = FindDialog(other);
        if (owned && owned->owner() == window) DestroyWindow(other);
    }
    const QPointer<DialogWindow> alive(dialog);
    dialog->send(WM_DESTROY, 0, 0);
    // The WM_DESTROY handler may itself destroy this window. The guard and the record check stop a
    // second teardown from running on a dialog that is already gone.
    if (!alive || FindWindowRecord(window) == nullptr) return TRUE;
    KillTimersOf(window);
    for (const auto& [id, control] : dialog->controls()) UnregisterWindow(HandleOfWidget(control));
    UnregisterWindow(window);
    // Ends any modal run still waiting on the dialog, keeping the result it already holds.
    dialog->endModal(dialog->result());
    dialog->deleteLater();
    if (wasActive && ownerWidget) ReturnActivation(ownerWidget->window(), ownerWidget->window()->focusWidget());
    return TRUE;
}

HMENU GetSystemMenu(HWND window, BOOL revert) {
    DialogWindow* dialog = FindDialog(window);
    if (dialog == nullptr) return nullptr;
    // Revert resets the menu and always answers nullptr.
    if (revert) {
        dialog->resetSystemMenu();
        return nullptr;
    }
    SystemMenu* menu = dialog->systemMenu(true);
    return menu ? menu->handle() : nullptr;
}
