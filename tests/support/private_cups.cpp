#include "tests/support/private_cups.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <csignal>
#include <cstddef>
#include <memory>

#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/un.h>
#include <unistd.h>

namespace stipendo::testing {
namespace {

// The scheduler's helpers and data, where the distribution puts them; the socket backend is the
// one program of ServerBin the queue uses.
const QString kServerBin = QStringLiteral("/usr/lib/cups");
const QString kDataDir = QStringLiteral("/usr/share/cups");
const QString kSocketBackend = kServerBin + QStringLiteral("/backend/socket");

constexpr int kStartMilliseconds = 10000;  // cupsd up and listening; usually a tenth of that
constexpr int kToolMilliseconds = 10000;   // any one lpadmin or lpstat run
constexpr int kQueueMilliseconds = 5000;   // the new queue reported idle, accepting and default
constexpr int kStopMilliseconds = 5000;    // cupsd gone after SIGTERM, before SIGKILL follows
constexpr int kPollMilliseconds = 50;
constexpr int kLogTailLines = 40;

// cupsd and lpadmin live in sbin, which an ordinary user's PATH often leaves out.
QString FindTool(const QString& name) {
    QString found = QStandardPaths::findExecutable(name);
    if (found.isEmpty()) {
        found = QStandardPaths::findExecutable(
            name, {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/local/sbin"), QStringLiteral("/sbin")});
    }
    return found;
}

bool WriteFile(const QString& fileName, const QString& text) {
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    const QByteArray bytes = text.toUtf8();
    return file.write(bytes) == bytes.size() && file.flush();
}

// The caller's own CUPS settings (a server, encryption, other directories) must not reach the
// private scheduler or the tools that talk to it.
QProcessEnvironment WithoutCupsSettings(QProcessEnvironment environment) {
    for (const QString& key : environment.keys()) {
        if (key.startsWith(QStringLiteral("CUPS_"))) environment.remove(key);
    }
    environment.remove(QStringLiteral("LPDEST"));
    environment.remove(QStringLiteral("PRINTER"));
    return environment;
}

// What lpstat -d -p queue -a queue says (in the C locale) once the queue is enabled and idle,
// accepts jobs and is the default.
bool QueueReady(const QString& lpstatOutput, const QString& queue) {
    const QStringList lines = lpstatOutput.split(QLatin1Char('\n'));
    const auto hasLineStarting = [&lines](const QString& start) {
        return std::ranges::any_of(lines, [&start](const QString& line) { return line.startsWith(start); });
    };
    return lines.contains(QStringLiteral("system default destination: %1").arg(queue)) &&
           hasLineStarting(QStringLiteral("printer %1 is idle.  enabled since ").arg(queue)) &&
           hasLineStarting(QStringLiteral("%1 accepting requests since ").arg(queue));
}

}  // namespace

PrivateCups::PrivateCups() = default;

PrivateCups::~PrivateCups() { stop(); }

bool PrivateCups::schedulerInstalled() {
    return !FindTool(QStringLiteral("cupsd")).isEmpty() && !FindTool(QStringLiteral("lpadmin")).isEmpty() &&
           !FindTool(QStringLiteral("lpstat")).isEmpty();
}

bool PrivateCups::start(const QString& queue) {
    stop();
    error_.clear();
    if (QCoreApplication::instance() == nullptr) {
        return fail(
            QStringLiteral("a QCoreApplication must exist: the printer end runs on its "
                           "event loop"));
    }
    if (!schedulerInstalled()) {
        return fail(
            QStringLiteral("cupsd, lpadmin or lpstat not found (packages cups and "
                           "cups-client)"));
    }
    if (!QFileInfo(kSocketBackend).isExecutable()) {
        return fail(QStringLiteral("the CUPS socket backend %1 is missing").arg(kSocketBackend));
    }
    return makeFolder() && writeConfiguration() && startScheduler() && waitForScheduler() && startPrinter() &&
           addQueue(queue) && waitForQueue(queue);
}

void PrivateCups::stop() {
    if (scheduler_ && scheduler_->state() != QProcess::NotRunning) {
        // SIGTERM, not SIGKILL: cupsd then ends the jobs it runs, whose backends sit in process
        // groups of their own where nothing else would reach them. It only looks for the signal
        // between waits, so one that lands just before a wait goes unnoticed for a second; it
        // is repeated until cupsd is gone.
        const QDeadlineTimer deadline(kStopMilliseconds);
        do {
            scheduler_->terminate();
        } while (!scheduler_->waitForFinished(kPollMilliseconds) && !deadline.hasExpired());
        if (scheduler_->state() != QProcess::NotRunning) {
            scheduler_->kill();
            scheduler_->waitForFinished(kStopMilliseconds);
        }
    }
    scheduler_.reset();
    if (printer_) {
        // Closing the connections below must not count as jobs finishing.
        for (QTcpSocket* connection : printer_->findChildren<QTcpSocket*>()) {
            QObject::disconnect(connection, nullptr, nullptr, nullptr);
        }
        printer_.reset();
    }
    jobs_.clear();
    folder_.reset();  // removes the folder and everything the scheduler wrote there
}

QString PrivateCups::error() const { return error_; }

QString PrivateCups::serverSocket() const { return path(QStringLiteral("cups.sock")); }

QByteArray PrivateCups::waitForJob(int milliseconds) {
    const QDeadlineTimer deadline(milliseconds);
    while (jobs_.isEmpty() && !deadline.hasExpired()) {
        // A fresh loop each round: its timer is the time left, and finishJob wakes it early.
        QEventLoop loop;
        QTimer::singleShot(static_cast<int>(deadline.remainingTime()), &loop, &QEventLoop::quit);
        waiting_ = &loop;
        loop.exec();
        waiting_ = nullptr;
    }
    return jobs_.isEmpty() ? QByteArray() : jobs_.takeFirst();
}

QString PrivateCups::logTail() const {
    QFile log(path(QStringLiteral("log/error_log")));
    if (!folder_ || !log.open(QIODevice::ReadOnly)) return {};
    const QStringList lines = QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'));
    return lines.mid(std::max<qsizetype>(0, lines.size() - kLogTailLines)).join(QLatin1Char('\n'));
}

bool PrivateCups::fail(const QString& reason) {
    error_ = reason;
    const QString tail = logTail();
    if (!tail.isEmpty()) error_ += QStringLiteral("\nScheduler log:\n") + tail;
    stop();
    return false;
}

QString PrivateCups::path(const QString& name) const { return folder_ ? folder_->filePath(name) : QString(); }

bool PrivateCups::makeFolder() {
    folder_ = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/stipendo-cups-XXXXXX"));
    if (!folder_->isValid()) {
        return fail(QStringLiteral("cannot make a temporary folder: ") + folder_->errorString());
    }
    // The socket path must fit in sockaddr_un, which a deep TMPDIR can overflow.
    if (static_cast<std::size_t>(QFile::encodeName(serverSocket()).size()) >= sizeof(sockaddr_un::sun_path)) {
        return fail(QStringLiteral("the socket path %1 is too long; set TMPDIR to a shorter "
                                   "folder")
                        .arg(serverSocket()));
    }
    // Run as root, cupsd starts the backend as the unprivileged user lp, which must still get
    // through this folder to the spooled job file (cupsd itself makes spool/ lp's group).
    if (::geteuid() == 0) {
        QFile::setPermissions(folder_->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                   QFile::ExeGroup | QFile::ExeOther);
    }
    // cupsd makes its own directories but will not start without TempDir; client/ is an empty
    // stand-in for the tools' home and client configuration.
    const QDir root(folder_->path());
    for (const char* name : {"conf", "spool/tmp", "cache", "state", "log", "client"}) {
        if (!root.mkpath(QLatin1String(name))) {
            return fail(QStringLiteral("cannot make %1").arg(path(QLatin1String(name))));
        }
    }
    return true;
}

bool PrivateCups::writeConfiguration() const {
    // Every place the scheduler writes is inside the folder; Printcap especially, which would
    // otherwise overwrite the machine's own list. FileDevice stays off: the queue needs no
    // file: device, and a scheduler run as root should not write files for its clients.
    const QString files = QStringLiteral("ServerRoot %1\n").arg(path(QStringLiteral("conf"))) +
                          QStringLiteral("RequestRoot %1\n").arg(path(QStringLiteral("spool"))) +
                          QStringLiteral("TempDir %1\n").arg(path(QStringLiteral("spool/tmp"))) +
                          QStringLiteral("CacheDir %1\n").arg(path(QStringLiteral("cache"))) +
                          QStringLiteral("StateDir %1\n").arg(path(QStringLiteral("state"))) +
                          QStringLiteral("ErrorLog %1\n").arg(path(QStringLiteral("log/error_log"))) +
                          QStringLiteral("AccessLog %1\n").arg(path(QStringLiteral("log/access_log"))) +
                          QStringLiteral("PageLog %1\n").arg(path(QStringLiteral("log/page_log"))) +
                          QStringLiteral("Printcap %1\n").arg(path(QStringLiteral("printcap"))) +
                          QStringLiteral("ServerBin %1\n").arg(kServerBin) +
                          QStringLiteral("DataDir %1\n").arg(kDataDir) + QStringLiteral("FileDevice No\n");

    // Only the socket in the folder: no TCP port, nothing announced or shared. Nothing else can
    // reach the socket, so everyone may do everything, which also lets an ordinary user add the
    // queue (the stock policy keeps that for the system group). Debug logging, never rotated,
    // so a failure message shows what the backend did. A failed job is dropped rather than
    // stopping the queue, so one bad job cannot hold up the next.
    const QString scheduler =
        QStringLiteral("Listen %1\n").arg(serverSocket()) + QStringLiteral(
                                                                "Browsing No\n"
                                                                "BrowseLocalProtocols none\n"
                                                                "DefaultShared No\n"
                                                                "WebInterface No\n"
                                                                "LogLevel debug\n"
                                                                "MaxLogSize 0\n"
                                                                "ErrorPolicy abort-job\n"
                                                                "DefaultAuthType None\n"
                                                                "<Policy default>\n"
                                                                "  JobPrivateAccess all\n"
                                                                "  JobPrivateValues none\n"
                                                                "  SubscriptionPrivateAccess all\n"
                                                                "  SubscriptionPrivateValues none\n"
                                                                "  <Limit All>\n"
                                                                "    Order allow,deny\n"
                                                                "    Allow all\n"
                                                                "  </Limit>\n"
                                                                "</Policy>\n");

    return WriteFile(path(QStringLiteral("conf/cups-files.conf")), files) &&
           WriteFile(path(QStringLiteral("conf/cupsd.conf")), scheduler);
}

bool PrivateCups::startScheduler() {
    scheduler_ = std::make_unique<QProcess>();
    scheduler_->setProgram(FindTool(QStringLiteral("cupsd")));
    scheduler_->setArguments({QStringLiteral("-f"), QStringLiteral("-c"), path(QStringLiteral("conf/cupsd.conf")),
                              QStringLiteral("-s"), path(QStringLiteral("conf/cups-files.conf"))});
    scheduler_->setProcessEnvironment(WithoutCupsSettings(QProcessEnvironment::systemEnvironment()));
    scheduler_->setProcessChannelMode(QProcess::MergedChannels);
    // Told to end when this thread ends, so a test that crashes or is killed leaves no
    // scheduler behind.
    const pid_t parent = ::getpid();
    scheduler_->setChildProcessModifier([parent] {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent) ::_exit(1);  // the parent was already gone
    });
    scheduler_->start();
    if (!scheduler_->waitForStarted(kStartMilliseconds)) {
        return fail(QStringLiteral("cannot start cupsd: ") + scheduler_->errorString());
    }
    return true;
}

bool PrivateCups::waitForScheduler() {
    const QDeadlineTimer deadline(kStartMilliseconds);
    while (!deadline.hasExpired()) {
        if (scheduler_->state() == QProcess::NotRunning) {
            // Before its log is open cupsd reports to syslog, if anywhere; its configuration
            // check says on its output what it did not like.
            QString check;
            runTool(scheduler_->program(),
                    {QStringLiteral("-t"), QStringLiteral("-c"), path(QStringLiteral("conf/cupsd.conf")),
                     QStringLiteral("-s"), path(QStringLiteral("conf/cups-files.conf"))},
                    &check);
            return fail(QStringLiteral("cupsd ended at start (exit code %1): %2\n%3")
                            .arg(scheduler_->exitCode())
                            .arg(QString::fromLocal8Bit(scheduler_->readAll()).trimmed(), check));
        }
        QLocalSocket probe;
        probe.connectToServer(serverSocket());
        if (probe.waitForConnected(kPollMilliseconds)) return true;
        scheduler_->waitForFinished(kPollMilliseconds);  // a short pause that notices an exit
    }
    return fail(QStringLiteral("cupsd did not open %1 in time").arg(serverSocket()));
}

bool PrivateCups::startPrinter() {
    printer_ = std::make_unique<QTcpServer>();
    QObject::connect(printer_.get(), &QTcpServer::newConnection, printer_.get(), [this] { acceptConnections(); });
    if (!printer_->listen(QHostAddress::LocalHost, 0)) {
        return fail(QStringLiteral("cannot listen on a loopback port: ") + printer_->errorString());
    }
    return true;
}

void PrivateCups::acceptConnections() {
    while (QTcpSocket* connection = printer_->nextPendingConnection()) {
        // The socket backend sends the job, closes its side and waits for ours to close: one
        // connection is one job.
        auto received = std::make_shared<QByteArray>();
        QObject::connect(connection, &QTcpSocket::readyRead, connection,
                         [connection, received] { received->append(connection->readAll()); });
        QObject::connect(connection, &QTcpSocket::disconnected, connection, [this, connection, received] {
            received->append(connection->readAll());
            finishJob(*received);
            connection->deleteLater();
        });
    }
}

void PrivateCups::finishJob(const QByteArray& data) {
    // A connection that brought nothing is not a job; an empty result means "nothing came".
    if (data.isEmpty()) return;
    jobs_.append(data);
    if (waiting_ != nullptr) waiting_->quit();
}

bool PrivateCups::addQueue(const QString& queue) {
    const QString lpadmin = FindTool(QStringLiteral("lpadmin"));
    const QString device = QStringLiteral("socket://127.0.0.1:%1").arg(printer_->serverPort());
    // A raw queue passes the job to the backend untouched. CUPS calls raw queues deprecated but
    // still runs them; the warning it prints is harmless.
    QString output;
    if (!runTool(lpadmin,
                 {QStringLiteral("-h"), serverSocket(), QStringLiteral("-p"), queue, QStringLiteral("-E"),
                  QStringLiteral("-v"), device, QStringLiteral("-m"), QStringLiteral("raw")},
                 &output)) {
        return fail(QStringLiteral("lpadmin could not add the queue %1: %2").arg(queue, output));
    }
    if (!runTool(lpadmin, {QStringLiteral("-h"), serverSocket(), QStringLiteral("-d"), queue}, &output)) {
        return fail(QStringLiteral("lpadmin could not make %1 the default: %2").arg(queue, output));
    }
    return true;
}

bool PrivateCups::waitForQueue(const QString& queue) {
    const QString lpstat = FindTool(QStringLiteral("lpstat"));
    QString output;
    const QDeadlineTimer deadline(kQueueMilliseconds);
    while (!deadline.hasExpired()) {
        if (runTool(lpstat,
                    {QStringLiteral("-h"), serverSocket(), QStringLiteral("-d"), QStringLiteral("-p"), queue,
                     QStringLiteral("-a"), queue},
                    &output) &&
            QueueReady(output, queue)) {
            return true;
        }
        QThread::msleep(kPollMilliseconds);
    }
    return fail(QStringLiteral("the queue %1 did not become ready: %2").arg(queue, output));
}

bool PrivateCups::runTool(const QString& tool, const QStringList& arguments, QString* output) {
    QProcess process;
    process.setProcessEnvironment(clientEnvironment());
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(tool, arguments);
    QString said;
    bool succeeded = false;
    if (!process.waitForStarted(kToolMilliseconds)) {
        said = process.errorString();
    } else if (!process.waitForFinished(kToolMilliseconds)) {
        process.kill();
        process.waitForFinished();
        said = QString::fromLocal8Bit(process.readAll()).trimmed() + QStringLiteral(" (timed out)");
    } else {
        said = QString::fromLocal8Bit(process.readAll()).trimmed();
        succeeded = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }
    if (output != nullptr) *output = said;
    return succeeded;
}

QProcessEnvironment PrivateCups::clientEnvironment() const {
    // English output to read; and an empty home and client configuration folder, so neither a
    // personal nor the machine's client.conf or lpoptions changes what the tools do or say.
    QProcessEnvironment environment = WithoutCupsSettings(QProcessEnvironment::systemEnvironment());
    environment.insert(QStringLiteral("CUPS_SERVER"), serverSocket());
    environment.insert(QStringLiteral("CUPS_SERVERROOT"), path(QStringLiteral("client")));
    environment.insert(QStringLiteral("HOME"), path(QStringLiteral("client")));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    return environment;
}

}  // namespace stipendo::testing
