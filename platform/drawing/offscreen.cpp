// Offscreen drawing for a program with no window system running (the command line): it prints
// too, drawing its pages with no display.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/drawing/offscreen.h"
#include "platform/services.h"

namespace stipendo::platform {
namespace {

std::unique_ptr<QGuiApplication>& Drawing() {
    static std::unique_ptr<QGuiApplication> drawing;
    return drawing;
}

// A runtime folder Qt takes as it is: the user's own, a real folder no one else may enter.
bool UsableRuntimeFolder(const char* path) {
    struct stat info {};
    return path != nullptr && *path != '\0' && lstat(path, &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == geteuid() && (info.st_mode & 0777) == 0700;
}

// Starts Qt's offscreen drawing. Qt looks into the user's runtime folder as it starts and, where
// there is none, makes one in the temporary folder. The command line leaves nothing behind, so
// Qt is then shown an empty private folder made for its start alone, and removed right after.
void StartDrawing(int& argc, char** argv) {
    if (UsableRuntimeFolder(std::getenv("XDG_RUNTIME_DIR"))) {
        Drawing() = std::make_unique<QGuiApplication>(argc, argv);
        return;
    }
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    const bool wasSet = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
    QByteArray folder = QFile::encodeName(QDir::tempPath()) + "/stipendo-XXXXXX";
    const bool made = mkdtemp(folder.data()) != nullptr;
    if (made) qputenv("XDG_RUNTIME_DIR", folder);
    Drawing() = std::make_unique<QGuiApplication>(argc, argv);
    if (!made) return;
    rmdir(folder.constData());
    if (wasSet) {
        qputenv("XDG_RUNTIME_DIR", saved);
    } else {
        qunsetenv("XDG_RUNTIME_DIR");
    }
}

}  // namespace

void EnsureOffscreenDrawing() {
    if (QCoreApplication::instance() != nullptr) return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Such a program says what went wrong itself; Qt's own remarks are not for its user.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtFatalMsg) std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    });
    static int argc = 1;
    static char name[] = "stipendo";
    static char* argv[] = {name, nullptr};
    StartDrawing(argc, argv);  // until EndOffscreenDrawing
}

}  // namespace stipendo::platform

void EndOffscreenDrawing() {
    // Before the program's statics go: the font database and its caches are given back with it.
    stipendo::platform::Drawing().reset();
}
