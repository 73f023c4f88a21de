#include "platform/printing/print_service.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdlib>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <dlfcn.h>

#include <cups/cups.h>

namespace stipendo::platform {
namespace {

// The CUPS calls the program makes, each under its own name: the library is loaded at the
// first print, so that a program that never prints needs no print service at all.
#define STIPENDO_CUPS_FUNCTIONS(X)                                                                 \
    X(cupsServer) X(cupsSetServer) X(ippPort) X(cupsEncryption) X(httpConnect2) X(httpSetTimeout) \
    X(httpClose) X(ippNewRequest) X(cupsDoRequest) X(ippDelete) X(cupsGetDefault2) X(cupsCreateJob) \
    X(cupsStartDocument) X(cupsWriteRequestData) X(cupsFinishDocument) X(cupsCancelJob2)          \
    X(cupsLastErrorString) X(cupsAddOption) X(cupsFreeOptions)

struct CupsLibrary {
#define STIPENDO_CUPS_POINTER(name) decltype(&::name) name = nullptr;
    STIPENDO_CUPS_FUNCTIONS(STIPENDO_CUPS_POINTER)
#undef STIPENDO_CUPS_POINTER
    bool loaded = false;  // every function was found
};

const CupsLibrary& Cups() {
    static const CupsLibrary cups = [] {
        CupsLibrary f;
        void* library = dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) return f;
        f.loaded = true;
#define STIPENDO_CUPS_RESOLVE(name)                                          \
    f.name = reinterpret_cast<decltype(f.name)>(dlsym(library, #name)); \
    f.loaded = f.loaded && f.name != nullptr;
        STIPENDO_CUPS_FUNCTIONS(STIPENDO_CUPS_RESOLVE)
#undef STIPENDO_CUPS_RESOLVE
        return f;
    }();
    return cups;
}

// A server name that no connection can reach, at once: what the library is given while the
// configured service does not answer.
constexpr const char* kNoService = "/dev/null/no-print-service";

const char* const kSilentService = "The print service does not answer.";

// A connection to the print service on which no step waits longer than the program's bound.
class Connection {
public:
    explicit Connection(const CupsLibrary& cups) : cups_(cups) {
        http_ = cups.httpConnect2(cups.cupsServer(), cups.ippPort(), nullptr, AF_UNSPEC, cups.cupsEncryption(), 1,
                             kPrintServiceWaitMs, nullptr);
        if (http_) cups.httpSetTimeout(http_, kPrintServiceWaitMs / 1000.0, &Connection::GiveUp, this);
    }
    ~Connection() {
        if (http_) cups_.httpClose(http_);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    http_t* get() const { return http_; }
    bool timedOut() const { return timedOut_; }

    // The reason of the last failure: ours when the service fell silent, CUPS's words otherwise.
    QString error() const {
        if (http_ == nullptr) return QStringLiteral("The print service cannot be reached.");
        if (timedOut_) return QString::fromLatin1(kSilentService);
        const char* text = cups_.cupsLastErrorString();
        return text && *text ? QString::fromUtf8(text) : QStringLiteral("The print service refused the job.");
    }

private:
    // Called when the service has not answered for the whole wait: stop waiting.
    static int GiveUp(http_t* /*http*/, void* connection) {
        static_cast<Connection*>(connection)->timedOut_ = true;
        return 0;
    }

    const CupsLibrary& cups_;
    http_t* http_ = nullptr;
    bool timedOut_ = false;
};

}  // namespace

bool PrintServiceConfigured() {
    const char* server = std::getenv("CUPS_SERVER");
    if (server && *server) return true;
    const QString home = QDir::homePath();
    for (const QString& file : {home + QStringLiteral("/.cups/client.conf"), QStringLiteral("/etc/cups/client.conf")}) {
        QFile conf(file);
        if (conf.open(QIODevice::ReadOnly) && conf.readAll().contains("ServerName")) return true;
    }
    for (const char* socketPath : {"/run/cups/cups.sock", "/var/run/cups/cups.sock"}) {
        struct stat info {};
        if (stat(socketPath, &info) == 0 && S_ISSOCK(info.st_mode)) return true;
    }
    // The local service on its port, asked without waiting: a refused or unanswered connect
    // says there is none.
    const int probe = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (probe < 0) return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(631);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool open = ::connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (!open && errno == EINPROGRESS) {
        pollfd wait{probe, POLLOUT, 0};
        int error = 0;
        socklen_t length = sizeof error;
        open = poll(&wait, 1, 50) == 1 && getsockopt(probe, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
    }
    ::close(probe);
    return open;
}

bool PrintServiceAnswers() {
    const CupsLibrary& cups = Cups();
    if (!cups.loaded) return false;
    cups.cupsSetServer(nullptr);  // back to what the environment and configuration name
    bool answers = false;
    {
        Connection connection(cups);
        if (connection.get()) {
            ipp_t* response = cups.cupsDoRequest(connection.get(), cups.ippNewRequest(IPP_OP_CUPS_GET_DEFAULT), "/");
            answers = !connection.timedOut();
            if (response) cups.ippDelete(response);
        }
    }
    if (!answers) cups.cupsSetServer(kNoService);
    return answers;
}

PrintSubmission SubmitPrintJob(const PrintJob& job) {
    PrintSubmission result;
    result.queue = job.queue;
    const CupsLibrary& cups = Cups();
    if (!cups.loaded) {
        result.error = QStringLiteral("The printing library (CUPS) is not installed.");
        return result;
    }
    QFile document(job.file);
    if (!document.open(QIODevice::ReadOnly)) {
        result.error = document.errorString();
        return result;
    }
    // A silent service is found out by the bounded check: once a job request is on its way,
    // the library's own waits take over.
    if (!PrintServiceAnswers()) {
        cups.cupsSetServer(nullptr);
        {
            Connection probe(cups);  // why: nothing there, or something there that does not answer
            result.error = probe.get() ? QString::fromLatin1(kSilentService) : probe.error();
        }
        cups.cupsSetServer(kNoService);
        return result;
    }
    Connection connection(cups);
    if (connection.get() == nullptr) {
        result.error = connection.error();
        return result;
    }
    QByteArray queue = job.queue.toUtf8();
    if (queue.isEmpty()) {
        const char* defaultQueue = cups.cupsGetDefault2(connection.get());
        if (defaultQueue == nullptr) {
            result.error = connection.timedOut() ? connection.error() : QStringLiteral("There is no default printer.");
            return result;
        }
        queue = defaultQueue;
        result.queue = QString::fromUtf8(queue);
    }
    cups_option_t* options = nullptr;
    int count = 0;
    for (const auto& [name, value] : job.options) count = cups.cupsAddOption(name.c_str(), value.c_str(), count, &options);
    const QByteArray title = job.title.toUtf8();
    const int id = cups.cupsCreateJob(connection.get(), queue.constData(), title.constData(), count, options);
    cups.cupsFreeOptions(count, options);
    if (id <= 0) {
        result.error = connection.error();  // not accepting jobs, no such queue, not allowed, ...
        return result;
    }
    bool sent = cups.cupsStartDocument(connection.get(), queue.constData(), id, title.constData(), CUPS_FORMAT_PDF, 1) ==
                HTTP_STATUS_CONTINUE;
    char buffer[64 * 1024];
    while (sent) {
        const qint64 got = document.read(buffer, sizeof buffer);
        if (got < 0) {
            sent = false;
            result.error = document.errorString();
        }
        if (got <= 0) break;
        sent = cups.cupsWriteRequestData(connection.get(), buffer, static_cast<std::size_t>(got)) == HTTP_STATUS_CONTINUE;
    }
    if (sent) sent = cups.cupsFinishDocument(connection.get(), queue.constData()) == IPP_STATUS_OK;
    if (!sent) {
        if (result.error.isEmpty()) result.error = connection.error();
        // Whatever arrived of it is thrown away, not printed.
        Connection cancel(cups);
        if (cancel.get()) cups.cupsCancelJob2(cancel.get(), queue.constData(), id, 0);
        return result;
    }
    result.accepted = true;
    return result;
}

}  // namespace stipendo::platform
