/*
 * Reads and writes the "key = value" settings text. ReadSettingsText splits the text into lines
 * and returns each entry with its line number, or stops at the first damaged line.
 * ReadPayBasisSettings and ReadColumnsSettings start from the defaults and lay those entries over
 * them, stopping at the first bad figure or column. WriteSettingsText rebuilds a previous text
 * line by line: it swaps in new values for the keys it is given and appends those it never met.
 * PayBasisSettingsText and ColumnsSettingsText turn a basis or a column list into such keys and
 * values. `problem` is set only on the paths that return nothing.
 */
#include "engine/settings_text.h"

#include <algorithm>

#include "engine/amount.h"

namespace stipendo {
namespace {

// The UTF-8 byte order mark is skipped on reading and on rewriting, so a rewritten file never
// starts with it.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Strips spaces, tabs and carriage returns at both ends, so a line ending in "\r\n" compares like
// one ending in "\n". Text that is all blanks gives an empty view.
std::string_view Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") + 1 - first);
}

// The file's lines, each without its line end; the last one only when it holds anything.
std::vector<std::string_view> Lines(std::string_view text) {
    // Splits on '\n' only, so the '\r' of a CRLF line stays in the line. Inner blank lines are
    // kept: "a\n\nb" gives "a", "" and "b". Text that ends in '\n' leaves nothing behind, so no
    // empty last line is added.
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    return lines;
}

// A blank line, or one whose first character after leading blanks is '#', is a comment rather than
// a setting.
bool IsSetting(std::string_view line) {
    const std::string_view trimmed = Trimmed(line);
    return !trimmed.empty() && trimmed.front() != '#';
}

// A line with no '=' gives the whole trimmed line as its key.
std::string_view KeyOf(std::string_view line) { return Trimmed(line.substr(0, line.find('='))); }

SettingsProblem Problem(int line, std::string before, std::optional<std::string> quoted = std::nullopt,
                        std::string after = {}) {
    return {line, std::move(before), std::move(quoted), std::move(after)};
}

}  // namespace

