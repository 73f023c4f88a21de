// Reading the program's pictures: device-independent bitmaps of 1, 4 or 8 bits per pixel,
// uncompressed, as they stand in .bmp and .ico files. Read here, rather than through Qt's
// image readers, so that showing a picture loads no image-format plugins.
#pragma once

#include <QByteArray>
#include <QIcon>
#include <QImage>

namespace stipendo::platform {

// A .bmp file's picture; a null image when the file is not one this reads.
QImage DecodeBmpFile(const QByteArray& file);

// Every image of a .ico file, with the transparency of its mask.
QIcon DecodeIconFile(const QByteArray& file);

}  // namespace stipendo::platform
