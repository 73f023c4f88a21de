#include "platform/printer_context.h"

#include <QDir>
#include <QFile>

#include <dlfcn.h>

#include <cups/cups.h>

namespace stipendo::platform {
namespace {

// The CUPS client library is loaded when the first document goes to a printer, not at start:
// it brings a good dozen libraries of its own that a program that never prints need not load.
struct CupsLibrary {
    decltype(&cupsAddOption) addOption = nullptr;
    decltype(&cupsFreeOptions) freeOptions = nullptr;
    decltype(&cupsGetDefault) getDefault = nullptr;
    decltype(&cupsPrintFile) printFile = nullptr;
    bool loaded() const { return addOption && freeOptions && getDefault && printFile; }
};

template <typename Function>
void Resolve(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(library, name));
}

const CupsLibrary& Cups() {
    static const CupsLibrary cups = [] {
        CupsLibrary functions;
        void* library = dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) return functions;
        Resolve(library, "cupsAddOption", functions.addOption);
        Resolve(library, "cupsFreeOptions", functions.freeOptions);
        Resolve(library, "cupsGetDefault", functions.getDefault);
        Resolve(library, "cupsPrintFile", functions.printFile);
        return functions;
    }();
    return cups;
}

}  // namespace

PrinterContext::PrinterContext(const QPrinter& chosen)
    : printerName_(chosen.printerName()), destinationFile_(chosen.outputFileName()), duplex_(chosen.duplex()) {
    font_ = PrinterDefaultFont();
    printer_.setOutputFormat(QPrinter::PdfFormat);
    // Keep the resolution reasonable: device units are 16-bit in the page layout arithmetic.
    printer_.setResolution(std::min(chosen.resolution(), 1200));
    printer_.setPageLayout(chosen.pageLayout());
    document_.setFileTemplate(QDir::tempPath() + QStringLiteral("/stipendo-XXXXXX.pdf"));
}

PrinterContext::~PrinterContext() {
    // A context deleted in the middle of a document abandons it.
    if (painter_.isActive()) abandon();
}

int PrinterContext::escape(int code, int inCount, LPCSTR inData, void* /*outData*/) {
    switch (code) {
        case SETABORTPROC:
            abortProcedure_ = inData ? *reinterpret_cast<const ABORTPROC*>(inData) : nullptr;
            return 1;
        case STARTDOC:
            return startDocument(QString::fromUtf8(inData ? inData : "", inData ? inCount : 0));
        case NEWFRAME:
            return endPage();
        case ENDDOC:
            return endDocument();
        default:
            return 0;
    }
}

QPainter* PrinterContext::painter() {
    if (abandoned_ || !painter_.isActive()) return nullptr;
    if (pageEnded_) {
        // The next page begins with the first thing drawn on it, so no blank page follows the
        // last one.
        printer_.newPage();
        pageEnded_ = false;
    }
    return &painter_;
}

int PrinterContext::startDocument(const QString& name) {
    if (painter_.isActive() || abandoned_ || !document_.open()) return SP_ERROR;
    documentName_ = name;
    printer_.setDocName(name);
    printer_.setOutputFileName(document_.fileName());
    if (!painter_.begin(&printer_)) return SP_ERROR;
    return 1;
}

int PrinterContext::endPage() {
    if (!painter_.isActive() || abandoned_) return SP_ERROR;
    // The abort procedure runs while the page is output: it keeps the program responsive and
    // may abandon the job.
    if (abortProcedure_ && !abortProcedure_(handle_, 0)) {
        abandon();
        return SP_APPABORT;
    }
    pageEnded_ = true;
    resetAttributes();
    return 1;
}

int PrinterContext::endDocument() {
    if (!painter_.isActive() || abandoned_) return SP_ERROR;
    painter_.end();
    return deliver() ? 1 : SP_ERROR;
}

void PrinterContext::abandon() {
    abandoned_ = true;
    if (painter_.isActive()) painter_.end();
    document_.remove();
}

bool PrinterContext::deliver() {
    const QString file = document_.fileName();
    if (!destinationFile_.isEmpty()) {
        QFile::remove(destinationFile_);
        return QFile::copy(file, destinationFile_);
    }
    const CupsLibrary& cups = Cups();
    if (!cups.loaded()) return false;
    // The copies are in the document already: the printer makes one of each page.
    cups_option_t* options = nullptr;
    int count = cups.addOption("copies", "1", 0, &options);
    count = cups.addOption("collate", "false", count, &options);
    const char* sides = duplex_ == QPrinter::DuplexLongSide    ? "two-sided-long-edge"
                        : duplex_ == QPrinter::DuplexShortSide ? "two-sided-short-edge"
                                                               : "one-sided";
    count = cups.addOption("sides", sides, count, &options);
    const QByteArray destination = printerName_.toUtf8();
    const char* queue = destination.isEmpty() ? cups.getDefault() : destination.constData();
    const int job = queue ? cups.printFile(queue, QFile::encodeName(file).constData(),
                                           documentName_.toUtf8().constData(), count, options)
                          : 0;
    cups.freeOptions(count, options);
    return job > 0;
}

}  // namespace stipendo::platform
