// The message loop primitives a long job's abort procedure uses to keep the program alive.
#include <QCoreApplication>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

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

HLOCAL LocalAlloc(UINT flags, UINT bytes) {
    if (bytes == 0) return nullptr;
    return (flags & LMEM_ZEROINIT) ? std::calloc(bytes, 1) : std::malloc(bytes);
}

HLOCAL LocalFree(HLOCAL block) {
    std::free(block);
    return nullptr;
}

int wsprintf(LPSTR buffer, LPCSTR format, ...) {
    constexpr std::size_t kLimit = 1024;
    va_list arguments;
    va_start(arguments, format);
    const int written = std::vsnprintf(buffer, kLimit, format, arguments);
    va_end(arguments);
    return written < 0 ? 0 : std::min(written, static_cast<int>(kLimit - 1));
}
