// A printer's device context. Pages are drawn into a PDF document of the printer's page
// layout; at the end of the document it goes to the printer through CUPS (or to the file the
// user chose). An abandoned document is thrown away, so nothing half-done prints.
#pragma once

#include <QPrinter>
#include <QTemporaryFile>

#include <memory>

#include "platform/device_context.h"

namespace stipendo::platform {

class PrinterContext : public PainterContext {
public:
    // Takes the printer as the Print dialog left it: its name (or output file), page layout
    // and resolution.
    explicit PrinterContext(const QPrinter& chosen);
    ~PrinterContext() override;

    int escape(int code, int inCount, LPCSTR inData, void* outData) override;
    void setHandle(HDC handle) { handle_ = handle; }

protected:
    QPainter* painter() override;
    QPaintDevice* device() override { return &printer_; }

private:
    int startDocument(const QString& name);
    int endPage();
    int endDocument();
    void abandon();
    bool deliver();

    QPrinter printer_{QPrinter::HighResolution};
    QPainter painter_;
    QTemporaryFile document_;
    QString printerName_;      // where the document goes, or
    QString destinationFile_;  // the file the user chose to print to
    QPrinter::DuplexMode duplex_ = QPrinter::DuplexNone;
    QString documentName_;
    ABORTPROC abortProcedure_ = nullptr;
    HDC handle_ = nullptr;
    bool pageEnded_ = false;
    bool abandoned_ = false;
};

}  // namespace stipendo::platform
