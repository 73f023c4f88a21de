#include "app/settings.h"

#include <optional>

#include "engine/settings_text.h"
#include "platform/services.h"

namespace stipendo {
namespace {

constexpr int kSettingsFileLimit = 64 * 1024;

// A settings file's bytes, every one as read: 0 no file, -1 not readable (with the reason).
struct SettingsFile {
    int read;
    std::string text;
    std::string failure;
};

SettingsFile ReadFile(const char* name) {
    SettingsFile file{0, std::string(kSettingsFileLimit, '\0'), std::string(512, '\0')};
    file.read = ReadSettingsFile(name, file.text.data(), kSettingsFileLimit, file.failure.data(),
                                 static_cast<int>(file.failure.size()));
    file.text.resize(static_cast<std::size_t>(std::max(0, file.read)));
    file.failure.resize(file.failure.find('\0'));
    return file;
}

std::string PathOf(const char* name) {
    char path[4096] = {};
    GetSettingsFilePath(name, path, sizeof path);
    return path;
}

// "line 2: "37,5" is not a figure", with the file's text quoted as every quoted text is.
std::string Described(const SettingsProblem& problem) {
    std::string text = "line " + std::to_string(problem.line) + ": " + problem.before;
    if (problem.quoted) text += QuotedText(*problem.quoted);
    return text + problem.after;
}

// The default columns' titles in a phrase: "the Hourly, Weekly, ... columns".
std::string DefaultColumnsInWords() {
    std::string words = "the ";
    for (std::size_t i = 0; i < kDefaultColumns.size(); ++i) {
        if (i > 0) words += i + 1 == kDefaultColumns.size() ? " and " : ", ";
        words += InfoOf(kDefaultColumns[i]).title;
    }
    return words + " columns";
}

std::string Unreadable(const char* name, const std::string& what, const std::string& problem,
                       const std::string& standing, const std::string& remedy) {
    return "The " + what + " kept in " + QuotedText(PathOf(name), 256) + " cannot be read:\n" + problem +
           "\n\nCharts use " + standing + "\nuntil you " + remedy + ".";
}

// Writes the text unless the file holds exactly that already.
std::string Keep(const char* name, std::string (*textOf)(std::string_view previous, const void* value),
                 const void* value) {
    const SettingsFile file = ReadFile(name);
    // What the file holds beside the program's own keys is kept; a damaged file is replaced.
    SettingsProblem problem;
    const bool sound = file.read > 0 && ReadSettingsText(file.text, problem).has_value();
    const std::string text = textOf(sound ? std::string_view(file.text) : std::string_view(), value);
    if (file.read > 0 && text == file.text) return {};
    std::string failure(4096 + 512, '\0');
    if (WriteSettingsFile(name, text.data(), static_cast<DWORD>(text.size()), failure.data(),
                          static_cast<int>(failure.size()))) {
        return {};
    }
    return failure.substr(0, failure.find('\0'));
}

}  // namespace

RememberedSettings LoadSettings() {
    RememberedSettings settings;
    // With no folder to keep settings in there is nothing to read: the defaults stand, and the
    // user hears of it when a choice cannot be kept.
    char path[16];
    if (GetSettingsFilePath(kPayBasisSettingsName, path, sizeof path) < 0) return settings;
    SettingsProblem problem;
    if (const SettingsFile file = ReadFile(kPayBasisSettingsName); file.read != 0) {
        std::optional<PayBasis> basis;
        if (file.read > 0) basis = ReadPayBasisSettings(file.text, problem);
        if (basis) {
            settings.basis = *basis;
        } else {
            settings.warnings.push_back(
                Unreadable(kPayBasisSettingsName, "pay basis", file.read > 0 ? Described(problem) : file.failure,
                           PayBasisLine(PayBasis{}, true, true), "set a basis again (Pay Basis in the system menu)"));
        }
    }
    if (const SettingsFile file = ReadFile(kColumnsSettingsName); file.read != 0) {
        std::optional<std::vector<PayPeriod>> columns;
        if (file.read > 0) columns = ReadColumnsSettings(file.text, problem);
        if (columns) {
            settings.columns = *columns;
        } else {
            settings.warnings.push_back(
                Unreadable(kColumnsSettingsName, "chart's columns", file.read > 0 ? Described(problem) : file.failure,
                           DefaultColumnsInWords(), "choose columns again (Columns in the system menu)"));
        }
    }
    return settings;
}

std::string KeepPayBasis(const PayBasis& basis) {
    return Keep(
        kPayBasisSettingsName,
        [](std::string_view previous, const void* value) {
            return PayBasisSettingsText(previous, *static_cast<const PayBasis*>(value));
        },
        &basis);
}

std::string KeepColumns(const std::vector<PayPeriod>& columns) {
    return Keep(
        kColumnsSettingsName,
        [](std::string_view previous, const void* value) {
            return ColumnsSettingsText(previous, *static_cast<const std::vector<PayPeriod>*>(value));
        },
        &columns);
}

}  // namespace stipendo
