// Resources: the script and the string table.
#include "platform/resources/resources.h"

#include <QFile>

#include <cstdio>
#include <cstring>
#include <optional>

#include "platform/handles.h"

namespace stipendo::platform {
namespace {

// The parsed script, held after the first ProgramResources call; empty until then, and again after
// ReplaceResourceScript resets it.
std::optional<ResourceScript>& LoadedScript() {
    static std::optional<ResourceScript> script;
    return script;
}

// The program's resource script, or the one a test put in its place.
std::optional<std::string>& ScriptText() {
    static std::optional<std::string> text;
    return text;
}

// Reads the compiled-in script only when no text is held yet, and keeps that text. A missing file
// or a parse error is printed on standard error and yields an empty script.
ResourceScript ReadScript() {
    if (!ScriptText()) {
        QFile file(QStringLiteral(":/res/stipendo.rc"));
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "stipendo: the resource script is missing\n");
            return {};
        }
        ScriptText() = file.readAll().toStdString();
    }
    const std::string& text = *ScriptText();
    // The headers it includes are compiled in beside it.
    const IncludeReader reader = [](const std::string& fileName) -> std::optional<std::string> {
        QFile header(ResourceFilePath(fileName));
        if (!header.open(QIODevice::ReadOnly)) return std::nullopt;
        return header.readAll().toStdString();
    };
    try {
        return ParseResourceScript(text, reader);
    } catch (const ResourceScriptError& error) {
        std::fprintf(stderr, "stipendo: resource script, %s\n", error.what());
        return {};
    }
}

}  // namespace

std::string ResourceKey(LPCSTR name) {
    if (name == nullptr) return {};
    // A number passed in place of a pointer becomes its decimal text, so 5 keys as "5".
    if (IS_INTRESOURCE(name)) return std::to_string(reinterpret_cast<std::uintptr_t>(name));
    return ResourceKey(std::string_view(name));
}

const ResourceScript& ProgramResources() {
    // Parses at most once: a failed read is cached as an empty script, so its error is not printed
    // again.
    if (!LoadedScript()) LoadedScript() = ReadScript();
    return *LoadedScript();
}

QString ResourceFilePath(const std::string& fileName) {
    return QStringLiteral(":/res/") + QString::fromStdString(fileName);
}

namespace testing {
void ReplaceResourceScript(std::optional<std::string> text) {
    // The text goes in before the reset, so the next ProgramResources call parses this text.
    ScriptText() = std::move(text);
    LoadedScript().reset();
}
}  // namespace testing

}  // namespace stipendo::platform

using namespace stipendo::platform;

int LoadString(HINSTANCE /*instance*/, UINT id, LPSTR buffer, int size) {
    // Answers 0 for a null buffer, a size of zero or less, or an id missing from the string table.
    if (buffer == nullptr || size <= 0) return 0;
    const std::optional<std::string> text = ProgramResources().findString(id);
    if (!text) return 0;
    return static_cast<int>(CopyText(*text, buffer, static_cast<std::size_t>(size)));
}
