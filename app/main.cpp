// The process entry: with arguments, the command line, which needs no window system; without,
// the window.
#include <cstdio>

#include "app/command_line.h"
#include "platform/win16.h"
#include "platform/windows/window_services.h"
#include "res/identity.h"

int main(int argc, char** argv) {
    if (argc > 1) {
        const int code = stipendo::RunCommandLine(argc, argv, stdout, stderr);
        stipendo::platform::EndOffscreenDrawing();
        return code;
    }
    return RunWinMain(argc, argv, stipendo::kProgramName, WinMain);
}
