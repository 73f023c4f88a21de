#include "platform/printing/printer_context.h"

#include <QDir>
#include <QGuiApplication>
#include <QLocale>
#include <QPageSize>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/drawing/offscreen.h"
#include "platform/handles.h"
#include "platform/printing/print_service.h"
#include "platform/services.h"
#include "platform/window_system.h"

namespace stipendo::platform {
namespace {

// Device units are 16-bit in the page layout arithmetic: keep the resolution reasonable.
constexpr int kMaxResolution = 1200;

}  // namespace

PrinterContext::PrinterContext(PrintDestination destination, HWND owner, QString caption)
    : destination_(std::move(destination)), owner_(owner), caption_(std::move(caption)) {
    font_ = PrinterDefaultFont();
    if (!destination_.file.isEmpty()) {
        // Written beside the file it replaces and put in its place only when whole, so the
        // old file survives every failure.
        saved_ = std::make_unique<WholeFile>(destination_.file);
    } else {
        job_ = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/stipendo-XXXXXX.pdf"));
    }
    writer_ = std::make_unique<QPdfWriter>(&output());
    writer_->setResolution(std::clamp(destination_.resolution, 72, kMaxResolution));
    writer_->setPageLayout(destination_.layout);
    writer_->setCreator(QGuiApplication::applicationDisplayName());
}

PrinterContext::~PrinterContext() {
    // A context deleted in the middle of a document abandons it.
    if (painter_.isActive()) abandon();
}

int PrinterContext::escape(int code, int inCount, LPCSTR inData, void* outData) {
    switch (code) {
        case SETABORTPROC:
            abortProcedure_ = inData ? *reinterpret_cast<const ABORTPROC*>(inData) : nullptr;
            abortData_ = reinterpret_cast<LPARAM>(outData);
            return 1;
        case STARTDOC: return startDocument(QString::fromUtf8(inData ? inData : "", inData ? inCount : 0));
        case NEWFRAME: return endPage();
        case ENDDOC: return endDocument();
        default: return 0;
    }
}

QPainter* PrinterContext::painter() {
    if (finished_ || !painter_.isActive()) return nullptr;
    if (pageEnded_) {
        // The next page begins with the first thing drawn on it, so no blank page follows the
        // last one.
        writer_->newPage();
        pageEnded_ = false;
    }
    return &painter_;
}

// The whole document onto standard output (a pipe or a file the caller opened), only once it is
// complete, so that a cancelled or failed job writes nothing there.
int PrinterContext::sendToStandardOutput() {
    if (!job_->seek(0)) return fail(job_->errorString());
    char block[64 * 1024];
    for (qint64 read; (read = job_->read(block, sizeof block)) > 0;) {
        for (qint64 done = 0; done < read;) {
            const ssize_t wrote = ::write(STDOUT_FILENO, block + done, static_cast<std::size_t>(read - done));
            if (wrote < 0 && errno == EINTR) continue;
            if (wrote <= 0) {
                return fail(QStringLiteral("The standard output cannot be written: %1.")
                                .arg(QString::fromLocal8Bit(std::strerror(errno))));
            }
            done += wrote;
        }
    }
    job_->remove();
    finished_ = true;
    return 1;
}

int PrinterContext::startDocument(const QString& name) {
    if (painter_.isActive() || finished_ || output().isOpen()) return SP_ERROR;
    documentName_ = name;
    writer_->setTitle(name);
    if (saved_ ? !saved_->open() : !job_->open()) return fail(saved_ ? saved_->failure() : job_->errorString());
    if (!painter_.begin(writer_.get())) return fail(QStringLiteral("The document could not be started."));
    return 1;
}

bool PrinterContext::written() const { return output().error() == QFileDevice::NoError; }

QString PrinterContext::writeFailure() const {
    return saved_ ? saved_->writeFailure() : WriteFailureReason(*job_, QDir::tempPath());
}

int PrinterContext::endPage() {
    if (!painter_.isActive() || finished_) return SP_ERROR;
    // The abort procedure runs while the page is output: it keeps the program responsive and
    // may abandon the job.
    if (abortProcedure_ && !abortProcedure_(handle_, abortData_)) {
        abandon();
        return SP_APPABORT;
    }
    if (!written()) return fail(writeFailure());
    pageEnded_ = true;
    resetAttributes();
    return 1;
}

int PrinterContext::endDocument() {
    if (!painter_.isActive() || finished_) return SP_ERROR;
    const bool drawn = painter_.end();
    if (!drawn) return fail(QStringLiteral("The document could not be finished."));
    if (!output().flush() || !written()) return fail(writeFailure());
    if (saved_) {
        if (!saved_->commit()) return fail(saved_->failure());
        finished_ = true;
        return 1;
    }
    if (!written()) return fail(writeFailure());
    if (destination_.standardOutput) return sendToStandardOutput();
    // The copies are in the document already: the printer makes one of each page. The document
    // is read back through the file it was written to, which so never needs a name (where the
    // file system allows a file without one).
    PrintJob job;
    job.queue = destination_.printer;
    job.document = job_.get();
    job.title = documentName_;
    job.options = {{"copies", "1"}, {"collate", "false"}};
    job.options["sides"] = destination_.sides == PrintSides::TwoSidedLongEdge    ? "two-sided-long-edge"
                           : destination_.sides == PrintSides::TwoSidedShortEdge ? "two-sided-short-edge"
                                                                                 : "one-sided";
    const PrintSubmission submission = SubmitPrintJob(job);
    if (!submission.queue.isEmpty()) destination_.printer = submission.queue;
    if (!submission.accepted) return fail(submission.error);
    job_->remove();  // the temporary file goes
    finished_ = true;
    return 1;
}

void PrinterContext::abandon() {
    finished_ = true;
    if (painter_.isActive()) painter_.end();
    // A cancelled save leaves the old file as it was; a temporary file is removed.
    if (saved_) {
        saved_->discard();
    } else {
        job_->close();
        job_->remove();
    }
}

int PrinterContext::fail(const QString& reason) {
    const bool reported = finished_;
    abandon();
    if (!reported) {
        // The queue's name as it was given, quoted as every message quotes a name.
        const QByteArray& queue = destination_.printer;
        const QString what = !queue.isEmpty() ? QStringLiteral("Could not print on %1.")
                                                    .arg(QString::fromStdString(QuotedText(std::string_view(
                                                        queue.constData(), static_cast<std::size_t>(queue.size())))))
                                              : QStringLiteral("Could not print on the default printer.");
        const QString text = !destination_.file.isEmpty() ? SaveFailureMessage(destination_.file, reason)
                             : destination_.standardOutput
                                 ? QStringLiteral("Could not write the PDF to the standard output.\n\n") + reason
                                 : what + QStringLiteral("\n\n") + reason;
        // Titled like the program's own warnings: with its window's caption.
        const QString caption = !caption_.isEmpty() ? caption_ : QGuiApplication::applicationDisplayName();
        MessageBox(owner_, text.toUtf8().constData(), caption.toUtf8().constData(), MB_OK | MB_ICONEXCLAMATION);
    }
    return SP_ERROR;
}

HDC AddPrinterContext(PrintDestination destination, HWND owner, QString caption) {
    auto context = std::make_unique<PrinterContext>(std::move(destination), owner, std::move(caption));
    PrinterContext* raw = context.get();
    const HDC dc = AddDeviceContext(std::move(context));
    raw->setHandle(dc);
    return dc;
}

}  // namespace stipendo::platform

