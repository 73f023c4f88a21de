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

// The folder this program's file is in, with its slash.
std::string ProgramFolder() {
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return {};
    const std::string program(path, static_cast<std::size_t>(length));
    return program.substr(0, program.rfind('/') + 1);
}

// The window's module, loaded once: from beside the program (as it is built), from where it is
// installed, or from there relative to the program (an installation moved elsewhere whole);
// nullptr, with the reason in `failure`, when none of them can be loaded. Its functions are bound
// as they are first called, as the program's own always were.
void* WindowModule(std::string* failure = nullptr) {
    static std::string reason;
    static void* const module = [] {
        const std::string folder = ProgramFolder();
        for (const std::string& path : {folder + kWindowModule, std::string(STIPENDO_MODULE_DIR "/") + kWindowModule,
                                        folder + "../" STIPENDO_MODULE_RELATIVE_DIR "/" + kWindowModule}) {
            if (path.front() != '/') continue;  // the program's folder was not found
            if (access(path.c_str(), F_OK) != 0) continue;
            if (void* loaded = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL)) return loaded;
            const char* why = dlerror();
            reason = why ? why : path + " cannot be loaded";
            return static_cast<void*>(nullptr);
        }
        reason = std::string("there is no ") + kWindowModule + " beside the program or in " STIPENDO_MODULE_DIR;
        return static_cast<void*>(nullptr);
    }();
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
