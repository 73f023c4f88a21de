// A private CUPS scheduler for one test: cupsd runs in a temporary folder, reachable only through
// a Unix-domain socket in that folder, with one raw queue whose "printer" is a loopback port this
// object listens on. A test prints for real (QPrinter, Qt's CUPS plugin, libcups, the scheduler,
// the socket backend) and then looks at exactly the bytes the printer was sent.
//
// Needs a QCoreApplication: the printer end is a QTcpServer served by the Qt event loop.
#pragma once

#include <QByteArray>
#include <QList>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <memory>

class QEventLoop;
class QProcess;
class QTcpServer;
class QTemporaryDir;

namespace stipendo::testing {

class PrivateCups {
public:
    PrivateCups();
    ~PrivateCups();
    PrivateCups(const PrivateCups&) = delete;
    PrivateCups& operator=(const PrivateCups&) = delete;

    // Starts the scheduler and sets up `queue` as its enabled, accepting, default destination.
    // Returns false, with the reason and the scheduler's last log lines in error(), on failure;
    // nothing is left running then.
    bool start(const QString& queue = QStringLiteral("StipendoTest"));
    // Ends the scheduler and anything it started, and removes the folder. Safe to call twice.
    void stop();
    QString error() const;

    // cupsd, lpadmin and lpstat are there, so a test can skip with a message when they are not.
    static bool schedulerInstalled();

    // The scheduler's socket: CUPS_SERVER (or lp -h) is set to this to print through it.
    QString serverSocket() const;

    // Turns the event loop until the printer has received one whole job (the backend closed its
    // connection), or the time is up. Returns the job's bytes, oldest job first; empty on timeout.
    QByteArray waitForJob(int milliseconds);

    // The last lines of the scheduler's error log, for failure messages.
    QString logTail() const;

private:
    bool fail(const QString& reason);
    bool makeFolder();
    bool writeConfiguration() const;
    bool startScheduler();
    bool waitForScheduler();
    bool startPrinter();
    void acceptConnections();
    void finishJob(const QByteArray& data);
    bool addQueue(const QString& queue);
    bool waitForQueue(const QString& queue);
    bool runTool(const QString& tool, const QStringList& arguments, QString* output = nullptr);
    QProcessEnvironment clientEnvironment() const;
    QString path(const QString& name) const;

    std::unique_ptr<QTemporaryDir> folder_;
    std::unique_ptr<QProcess> scheduler_;
    std::unique_ptr<QTcpServer> printer_;
    QList<QByteArray> jobs_;         // whole jobs received and not yet handed out
    QEventLoop* waiting_ = nullptr;  // the loop in waitForJob, woken when a job completes
    QString error_;
};

}  // namespace stipendo::testing
