// Starting the window system for a program with windows.
#include <QApplication>
#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <xcb/xcb.h>

#include "platform/services.h"
#include "platform/windows/single_instance.h"

namespace stipendo::platform {
namespace {

bool IsSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

bool XDisplayOpens() {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool opens = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return opens;
}

// On a Wayland desktop that also offers X (XWayland), the window runs on X: there it can place
// its windows where the program puts them, keep the splash screen above the main window and
// hand the activation back after a box closes, none of which a Wayland client may do. A
// platform the user names (QT_QPA_PLATFORM) is left as it is; without X, Qt runs on Wayland.
void PreferXOnWayland() {
    if (IsSet("QT_QPA_PLATFORM") || !IsSet("WAYLAND_DISPLAY") || !IsSet("DISPLAY")) return;
    if (XDisplayOpens()) qputenv("QT_QPA_PLATFORM", "xcb");
}

// Whether the window system Qt would start on can be reached: an X display that opens, or a
// platform named outright (or a Wayland session, which Qt tries first then).
bool DisplayReachable(std::string& problem) {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform && *platform && !std::string(platform).starts_with("xcb")) return true;
    if (!IsSet("QT_QPA_PLATFORM") && IsSet("WAYLAND_DISPLAY")) return true;
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        problem = "there is no display to show the window on (DISPLAY is not set)";
        return false;
    }
    if (!XDisplayOpens()) {
        problem = "the display \"" + std::string(display) + "\" cannot be opened";
        return false;
    }
    return true;
}

// Qt keeps what it needs at run time in the user's runtime folder and, where none is set,
// makes one in the temporary folder and says so on standard error. The program's own private
// folder serves instead.
void SetRuntimeFolder() {
    if (IsSet("XDG_RUNTIME_DIR")) return;
    const QString folder = PrivateRuntimeFolder();
    if (!folder.isEmpty()) qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder));
}

}  // namespace

}  // namespace stipendo::platform

int RunWinMain(int argc, char** argv, LPCSTR programName, WINMAINPROC winMain) {
    using namespace stipendo::platform;
    PreferXOnWayland();
    std::string problem;
    if (!DisplayReachable(problem)) {
        const char* name = programName && *programName ? programName : "the program";
        std::fprintf(stderr, "%s: %s; the window needs one (the command line does not: see --help)\n", name,
                     problem.c_str());
        return 1;
    }
    SetRuntimeFolder();
    int result = 0;
    {
        QApplication application(argc, argv);
        QApplication::setApplicationName(QString::fromUtf8(programName ? programName : ""));
        QApplication::setApplicationDisplayName(QString::fromUtf8(programName ? programName : ""));
        QApplication::setQuitOnLastWindowClosed(false);

        const auto instance = reinterpret_cast<HINSTANCE>(static_cast<std::uintptr_t>(1));
        char commandLine[] = "";  // the window reads no command line
        result = winMain(instance, nullptr, commandLine, SW_SHOWNORMAL);

        // Windows closed at the end are deleted before the program goes, and later copies no
        // longer find this one: its socket and lock go with it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EndSingleInstance();
    }
    return result;
}
