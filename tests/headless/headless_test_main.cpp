// Tests that need no display: Qt's image classes still want an application object, which the
// offscreen platform gives without any window system. A runtime folder of their own, so that Qt
// makes none in the temporary folder where the machine has none.
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir runtime;  // created for this user alone
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    int result = 1;
    {
        QGuiApplication application(argc, argv);
        ::testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
    }
    return result;
}
