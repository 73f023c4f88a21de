// The program's modules (the window, the workbooks' writers): shared libraries of its own that it
// loads when it first needs them, so that a start that does not need them does not load them.
#pragma once

#include <string>

namespace stipendo {

// The named module, kept loaded for the rest of the run (loaded again, it is the same): from
// beside the program (as it is built), from the modules' folder relative to the program (an
// installation, wherever it was unpacked), or from the folder it is installed in. nullptr, with
// the reason in `failure`, when it cannot be loaded. Its functions are bound as they are first
// called, as the program's own always were.
void* LoadProgramModule(const char* name, std::string& failure);

}  // namespace stipendo
