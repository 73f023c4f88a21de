// Message boxes: modal, owned, with a title, an OK button and a warning icon.
#include <QApplication>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPointer>

#include <cstdio>
#include <string>

#include "platform/handles.h"
#include "platform/testing.h"
#include "platform/text.h"
#include "platform/windows/window_frame.h"

namespace stipendo::platform::testing {
namespace {
MessageBoxHandler& Handler() {
    static MessageBoxHandler handler;
    return handler;
}
}  // namespace

void SetMessageBoxHandler(MessageBoxHandler handler) { Handler() = std::move(handler); }

int ShowThroughHandler(HWND owner, LPCSTR text, LPCSTR caption, UINT type, bool& handled) {
    handled = static_cast<bool>(Handler());
    return handled ? Handler()(owner, text ? text : "", caption ? caption : "", type) : 0;
}

}  // namespace stipendo::platform::testing

using namespace stipendo::platform;

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    bool handled = false;
    const int answer = testing::ShowThroughHandler(owner, text, caption, type, handled);
    if (handled) return answer;

    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        // No windows in this process (the command line): the text goes to standard error. The
        // names in it were quoted when it was made; the rest (a print service's own words, for
        // one) reaches the terminal with its control characters escaped too, its lines kept.
        const std::string shown = ShownMessage(text ? text : "");
        std::fprintf(stderr, "%s\n", shown.c_str());
        return IDOK;
    }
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
