// Drawing through device contexts: text metrics and capabilities, rectangles, aligned text.
#include "platform/drawing/device_context.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPaintDevice>

#include <algorithm>
#include <map>

#include "platform/drawing/gdi_objects.h"
#include "platform/handles.h"

namespace stipendo::platform {
namespace {

// Owns every live context. Removing a handle destroys its context.
HandleTable<HDC, std::unique_ptr<DeviceContext>>& Contexts() {
    static HandleTable<HDC, std::unique_ptr<DeviceContext>> contexts;
    return contexts;
}

// Narrows to TEXTMETRIC's 16-bit fields. Values outside that range do not keep their value.
std::int16_t Short(int value) { return static_cast<std::int16_t>(value); }

}  // namespace

int DeviceContext::escape(int /*code*/, int /*inCount*/, LPCSTR /*inData*/, void* /*outData*/) { return 0; }

// The base context selects nothing and returns null for every object.
HGDIOBJ DeviceContext::select(HGDIOBJ /*object*/) { return nullptr; }

// Modes outside MM_TEXT..MM_TWIPS are ignored, but the previous mode is still returned, as on a
// change.
int DeviceContext::setMapMode(int mode) {
    const int previous = mapMode_;
    if (mode >= MM_TEXT && mode <= MM_TWIPS) mapMode_ = mode;
    return previous;
}

namespace {

// Logical units per inch of each metric or English mapping mode.
int UnitsPerInch(int mode) {
    // 0 marks MM_TEXT and any other mode, whose logical units are device pixels. MM_LOMETRIC
    // counts tenths of a millimetre: 25.4 mm is 254 units.
    switch (mode) {
        case MM_LOMETRIC: return 254;
        case MM_HIMETRIC: return 2540;
        case MM_LOENGLISH: return 100;
        case MM_HIENGLISH: return 1000;
        case MM_TWIPS: return 1440;
        default: return 0;
    }
}

// Rounds a / b to the nearest integer, halves away from zero.
int RoundedRatio(long long a, long long b) {
    // 2a/b is truncated toward zero, then one is added away from zero and the sum halved. For 5/2:
    // twice = 5, so (5+1)/2 = 3. For -5/2 it gives -3. For 7/3: twice = 4, so (4+1)/2 = 2.
    const long long twice = 2 * a / b;
    return static_cast<int>((twice + (twice >= 0 ? 1 : -1)) / 2);
}

}  // namespace

// At 600 dpi in MM_LOENGLISH, logical (100, 50) becomes device (600, -300). The products are taken
// in long long so large coordinates times the resolution cannot overflow int.
QPoint DeviceContext::toDevice(QPoint logical) const {
    const int units = UnitsPerInch(mapMode_);
    if (units == 0) return logical;
    // These modes count y upward from the origin.
    return {RoundedRatio(static_cast<long long>(logical.x()) * resolution(), units),
            RoundedRatio(-static_cast<long long>(logical.y()) * resolution(), units)};
}

// The inverse of toDevice. At 600 dpi in MM_TWIPS, device (300, 300) becomes logical (720, -720).
QPoint DeviceContext::toLogical(QPoint device) const {
    const int units = UnitsPerInch(mapMode_);
    if (units == 0) return device;
    return {RoundedRatio(static_cast<long long>(device.x()) * units, resolution()),
            RoundedRatio(-static_cast<long long>(device.y()) * units, resolution())};
}

// The device's horizontal dpi, or 96 when there is no device.
int PainterContext::resolution() const {
    QPaintDevice* target = const_cast<PainterContext*>(this)->device();
    return target ? target->logicalDpiX() : 96;
}

// Only font objects are selected. Anything else returns null and leaves the current font in place.
// The returned handle is the font selected before, null if there was none.
HGDIOBJ PainterContext::select(HGDIOBJ object) {
    const FontObject* font = FindObjectOf<FontObject>(object);
    if (font == nullptr) return nullptr;
    const HFONT previous = selectedFont_;
    selectedFont_ = reinterpret_cast<HFONT>(object);
    font_ = font->font;
    return AsObject(previous);
}

// Measured against the device, so the values are in its pixels, whatever the mapping mode.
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

// The corners are converted to device pixels before drawing, so the rectangle follows the mapping
// mode.
bool PainterContext::rectangle(int left, int top, int right, int bottom) {
    QPainter* p = painter();
    if (p == nullptr) return false;
    const QPoint topLeft = toDevice({left, top});
    const QPoint bottomRight = toDevice({right, bottom});
    left = topLeft.x();
    top = topLeft.y();
    right = bottomRight.x();
    bottom = bottomRight.y();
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

// The point is converted to device pixels first. The alignment offsets below are in device pixels
// too, since the width is measured on the device.
bool PainterContext::textOut(int x, int y, std::string_view text) {
    QPainter* p = painter();
    if (p == nullptr) return false;
    const QString line = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    const QPoint point = toDevice({x, y});
    x = point.x();
    y = point.y();
    const QFont font = contextFont();
    p->setFont(font);
    p->setPen(Qt::black);
    const QFontMetrics metrics(font, device());
    // The point is the top-left, top-centre or top-right of the text.
    switch (textAlign_ & TA_CENTER) {
        case TA_CENTER: x -= textWidth(metrics, font, line) / 2; break;
        case TA_RIGHT: x -= textWidth(metrics, font, line); break;
        default: break;
    }
    // drawText takes the baseline, so adding the ascent makes y the top of the text.
    p->drawText(QPoint(x, y + metrics.ascent()), line);
    return true;
}

int PainterContext::textWidth(const QFontMetrics& metrics, const QFont& font, const QString& text) {
    // A fixed-pitch face gives every printable ASCII character the same advance: a line of them
    // is that many advances wide, with no need to lay it out (a chart prints hundreds of rows).
    // (The advance is a fraction of a device unit: the sum is rounded once, as a laid-out line's is.)
    if (font != advanceFont_) {
        advanceFont_ = font;
        const qreal advance = QFontMetricsF(font, device()).horizontalAdvance(QLatin1Char('0'));
        const QString probe = QStringLiteral("0W .,#~0W .,#~0W .,#~0W .,#~0W .,#~");
        // Both checks must pass. The resolved font must report fixed pitch, and the probe, which
        // mixes wide and narrow glyphs, must lay out exactly as wide as its 35 advances summed and
        // rounded. Otherwise 0 turns the short path off for this font.
        fixedAdvance_ = QFontInfo(font).fixedPitch() &&
                                metrics.horizontalAdvance(probe) == qRound(advance * static_cast<qreal>(probe.size()))
                            ? advance
                            : 0;
    }
    if (fixedAdvance_ > 0) {
        const bool plainAscii =
            std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7F; });
        if (plainAscii) return qRound(fixedAdvance_ * static_cast<qreal>(text.size()));
    }
    return metrics.horizontalAdvance(text);
}

