// What the window system adds to the platform when the program has windows: message boxes that
// are windows of their own, and printing on a print queue (through Qt's printer support, which
// comes with the window system). The rest of the platform, which a program without windows (the
// command line) runs on alone, does without them: its messages go to standard error, and to
// print on a queue it has the window system loaded, where the program says how.
#pragma once

#include "platform/win16.h"

namespace stipendo::platform {

struct WindowSystem {
    int (*messageBox)(HWND owner, LPCSTR text, LPCSTR caption, UINT type) = nullptr;
    HDC (*queueContext)(LPCSTR device) = nullptr;  // a queue's printer context (empty: the default)
    BOOL (*load)() = nullptr;                      // the program's way of loading it
};

// The window system as far as it is in place.
WindowSystem& TheWindowSystem();

// A message as a program without windows shows it: on standard error. Answers IDOK.
int MessageOnStandardError(LPCSTR text);

// The window system's own parts, which it puts in place as soon as the program can make a
// window (windows/dialog_manager.cpp): its message boxes (windows/message_box.cpp) and its
// printer contexts for print queues (printing/print_dialog.cpp).
int WindowMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
HDC QueueContext(LPCSTR device);
void UseWindowSystem();

}  // namespace stipendo::platform
