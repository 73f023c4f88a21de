// The process entry: with arguments, the command line, which needs no window system; without,
// the window.
#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

#include "app/command_line.h"
#include "platform/services.h"
#include "res/identity.h"

namespace {

// A standard stream closed by whoever started the program is opened on /dev/null, so that no
// file the program opens takes its number and receives what is meant for the stream. Standard
// output is opened for reading only: writing the output there fails and is said, as it should.
void KeepStandardStreamsTaken() {
    for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (fcntl(stream, F_GETFD) != -1 || errno != EBADF) continue;
        const int opened = open("/dev/null", stream == STDERR_FILENO ? O_WRONLY : O_RDONLY);
        if (opened >= 0 && opened != stream) {
            dup2(opened, stream);
            close(opened);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    KeepStandardStreamsTaken();
    if (argc > 1) {
        const int code = stipendo::RunCommandLine(argc, argv, stdout, stderr);
        EndOffscreenDrawing();
        return code;
    }
    return RunWinMain(argc, argv, stipendo::kProgramName, WinMain);
}
