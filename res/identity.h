// What the program says of itself, in one place: its name, version, publisher and copyright,
// as the splash screen, the About box, the printed pages and the command line show them. The
// resource script includes this file and names these texts instead of repeating them, so every
// value here is a plain literal, or literals and the two names defined first, joined.
#pragma once

#define STIPENDO_VERSION "1.0a"
#define STIPENDO_CONTACT "support@quorvane.example.com"

namespace stipendo {

inline constexpr const char* kProgramName = "Stipendo";
inline constexpr const char* kProgramVersion = STIPENDO_VERSION;
inline constexpr const char* kVersionLine = "Version " STIPENDO_VERSION;                            // the splash screen
inline constexpr const char* kAboutVersionLine = "Stipendo v" STIPENDO_VERSION " [14-Jan-94]";      // the About box
inline constexpr const char* kPrintedVersionLine = "Stipendo v" STIPENDO_VERSION " [14-Jan-1994]";  // every page
inline constexpr const char* kCopyrightLine = "Copyright (c) 1994 Quorvane Software";
inline constexpr const char* kPublisherLine = "Released by Quorvane Software";
inline constexpr const char* kContactAddress = STIPENDO_CONTACT;
inline constexpr const char* kPrintedPublisherLine =
    "Released by Quorvane Software - Internet E-Mail: " STIPENDO_CONTACT;

}  // namespace stipendo
