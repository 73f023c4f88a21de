// What the XLSX and ODS writers share: the checks a workbook passes before either writes it (so
// that a workbook goes into both formats or into neither), texts made fit for XML, and the
// column widths.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/workbook.h"

namespace stipendo::workbook_text {

// Why the workbook cannot be written, or "" when it can: the sheet name (what a spreadsheet
// accepts: 1 to 31 characters, none of []:*?/\, no apostrophe first or last), more rows or
// columns than a sheet holds (1,048,576 and 16,384), a row whose amounts do not match the
// columns, an amount that is not a finite number or whose plain text is not a decimal number.
std::string Problem(const Workbook& workbook);

// The text as well-formed UTF-8 holding only characters XML 1.0 can carry: control characters
// other than tab, line feed and carriage return are dropped, and so are U+FFFE and U+FFFF;
// each byte that is not part of a well-formed UTF-8 sequence becomes U+FFFD.
std::string XmlSafe(std::string_view text);

// Appends the text escaped for XML element content and double-quoted attributes alike:
// & < > " as entities, tab, line feed and carriage return as character references.
void AppendEscaped(std::string& out, std::string_view text);

// How many characters (code points) a UTF-8 text holds.
std::size_t CharacterCount(std::string_view text);

// The width a column needs, in characters: its widest text (the header name or an amount as
// the chart shows it) with a character's margin on either side.
std::size_t ColumnCharacters(const Workbook& workbook, std::size_t column);

}  // namespace stipendo::workbook_text
