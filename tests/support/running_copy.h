// The program started as a user starts it (on the offscreen platform, in a runtime folder of
// the test's), and asked for its main window as a second copy would ask it.
#pragma once

#include <QDir>
#include <QLocalSocket>
#include <QProcess>
#include <QProcessEnvironment>

#include <memory>

namespace stipendo::testing {

inline std::unique_ptr<QProcess> StartCopy(const QString& runtimeFolder,
                                           QProcessEnvironment environment = QProcessEnvironment::systemEnvironment()) {
    auto process = std::make_unique<QProcess>();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder);
    process->setProcessEnvironment(environment);
    process->start(QStringLiteral(STIPENDO_PROGRAM), QStringList());
    return process;
}

// Asks the copy listening in a runtime folder for its main window: "WINDOW ..." when it has one.
inline QByteArray FindMainWindowIn(const QString& runtimeFolder) {
    QLocalSocket socket;
    socket.connectToServer(QDir(runtimeFolder).filePath(QStringLiteral("stipendo.socket")));
    if (!socket.waitForConnected(500)) return {};
    socket.write("FIND Stipendo\n");
    socket.flush();
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(2000)) return {};
    }
    return socket.readLine().trimmed();
}

}  // namespace stipendo::testing
