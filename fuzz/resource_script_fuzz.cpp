// libFuzzer target for resource scripts: any bytes are read as a script (including a header of
// names, as the program's script includes its own). A script either reads or is refused with a
// ResourceScriptError naming a line; nothing may crash, hang or read past the text, and what
// is read can be looked up by the names it was read under.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "platform/resources/resource_script.h"

namespace {

const char kHeader[] =
    "namespace stipendo {\n"
    "inline constexpr int IDC_START_WAGE = 106;\n"
    "inline constexpr const char* kProgramName = \"Stipendo\";\n"
    "}\n";

void Require(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "resource_script_fuzz: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace stipendo::platform;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const IncludeReader reader = [](const std::string& file) -> std::optional<std::string> {
        if (file == "ids.h") return std::string(kHeader);
        if (file.size() <= 64) return file;  // any other file: its name as its text
        return std::nullopt;
    };
    try {
        const ResourceScript script = ParseResourceScript(text, reader);
        for (const auto& [name, dialog] : script.dialogs) {
            Require(script.findDialog(name) == &dialog, "a dialog cannot be found under its own name");
            Require(name == ResourceKey(name), "a dialog is kept under a name that is not its key");
        }
        for (const auto& [id, string] : script.strings) {
            Require(script.findString(id) == string, "a string cannot be found under its id");
        }
    } catch (const ResourceScriptError& error) {
        Require(std::string_view(error.what()).starts_with("line "), "a refusal names no line");
    }
    return 0;
}
