// Offscreen drawing for a program with no window system running (the command line): it prints
// too, drawing its pages with no display.
#include <QCoreApplication>
#include <QGuiApplication>

#include <cstdio>

#include "platform/windows/window_services.h"

namespace stipendo::platform {

void EnsureOffscreenDrawing() {
    if (QCoreApplication::instance() != nullptr) return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Such a program says what went wrong itself; Qt's own remarks (a runtime folder it would
    // have liked, say) are not for its user.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtFatalMsg) std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    });
    static int argc = 1;
    static char name[] = "stipendo";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* drawing = new QGuiApplication(argc, argv);  // for the rest of the run
    (void)drawing;
}

}  // namespace stipendo::platform
