// The window's entry, in the module the program loads when the window starts (main.cpp): the
// window and all that only it needs (Qt Widgets, Qt's printer support) are kept out of the
// command line's way.
#include "platform/services.h"
#include "res/identity.h"

extern "C" int StipendoWindowMain(int argc, char** argv) {
    return RunWinMain(argc, argv, stipendo::kProgramName, WinMain);
}
