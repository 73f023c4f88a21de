// A printer's device context. Pages are drawn into a PDF document of the printer's page
// layout: written straight to the chosen file, or to a temporary file that goes to the print
// queue as one job at the end. Every step is checked: a document that could not be written or
// was refused is reported in one warning box naming the printer or file and the reason, and
// nothing half-done is left behind (the file the user had stays as it was; no job, no
// temporary file). An abandoned document is thrown away the same way, without a word.
#pragma once

#include <QFileDevice>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryFile>

#include <memory>

#include "platform/drawing/device_context.h"
#include "platform/files/whole_file.h"

class QPrinter;

namespace stipendo::platform {

// Whether the printer prints on both sides of the paper, and which way the pages turn.
enum class PrintSides { OneSided, TwoSidedLongEdge, TwoSidedShortEdge };

struct PrintDestination {
    QByteArray printer;           // a print queue's name as given; empty (and no file): the default destination
    QByteArray file;              // a PDF file to write instead of printing (the file system's bytes)
    bool standardOutput = false;  // the PDF goes to standard output, once whole, instead
    QPageLayout layout;
    int resolution = 600;
    PrintSides sides = PrintSides::OneSided;
};

// Where a printer the Print dialog left goes, and its page layout and resolution (with the
// window system's printing: printing/print_dialog.cpp).
PrintDestination DestinationOf(const QPrinter& chosen);

class PrinterContext : public PainterContext {
public:
    // owner: the window over which a failure is reported (nullptr: none), titled `caption`
    // (empty: the program's name).
    PrinterContext(PrintDestination destination, HWND owner, QString caption = {});
    ~PrinterContext() override;

    int escape(int code, int inCount, LPCSTR inData, void* outData) override;
    void setHandle(HDC handle) { handle_ = handle; }

protected:
    QPainter* painter() override;
    QPaintDevice* device() override { return writer_.get(); }

private:
    // What the writer writes to: the file being saved or the job's temporary file.
    QFileDevice& output() { return saved_ ? saved_->device() : *job_; }
    const QFileDevice& output() const { return saved_ ? saved_->device() : *job_; }
    int startDocument(const QString& name);
    int endPage();
    int endDocument();
    int sendToStandardOutput();
    void abandon();
    // Reports the failure once, throws the document away, and answers SP_ERROR.
    int fail(const QString& reason);
    bool written() const;
    // Why writing the document failed, in words a user can act on.
    QString writeFailure() const;

    PrintDestination destination_;
    HWND owner_;
    QString caption_;
    // The file itself (put in place when whole) or the job's temporary file; opened when the
    // document starts, while the writer measures pages from the first.
    std::unique_ptr<WholeFile> saved_;
    std::unique_ptr<QTemporaryFile> job_;
    std::unique_ptr<QPdfWriter> writer_;
    QPainter painter_;
    QString documentName_;
    ABORTPROC abortProcedure_ = nullptr;
    LPARAM abortData_ = 0;
    HDC handle_ = nullptr;
    bool pageEnded_ = false;
    bool finished_ = false;  // ended, failed or abandoned: nothing more is drawn
};

// A printer context under a handle of its own, which it is told.
HDC AddPrinterContext(PrintDestination destination, HWND owner, QString caption = {});

}  // namespace stipendo::platform
