// Cursors: the arrow and the wait cursor, LoadCursor and SetCursor.
#include <QApplication>
#include <QCursor>

#include "platform/handles.h"

namespace stipendo::platform {
namespace {

// The cursors LoadCursor hands out, and the one SetCursor made current.
struct CursorState {
    HCURSOR arrow = MakeHandle<HCURSOR>(NextSerial());
    HCURSOR wait = MakeHandle<HCURSOR>(NextSerial());
    HCURSOR current = arrow;
};

CursorState& Cursors() {
    static CursorState cursors;
    return cursors;
}

}  // namespace
}  // namespace stipendo::platform

using namespace stipendo::platform;

HCURSOR LoadCursor(HINSTANCE /*instance*/, LPCSTR name) {
    if (name == IDC_ARROW) return Cursors().arrow;
    if (name == IDC_WAIT) return Cursors().wait;
    return nullptr;
}

HCURSOR SetCursor(HCURSOR cursor) {
    CursorState& cursors = Cursors();
    const HCURSOR previous = cursors.current;
    if (cursor == previous) return previous;
    // The wait cursor is shown over the whole program until another cursor is made current.
    if (previous == cursors.wait) QApplication::restoreOverrideCursor();
    if (cursor == cursors.wait) QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    cursors.current = cursor;
    return previous;
}
