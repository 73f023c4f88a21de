// The process entry: starts Qt, then hands over to the program's WinMain, as the classic
// platform does, with the application instance and the show command for its main window.
#include <QApplication>
#include <QCoreApplication>

#include "platform/win16.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Stipendo"));
    QApplication::setQuitOnLastWindowClosed(false);

    const auto instance = reinterpret_cast<HINSTANCE>(static_cast<std::uintptr_t>(1));
    char commandLine[] = "";  // the program reads no command line
    const int result = WinMain(instance, nullptr, commandLine, SW_SHOWNORMAL);

    // Windows closed at the end are deleted before the program goes.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return result;
}
