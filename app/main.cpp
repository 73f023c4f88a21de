// The process entry: with arguments, the command line, which needs no window system; without,
// the window, which is a module of its own (stipendo-window.so), loaded only then: the command
// line starts without the window's libraries (Qt Widgets, Qt's printer support).
#include <cerrno>
#include <cstdio>
#include <string>

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include "app/command_line.h"
#include "app/program_module.h"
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

constexpr const char* kWindowModule = "stipendo-window.so";

// The window's module (app/program_module.h); nullptr, with the reason in `failure`, when it
// cannot be loaded.
void* WindowModule(std::string* failure = nullptr) {
    std::string reason;
    void* const module = stipendo::LoadProgramModule(kWindowModule, reason);
    if (failure) *failure = reason;
    return module;
}

}  // namespace

int main(int argc, char** argv) {
    KeepStandardStreamsTaken();
    if (argc > 1) {
        // A print on a print queue goes through the window's printing (Qt's printer support).
        SetWindowSystemLoader([] { return WindowModule() != nullptr ? TRUE : FALSE; });
        const int code = stipendo::RunCommandLine(argc, argv, stdout, stderr);
        EndOffscreenDrawing();
        return code;
    }
    // While the window's module loads and Qt starts, fontconfig reads its configuration.
    StartReadingFontConfiguration();
    std::string failure;
    void* const module = WindowModule(&failure);
    using WindowMain = int (*)(int, char**);
    const auto run = module ? reinterpret_cast<WindowMain>(dlsym(module, "StipendoWindowMain")) : nullptr;
    if (run == nullptr) {
        std::fprintf(stderr, "%s: the window cannot start: %s\n", stipendo::kProgramName,
                     module ? "its module has no entry" : failure.c_str());
        return 1;
    }
    return run(argc, argv);
}
