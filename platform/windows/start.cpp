// Starting the window system for a program with windows.
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include "platform/drawing/gdi_objects.h"
#include "platform/handles.h"
#include "platform/services.h"
#include "platform/windows/dialog_manager.h"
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

// The Wayland display a client would connect to: WAYLAND_DISPLAY (wayland-0 where it is not
// set), a socket in the runtime folder unless it is a whole path.
std::string WaylandDisplayName() { return IsSet("WAYLAND_DISPLAY") ? std::getenv("WAYLAND_DISPLAY") : "wayland-0"; }

// Whether a Wayland compositor listens at that display: a connection is accepted there. A
// socket left behind by a compositor that has gone (an ssh or tmux session keeps the old
// WAYLAND_DISPLAY) refuses it, and so does a name with no socket at all.
bool WaylandDisplayAnswers(std::string& problem) {
    if (IsSet("WAYLAND_SOCKET")) return true;  // a connection handed over by whoever started the program
    const std::string name = WaylandDisplayName();
    std::string path = name;
    if (!name.starts_with('/')) {
        if (!IsSet("XDG_RUNTIME_DIR")) {
            problem = "the Wayland display " + QuotedText(name) + " cannot be reached (XDG_RUNTIME_DIR is not set)";
            return false;
        }
        path = std::string(std::getenv("XDG_RUNTIME_DIR")) + "/" + name;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    bool answers = false;
    if (path.size() < sizeof address.sun_path) {
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        answers = socket >= 0 && ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        if (socket >= 0) ::close(socket);
    }
    if (!answers)
        problem = "the Wayland display " + QuotedText(name) + " cannot be reached (no compositor answers there)";
    return answers;
}

// Whether Qt's Wayland platform is installed (Debian's qt6-wayland, which the package only
// recommends): without it, a Wayland display is of no use to the window.
bool WaylandPlatformInstalled() {
    // Where Qt looks for platform plugins: its own folder, the folders QT_PLUGIN_PATH names
    // (with their platforms/ folder), and the folder QT_QPA_PLATFORM_PLUGIN_PATH names.
    QStringList folders{QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms")};
    for (const QString& folder : qEnvironmentVariable("QT_PLUGIN_PATH").split(QLatin1Char(':'), Qt::SkipEmptyParts))
        folders << folder + QStringLiteral("/platforms");
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM_PLUGIN_PATH"))
        folders << qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH");
    return std::any_of(folders.begin(), folders.end(), [](const QString& folder) {
        return !QDir(folder).entryList({QStringLiteral("libqwayland*.so")}, QDir::Files).isEmpty();
    });
}

// Whether the X display can be opened; why not in `problem`.
bool XDisplayReachable(std::string& problem) {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        problem = "there is no display to show the window on (DISPLAY is not set)";
        return false;
    }
    if (!XDisplayOpens()) {
        problem = "the display " + QuotedText(display) + " cannot be opened";
        return false;
    }
    return true;
}

bool WaylandReachable(std::string& problem) {
    if (!WaylandDisplayAnswers(problem)) return false;
    if (WaylandPlatformInstalled()) return true;
    problem = "the Wayland display " + QuotedText(WaylandDisplayName()) +
              " needs Qt's Wayland platform, which is not installed (Debian's package qt6-wayland)";
    return false;
}

// Chooses the window system Qt starts on, where Qt would otherwise abort the program for want
// of one, and says why none can be had.
//
// Named by the user (QT_QPA_PLATFORM, one platform or a list tried in order): kept as it is
// when one of the X and Wayland platforms it names can be reached, or it names another (the
// offscreen platform, a VNC server, ...), which Qt reaches itself.
//
// Otherwise: on a desktop that offers both Wayland and X (XWayland), the window runs on X:
// there it can place its windows where the program puts them, keep the splash screen above
// the main window and hand the activation back after a box closes, none of which a Wayland
// client may do. Without X, on Wayland; a WAYLAND_DISPLAY that names no compositor any more
// (in an ssh or tmux session) is passed over for X where X works.
bool ChoosePlatform(std::string& problem) {
    const QByteArray named = qgetenv("QT_QPA_PLATFORM");
    if (!named.isEmpty()) {
        std::string first;
        for (const QByteArray& entry : named.split(';')) {
            const QByteArray platform = entry.trimmed();
            if (platform.isEmpty()) continue;
            std::string why;
            bool reachable = true;
            if (platform.startsWith("xcb")) {
                reachable = XDisplayReachable(why);
            } else if (platform.startsWith("wayland")) {
                reachable = WaylandReachable(why);
            }
            if (reachable) return true;
            if (first.empty()) first = why;
        }
        problem = first.empty() ? "QT_QPA_PLATFORM names no platform" : first;
        problem += " (QT_QPA_PLATFORM is " + QuotedText(named.toStdString()) + ")";
        return false;
    }
    std::string xProblem;
    if (XDisplayReachable(xProblem)) {
        qputenv("QT_QPA_PLATFORM", "xcb");
        return true;
    }
    if (IsSet("WAYLAND_DISPLAY") || IsSet("WAYLAND_SOCKET")) {
        if (WaylandReachable(problem)) {
            qputenv("QT_QPA_PLATFORM", "wayland");
            return true;
        }
        if (IsSet("DISPLAY")) problem += ", and " + xProblem;
        return false;
    }
    problem = xProblem;
    return false;
}

// Qt keeps what it needs at run time in the user's runtime folder and, where none is set,
// makes one in the temporary folder and says so on standard error. The program's own private
// folder serves instead.
void SetRuntimeFolder() {
    if (IsSet("XDG_RUNTIME_DIR")) return;
    const QString folder = PrivateRuntimeFolder();
    if (!folder.isEmpty()) qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder));
}

