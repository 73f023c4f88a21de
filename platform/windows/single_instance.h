// One running copy per user. The first copy to start holds a lock file and listens on a local
// socket in the user's private runtime folder (reachable by that user only); a later copy finds
// the first one's windows through it, by class, and asks it to bring them forward.
#pragma once

#include <QString>

#include <string>

#include "platform/win16.h"

namespace stipendo::platform {

// A window of the class in another running copy, as a handle that stands for it here; nullptr
// when no other copy has such a window. Makes this copy the one later copies find, when no
// other copy runs.
HWND FindWindowInOtherCopy(const std::string& className);

bool IsRemoteWindow(HWND window);
HWND RemoteLastActivePopup(HWND window);
bool RemoteBringWindowToTop(HWND window);
bool RemoteShowWindow(HWND window, int command);

// Tells waiting copies that a window of this class now exists here.
void AnnounceWindow(const std::string& className);

// This copy ends: its socket and lock go, so that nothing of it stays behind.
void EndSingleInstance();

std::string ServerName();

// The folder of the lock and the socket: the user's private runtime folder, or a folder of the
// user's own in the temporary folder; empty when no folder the user alone controls can be had.
QString PrivateRuntimeFolder();

}  // namespace stipendo::platform
