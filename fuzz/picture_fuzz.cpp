// libFuzzer target for the picture reader: any bytes are read as a .bmp file and as a .ico
// file. Nothing may crash or read past the data; a picture read is never larger than the
// reader allows (4096 pixels a side), and a file that is not a picture reads as none.
#include <QGuiApplication>
#include <QIcon>
#include <QImage>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/drawing/dib.h"

namespace {

void Require(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "picture_fuzz: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Icons are made of pixmaps, which need a (windowless) GUI application.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace stipendo::platform;
    const QByteArray file = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QImage bitmap = DecodeBmpFile(file);
    Require(bitmap.isNull() || (bitmap.width() <= 4096 && bitmap.height() <= 4096), "a picture too large");
    Require(bitmap.isNull() || file.startsWith("BM"), "a picture from a file that is no bitmap");
    const QIcon icon = DecodeIconFile(file);
    for (const QSize& side : icon.availableSizes()) {
        Require(side.width() <= 4096 && side.height() <= 4096, "an icon too large");
    }
    return 0;
}