// ---- Ending as Exit does, when asked to by a signal ----------------------------------------

// SIGTERM (a logout, a service manager), SIGHUP (the session or terminal went) and SIGINT
// (Ctrl+C in the terminal that started it) close the window as Exit does, so that the program
// ends through WinMain and leaves nothing behind (its lock and socket, a PDF half-written).
constexpr int kStopSignals[] = {SIGTERM, SIGHUP, SIGINT};

int& SignalPipeInput() {
    static int input = -1;
    return input;
}

void NoteStopSignal(int signal) {
    const int saved = errno;
    const char byte = static_cast<char>(signal);
    if (SignalPipeInput() >= 0 && ::write(SignalPipeInput(), &byte, 1) < 0) {
        // The pipe is full: a stop is noted already.
    }
    errno = saved;
}

// Closes what is open, innermost first, each the way its user would: Qt's own boxes and
// dialogs (a message box, the Save, Print and preview dialogs) and the system menu are
// dismissed; the program's windows that have an owner (the About box, the Pay Basis dialog, the
// progress box, which cancels the print) get the window system's close, and then the main
// window, whose close is Exit.
void CloseTheWindows() {
    while (QWidget* popup = QApplication::activePopupWidget()) {
        if (!popup->close()) break;
    }
    std::vector<QPointer<QDialog>> dialogs;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(widget);
        if (dialog && !qobject_cast<DialogWindow*>(dialog)) dialogs.emplace_back(dialog);
    }
    for (const QPointer<QDialog>& dialog : dialogs) {
        if (dialog && dialog->isVisible()) dialog->reject();
    }
    for (const bool owned : {true, false}) {
        for (const HWND handle : DialogHandles()) {
            const DialogWindow* dialog = FindDialog(handle);
            if (dialog && (dialog->owner() != nullptr) == owned && !dialog->ended())
                SendMessage(handle, WM_CLOSE, 0, 0);
        }
    }
}

// While it lives, the stop signals are turned into closing the windows (from the event loop,
// not the signal handler), again every so often until the program ends: a box that a closed one
// leads to (a warning at start, before the main window) goes the same way.
class StopSignalsClose {
public:
    StopSignalsClose() {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return;
        output_ = ends[0];
        SignalPipeInput() = ends[1];
        notifier_ = std::make_unique<QSocketNotifier>(output_, QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] {
            char bytes[16];
            while (::read(output_, bytes, sizeof bytes) > 0) {}
            CloseTheWindows();
            again_.start();
        });
        again_.setInterval(200);
        QObject::connect(&again_, &QTimer::timeout, [] { CloseTheWindows(); });
        struct sigaction action {};
        action.sa_handler = NoteStopSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (std::size_t i = 0; i < std::size(kStopSignals); ++i) ::sigaction(kStopSignals[i], &action, &previous_[i]);
    }
    ~StopSignalsClose() {
        if (output_ < 0) return;
        for (std::size_t i = 0; i < std::size(kStopSignals); ++i) ::sigaction(kStopSignals[i], &previous_[i], nullptr);
        again_.stop();
        notifier_.reset();
        ::close(SignalPipeInput());
        SignalPipeInput() = -1;
        ::close(output_);
    }
    StopSignalsClose(const StopSignalsClose&) = delete;
    StopSignalsClose& operator=(const StopSignalsClose&) = delete;

private:
    int output_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
    QTimer again_;
    struct sigaction previous_[std::size(kStopSignals)]{};
};

}  // namespace

}  // namespace stipendo::platform

int RunWinMain(int argc, char** argv, LPCSTR programName, WINMAINPROC winMain) {
    using namespace stipendo::platform;
    std::string problem;
    if (!ChoosePlatform(problem)) {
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

        const StopSignalsClose stopSignals;
        const auto instance = reinterpret_cast<HINSTANCE>(static_cast<std::uintptr_t>(1));
        char commandLine[] = "";  // the window reads no command line
        result = winMain(instance, nullptr, commandLine, SW_SHOWNORMAL);

        // Windows closed at the end are deleted before the program goes, and later copies no
        // longer find this one: its socket and lock go with it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EndSingleInstance();
        WaitForFontConfiguration();  // before the application gives the configuration back
    }
    return result;
}
