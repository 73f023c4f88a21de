// Bitmaps, icons and memory contexts: LoadBitmap, LoadIcon, CreateCompatibleDC, SelectObject,
// mapping modes, BitBlt.
#include <QFile>
#include <QIcon>
#include <QPaintDevice>

#include <algorithm>
#include <memory>

#include "platform/drawing/device_context.h"
#include "platform/drawing/dib.h"
#include "platform/drawing/gdi_objects.h"
#include "platform/handles.h"
#include "platform/resources/resources.h"
#include "platform/testing.h"

namespace stipendo::platform {
namespace {

// Registers the image as a bitmap object that is selected into no context yet.
HBITMAP AddBitmap(QImage image) {
    return reinterpret_cast<HBITMAP>(AddObject(BitmapObject{std::move(image), nullptr}));
}

// A context over a bitmap in memory. It starts with a one-pixel bitmap of its own.
class MemoryContext : public PainterContext {
public:
    // The context's own one-pixel white bitmap gives painter() and device() a target before any
    // bitmap is selected. The resolution is fixed here rather than read from the image, whose dpi
    // need not match the context it was made compatible with.
    explicit MemoryContext(int resolution) : resolution_(resolution) {
        QImage pixel(1, 1, QImage::Format_RGB32);
        pixel.fill(Qt::white);
        ownBitmap_ = AddBitmap(pixel);
        bitmap_ = ownBitmap_;
    }

    // Painting ends first, so the painter lets go of the image before the selection is cleared.
    // The context's own bitmap is always deleted, even when it is the one still selected.
    ~MemoryContext() override {
        endPainting();
        // Deleting the context leaves its bitmap valid, and no longer selected.
        if (BitmapObject* selected = FindObjectOf<BitmapObject>(AsObject(bitmap_))) selected->selectedInto = nullptr;
        DeleteObject(AsObject(ownBitmap_));
    }

    // The handle exists only after the context is registered, so CreateCompatibleDC sets it
    // afterwards. select() needs it to record in each bitmap which context holds it.
    void setHandle(HDC handle) { handle_ = handle; }

    // Objects that are not bitmaps, such as fonts, go to PainterContext. The painter is ended
    // before switching because it is bound to the old image. The handle returned is the previous
    // bitmap, which may be the context's own.
    HGDIOBJ select(HGDIOBJ object) override {
        BitmapObject* bitmap = FindObjectOf<BitmapObject>(object);
        if (bitmap == nullptr) return PainterContext::select(object);
        endPainting();
        if (BitmapObject* previous = FindObjectOf<BitmapObject>(AsObject(bitmap_))) previous->selectedInto = nullptr;
        const HBITMAP previous = bitmap_;
        bitmap_ = reinterpret_cast<HBITMAP>(object);
        bitmap->selectedInto = handle_;
        return AsObject(previous);
    }

    // Ending painting flushes drawing into the image before a caller such as BitBlt reads it. The
    // next painter() call begins again.
    const QImage* image() const override {
        const_cast<MemoryContext*>(this)->endPainting();  // what was drawn is in the image now
        const BitmapObject* bitmap = FindObjectOf<BitmapObject>(AsObject(bitmap_));
        return bitmap ? &bitmap->image : nullptr;
    }

protected:
    void endPainting() {
        if (painter_.isActive()) painter_.end();
    }

    // The painter starts lazily on the selected bitmap's image. It is null when that bitmap has
    // been deleted or begin fails, and drawing calls then report failure.
    QPainter* painter() override {
        BitmapObject* bitmap = FindObjectOf<BitmapObject>(AsObject(bitmap_));
        if (bitmap == nullptr) return nullptr;
        if (!painter_.isActive() && !painter_.begin(&bitmap->image)) return nullptr;
        return &painter_;
    }
    QPaintDevice* device() override {
        BitmapObject* bitmap = FindObjectOf<BitmapObject>(AsObject(bitmap_));
        return bitmap ? &bitmap->image : nullptr;
    }
    int resolution() const override { return resolution_; }

private:
    // Fixed at creation: the caller's LOGPIXELSX, or 96 without a caller.
    int resolution_;
    // Owned by the context and deleted with it. bitmap_ is whatever is selected now, possibly this
    // one.
    HBITMAP ownBitmap_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HDC handle_ = nullptr;
    QPainter painter_;
};

}  // namespace

namespace testing {

// Converted to RGB32 like a loaded bitmap, so tests see the same format.
HBITMAP BitmapFromImage(const QImage& image) { return AddBitmap(image.convertToFormat(QImage::Format_RGB32)); }

// An unknown or deleted handle gives a null image.
QImage BitmapImage(HBITMAP bitmap) {
    const BitmapObject* object = FindObjectOf<BitmapObject>(AsObject(bitmap));
    return object ? object->image : QImage();
}

HDC BitmapSelectedInto(HBITMAP bitmap) {
    const BitmapObject* object = FindObjectOf<BitmapObject>(AsObject(bitmap));
    return object ? object->selectedInto : nullptr;
}

}  // namespace testing
}  // namespace stipendo::platform

