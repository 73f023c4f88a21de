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

struct CupsLibrary {
    decltype(&cupsServer) server = nullptr;
    decltype(&cupsSetServer) setServer = nullptr;
    decltype(&ippPort) port = nullptr;
    decltype(&cupsEncryption) encryption = nullptr;
    decltype(&httpConnect2) connect = nullptr;
    decltype(&httpSetTimeout) setTimeout = nullptr;
    decltype(&httpClose) close = nullptr;
    decltype(&ippNewRequest) newRequest = nullptr;
    decltype(&cupsDoRequest) doRequest = nullptr;
    decltype(&ippDelete) deleteIpp = nullptr;
    decltype(&cupsGetDefault2) getDefault = nullptr;
    decltype(&cupsCreateJob) createJob = nullptr;
    decltype(&cupsStartDocument) startDocument = nullptr;
    decltype(&cupsWriteRequestData) writeData = nullptr;
    decltype(&cupsFinishDocument) finishDocument = nullptr;
    decltype(&cupsCancelJob2) cancelJob = nullptr;
    decltype(&cupsLastErrorString) lastError = nullptr;
    decltype(&cupsAddOption) addOption = nullptr;
    decltype(&cupsFreeOptions) freeOptions = nullptr;

    bool loaded() const {
        return server && setServer && port && encryption && connect && setTimeout && close && newRequest &&
               doRequest && deleteIpp && getDefault && createJob && startDocument && writeData && finishDocument &&
               cancelJob && lastError && addOption && freeOptions;
    }
};

template <typename Function>
void Resolve(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(library, name));
}

const CupsLibrary& Cups() {
    static const CupsLibrary cups = [] {
        CupsLibrary f;
        void* library = dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) return f;
        Resolve(library, "cupsServer", f.server);
        Resolve(library, "cupsSetServer", f.setServer);
        Resolve(library, "ippPort", f.port);
        Resolve(library, "cupsEncryption", f.encryption);
        Resolve(library, "httpConnect2", f.connect);
        Resolve(library, "httpSetTimeout", f.setTimeout);
        Resolve(library, "httpClose", f.close);
        Resolve(library, "ippNewRequest", f.newRequest);
        Resolve(library, "cupsDoRequest", f.doRequest);
        Resolve(library, "ippDelete", f.deleteIpp);
        Resolve(library, "cupsGetDefault2", f.getDefault);
        Resolve(library, "cupsCreateJob", f.createJob);
        Resolve(library, "cupsStartDocument", f.startDocument);
        Resolve(library, "cupsWriteRequestData", f.writeData);
        Resolve(library, "cupsFinishDocument", f.finishDocument);
        Resolve(library, "cupsCancelJob2", f.cancelJob);
        Resolve(library, "cupsLastErrorString", f.lastError);
        Resolve(library, "cupsAddOption", f.addOption);
        Resolve(library, "cupsFreeOptions", f.freeOptions);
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
        http_ = cups.connect(cups.server(), cups.port(), nullptr, AF_UNSPEC, cups.encryption(), 1,
                             kPrintServiceWaitMs, nullptr);
        if (http_) cups.setTimeout(http_, kPrintServiceWaitMs / 1000.0, &Connection::GiveUp, this);
    }
    ~Connection() {
        if (http_) cups_.close(http_);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    http_t* get() const { return http_; }
    bool timedOut() const { return timedOut_; }

    // The reason of the last failure: ours when the service fell silent, CUPS's words otherwise.
    QString error() const {
        if (http_ == nullptr) return QStringLiteral("The print service cannot be reached.");
        if (timedOut_) return QString::fromLatin1(kSilentService);
        const char* text = cups_.lastError();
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
    if (!cups.loaded()) return false;
    cups.setServer(nullptr);  // back to what the environment and configuration name
    bool answers = false;
    {
        Connection connection(cups);
        if (connection.get()) {
            ipp_t* response = cups.doRequest(connection.get(), cups.newRequest(IPP_OP_CUPS_GET_DEFAULT), "/");
            answers = !connection.timedOut();
            if (response) cups.deleteIpp(response);
        }
    }
    if (!answers) cups.setServer(kNoService);
    return answers;
}

PrintSubmission SubmitPrintJob(const PrintJob& job) {
    PrintSubmission result;
    result.queue = job.queue;
    const CupsLibrary& cups = Cups();
    if (!cups.loaded()) {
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
        cups.setServer(nullptr);
        {
            Connection probe(cups);  // why: nothing there, or something there that does not answer
            result.error = probe.get() ? QString::fromLatin1(kSilentService) : probe.error();
        }
        cups.setServer(kNoService);
        return result;
    }
    Connection connection(cups);
    if (connection.get() == nullptr) {
        result.error = connection.error();
        return result;
    }
    QByteArray queue = job.queue.toUtf8();
    if (queue.isEmpty()) {
        const char* defaultQueue = cups.getDefault(connection.get());
        if (defaultQueue == nullptr) {
            result.error = connection.timedOut() ? connection.error() : QStringLiteral("There is no default printer.");
            return result;
        }
        queue = defaultQueue;
        result.queue = QString::fromUtf8(queue);
    }
    cups_option_t* options = nullptr;
    int count = 0;
    for (const auto& [name, value] : job.options) count = cups.addOption(name.c_str(), value.c_str(), count, &options);
    const QByteArray title = job.title.toUtf8();
    const int id = cups.createJob(connection.get(), queue.constData(), title.constData(), count, options);
    cups.freeOptions(count, options);
    if (id <= 0) {
        result.error = connection.error();  // not accepting jobs, no such queue, not allowed, ...
        return result;
    }
    bool sent = cups.startDocument(connection.get(), queue.constData(), id, title.constData(), CUPS_FORMAT_PDF, 1) ==
                HTTP_STATUS_CONTINUE;
    char buffer[64 * 1024];
    while (sent) {
        const qint64 got = document.read(buffer, sizeof buffer);
        if (got < 0) {
            sent = false;
            result.error = document.errorString();
        }
        if (got <= 0) break;
        sent = cups.writeData(connection.get(), buffer, static_cast<std::size_t>(got)) == HTTP_STATUS_CONTINUE;
    }
    if (sent) sent = cups.finishDocument(connection.get(), queue.constData()) == IPP_STATUS_OK;
    if (!sent) {
        if (result.error.isEmpty()) result.error = connection.error();
        // Whatever arrived of it is thrown away, not printed.
        Connection cancel(cups);
        if (cancel.get()) cups.cancelJob(cancel.get(), queue.constData(), id, 0);
        return result;
    }
    result.accepted = true;
    return result;
}

}  // namespace stipendo::platform
