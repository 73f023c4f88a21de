// The Print dialog: Qt's print dialog for the PRINTDLG record, on the default printer.
#include <QFile>
#include <QLocale>
#include <QPageSize>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRadioButton>
#include <QTimer>

#include <algorithm>
#include <memory>

#include "platform/drawing/device_context.h"
#include "platform/drawing/offscreen.h"
#include "platform/handles.h"
#include "platform/printing/print_service.h"
#include "platform/printing/printer_context.h"
#include "platform/testing.h"
#include "platform/window_system.h"
#include "platform/windows/window_frame.h"

namespace stipendo::platform::testing {
namespace {
PrintDialogHandler& Handler() {
    static PrintDialogHandler handler;
    return handler;
}
}  // namespace

void SetPrintDialogHandler(PrintDialogHandler handler) { Handler() = std::move(handler); }

bool AnswerThroughHandler(PRINTDLG& request, BOOL& answer) {
    if (!Handler()) return false;
    answer = Handler()(request);
    return true;
}

}  // namespace stipendo::platform::testing

namespace stipendo::platform {
namespace {

// The program prints the whole document, in order, with the copies it makes itself: the
// dialog offers no choice that would be ignored (page ranges, the current page or selection,
// odd or even pages, reverse order, the in-dialog preview).
void OfferOnlyWhatIsHonoured(QPrintDialog& dialog) {
    static const char* const kIgnored[] = {
        "printRange",     "from",         "to",           "pagesRadioButton", "pagesLineEdit", "printCurrentPage",
        "printSelection", "pageSetLabel", "pageSetCombo", "reverse",          "preview"};
    for (const char* name : kIgnored) {
        if (auto* widget = dialog.findChild<QWidget*>(QString::fromLatin1(name))) widget->hide();
    }
    if (auto* all = dialog.findChild<QRadioButton*>(QStringLiteral("printAll"))) all->setChecked(true);
}

// The caption of the window a failure is reported over: its top-level window's.
QString WindowTitle(HWND window) {
    const WindowRecord* record = FindWindowRecord(window);
    return record && record->widget ? record->widget->window()->windowTitle() : QString();
}

}  // namespace

PrintDestination DestinationOf(const QPrinter& chosen) {
    PrintDestination destination;
    if (chosen.outputFormat() == QPrinter::PdfFormat || !chosen.outputFileName().isEmpty()) {
        destination.file = QFile::encodeName(chosen.outputFileName());
    } else {
        destination.printer = chosen.printerName().toUtf8();
    }
    destination.layout = chosen.pageLayout();
    destination.resolution = chosen.resolution();
    destination.sides = chosen.duplex() == QPrinter::DuplexLongSide    ? PrintSides::TwoSidedLongEdge
                        : chosen.duplex() == QPrinter::DuplexShortSide ? PrintSides::TwoSidedShortEdge
                                                                       : PrintSides::OneSided;
    return destination;
}

HDC QueueContext(LPCSTR device) {
    PrintServiceAnswers();
    const QString queue = QString::fromUtf8(device ? device : "");
    QPrinter printer(QPrinter::HighResolution);
    if (!queue.isEmpty()) {
        const QPrinterInfo info = QPrinterInfo::printerInfo(queue);
        if (!info.isNull()) printer.setPrinterName(queue);
    }
    PrintDestination destination = DestinationOf(printer);
    destination.printer = QByteArray(device ? device : "");  // a queue printing does not know yet still gets the job
    return AddPrinterContext(std::move(destination), nullptr);
}

}  // namespace stipendo::platform

using namespace stipendo::platform;

BOOL PrintDlg(PRINTDLG* request) {
    if (request == nullptr || request->lStructSize != sizeof(PRINTDLG)) return FALSE;
    BOOL answer = FALSE;
    if (testing::AnswerThroughHandler(*request, answer)) return answer;

    // A print service that does not answer shows as no printers at all, at once, rather than
    // freezing the dialog that lists them.
    PrintServiceAnswers();
    QPrinter printer(QPrinter::HighResolution);  // the system's default printer
    printer.setCopyCount(request->nCopies > 0 ? request->nCopies : 1);
    printer.setCollateCopies((request->Flags & PD_COLLATE) != 0);

    WindowRecord* owner = FindWindowRecord(request->hwndOwner);
    QPrintDialog dialog(&printer, owner ? owner->widget->window() : nullptr);
    dialog.setWindowTitle(QStringLiteral("Print"));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, !(request->Flags & PD_NOPAGENUMS));
    dialog.setOption(QAbstractPrintDialog::PrintSelection, !(request->Flags & PD_NOSELECTION));
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, true);
    FrameStandardWindow(&dialog, true);
    // The dialog sets its widgets up as it is shown: hide the ignored choices right after.
    QTimer::singleShot(0, &dialog, [&dialog] { OfferOnlyWhatIsHonoured(dialog); });
    OfferOnlyWhatIsHonoured(dialog);
    QWidget* ownerWindow = owner ? owner->widget->window() : nullptr;
    const QPointer<QWidget> focus = ownerWindow ? ownerWindow->focusWidget() : nullptr;
    const int choice = dialog.exec();
    ReturnActivation(ownerWindow, focus);
    if (choice != QDialog::Accepted) return FALSE;

    printer.setPrintRange(QPrinter::AllPages);
    printer.setPageOrder(QPrinter::FirstPageFirst);
    request->nCopies = static_cast<WORD>(std::clamp(printer.copyCount(), 1, 0xFFFF));
    request->Flags = printer.collateCopies() ? (request->Flags | PD_COLLATE) : (request->Flags & ~PD_COLLATE);
    if (request->Flags & PD_RETURNDC) {
        // The program makes the copies itself; the printer is asked for one of each page.
        printer.setCopyCount(1);
        printer.setCollateCopies(false);
        request->hDC = AddPrinterContext(DestinationOf(printer), request->hwndOwner, WindowTitle(request->hwndOwner));
    }
    return TRUE;
}
