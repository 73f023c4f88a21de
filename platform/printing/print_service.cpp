#include "platform/printing/print_service.h"

#include <algorithm>
#include <chrono>
#include <optional>

#include <sys/socket.h>

#include <dlfcn.h>

#include <cups/cups.h>

#include "platform/services.h"

namespace stipendo::platform {
namespace {

// The CUPS calls the program makes, each under its own name: the library is loaded at the
// first print, so that a program that never prints needs no print service at all.
// clang-format off
#define STIPENDO_CUPS_FUNCTIONS(X)                                                                 \
    X(cupsServer) X(cupsSetServer) X(ippPort) X(cupsEncryption) X(httpConnect2) X(httpSetTimeout) \
    X(httpClose) X(ippNewRequest) X(cupsDoRequest) X(ippDelete) X(cupsGetDefault2) X(cupsCreateJob) \
    X(cupsStartDocument) X(cupsWriteRequestData) X(cupsFinishDocument) X(cupsCancelJob2)          \
    X(cupsLastErrorString) X(cupsGetNamedDest) X(cupsFreeDests) X(cupsAddOption) X(cupsFreeOptions)
// clang-format on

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
#define STIPENDO_CUPS_RESOLVE(name)                                     \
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

using Clock = std::chrono::steady_clock;

// A connection to the print service on which no step waits longer than the program's bound:
// a step with no word from the service for that long is given up. With a deadline, the whole
// connection ends there instead, however its waits are cut up (the library's first wait for
// an answer has its own length), so that one question costs no more than the bound in all.
class Connection {
public:
    explicit Connection(const CupsLibrary& cups, std::optional<Clock::time_point> deadline = std::nullopt)
        : cups_(cups), deadline_(deadline) {
        const int connectMs = deadline ? std::max(1, remainingMs()) : kPrintServiceWaitMs;
        http_ = cups.httpConnect2(cups.cupsServer(), cups.ippPort(), nullptr, AF_UNSPEC, cups.cupsEncryption(), 1,
                                  connectMs, nullptr);
        const double waitSeconds = deadline ? kDeadlineSliceMs / 1000.0 : kPrintServiceWaitMs / 1000.0;
        if (http_) cups.httpSetTimeout(http_, waitSeconds, &Connection::GiveUp, this);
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
    static constexpr int kDeadlineSliceMs = 100;

    int remainingMs() const {
        return static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(*deadline_ - Clock::now()).count());
    }

    // Called when the service has not answered for a whole wait: stop waiting, unless a
    // deadline leaves room for another slice.
    static int GiveUp(http_t* /*http*/, void* data) {
        auto* connection = static_cast<Connection*>(data);
        if (connection->deadline_ && connection->remainingMs() > kDeadlineSliceMs) return 1;
        connection->timedOut_ = true;
        return 0;
    }

    const CupsLibrary& cups_;
    std::optional<Clock::time_point> deadline_;
    http_t* http_ = nullptr;
    bool timedOut_ = false;
};

// What the last check found: whether the service answers, and if not, why. A job asks once:
// the Print dialog's or the printer's check serves the job that follows it for a while.
struct Verdict {
    bool known = false;
    bool answers = false;
    QString reason;
    Clock::time_point when;
};
constexpr auto kVerdictLifetime = std::chrono::seconds(10);

Verdict& LastVerdict() {
    static Verdict verdict;
    return verdict;
}

}  // namespace

bool PrintServiceAnswers() {
    const CupsLibrary& cups = Cups();
    if (!cups.loaded) return false;
    Verdict& verdict = LastVerdict();
    if (verdict.known && Clock::now() - verdict.when < kVerdictLifetime) return verdict.answers;
    cups.cupsSetServer(nullptr);  // back to what the environment and configuration name
    verdict = Verdict{true, false, {}, Clock::now()};
    {
        // One question, answered or not within the bound as a whole: connecting included.
        Connection connection(cups, Clock::now() + std::chrono::milliseconds(kPrintServiceWaitMs));
        if (connection.get()) {
            ipp_t* response = cups.cupsDoRequest(connection.get(), cups.ippNewRequest(IPP_OP_CUPS_GET_DEFAULT), "/");
            verdict.answers = !connection.timedOut();
            if (response) cups.ippDelete(response);
        }
        if (!verdict.answers) verdict.reason = connection.error();
    }
    verdict.when = Clock::now();
    if (!verdict.answers) cups.cupsSetServer(kNoService);
    return verdict.answers;
}

PrintSubmission SubmitPrintJob(const PrintJob& job) {
    PrintSubmission result;
    result.queue = job.queue;
    const CupsLibrary& cups = Cups();
    if (!cups.loaded) {
        result.error = QStringLiteral("The printing library (CUPS) is not installed.");
        return result;
    }
    // Read from the start through the device the document was written to: the document needs
    // no name of its own in any folder.
    QIODevice* document = job.document;
    if (document == nullptr || !document->seek(0)) {
        result.error = document ? document->errorString() : QStringLiteral("There is no document to print.");
        return result;
    }
    // A silent service is found out by the bounded check (the one the printer was chosen with,
    // when it was moments ago): once a job request is on its way, the library's own waits take
    // over.
    if (!PrintServiceAnswers()) {
        result.error = LastVerdict().reason;
        return result;
    }
    Connection connection(cups);
    if (connection.get() == nullptr) {
        result.error = connection.error();
        return result;
    }
    QByteArray queue = job.queue;
    if (queue.isEmpty()) {
        const char* defaultQueue = cups.cupsGetDefault2(connection.get());
        if (defaultQueue == nullptr) {
            result.error = connection.timedOut() ? connection.error() : QStringLiteral("There is no default printer.");
            return result;
        }
        queue = defaultQueue;
        result.queue = queue;
    }
    cups_option_t* options = nullptr;
    int count = 0;
    for (const auto& [name, value] : job.options)
        count = cups.cupsAddOption(name.c_str(), value.c_str(), count, &options);
    const QByteArray title = job.title.toUtf8();
    const int id = cups.cupsCreateJob(connection.get(), queue.constData(), title.constData(), count, options);
    cups.cupsFreeOptions(count, options);
    if (id <= 0) {
        result.error = connection.error();  // not accepting jobs, not allowed, no such queue, ...
        // A queue the service does not know is said so, naming it: CUPS's own words for it are
        // those of a missing file.
        if (cups_dest_t* known = cups.cupsGetNamedDest(connection.get(), queue.constData(), nullptr)) {
            cups.cupsFreeDests(1, known);
        } else if (!connection.timedOut()) {
            result.error = QStringLiteral("There is no print queue named %1.")
                               .arg(QString::fromStdString(QuotedText(
                                   std::string_view(queue.constData(), static_cast<std::size_t>(queue.size())))));
        }
        return result;
    }
    bool sent = cups.cupsStartDocument(connection.get(), queue.constData(), id, title.constData(), CUPS_FORMAT_PDF,
                                       1) == HTTP_STATUS_CONTINUE;
    char buffer[64 * 1024];
    while (sent) {
        const qint64 got = document->read(buffer, sizeof buffer);
        if (got < 0) {
            sent = false;
            result.error = document->errorString();
        }
        if (got <= 0) break;
        sent =
            cups.cupsWriteRequestData(connection.get(), buffer, static_cast<std::size_t>(got)) == HTTP_STATUS_CONTINUE;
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
