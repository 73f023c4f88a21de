// Starts as a second copy of the program would and reports what it found, for the tests of the
// one-running-copy hand-over: "found" when a running copy answered with its main window, "none"
// when this copy would start on its own; then the folder it used ("-" for none).
#include <QApplication>

#include <cstdio>

#include "platform/win16.h"
#include "platform/windows/single_instance.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const HWND running = FindWindow("Stipendo", nullptr);
    const QString folder = stipendo::platform::PrivateRuntimeFolder();
    std::printf("%s %s\n", running ? "found" : "none", folder.isEmpty() ? "-" : folder.toLocal8Bit().constData());
    return 0;
}
