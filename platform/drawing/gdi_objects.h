// Drawing objects (fonts, brushes, icons) behind their handles.
#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QImage>

#include <variant>

#include "platform/win16.h"

namespace stipendo::platform {

struct FontObject {
    QFont font;
    LOGFONT description;
};

struct BrushObject {
    QColor color;
};

struct IconObject {
    QIcon icon;
};

struct BitmapObject {
    QImage image;
    HDC selectedInto = nullptr;  // the memory context it is selected into, if any
};

using GdiObject = std::variant<FontObject, BrushObject, IconObject, BitmapObject>;

HGDIOBJ AddObject(GdiObject object);
GdiObject* FindObject(HGDIOBJ handle);
bool IsStockObject(HGDIOBJ handle);

template <typename Kind>
Kind* FindObjectOf(HGDIOBJ handle) {
    GdiObject* object = FindObject(handle);
    return object ? std::get_if<Kind>(object) : nullptr;
}

inline FontObject* FindFont(HFONT font) { return FindObjectOf<FontObject>(AsObject(font)); }

// The screen's logical resolution, for points to pixels.
int LogicalDpi();

// Waits until fontconfig has read its configuration, where StartReadingFontConfiguration had it
// read on a thread. Qt's font database reads it itself when it finds none, and gives it back when
// the application goes: a font is made, and the application ends, only after this.
void WaitForFontConfiguration();

// The font a description asks for, once the font configuration is read. A fixed-pitch request
// really gets a fixed-pitch face.
QFont FontFromDescription(const LOGFONT& description);

// The fixed-pitch face the chart and the printed pages are drawn in: DejaVu Sans Mono, so that
// lines and pages come out the same on every desktop, or the system's fixed-pitch face where it
// is not installed.
QString FixedPitchFamily();

// The description of a dialog template's font: that face at that point size, bold, as dialog
// fonts classically are.
LOGFONT DialogFontDescription(const std::string& face, int pointSize);

}  // namespace stipendo::platform