// Takes ownership of the context and returns its new handle.
HDC AddDeviceContext(std::unique_ptr<DeviceContext> context) { return Contexts().add(std::move(context)); }

// An unknown or removed handle gives null.
DeviceContext* FindDeviceContext(HDC dc) {
    std::unique_ptr<DeviceContext>* context = Contexts().find(dc);
    return context ? context->get() : nullptr;
}

// 10-point normal weight in the fixed-pitch family, also hinted as monospace for when that family
// cannot be matched.
QFont PrinterDefaultFont() {
    QFont font(FixedPitchFamily());
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    font.setPointSize(10);
    font.setWeight(QFont::Normal);
    return font;
}

}  // namespace stipendo::platform

using namespace stipendo::platform;

// FALSE for an unknown handle or a null buffer, which is then left unwritten.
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

// length counts bytes, so the text needs no terminator. A negative length is refused.
BOOL TextOut(HDC dc, int x, int y, LPCSTR text, int length) {
    DeviceContext* context = FindDeviceContext(dc);
    if (context == nullptr || text == nullptr || length < 0) return FALSE;
    return context->textOut(x, y, std::string_view(text, static_cast<std::size_t>(length))) ? TRUE : FALSE;
}

// An unknown handle gives SP_ERROR. Otherwise the context answers, and the base class answers 0.
int Escape(HDC dc, int escape, int inCount, LPCSTR inData, void* outData) {
    DeviceContext* context = FindDeviceContext(dc);
    return context ? context->escape(escape, inCount, inData, outData) : SP_ERROR;
}

// Removing the entry destroys the context, so a memory context releases its selected bitmap and
// deletes its own.
BOOL DeleteDC(HDC dc) { return Contexts().remove(dc) ? TRUE : FALSE; }
