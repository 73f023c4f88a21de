// Drawing through device contexts: text metrics and capabilities, rectangles, aligned text.
#include "platform/device_context.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPaintDevice>

#include <map>

#include "platform/handles.h"

namespace stipendo::platform {
namespace {

// Every live context, owned by this map and keyed by the serial its handle was made from. Erasing
// an entry destroys its context, so a handle is valid only while its entry is here.
std::map<std::uintptr_t, std::unique_ptr<DeviceContext>>& Contexts() {
    static std::map<std::uintptr_t, std::unique_ptr<DeviceContext>> contexts;
    return contexts;
}

// TEXTMETRIC's fields are 16-bit. A measurement outside -32768..32767 does not keep its value.
std::int16_t Short(int value) { return static_cast<std::int16_t>(value); }

}  // namespace

// The base context takes no escapes: it returns 0 for every code and never reads or writes the
// buffers.
int DeviceContext::escape(int /*code*/, int /*inCount*/, LPCSTR /*inData*/, void* /*outData*/) { return 0; }

// Measured against the context's own device, so the numbers are in that device's pixels. Leading
// is clamped to zero because the field is read as spacing to add.
TEXTMETRIC PainterContext::textMetrics() {
    const QFontMetrics metrics(contextFont(), device());
    TEXTMETRIC tm{};
    tm.tmHeight = Short(metrics.height());
    tm.tmAscent = Short(metrics.ascent());
    tm.tmDescent = Short(metrics.descent());
    tm.tmExternalLeading = Short(std::max(0, metrics.leading()));
    tm.tmAveCharWidth = Short(metrics.averageCharWidth());
    tm.tmMaxCharWidth = Short(metrics.maxWidth());
    tm.tmWeight = Short(contextFont().weight());
    tm.tmPitchAndFamily = contextFont().fixedPitch() ? FIXED_PITCH | FF_MODERN : VARIABLE_PITCH;
    return tm;
}

// Only the four indexes below are answered. Any other index, or a context with no device, gives 0.
int PainterContext::deviceCaps(int index) {
    QPaintDevice* target = device();
    if (target == nullptr) return 0;
    switch (index) {
        case HORZRES: return target->width();
        case VERTRES: return target->height();
        case LOGPIXELSX: return target->logicalDpiX();
        case LOGPIXELSY: return target->logicalDpiY();
        default: return 0;
    }
}

// The coordinates are used as device pixels. Right and bottom are excluded: (0,0,10,5) outlines
// pixels 0..9 by 0..4. The pen is dpi/144 wide: 4 at 600 dpi, and 96/144 = 0 raised to 1 on a
// screen.
bool PainterContext::rectangle(int left, int top, int right, int bottom) {
    QPainter* p = painter();
    if (p == nullptr) return false;
    // A thin black outline, at least a point wide at any resolution, filled white.
    const int dpi = device() ? device()->logicalDpiX() : 96;
    QPen pen(Qt::black);
    pen.setWidth(std::max(1, dpi / 144));
    pen.setJoinStyle(Qt::MiterJoin);
    p->setPen(pen);
    p->setBrush(Qt::white);
    p->drawRect(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)));
    return true;
}

// The bytes are read as UTF-8. The painter is given the context's font and a black pen on every
// call, so earlier drawing cannot change them.
bool PainterContext::textOut(int x, int y, std::string_view text) {
    QPainter* p = painter();
    if (p == nullptr) return false;
    const QString line = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    p->setFont(contextFont());
    p->setPen(Qt::black);
    const QFontMetrics metrics(contextFont(), device());
    const int width = metrics.horizontalAdvance(line);
    // The point is the top-left, top-centre or top-right of the text.
    switch (textAlign_ & TA_CENTER) {
        case TA_CENTER: x -= width / 2; break;
        case TA_RIGHT: x -= width; break;
        default: break;
    }
    // drawText places the baseline at the point, so adding the ascent puts the top of the text at
    // y.
    p->drawText(QPoint(x, y + metrics.ascent()), line);
    return true;
}

// Takes ownership of the context and returns a handle built from a fresh serial. Handles are not
// reused while the program runs.
HDC AddDeviceContext(std::unique_ptr<DeviceContext> context) {
    const std::uintptr_t serial = NextSerial();
    Contexts()[serial] = std::move(context);
    return MakeHandle<HDC>(serial);
}

// Unknown or deleted handles give null, and each wrapper below checks for it before use.
DeviceContext* FindDeviceContext(HDC dc) {
    const auto it = Contexts().find(SerialOf(dc));
    return it == Contexts().end() ? nullptr : it->second.get();
}

// A 10-point, normal-weight, fixed-pitch face, taken from the system's fixed font.
QFont PrinterDefaultFont() {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    font.setPointSize(10);
    font.setWeight(QFont::Normal);
    return font;
}

}  // namespace stipendo::platform

using namespace stipendo::platform;

BOOL GetTextMetrics(HDC dc, TEXTMETRIC* metrics) {
    DeviceContext* context = FindDeviceContext(dc);
    if (context == nullptr || metrics == nullptr) return FALSE;
    *metrics = context->textMetrics();
    return TRUE;
}

int GetDeviceCaps(HDC dc, int index) {
    DeviceContext* context = FindDeviceContext(dc);
    return context ? context->deviceCaps(index) : 0;
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
    DeviceContext* context = FindDeviceContext(dc);
    return context && context->rectangle(left, top, right, bottom) ? TRUE : FALSE;
}

UINT SetTextAlign(HDC dc, UINT mode) {
    DeviceContext* context = FindDeviceContext(dc);
    return context ? context->setTextAlign(mode) : 0;
}

// length counts bytes, so the text needs no terminator. A negative length is refused rather than
// read.
BOOL TextOut(HDC dc, int x, int y, LPCSTR text, int length) {
    DeviceContext* context = FindDeviceContext(dc);
    if (context == nullptr || text == nullptr || length < 0) return FALSE;
    return context->textOut(x, y, std::string_view(text, static_cast<std::size_t>(length))) ? TRUE : FALSE;
}

// An unknown handle gives SP_ERROR. A known one gives the context's own answer, which is 0 from
// the base class.
int Escape(HDC dc, int escape, int inCount, LPCSTR inData, void* outData) {
    DeviceContext* context = FindDeviceContext(dc);
    return context ? context->escape(escape, inCount, inData, outData) : SP_ERROR;
}

// Returns TRUE only when the handle named a live context. The erase destroys it.
BOOL DeleteDC(HDC dc) {
    return Contexts().erase(SerialOf(dc)) > 0 ? TRUE : FALSE;
}
