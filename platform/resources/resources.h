// The program's resources, compiled in from res/: the resource script and the files it names.
#pragma once

#include <QString>

#include "platform/resources/resource_script.h"
#include "platform/win16.h"

namespace stipendo::platform {

// The parsed resource script. A script that cannot be read is reported once on standard error
// and yields no resources, so dialogs and strings are then simply missing.
const ResourceScript& ProgramResources();

// The key of a resource named by text (matched without regard to case) or by number, as the
// script keys it.
std::string ResourceKey(LPCSTR name);

// Where a file named by the script is found among the compiled-in resources.
QString ResourceFilePath(const std::string& fileName);

}  // namespace stipendo::platform