std::optional<std::vector<SettingsEntry>> ReadSettingsText(std::string_view text, SettingsProblem& problem) {
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    std::vector<SettingsEntry> entries;
    int number = 0;
    for (const std::string_view line : Lines(text)) {
        // Every line is counted, comments and blank lines too, so the numbers match the file as
        // the user sees it. A byte order mark does not shift them.
        ++number;
        for (const char c : line) {
            const auto byte = static_cast<unsigned char>(c);
            // Comment lines are checked as well, because this runs before IsSetting. Bytes from
            // 0x80 up, such as UTF-8 text, pass.
            if ((byte < 0x20 && c != '\t' && c != '\r') || byte == 0x7F) {
                problem = Problem(number, byte == 0 ? "a NUL byte: the file is damaged" : "a control character");
                return std::nullopt;
            }
        }
        if (!IsSetting(line)) continue;
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            problem = Problem(number, "expected a name = a figure");
            return std::nullopt;
        }
        // The key ends at the first '=', so later ones belong to the value: "a = b = c" gives key
        // "a" and value "b = c". An empty value is accepted here and judged by the caller.
        SettingsEntry entry{std::string(KeyOf(line)), std::string(Trimmed(line.substr(equals + 1))), number};
        if (entry.key.empty()) {
            problem = Problem(number, "expected a name = a figure");
            return std::nullopt;
        }
        const auto given = std::find_if(entries.begin(), entries.end(),
                                        [&](const SettingsEntry& other) { return other.key == entry.key; });
        if (given != entries.end()) {
            problem = Problem(number, "", entry.key, " repeats line " + std::to_string(given->line));
            return std::nullopt;
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::string WriteSettingsText(std::string_view previous, std::string_view heading,
                              const std::vector<std::pair<std::string, std::string>>& values) {
    std::string text;
    std::vector<bool> written(values.size(), false);
    if (previous.starts_with(kByteOrderMark)) previous.remove_prefix(kByteOrderMark.size());
    // A previous text of only blanks counts as empty and is replaced by the heading.
    if (Trimmed(previous).empty()) {
        text = std::string(heading) + "\n";
    } else {
        for (const std::string_view line : Lines(previous)) {
            // values.size() stands for "none of ours". If a key appears twice in `values`, the
            // later index wins.
            std::size_t known = values.size();
            if (IsSetting(line)) {
                for (std::size_t i = 0; i < values.size(); ++i) {
                    if (KeyOf(line) == values[i].first) known = i;
                }
            }
            if (known < values.size()) {
                text += values[known].first + " = " + values[known].second + "\n";
                written[known] = true;
            } else {
                // Unknown keys, comments and blank lines are copied exactly, '\r' included. Every
                // line gets a '\n', even a last line that had none.
                text += std::string(line) + "\n";
            }
        }
    }
    // Keys the previous text lacked are appended in the order of `values`.
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (!written[i]) text += values[i].first + " = " + values[i].second + "\n";
    }
    return text;
}

std::optional<PayBasis> ReadPayBasisSettings(std::string_view text, SettingsProblem& problem) {
    const auto entries = ReadSettingsText(text, problem);
    if (!entries) return std::nullopt;
    PayBasis basis;
    for (const SettingsEntry& entry : *entries) {
        const auto figure = std::find_if(std::begin(kPayBasisFigures), std::end(kPayBasisFigures),
                                         [&](const PayBasisFigure& f) { return f.key == entry.key; });
        if (figure == std::end(kPayBasisFigures)) continue;  // a newer version's: kept, not read
        const std::string_view value = entry.value;
        if (!IsWholeFigure(value)) {
            problem = Problem(entry.line, "", entry.value, " is not a figure");
            return std::nullopt;
        }
        // The figure is tidied before the range check. So "168.004" becomes 168.00 and is
        // accepted, while "0.004" becomes 0.00 and is refused against a lowest value of 0.01.
        const double number = TidiedFigure(ParseAmount(value));
        // Written as a negation so that a NaN fails both comparisons and is refused.
        if (!(number >= figure->lowest && number <= figure->highest)) {
            problem =
                Problem(entry.line, std::string(figure->name) + " range is " + FigureRangeText(*figure) + ", not ",
                        entry.value);
            return std::nullopt;
        }
        basis.*figure->field = number;
    }
    return basis;
}

std::string PayBasisSettingsText(std::string_view previous, const PayBasis& basis) {
    std::vector<std::pair<std::string, std::string>> values;
    for (const PayBasisFigure& figure : kPayBasisFigures) {
        // Figures are written in table order as BasisFigureText gives them, so 37.5 becomes "37.5"
        // and 52 becomes "52".
        values.emplace_back(std::string(figure.key), BasisFigureText(basis.*figure.field));
    }
    return WriteSettingsText(previous, "# Stipendo's pay basis, as set in its Pay Basis dialog.", values);
}

std::optional<std::vector<PayPeriod>> ReadColumnsSettings(std::string_view text, SettingsProblem& problem) {
    const auto entries = ReadSettingsText(text, problem);
    if (!entries) return std::nullopt;
    // The default columns stand unless a "columns" key, matched case-sensitively, replaces them.
    // ReadSettingsText has already refused a second such key.
    std::vector<PayPeriod> columns(kDefaultColumns.begin(), kDefaultColumns.end());
    for (const SettingsEntry& entry : *entries) {
        if (entry.key != "columns") continue;
        columns.clear();
        std::string_view rest = entry.value;
        while (true) {
            // Each comma-separated part is trimmed and looked up without regard to case. An empty
            // part matches no key and is refused. That covers an empty value and a trailing comma
            // such as "hourly,".
            const std::string_view key = Trimmed(rest.substr(0, rest.find(',')));
            const auto period = PayPeriodOfKey(key);
            if (!period) {
                problem = Problem(entry.line, "", std::string(key), " is not a column");
                return std::nullopt;
            }
            // "hourly, HOURLY" is refused at the second part, which is the one quoted.
            if (std::find(columns.begin(), columns.end(), *period) != columns.end()) {
                problem = Problem(entry.line, "", std::string(key), " is named twice");
                return std::nullopt;
            }
            // Columns keep the order in which they are written, and the overtime column may be
            // named like any other.
            columns.push_back(*period);
            if (rest.find(',') == std::string_view::npos) break;
            rest.remove_prefix(rest.find(',') + 1);
        }
    }
    return columns;
}

std::string ColumnsSettingsText(std::string_view previous, const std::vector<PayPeriod>& columns) {
    std::string list;
    // Writes keys in lower case, joined by ", ", in the order given.
    for (const PayPeriod period : columns) list += (list.empty() ? "" : ", ") + std::string(InfoOf(period).key);
    return WriteSettingsText(previous, "# The columns of Stipendo's chart, as chosen in its Chart Columns dialog.",
                             {{"columns", list}});
}

}  // namespace stipendo
