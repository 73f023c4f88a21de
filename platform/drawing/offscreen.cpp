// Offscreen drawing for a program with no window system running (the command line): it prints
// too, drawing its pages with no display.
#include <QCoreApplication>
#include <QGuiApplication>

#include <cstdio>
#include <memory>

#include "platform/windows/window_services.h"

namespace stipendo::platform {
namespace {

std::unique_ptr<QGuiApplication>& Drawing() {
    static std::unique_ptr<QGuiApplication> drawing;
    return drawing;
}

}  // namespace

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
    Drawing() = std::make_unique<QGuiApplication>(argc, argv);  // until EndOffscreenDrawing
}

void EndOffscreenDrawing() {
    // Before the program's statics go: the font database and its caches are given back with it.
    Drawing().reset();
}

}  // namespace stipendo::platform
