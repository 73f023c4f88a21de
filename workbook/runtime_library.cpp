/*
 * Opens the library once at construction and resolves functions from it by name, recording in
 * failure_ why either step failed.
 */
#include "workbook/runtime_library.h"

#include <dlfcn.h>

namespace stipendo {

RuntimeLibrary::RuntimeLibrary(const char* soname) : soname_(soname) {
    handle_ = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
        const char* reason = dlerror();
        failure_ = "cannot load " + soname_ + (reason != nullptr ? std::string(" (") + reason + ")" : std::string());
    }
}

void* RuntimeLibrary::function(const char* name) {
    if (handle_ == nullptr) return nullptr;
    void* found = dlsym(handle_, name);
    // Keeps the first reason, so a later missing function does not overwrite an earlier one.
    if (found == nullptr && failure_.empty()) failure_ = soname_ + " has no function " + name;
    return found;
}

}  // namespace stipendo
