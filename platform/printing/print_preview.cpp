// The print preview: Qt's preview dialog, showing the pages the program draws on a printer
// context made for the preview's printer. Printing from it is left to the program's own Print
// command (its copies, collation and progress box), so the preview's Print only says so.
#include <QAction>
#include <QPainter>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <algorithm>
#include <memory>

#include "platform/drawing/device_context.h"
#include "platform/handles.h"
#include "platform/printing/print_service.h"
#include "platform/services.h"
#include "platform/windows/window_frame.h"

namespace stipendo::platform {
namespace {

// Draws on the printer the preview hands over, a page per NEWFRAME, as a printer context does.
class PreviewContext : public PainterContext {
public:
    explicit PreviewContext(QPrinter* printer) : printer_(printer) { font_ = PrinterDefaultFont(); }
    ~PreviewContext() override {
        if (painter_.isActive()) painter_.end();
    }

    int escape(int code, int /*inCount*/, LPCSTR /*inData*/, void* /*outData*/) override {
        switch (code) {
            case SETABORTPROC: return 1;
            case STARTDOC: return !painter_.isActive() && painter_.begin(printer_) ? 1 : SP_ERROR;
            case NEWFRAME:
                if (!painter_.isActive()) return SP_ERROR;
                pageEnded_ = true;
                resetAttributes();
                return 1;
            case ENDDOC: return painter_.isActive() && painter_.end() ? 1 : SP_ERROR;
            default: return 0;
        }
    }

protected:
    QPainter* painter() override {
        if (!painter_.isActive()) return nullptr;
        if (pageEnded_) {
            printer_->newPage();
            pageEnded_ = false;
        }
        return &painter_;
    }
    QPaintDevice* device() override { return printer_; }

private:
    QPrinter* printer_;
    QPainter painter_;
    bool pageEnded_ = false;
};

// The resolution printing uses (device units are 16-bit in the page arithmetic).
constexpr int kMaxResolution = 1200;

}  // namespace
}  // namespace stipendo::platform

using namespace stipendo::platform;

int PrintPreview(const PRINTPREVIEW* request) {
    if (request == nullptr || request->lStructSize != sizeof(PRINTPREVIEW) || request->lpfnDraw == nullptr)
        return IDCANCEL;
    PrintServiceAnswers();                       // a silent print service shows as no printer, at once
    QPrinter printer(QPrinter::HighResolution);  // the default printer, as Print starts on it
    printer.setResolution(std::clamp(printer.resolution(), 72, kMaxResolution));

    WindowRecord* owner = FindWindowRecord(request->hwndOwner);
    QWidget* ownerWindow = owner ? owner->widget->window() : nullptr;
    QPrintPreviewDialog dialog(&printer, ownerWindow);
    dialog.setWindowTitle(QStringLiteral("Print Preview"));
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [request](QPrinter* target) {
        auto context = std::make_unique<PreviewContext>(target);
        const HDC dc = AddDeviceContext(std::move(context));
        request->lpfnDraw(dc, request->lCustData);
        DeleteDC(dc);
    });
    // Printing goes through the program's own Print command: the preview's Print closes it and
    // says the user asked for it.
    bool printAsked = false;
    for (QAction* action : dialog.findChildren<QAction*>()) {
        // A page set up here would not be the page Print uses: the preview offers none.
        if (action->text() == QLatin1String("Page setup")) action->setVisible(false);
        if (action->text() != QLatin1String("Print")) continue;
        QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
        QObject::connect(action, &QAction::triggered, &dialog, [&dialog, &printAsked] {
            printAsked = true;
            dialog.accept();
        });
    }
    FrameStandardWindow(&dialog, true);
    const QPointer<QWidget> focus = ownerWindow ? ownerWindow->focusWidget() : nullptr;
    dialog.exec();
    ReturnActivation(ownerWindow, focus);
    return printAsked ? IDOK : IDCANCEL;
}
