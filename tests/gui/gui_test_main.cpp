// Widget tests run headless (the offscreen platform) in a private runtime folder, so that the
// one-running-copy socket of one test program never meets another's, and with a configuration
// folder of their own, so that no setting of the user's changes what they see, and a session bus
// of their own (not the desktop's, and none that outlives them).
#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "tests/support/session_bus.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir runtime;  // created for this user alone
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    QTemporaryDir configuration;  // no remembered pay basis of the user's
    qputenv("XDG_CONFIG_HOME", configuration.path().toLocal8Bit());
    stipendo::testing::SessionBus bus;  // not the desktop's, where the tests run on one
    qputenv("DBUS_SESSION_BUS_ADDRESS", QByteArray::fromStdString(bus.address()));
    int result = 1;
    {
        QApplication application(argc, argv);
        QApplication::setQuitOnLastWindowClosed(false);
        ::testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
    }
    return result;
}
