// The program's resources as text: dialog templates, the string table and the named icon and
// bitmap files, in a small script language modelled on classic resource scripts:
//
//   STRINGTABLE BEGIN 1, "Hourly" ... END
//   STIPENDO ICON "stipendo.ico"
//   STIPENDO DIALOG 18, 21, 276, 149
//   STYLE WS_VISIBLE | WS_CAPTION
//   CLASS "Stipendo"  CAPTION "Stipendo"  FONT 8, "MS Sans Serif"
//   BEGIN
//       CONTROL "&Calculate", 803, "BUTTON", BS_DEFPUSHBUTTON | WS_TABSTOP, 7, 132, 44, 14
//   END
//
// Names are matched without regard to case; a resource may be named by a number instead.
// Strings take \n, \t, \\ and \" escapes. Comments run from // to the end of the line.
// `#include "ids.h"` makes the constants of a C++ header (NAME = number or text;) names the
// script may use for ids and texts; `#define NAME value` does so for one name.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace stipendo::platform {

struct ControlTemplate {
    std::string text;
    int id = 0;
    std::string className;  // upper case: BUTTON, EDIT, STATIC, LISTBOX, COMBOBOX
    std::uint32_t style = 0;
    int x = 0, y = 0, width = 0, height = 0;  // dialog units
};

struct DialogTemplate {
    std::string name;  // upper case, or the number as decimal text
    std::uint32_t style = 0;
    int x = 0, y = 0, width = 0, height = 0;  // dialog units
    std::string className;                    // empty for the dialog manager's own class
    std::string caption;
    int fontPointSize = 0;  // 0: no FONT line (the system font)
    std::string fontFace;
    std::vector<ControlTemplate> controls;
};

// A key that sends a command to a dialog: "^C" is Ctrl+C.
struct Accelerator {
    char key = 0;  // an upper-case letter
    bool control = false;
    int id = 0;
};

struct ResourceScript {
    std::map<std::string, DialogTemplate> dialogs;  // by upper-case name
    // Keys of the dialog with the same name: NAME ACCELERATORS BEGIN "^C", id ... END.
    std::map<std::string, std::vector<Accelerator>> accelerators;
    std::map<unsigned, std::string> strings;
    std::map<std::string, std::string> icons;    // upper-case name -> file name
    std::map<std::string, std::string> bitmaps;  // upper-case name -> file name

    const DialogTemplate* findDialog(std::string_view name) const;
    const std::vector<Accelerator>* findAccelerators(std::string_view name) const;
    std::optional<std::string> findString(unsigned id) const;
};

class ResourceScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The text of a file a script includes, or nothing when there is no such file.
using IncludeReader = std::function<std::optional<std::string>(const std::string& fileName)>;

// Reads a whole script; throws ResourceScriptError naming the line of the first fault.
ResourceScript ParseResourceScript(std::string_view text, const IncludeReader& reader = {});

// A resource name as the script keys it: upper case, or a number written in decimal.
std::string ResourceKey(std::string_view name);

}  // namespace stipendo::platform
