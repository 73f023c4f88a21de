// The message loop primitives a long job's abort procedure uses to keep the program alive.
#include <QCoreApplication>

#include "platform/win16.h"

BOOL PeekMessage(MSG* message, HWND /*window*/, UINT /*first*/, UINT /*last*/, UINT /*remove*/) {
    // Qt delivers each pending event as it is taken from its queue, so taking them all here
    // dispatches them: repaints, timers, and the progress box's keys and clicks. The queue is
    // then empty.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (message) *message = MSG{};
    return FALSE;
}

BOOL IsDialogMessage(HWND /*dialog*/, MSG* /*message*/) {
    // A dialog's keyboard interface (Tab, Enter, Escape) is part of its own event handling.
    return FALSE;
}

BOOL TranslateMessage(const MSG* /*message*/) { return FALSE; }

LRESULT DispatchMessage(const MSG* /*message*/) { return 0; }
