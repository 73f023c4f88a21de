// The process entry: with arguments, the command line, which needs no window system; without,
// the window.
#include <cstdio>

#include "app/command_line.h"
#include "platform/win16.h"
#include "res/identity.h"

int main(int argc, char** argv) {
    if (argc > 1) return stipendo::RunCommandLine(argc, argv, stdout, stderr);
    return RunWinMain(argc, argv, stipendo::kProgramName, WinMain);
}
