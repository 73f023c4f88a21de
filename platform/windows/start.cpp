// Starting the window system for a program with windows.
#include <QApplication>
#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <xcb/xcb.h>

#include "platform/win16.h"

namespace stipendo::platform {
namespace {

// Whether the window system Qt would start on can be reached: an X display that opens, or a
// platform named outright (or a Wayland session, which Qt tries first then).
bool DisplayReachable(std::string& problem) {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform && *platform && !std::string(platform).starts_with("xcb")) return true;
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((platform == nullptr || *platform == '\0') && wayland && *wayland) return true;
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        problem = "there is no display to show the window on (DISPLAY is not set)";
        return false;
    }
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool reachable = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    if (!reachable) problem = "the display \"" + std::string(display) + "\" cannot be opened";
    return reachable;
}

}  // namespace

}  // namespace stipendo::platform

int RunWinMain(int argc, char** argv, LPCSTR programName, WINMAINPROC winMain) {
    std::string problem;
    if (!stipendo::platform::DisplayReachable(problem)) {
        const char* name = programName && *programName ? programName : "the program";
        std::fprintf(stderr, "%s: %s; the window needs one (the command line does not: see --help)\n", name,
                     problem.c_str());
        return 1;
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(programName ? programName : ""));
    QApplication::setApplicationDisplayName(QString::fromUtf8(programName ? programName : ""));
    QApplication::setQuitOnLastWindowClosed(false);

    const auto instance = reinterpret_cast<HINSTANCE>(static_cast<std::uintptr_t>(1));
    char commandLine[] = "";  // the window reads no command line
    const int result = winMain(instance, nullptr, commandLine, SW_SHOWNORMAL);

    // Windows closed at the end are deleted before the program goes.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return result;
}
