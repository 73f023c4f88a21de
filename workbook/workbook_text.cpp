/*
 * Checks a workbook against what a sheet accepts and makes its texts fit for XML. XmlSafe decodes
 * UTF-8 one sequence at a time with DecodeOne and keeps only characters XML 1.0 carries;
 * AppendEscaped then turns markup characters into entities. Problem runs XmlSafe on the sheet name
 * before measuring it, so the limits apply to the name the writers emit. CharacterCount and
 * ColumnCharacters count code points by their lead bytes.
 */
#include "workbook/workbook_text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace stipendo::workbook_text {
namespace {

constexpr std::size_t kMaxSheetNameCharacters = 31;
// What a sheet holds in both formats, as today's spreadsheets read them.
constexpr std::size_t kMaxSheetColumns = 16384;
constexpr std::size_t kMaxSheetRows = 1048576;
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// Whether the text is a decimal number as XML Schema's double reads it and people write amounts:
// an optional minus, digits, and optionally a point with more digits.
bool IsDecimalText(std::string_view text) {
    // "-12.50" passes; "12.", ".5", "+3" and "1e5" fail, since digits must follow the minus and
    // the point.
    std::size_t at = 0;
    if (at < text.size() && text[at] == '-') ++at;
    // Advances `at` past a run of digits and says whether it took any.
    const auto digits = [&] {
        const std::size_t start = at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
        return at > start;
    };
    if (!digits()) return false;
    if (at < text.size() && text[at] == '.') {
        ++at;
        if (!digits()) return false;
    }
    // Anything left after the number, such as a space or an exponent, rejects the text.
    return at == text.size();
}

// The length of the well-formed UTF-8 sequence at the start of `text` and its code point, or 0.
std::size_t DecodeOne(std::string_view text, char32_t& code) {
    // Callers pass non-empty text: byte(0) is read without a check.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
        code = lead;
        return 1;
    }
    std::size_t length;
    char32_t lowest;
    // 0xC0 and 0xC1 could only start overlong two-byte forms, and leads above 0xF4 would exceed
    // U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, lowest = 0x80, code = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, lowest = 0x800, code = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, lowest = 0x10000, code = lead & 0x07u;
    } else {
        return 0;
    }
    // A sequence cut short by the end of the text is not well-formed.
    if (text.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        // For E2 82 AC the code goes 0x2, then 0x82, then 0x20AC.
        code = (code << 6) | (byte(i) & 0x3Fu);
    }
    // Overlong forms, surrogates and code points beyond Unicode are not well-formed.
    if (code < lowest || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return 0;
    return length;
}

}  // namespace

std::string Problem(const Workbook& workbook) {
    // The name is cleaned first, so the checks and the message see what the writers write.
    const std::string name = XmlSafe(workbook.sheetName);
    const std::size_t nameLength = CharacterCount(name);
    if (nameLength == 0 || nameLength > kMaxSheetNameCharacters) {
        return "the sheet name \"" + name + "\" is not 1 to 31 characters long";
    }
    if (name.find_first_of("[]:*?/\\") != std::string::npos) {
        return "the sheet name \"" + name + "\" holds one of the characters [ ] : * ? / \\";
    }
    // The name is non-empty here, so front() and back() are valid.
    if (name.front() == '\'' || name.back() == '\'') {
        return "the sheet name \"" + name + "\" starts or ends with an apostrophe";
    }
    const std::size_t columns = workbook.columnNames.size();
    if (columns > kMaxSheetColumns) return "a sheet holds at most 16,384 columns";
    // The 1 is the header row between the title rows and the amounts.
    if (workbook.titleRows.size() + 1 + workbook.rows.size() > kMaxSheetRows)
        return "a sheet holds at most 1,048,576 rows";
    for (std::size_t row = 0; row < workbook.rows.size(); ++row) {
        const auto& amounts = workbook.rows[row];
        // Rows are counted from 1 among the amount rows only, without title and header rows.
        const std::string where = "row " + std::to_string(row + 1);
        if (amounts.size() != columns) {
            return where + " has " + std::to_string(amounts.size()) + " amounts for " + std::to_string(columns) +
                   " columns";
        }
        for (const WorkbookAmount& amount : amounts) {
            if (!std::isfinite(amount.value)) return where + " has an amount that is not a finite number";
            if (!IsDecimalText(amount.plain)) {
                // The plain text is cleaned because it is quoted into the message.
                return where + " has the amount text \"" + XmlSafe(amount.plain) + "\", which is not a number";
            }
        }
    }
    return {};
}

std::string XmlSafe(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        char32_t code = 0;
        const std::size_t length = DecodeOne(text, code);
        // Each malformed byte becomes one U+FFFD and decoding resumes at the next byte: E2 82
        // followed by "A" gives two replacements, then "A".
        if (length == 0) {
            out += kReplacement;
            text.remove_prefix(1);
            continue;
        }
        const bool allowed =
            code >= 0x20 ? code != 0xFFFE && code != 0xFFFF : code == '\t' || code == '\n' || code == '\r';
        if (allowed) out.append(text.substr(0, length));
        text.remove_prefix(length);
    }
    return out;
}

void AppendEscaped(std::string& out, std::string_view text) {
    // plainFrom marks the start of the run not yet copied, so each unescaped run is appended in
    // one piece.
    std::size_t plainFrom = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::string_view entity;
        switch (text[i]) {
            case '&': entity = "&amp;"; break;
            case '<': entity = "&lt;"; break;
            case '>': entity = "&gt;"; break;
            case '"': entity = "&quot;"; break;
            // As references these three survive attribute-value normalization, which would turn
            // them into spaces.
            case '\t': entity = "&#9;"; break;
            case '\n': entity = "&#10;"; break;
            case '\r': entity = "&#13;"; break;
            default: continue;
        }
        out.append(text.substr(plainFrom, i - plainFrom));
        out.append(entity);
        plainFrom = i + 1;
    }
    // Copies the tail after the last escaped character, or the whole text when none was escaped.
    out.append(text.substr(plainFrom));
}

std::size_t CharacterCount(std::string_view text) {
    // Every byte but a continuation byte starts a character.
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::size_t ColumnCharacters(const Workbook& workbook, std::size_t column) {
    // A column past the header names still takes its width from the amounts.
    std::size_t widest = column < workbook.columnNames.size() ? CharacterCount(workbook.columnNames[column]) : 0;
    for (const auto& amounts : workbook.rows) {
        if (column < amounts.size()) widest = std::max(widest, CharacterCount(amounts[column].shown));
    }
    // One character of margin on each side: a widest text "1,733.33" of 8 characters gives 10.
    return widest + 2;
}

}  // namespace stipendo::workbook_text