using namespace stipendo::platform;

// The name is looked up through ResourceKey in the program's resources. An unknown name, an
// unreadable file or a file that does not decode as BMP all give null. Each call makes a new
// bitmap object.
HBITMAP LoadBitmap(HINSTANCE /*instance*/, LPCSTR name) {
    if (name == nullptr) return nullptr;
    const std::string key = ResourceKey(name);
    const auto& bitmaps = ProgramResources().bitmaps;
    const auto it = bitmaps.find(key);
    if (it == bitmaps.end()) return nullptr;
    QFile file(ResourceFilePath(it->second));
    const QImage image = file.open(QIODevice::ReadOnly) ? DecodeBmpFile(file.readAll()) : QImage();
    if (image.isNull()) return nullptr;
    return AddBitmap(image.convertToFormat(QImage::Format_RGB32));
}

// Each successful call adds a new icon object, and any lookup, read or decode failure gives null.
HICON LoadIcon(HINSTANCE /*instance*/, LPCSTR name) {
    const auto& icons = ProgramResources().icons;
    const auto it = icons.find(ResourceKey(name));
    if (it == icons.end()) return nullptr;
    QFile file(ResourceFilePath(it->second));
    const QIcon icon = file.open(QIODevice::ReadOnly) ? DecodeIconFile(file.readAll()) : QIcon();
    if (icon.isNull()) return nullptr;
    return reinterpret_cast<HICON>(AddObject(IconObject{icon}));
}

// The resolution comes from the given context's LOGPIXELSX and is at least 1, since GetDeviceCaps
// answers 0 for an unknown handle. A null dc means 96. The raw pointer is kept so the handle can
// be given to the context after ownership moves.
HDC CreateCompatibleDC(HDC dc) {
    const int resolution = dc ? std::max(1, GetDeviceCaps(dc, LOGPIXELSX)) : 96;
    auto context = std::make_unique<MemoryContext>(resolution);
    MemoryContext* raw = context.get();
    const HDC handle = AddDeviceContext(std::move(context));
    raw->setHandle(handle);
    return handle;
}

// Each context decides what it can select. Unknown handles give null.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    DeviceContext* context = FindDeviceContext(dc);
    return context ? context->select(object) : nullptr;
}

int GetMapMode(HDC dc) {
    const DeviceContext* context = FindDeviceContext(dc);
    return context ? context->mapMode() : 0;
}

int SetMapMode(HDC dc, int mode) {
    DeviceContext* context = FindDeviceContext(dc);
    return context ? context->setMapMode(mode) : 0;
}

// Converts in place using the context's mapping mode. With no context the points are left
// untouched and FALSE is returned. A count of 0 succeeds.
BOOL DPtoLP(HDC dc, POINT* points, int count) {
    const DeviceContext* context = FindDeviceContext(dc);
    if (context == nullptr || points == nullptr || count < 0) return FALSE;
    for (int i = 0; i < count; ++i) {
        const QPoint logical = context->toLogical({points[i].x, points[i].y});
        points[i] = {logical.x(), logical.y()};
    }
    return TRUE;
}

// Only SRCCOPY is done, and the source must have an image, as memory contexts do.
BOOL BitBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
            DWORD operation) {
    DeviceContext* to = FindDeviceContext(destination);
    DeviceContext* from = FindDeviceContext(source);
    if (to == nullptr || from == nullptr || operation != SRCCOPY) return FALSE;
    const QImage* image = from->image();
    if (image == nullptr) return FALSE;
    // Both rectangles are in their own context's logical units; pixels are copied one for one.
    const QRect target = QRect(to->toDevice({x, y}), to->toDevice({x + width, y + height}) - QPoint(1, 1)).normalized();
    const QRect sourceRect(from->toDevice({sourceX, sourceY}), target.size());
    QPainter* painter = to->drawingPainter();
    if (painter == nullptr) return FALSE;
    painter->drawImage(target.topLeft(), *image, sourceRect);
    return TRUE;
}
