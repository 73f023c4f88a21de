// A message box as a test saw it shown: its owner, text, caption and type.
#pragma once

#include <string>

#include "platform/win16.h"

namespace stipendo::testing {

struct MessageBoxRecord {
    HWND owner;
    std::string text;
    std::string caption;
    UINT type;
};

}  // namespace stipendo::testing
