// Tests on a real X display: a private Xvfb server of their own, no window manager unless a
// test starts one, the xcb platform, and real key and mouse events sent through the X server;
// a session bus, runtime and configuration folders of their own.
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <string>

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/session_bus.h"

namespace {

// Starts Xvfb on a display number it chooses itself and reports on a pipe; returns its
// process id and sets DISPLAY, or 0 when no server could be started.
pid_t StartXvfb() {
    int reported[2];
    if (pipe(reported) != 0) return 0;
    const pid_t server = fork();
    if (server == 0) {
        close(reported[0]);
        const std::string fd = std::to_string(reported[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-noreset",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    close(reported[1]);
    if (server < 0) return 0;
    // The number, then a line end, in separate writes: read up to the line end.
    std::string number;
    char c = 0;
    while (number.size() < 16 && read(reported[0], &c, 1) == 1 && c != '\n') number += c;
    close(reported[0]);
    if (number.empty()) {
        kill(server, SIGTERM);
        waitpid(server, nullptr, 0);
        return 0;
    }
    const std::string display = ":" + number;
    setenv("DISPLAY", display.c_str(), 1);
    return server;
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();  // no display needed to list

    const pid_t server = StartXvfb();
    if (server == 0) {
        std::fprintf(stderr, "x11_tests: could not start Xvfb\n");
        return 1;
    }
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    int result = 1;
    {
        // A session bus of this run's own, for the accessibility bridge of the windows it shows
        // (the test's and the program's), gone with the run.
        stipendo::testing::SessionBus bus;
        setenv("DBUS_SESSION_BUS_ADDRESS", bus.address().c_str(), 1);
        // A run may ask for another monospace face than the machine's, through a fontconfig
        // file of its own (the machine's settings and one preference more).
        QTemporaryDir fonts;
        const QByteArray monospace = qgetenv("STIPENDO_TEST_MONOSPACE");
        if (!monospace.isEmpty()) {
            QFile config(fonts.filePath(QStringLiteral("fonts.conf")));
            if (config.open(QIODevice::WriteOnly)) {
                config.write(
                    "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                    "<fontconfig>\n  <include ignore_missing=\"no\">/etc/fonts/fonts.conf</include>\n"
                    "  <alias binding=\"strong\"><family>monospace</family><prefer><family>" +
                    monospace + "</family></prefer></alias>\n</fontconfig>\n");
                config.close();
                qputenv("FONTCONFIG_FILE", QFile::encodeName(config.fileName()));
            }
        }
        QTemporaryDir runtime;  // the one-running-copy socket of this run alone
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
        QTemporaryDir configuration;  // no setting of the user's
        qputenv("XDG_CONFIG_HOME", configuration.path().toLocal8Bit());
        QApplication application(argc, argv);
        QApplication::setQuitOnLastWindowClosed(false);
        result = RUN_ALL_TESTS();
    }
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
    return result;
}
