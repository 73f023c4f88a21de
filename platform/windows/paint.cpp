// Painting a window: BeginPaint and EndPaint, while the window handles WM_PAINT.
#include <QPainter>
#include <QRegion>

#include <memory>

#include "platform/drawing/device_context.h"
#include "platform/windows/dialog_manager.h"

namespace stipendo::platform {
namespace {

// A window's client area while it handles WM_PAINT, clipped to the part to repaint.
class PaintContext : public PainterContext {
public:
    PaintContext(DialogWindow* window, const QRegion& region, QPoint clientOrigin) : window_(window) {
        painter_.begin(window);
        painter_.translate(clientOrigin);
        painter_.setClipRegion(region.translated(-clientOrigin));
    }

protected:
    QPainter* painter() override { return painter_.isActive() ? &painter_ : nullptr; }
    QPaintDevice* device() override { return window_; }

private:
    DialogWindow* window_;
    QPainter painter_;
};

}  // namespace
}  // namespace stipendo::platform

using namespace stipendo::platform;

HDC BeginPaint(HWND window, PAINTSTRUCT* paint) {
    DialogWindow* dialog = FindDialog(window);
    if (dialog == nullptr || paint == nullptr || !dialog->isPainting()) return nullptr;
    const QRegion region = dialog->paintRegion();
    const QPoint origin = dialog->clientOrigin();
    const HDC dc = AddDeviceContext(std::make_unique<PaintContext>(dialog, region, origin));
    const QRect bounds = region.boundingRect().translated(-origin);
    *paint = PAINTSTRUCT{};
    paint->hdc = dc;
    paint->fErase = FALSE;  // the background is erased already
    paint->rcPaint = {bounds.left(), bounds.top(), bounds.left() + bounds.width(), bounds.top() + bounds.height()};
    return dc;
}

BOOL EndPaint(HWND /*window*/, const PAINTSTRUCT* paint) { return paint && DeleteDC(paint->hdc) ? TRUE : FALSE; }
