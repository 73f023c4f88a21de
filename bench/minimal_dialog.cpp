// The start-up baseline: the least a Qt dialog program does to show a window like Stipendo's
// (a few fields, a list, buttons). Once shown it answers "FIND" on the same kind of local
// socket Stipendo listens on, so both are timed the same way.
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPushButton>
#include <QStandardPaths>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Minimal"));
    auto* layout = new QGridLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("Range:")), 0, 0);
    layout->addWidget(new QLineEdit, 0, 1);
    layout->addWidget(new QLineEdit, 0, 2);
    auto* type = new QComboBox;
    type->addItems({QStringLiteral("Hourly"), QStringLiteral("Weekly")});
    layout->addWidget(type, 0, 3);
    layout->addWidget(new QListWidget, 1, 0, 1, 4);
    layout->addWidget(new QPushButton(QStringLiteral("OK")), 2, 3);
    dialog.show();

    QLocalServer server;
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    QLocalServer::removeServer(QDir(folder).filePath(QStringLiteral("stipendo.socket")));
    server.listen(QDir(folder).filePath(QStringLiteral("stipendo.socket")));
    QObject::connect(&server, &QLocalServer::newConnection, [&] {
        while (QLocalSocket* socket = server.nextPendingConnection()) {
            QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket] {
                socket->readAll();
                socket->write("WINDOW 1\n");
                socket->flush();
            });
        }
    });
    return QApplication::exec();
}
