// Offscreen drawing for a program with no window system running (the command line): it prints
// too, drawing its pages with no display.
#include <QCoreApplication>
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

// Sets (or, with nullptr, unsets) an environment variable until it goes, then puts back what was.
class EnvironmentFor {
public:
    EnvironmentFor(const char* name, const char* value)
        : name_(name), saved_(qgetenv(name)), wasSet_(qEnvironmentVariableIsSet(name)) {
        if (value) {
            qputenv(name, value);
        } else {
            qunsetenv(name);
        }
    }
    ~EnvironmentFor() {
        if (wasSet_) {
            qputenv(name_, saved_);
        } else {
            qunsetenv(name_);
        }
    }
    EnvironmentFor(const EnvironmentFor&) = delete;
    EnvironmentFor& operator=(const EnvironmentFor&) = delete;

private:
    const char* name_;
    QByteArray saved_;
    bool wasSet_;
};

// The null device, a file that is always there and never a folder: nothing can be made in it,
// and a path taken as a folder within it names nothing that can be made either.
constexpr const char* kNullDevice = "/dev/null";

bool NullDeviceThere() {
    struct stat info {};
    return stat(kNullDevice, &info) == 0 && S_ISCHR(info.st_mode);
}

// Starts Qt's offscreen drawing. As it starts, Qt looks for a file in the user's runtime folder
// (whether it runs in a sandbox), and where there is no usable one it makes one, in the
// temporary folder or where XDG_RUNTIME_DIR names one that is not there. The command line makes
// no folder: where the runtime folder is not usable as it is, Qt is shown, for its start alone,
// the null device as both folders (a file that is there, so that Qt takes it for the temporary
// folder rather than the root), in which nothing can be made; it finds no such file and makes
// nothing (what it would say of that is not for the command line's user).
void StartDrawing(int& argc, char** argv) {
    if (UsableRuntimeFolder(std::getenv("XDG_RUNTIME_DIR")) || !NullDeviceThere()) {
        Drawing() = std::make_unique<QGuiApplication>(argc, argv);
        return;
    }
    const EnvironmentFor runtime("XDG_RUNTIME_DIR", kNullDevice);
    const EnvironmentFor temporary("TMPDIR", kNullDevice);
    Drawing() = std::make_unique<QGuiApplication>(argc, argv);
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
