// Device contexts behind HDC handles: where drawing goes (a printer page, a window being
// painted, a bitmap in memory, or a recording made for tests).
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <memory>
#include <string>
#include <string_view>

#include "platform/win16.h"

namespace stipendo::platform {

class DeviceContext {
public:
    virtual ~DeviceContext() = default;

    virtual TEXTMETRIC textMetrics() = 0;
    virtual int deviceCaps(int index) = 0;
    virtual bool rectangle(int left, int top, int right, int bottom) = 0;
    virtual bool textOut(int x, int y, std::string_view text) = 0;
    virtual int escape(int code, int inCount, LPCSTR inData, void* outData);

    // Selecting: a bitmap into a memory context, or a font; returns what was selected before
    // (nullptr when this context takes no such object).
    virtual HGDIOBJ select(HGDIOBJ object);
    // Where BitBlt draws to and copies from.
    virtual QPainter* drawingPainter() { return nullptr; }
    virtual const QImage* image() const { return nullptr; }

    UINT setTextAlign(UINT mode) {
        const UINT previous = textAlign_;
        textAlign_ = mode;
        return previous;
    }
    UINT textAlign() const { return textAlign_; }

    int mapMode() const { return mapMode_; }
    int setMapMode(int mode);
    // Logical units to device pixels and back, for the current mapping mode.
    QPoint toDevice(QPoint logical) const;
    QPoint toLogical(QPoint device) const;

protected:
    // A new page starts with the context's defaults.
    void resetAttributes() { textAlign_ = TA_LEFT | TA_TOP; }
    virtual int resolution() const { return 96; }

    UINT textAlign_ = TA_LEFT | TA_TOP;
    int mapMode_ = MM_TEXT;
};

// A context that draws with a QPainter on some paint device, in device pixels.
class PainterContext : public DeviceContext {
public:
    TEXTMETRIC textMetrics() override;
    int deviceCaps(int index) override;
    bool rectangle(int left, int top, int right, int bottom) override;
    bool textOut(int x, int y, std::string_view text) override;
    HGDIOBJ select(HGDIOBJ object) override;
    QPainter* drawingPainter() override { return painter(); }

protected:
    // The painter to draw with now (nullptr when nothing can be drawn), and the device.
    virtual QPainter* painter() = 0;
    virtual QPaintDevice* device() = 0;
    virtual QFont contextFont() { return font_; }
    int resolution() const override;
    // How wide a line of text is drawn in the font.
    int textWidth(const QFontMetrics& metrics, const QFont& font, const QString& text);

    QFont font_;
    HFONT selectedFont_ = nullptr;

private:
    QFont advanceFont_;       // the font fixedAdvance_ was measured for
    qreal fixedAdvance_ = 0;  // its one advance when it is fixed-pitch, or 0
};

HDC AddDeviceContext(std::unique_ptr<DeviceContext> context);
DeviceContext* FindDeviceContext(HDC dc);

// The printer's default font: a fixed-pitch face of about ten points.
QFont PrinterDefaultFont();

}  // namespace stipendo::platform
