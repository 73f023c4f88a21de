// Message boxes: modal, owned, with a title, an OK button and a warning icon.
#include <QApplication>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPointer>

#include "platform/handles.h"
#include "platform/window_system.h"
#include "platform/windows/window_frame.h"

namespace stipendo::platform {

int WindowMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    // No windows in this process (the command line, which loaded the window system to print on
    // a queue): the text goes to standard error.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return MessageOnStandardError(text);
    WindowRecord* record = FindWindowRecord(owner);
    QWidget* parent = record ? record->widget->window() : nullptr;
    const QMessageBox::Icon icon = (type & 0xF0) == MB_ICONEXCLAMATION ? QMessageBox::Warning : QMessageBox::NoIcon;
    QMessageBox box(icon, QString::fromUtf8(caption ? caption : ""), QString::fromUtf8(text ? text : ""),
                    QMessageBox::Ok, parent);
    box.setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    FrameStandardWindow(&box, false);
    // The button row hands its focus on to its button; it need not say it has it too, so that a
    // screen reader hears of one focused object, the OK button.
    if (auto* buttons = box.findChild<QDialogButtonBox*>()) buttons->setFocusProxy(nullptr);
    const QPointer<QWidget> focus = parent ? parent->focusWidget() : nullptr;
    box.exec();
    // The owner is active again, with the focus where it was (the field in which Enter was
    // pressed), also where no window manager would hand the activation back.
    ReturnActivation(parent, focus);
    return IDOK;
}

}  // namespace stipendo::platform
