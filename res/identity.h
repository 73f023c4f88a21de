// What the program says of itself, in one place: its name, version, publisher and copyright,
// as the splash screen, the About box, the printed pages and the command line show them. The
// resource script includes this file and names these texts instead of repeating them.
#pragma once

namespace stipendo {

inline constexpr const char* kProgramName = "Stipendo";
inline constexpr const char* kProgramVersion = "1.0a";
inline constexpr const char* kVersionLine = "Version 1.0a";                     // the splash screen
inline constexpr const char* kAboutVersionLine = "Stipendo v1.0a [14-Jan-94]";  // the About box
inline constexpr const char* kPrintedVersionLine = "Stipendo v1.0a [14-Jan-1994]";  // every page
inline constexpr const char* kCopyrightLine = "Copyright (c) 1994 Quorvane Software";
inline constexpr const char* kPublisherLine = "Released by Quorvane Software";
inline constexpr const char* kContactAddress = "support@quorvane.example.com";
inline constexpr const char* kPrintedPublisherLine =
    "Released by Quorvane Software - Internet E-Mail: support@quorvane.example.com";

}  // namespace stipendo
