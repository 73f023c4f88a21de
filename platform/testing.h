// Seams through which tests drive and observe the platform layer. The program itself never
// calls these.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/win16.h"

class QWidget;

namespace stipendo::platform::testing {

// Message boxes go to the handler instead of the screen while one is set (nullptr: the screen).
using MessageBoxHandler = std::function<int(HWND owner, const std::string& text,
                                            const std::string& caption, UINT type)>;
void SetMessageBoxHandler(MessageBoxHandler handler);

// The version GetVersion reports (0: the layer's own, 3.10).
void SetReportedVersion(DWORD version);

// Fires a running timer of a window now, as if its interval had passed; false when the window
// has no such timer.
bool FireTimer(HWND window, UINT id);
// The interval of a running timer, or 0 when there is none.
UINT TimerInterval(HWND window, UINT id);

// The system menu's entries (text, id; id 0 and empty text for a separator).
struct MenuEntryInfo {
    std::string text;
    UINT id;
};
std::vector<MenuEntryInfo> SystemMenuEntries(HWND window);

// The widget behind a handle, for sending it real key and mouse events.
QWidget* WidgetOf(HWND window);

// The local socket through which a second copy finds this one.
std::string SingleInstanceServerName();

// Whether the help window is open, and the file it shows (empty when none was found).
bool HelpWindowOpen();
std::string HelpWindowFile();
std::string HelpWindowText();

}  // namespace stipendo::platform::testing
