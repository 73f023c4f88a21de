// The names the program shares with the platform, and its start-up messages.
#pragma once

#include "platform/win16.h"
#include "res/identity.h"

namespace stipendo {

// The main window's class, icon and template name (resource names ignore case).
inline constexpr const char* kMainWindowClass = kProgramName;
inline constexpr const char* kHelpFile = "stipendo.hlp";

inline constexpr const char* kOldWindowsMessage =
    "This program requires Microsoft Windows v3.1\nor greater.  Please use the DOS version of\n"
    "Stipendo or upgrade your system to Windows 3.1";
// When the main window cannot be made from the program's resources (the reason goes to standard
// error as the resources are read).
inline constexpr const char* kNoMainWindowMessage =
    "Stipendo cannot start: its main window could not be made\nfrom the program's resources.";

}  // namespace stipendo
