// Message boxes: modal, owned, with a title, an OK button and a warning icon.
#include <QApplication>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPointer>

#include <cstdio>
#include <string>

#include "platform/handles.h"
#include "platform/testing.h"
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
        // No windows in this process (the command line): the text goes to standard error, with
        // any control character in it (from a file or queue name) escaped, not sent raw to the
        // terminal.
        std::string shown;
        for (const char* c = text ? text : ""; *c != '\0'; ++c) {
            const auto byte = static_cast<unsigned char>(*c);
            const bool next1 = (static_cast<unsigned char>(c[1]) & 0xE0) == 0x80;  // C1, as UTF-8: C2 80 to C2 9F
            if ((byte < 0x20 && *c != '\n' && *c != '\t') || byte == 0x7F || (byte == 0xC2 && next1)) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\x%02X", byte == 0xC2 ? static_cast<unsigned char>(*++c) : byte);
                shown += escape;
            } else {
                shown += *c;
            }
        }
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
