// The text of the program's settings files: "key = value" lines, with comments (#) and blank
// lines. Read whole and judged byte by byte; written back keeping what the program does not know
// (a newer version's keys, the user's comments), so that an older version never destroys them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/pay_basis.h"
#include "engine/pay_period.h"

namespace stipendo {

struct SettingsEntry {
    std::string key;
    std::string value;
    int line;
};

// What is wrong with a settings text: on which line, and what, as `before`, a text from the file
// to be quoted (escaped and cut by whoever shows it), and `after`. `quoted` may be empty with
// `before` saying it all.
struct SettingsProblem {
    int line = 0;
    std::string before;
    std::optional<std::string> quoted;
    std::string after;
};

// Reads a settings text. A UTF-8 byte order mark at its start is passed over. Damage is a line
// that is not a key, "=" and a value; a NUL or another control character but a tab or a
// carriage return; a key given twice. Keys the caller does not know are read like any other.
std::optional<std::vector<SettingsEntry>> ReadSettingsText(std::string_view text, SettingsProblem& problem);

// The text to write: `previous` (the file's text as it was, which must read without damage, or
// be empty) with the value of every key of `values` put in place and the keys it lacked added at
// its end; lines of other keys, comments and blank lines stay as they are. An empty `previous`
// starts with the comment `heading`.
std::string WriteSettingsText(std::string_view previous, std::string_view heading,
                              const std::vector<std::pair<std::string, std::string>>& values);

// ---- The two settings the program keeps ------------------------------------------------------

inline constexpr const char* kPayBasisSettingsName = "pay-basis";
inline constexpr const char* kColumnsSettingsName = "columns";

// The pay basis a settings text holds: the default's figures for keys it lacks; keys of no
// figure are passed over. Nothing, with the problem, when the text is damaged or a figure is not
// a whole figure within its range. Figures are tidied as the dialog tidies them.
std::optional<PayBasis> ReadPayBasisSettings(std::string_view text, SettingsProblem& problem);
std::string PayBasisSettingsText(std::string_view previous, const PayBasis& basis);

// The chosen columns a settings text holds ("columns = hourly, weekly, monthly, yearly"): the
// default columns when it names none. Nothing, with the problem, when it is damaged, names a
// period twice or one there is not, or names none.
std::optional<std::vector<PayPeriod>> ReadColumnsSettings(std::string_view text, SettingsProblem& problem);
std::string ColumnsSettingsText(std::string_view previous, const std::vector<PayPeriod>& columns);

}  // namespace stipendo
