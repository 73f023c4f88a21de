// Fonts, brushes and the object table: CreateFontIndirect, GetObject, DeleteObject,
// GetStockObject.
#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstring>
#include <future>
#include <map>
#include <system_error>

#include "platform/drawing/gdi_objects.h"
#include "platform/handles.h"
#include "platform/testing.h"

namespace stipendo::platform {
namespace {

HandleTable<HGDIOBJ, GdiObject>& Objects() {
    static HandleTable<HGDIOBJ, GdiObject> objects;
    return objects;
}

// Stock objects live for the whole run and are never deleted.
std::map<int, HGDIOBJ>& StockObjects() {
    static std::map<int, HGDIOBJ> stock;
    return stock;
}

bool fontCreationFails = false;

// The thread that has fontconfig read its configuration, once started; its future waits for it
// when it goes, at the program's end at the latest.
struct FontConfigurationReader {
    bool started = false;
    std::future<void> reading;
};

FontConfigurationReader& ConfigurationReader() {
    static FontConfigurationReader reader;
    return reader;
}

bool IsFixedPitchRequest(const LOGFONT& description) {
    return (description.lfPitchAndFamily & 0x03) == FIXED_PITCH || (description.lfPitchAndFamily & 0xF0) == FF_MODERN;
}

}  // namespace

HGDIOBJ AddObject(GdiObject object) { return Objects().add(std::move(object)); }

GdiObject* FindObject(HGDIOBJ handle) { return Objects().find(handle); }

bool IsStockObject(HGDIOBJ handle) {
    for (const auto& [kind, stock] : StockObjects()) {
        if (stock == handle) return true;
    }
    return false;
}

int LogicalDpi() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? static_cast<int>(screen->logicalDotsPerInchY() + 0.5) : 96;
}

void WaitForFontConfiguration() {
    if (std::future<void>& reading = ConfigurationReader().reading; reading.valid()) reading.get();
}

QFont FontFromDescription(const LOGFONT& description) {
    WaitForFontConfiguration();
    QFont font;
    font.setFamily(QString::fromLatin1(description.lfFaceName,
                                       static_cast<qsizetype>(strnlen(description.lfFaceName, LF_FACESIZE))));
    font.setStyleHint(QFont::SansSerif);
    // A negative height is the character height, a positive one the cell height (characters
    // plus internal leading, taken here as a fifth).
    const int height = description.lfHeight < 0 ? -description.lfHeight : description.lfHeight * 4 / 5;
    if (height > 0) font.setPixelSize(height);
    if (description.lfWeight > 0)
        font.setWeight(static_cast<QFont::Weight>(qBound(100, int{description.lfWeight}, 900)));
    font.setItalic(description.lfItalic != 0);
    font.setUnderline(description.lfUnderline != 0);
    font.setStrikeOut(description.lfStrikeOut != 0);
    if (IsFixedPitchRequest(description)) {
        font.setStyleHint(QFont::Monospace);
        font.setFixedPitch(true);
        // A fixed-pitch face asked for by name is kept; any other (a proportional face, or one
        // not installed, which the font mapper would replace by whatever the desktop prefers)
        // becomes the program's fixed-pitch face at the same size and weight. Whether the face
        // is fixed pitch is read from the font database as it is; whether it is installed asks
        // fontconfig to resolve the name, so it is asked only of a fixed-pitch face.
        const QString family = font.family();
        if (!QFontDatabase::isFixedPitch(family) || !QFontDatabase::hasFamily(family)) {
            font.setFamily(FixedPitchFamily());
        }
    }
    return font;
}

QString FixedPitchFamily() {
    static const QString family = [] {
        const QString preferred = QStringLiteral("DejaVu Sans Mono");
        return QFontDatabase::hasFamily(preferred) ? preferred
                                                   : QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    }();
    return family;
}

LOGFONT DialogFontDescription(const std::string& face, int pointSize) {
    LOGFONT description{};
    description.lfHeight = static_cast<std::int16_t>(-(pointSize * LogicalDpi() + 36) / 72);
    description.lfWeight = FW_BOLD;
    description.lfPitchAndFamily = VARIABLE_PITCH | 0x20;  // FF_SWISS
    std::strncpy(description.lfFaceName, face.c_str(), LF_FACESIZE - 1);
    return description;
}

namespace testing {
void SetFontCreationFails(bool fails) { fontCreationFails = fails; }
}  // namespace testing

}  // namespace stipendo::platform

using namespace stipendo::platform;

void StartReadingFontConfiguration() {
    FontConfigurationReader& reader = ConfigurationReader();
    if (reader.started) return;
    reader.started = true;
    try {
        reader.reading = std::async(std::launch::async, [] { FcInit(); });
    } catch (const std::system_error&) {
        // No thread to be had: Qt reads the configuration at the first font, as it always did.
    }
}

HFONT CreateFontIndirect(const LOGFONT* description) {
    if (description == nullptr || fontCreationFails) return nullptr;
    return reinterpret_cast<HFONT>(AddObject(FontObject{FontFromDescription(*description), *description}));
}

int GetObject(HGDIOBJ object, int size, void* buffer) {
    if (buffer == nullptr || size <= 0) return 0;
    const auto copy = [&](const auto& description) {
        const int copied = std::min(size, static_cast<int>(sizeof description));
        std::memcpy(buffer, &description, static_cast<std::size_t>(copied));
        return copied;
    };
    if (const FontObject* font = FindObjectOf<FontObject>(object)) return copy(font->description);
    if (const BitmapObject* bitmap = FindObjectOf<BitmapObject>(object)) {
        BITMAP description{};
        description.bmWidth = static_cast<std::int16_t>(bitmap->image.width());
        description.bmHeight = static_cast<std::int16_t>(bitmap->image.height());
        description.bmWidthBytes = static_cast<std::int16_t>(bitmap->image.bytesPerLine());
        description.bmPlanes = 1;
        description.bmBitsPixel = static_cast<BYTE>(bitmap->image.depth());
        return copy(description);
    }
    return 0;
}

BOOL DeleteObject(HGDIOBJ object) {
    if (IsStockObject(object)) return TRUE;
    // A bitmap selected into a memory context stays until it is selected out.
    if (const BitmapObject* bitmap = FindObjectOf<BitmapObject>(object); bitmap && bitmap->selectedInto) return FALSE;
    return Objects().remove(object) ? TRUE : FALSE;
}

HGDIOBJ GetStockObject(int kind) {
    auto& stock = StockObjects();
    if (const auto it = stock.find(kind); it != stock.end()) return it->second;
    QColor color;
    switch (kind) {
        case WHITE_BRUSH: color = Qt::white; break;
        case LTGRAY_BRUSH: color = QColor(192, 192, 192); break;
        case GRAY_BRUSH: color = QColor(128, 128, 128); break;
        case BLACK_BRUSH: color = Qt::black; break;
        default: return nullptr;
    }
    return stock[kind] = AddObject(BrushObject{color});
}
