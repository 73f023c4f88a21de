/*
 * Decodes uncompressed palette bitmaps of 1, 4 or 8 bits per pixel from the bytes of .bmp and .ico
 * files into Qt images. DecodeBmpFile and DecodeIconFile check their own file header and find
 * where each bitmap header lies. DecodeDib then checks sizes and offsets against an end offset and
 * unpacks the rows through the colour table. Read32 and Read16 read little-endian fields.
 */
#include "platform/drawing/dib.h"

#include <QPixmap>

namespace stipendo::platform {
namespace {

// Little-endian: the byte at at+3 is read first and shifted up, so bytes 01 00 00 00 give 1.
std::uint32_t Read32(const QByteArray& data, qsizetype at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(data[at + i]);
    return value;
}

int Read16(const QByteArray& data, qsizetype at) {
    return static_cast<unsigned char>(data[at]) | static_cast<unsigned char>(data[at + 1]) << 8;
}

// A bitmap whose 40-byte header starts at `header`, with its colour table right after it and
// its rows (bottom-up, each padded to four bytes) at `pixels`. An icon's bitmap is twice as
// high as its picture: the colour rows, then a 1-bit mask where 1 is transparent.
QImage DecodeDib(const QByteArray& data, qsizetype header, qsizetype pixels, qsizetype end, bool iconMask) {
    // Every later read stays below end, and end is itself checked against the data size.
    if (header < 0 || header + 40 > end || end > data.size() || Read32(data, header) != 40) return {};
    const int width = static_cast<int>(Read32(data, header + 4));
    const auto storedHeight = static_cast<std::int32_t>(Read32(data, header + 8));
    // A negative stored height (rows stored top-down) ends as height <= 0 and is refused below.
    const int height = iconMask ? storedHeight / 2 : storedHeight;
    const int bits = Read16(data, header + 14);
    const std::uint32_t compression = Read32(data, header + 16);
    if (width <= 0 || width > 4096 || height <= 0 || height > 4096 || compression != 0 ||
        (bits != 1 && bits != 4 && bits != 8)) {
        return {};
    }
    const std::uint32_t used = Read32(data, header + 32);
    // A used count of 0 or one above 2^bits means a full table, e.g. 256 colours at 8 bits.
    const int colours = used != 0 && used <= (1u << bits) ? static_cast<int>(used) : 1 << bits;
    const qsizetype palette = header + 40;
    // Icons pass -1: their rows follow the colour table directly.
    if (pixels < 0) pixels = palette + 4 * colours;
    // Rows are padded to 32 bits: width 10 at 4 bits is 40 bits, so (40+31)/32*4 = 8 bytes.
    const qsizetype stride = (static_cast<qsizetype>(width) * bits + 31) / 32 * 4;
    const qsizetype mask = pixels + stride * height;
    const qsizetype maskStride = (width + 31) / 32 * 4;
    if (palette + 4 * colours > end || mask + (iconMask ? maskStride * height : 0) > end) return {};

    QImage image(width, height, iconMask ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        // Rows are stored bottom-up, so image row 0 reads the last stored row.
        const qsizetype row = pixels + stride * (height - 1 - y);
        const qsizetype maskRow = mask + maskStride * (height - 1 - y);
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int bit = x * bits;
            const int index =
                (static_cast<unsigned char>(data[row + bit / 8]) >> (8 - bits - bit % 8)) & ((1 << bits) - 1);
            const bool transparent =
                iconMask && ((static_cast<unsigned char>(data[maskRow + x / 8]) >> (7 - x % 8)) & 1);
            // An index past the colour table gives black, or full transparency in an icon.
            if (transparent || index >= colours) {
                line[x] = iconMask ? 0 : qRgb(0, 0, 0);
                continue;
            }
            const qsizetype entry = palette + 4 * index;  // blue, green, red, reserved
            line[x] = qRgb(static_cast<unsigned char>(data[entry + 2]), static_cast<unsigned char>(data[entry + 1]),
                           static_cast<unsigned char>(data[entry]));
        }
    }
    return image;
}

}  // namespace

QImage DecodeBmpFile(const QByteArray& file) {
    if (file.size() < 54 || !file.startsWith("BM")) return {};
    // The info header starts after the 14-byte file header, whose offset 10 holds where the pixel
    // rows begin.
    return DecodeDib(file, 14, static_cast<qsizetype>(Read32(file, 10)), file.size(), false);
}

QIcon DecodeIconFile(const QByteArray& file) {
    QIcon icon;
    if (file.size() < 6 || Read16(file, 0) != 0 || Read16(file, 2) != 1) return icon;
    const int count = Read16(file, 4);
    // Each 16-byte directory entry after the 6-byte header must lie in the file; its bytes 8 and
    // 12 give the image's size and offset, and an image that fails to decode is skipped.
    for (int i = 0; i < count && 6 + 16 * (i + 1) <= file.size(); ++i) {
        const qsizetype entry = 6 + 16 * i;
        const qsizetype at = Read32(file, entry + 12);
        const QImage image = DecodeDib(file, at, -1, at + Read32(file, entry + 8), true);
        if (!image.isNull()) icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

}  // namespace stipendo::platform
