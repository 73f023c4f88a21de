#include "app/program_module.h"

#include <dlfcn.h>
#include <unistd.h>

namespace stipendo {
namespace {

// The folder this program's file is in, with its slash.
std::string ProgramFolder() {
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return {};
    const std::string program(path, static_cast<std::size_t>(length));
    return program.substr(0, program.rfind('/') + 1);
}

}  // namespace

void* LoadProgramModule(const char* name, std::string& failure) {
    const std::string folder = ProgramFolder();
    const std::string file(name);
    // An installation's own modules before any other installation's.
    for (const std::string& path : {folder + file, folder + "../" STIPENDO_MODULE_RELATIVE_DIR "/" + file,
                                    std::string(STIPENDO_MODULE_DIR "/") + file}) {
        if (path.front() != '/') continue;  // the program's folder was not found
        if (access(path.c_str(), F_OK) != 0) continue;
        // Loaded again, dlopen hands back the module already loaded.
        if (void* loaded = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL)) return loaded;
        const char* why = dlerror();
        failure = why ? why : path + " cannot be loaded";
        return nullptr;
    }
    failure = "there is no " + file + " beside the program or in " STIPENDO_MODULE_DIR;
    return nullptr;
}

}  // namespace stipendo