using namespace stipendo::platform;

HDC CreateDC(LPCSTR /*driver*/, LPCSTR device, LPCSTR output, const void* /*initData*/) {
    EnsureOffscreenDrawing();                     // a program with no window (the command line) prints too
    const QByteArray file(output ? output : "");  // the file system's bytes, as given
    if (!file.isEmpty()) {
        // A PDF file asks the print service nothing: it is Qt's own printer for a file, as the
        // Print dialog offers it with no print service around, the locale's paper with margins
        // of 10 points at 1200 dots an inch. Made directly, without loading the printing
        // libraries or waiting on a service that may not answer.
        PrintDestination destination;
        // "-" is standard output, as other tools take it.
        if (file == "-") {
            destination.standardOutput = true;
        } else {
            destination.file = file;
        }
        destination.resolution = 1200;
        const QPageSize paper(QLocale::system().measurementSystem() == QLocale::ImperialUSSystem ? QPageSize::Letter
                                                                                                 : QPageSize::A4);
        destination.layout = QPageLayout(paper, QPageLayout::Portrait, QMarginsF(10, 10, 10, 10), QPageLayout::Point);
        return AddPrinterContext(std::move(destination), nullptr);
    }
    // The printer the Print dialog would hand over, the named queue or the default one, as Qt's
    // printer support sees it: it comes with the window system.
    WindowSystem& system = TheWindowSystem();
    if (system.queueContext == nullptr && system.load != nullptr) system.load();
    return system.queueContext ? system.queueContext(device) : nullptr;
}
