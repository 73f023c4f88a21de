// The lines that tell what the program is, shared by the splash screen, the About box and the
// printed chart.
#pragma once

namespace stipendo {

inline constexpr const char* kVersionLine = "Version 1.0a";
inline constexpr const char* kCopyrightLine = "Copyright (c) 1994 Quorvane Software";
inline constexpr const char* kPublisherLine = "Released by Quorvane Software";
inline constexpr const char* kContactAddress = "support@quorvane.example.com";

}  // namespace stipendo
