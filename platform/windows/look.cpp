// The three-dimensional look: a classic light-gray style with raised buttons and sunken fields.
#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

#include "platform/win16.h"

namespace stipendo::platform {
namespace {

// Set by Ctl3dRegister and cleared by Ctl3dUnregister; while it is false, the other Ctl3d calls
// answer FALSE or nullptr.
bool ctl3dRegistered = false;

// A fixed palette with a light-gray (192) face for windows and buttons, white for fields, navy
// highlight, and mid-gray text in the disabled state.
QPalette ClassicPalette() {
    const QColor face(192, 192, 192);
    QPalette palette;
    palette.setColor(QPalette::Window, face);
    palette.setColor(QPalette::Button, face);
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::AlternateBase, face);
    palette.setColor(QPalette::WindowText, Qt::black);
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::ButtonText, Qt::black);
    palette.setColor(QPalette::Light, Qt::white);
    palette.setColor(QPalette::Midlight, QColor(223, 223, 223));
    palette.setColor(QPalette::Mid, QColor(160, 160, 160));
    palette.setColor(QPalette::Dark, QColor(128, 128, 128));
    palette.setColor(QPalette::Shadow, Qt::black);
    palette.setColor(QPalette::Highlight, QColor(0, 0, 128));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::ToolTipBase, QColor(255, 255, 225));
    palette.setColor(QPalette::ToolTipText, Qt::black);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(128, 128, 128));
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(128, 128, 128));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(128, 128, 128));
    return palette;
}

}  // namespace

}  // namespace stipendo::platform

using namespace stipendo::platform;

// When the factory has no "Windows" style, the current style stays, but the palette is still set
// and registration still succeeds.
BOOL Ctl3dRegister(HINSTANCE /*instance*/) {
    if (QStyle* style = QStyleFactory::create(QStringLiteral("Windows"))) QApplication::setStyle(style);
    QApplication::setPalette(ClassicPalette());
    ctl3dRegistered = true;
    return TRUE;
}

// Subclasses nothing, and only reports whether Ctl3dRegister has run.
BOOL Ctl3dAutoSubclass(HINSTANCE /*instance*/) { return ctl3dRegistered ? TRUE : FALSE; }

// The style and palette stay as they are; only the later Ctl3d calls stop answering.
BOOL Ctl3dUnregister(HINSTANCE /*instance*/) {
    ctl3dRegistered = false;
    return TRUE;
}

BOOL Ctl3dSubclassDlg(HWND /*dialog*/, WORD /*controls*/) { return ctl3dRegistered ? TRUE : FALSE; }

// Any other message, or any message before registering, gets nullptr, so the caller uses its own
// colours.
HBRUSH Ctl3dCtlColorEx(UINT message, WPARAM /*wParam*/, LPARAM lParam) {
    if (!ctl3dRegistered || message != WM_CTLCOLOR) return nullptr;
    // Fields and lists are white; everything else takes the button face.
    const bool white = lParam == CTLCOLOR_EDIT || lParam == CTLCOLOR_LISTBOX;
    // For example, CTLCOLOR_EDIT gets the stock white brush, and any other control type gets the
    // light-gray one.
    return reinterpret_cast<HBRUSH>(GetStockObject(white ? WHITE_BRUSH : LTGRAY_BRUSH));
}

// Replaces any palette set since registering with the classic one, application-wide.
BOOL Ctl3dColorChange() {
    if (!ctl3dRegistered) return FALSE;
    QApplication::setPalette(ClassicPalette());
    return TRUE;
}
