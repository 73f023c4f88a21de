// A shared library loaded when the program first needs it, not when the program starts: a
// program that never writes a workbook (the window at its start, a chart as text, a print) does
// not pay for loading the workbooks' libraries and the ones they bring (libcrypto among them).
#pragma once

#include <string>

namespace stipendo {

class RuntimeLibrary {
public:
    // Loads the library named by its soname; it stays loaded for the rest of the run.
    explicit RuntimeLibrary(const char* soname);

    // The named function, or nullptr when the library or the function is missing (failure()
    // then says which).
    void* function(const char* name);

    // Why the library cannot be used, or empty when it was loaded and had every function asked.
    const std::string& failure() const { return failure_; }

private:
    void* handle_ = nullptr;
    std::string soname_;
    std::string failure_;
};

}  // namespace stipendo
