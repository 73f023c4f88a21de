// Text operations: locale-free case folding and wsprintf.
#include "platform/text.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "platform/services.h"

namespace stipendo::platform {

std::string AsciiUpper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) c = AsciiUpper(c);
    return upper;
}

}  // namespace stipendo::platform

using stipendo::platform::AsciiUpper;

int lstrcmpi(LPCSTR first, LPCSTR second) {
    const char* a = first ? first : "";
    const char* b = second ? second : "";
    for (;; ++a, ++b) {
        const auto x = static_cast<unsigned char>(AsciiUpper(*a));
        const auto y = static_cast<unsigned char>(AsciiUpper(*b));
        if (x != y || x == 0) return x - y;
    }
}

int wsprintf(LPSTR buffer, LPCSTR format, ...) {
    constexpr std::size_t kLimit = 1024;
    va_list arguments;
    va_start(arguments, format);
    const int written = std::vsnprintf(buffer, kLimit, format, arguments);
    va_end(arguments);
    return written < 0 ? 0 : std::min(written, static_cast<int>(kLimit - 1));
}

// A text as a message quotes it: what could act on a terminal or hide what the text says
// (control characters, escape sequences, bidirectional marks and overrides, line and paragraph
// separators, bytes that are not UTF-8) is written as an escape, and a long text is cut, so that
// a message stays one short line.
std::string QuotedText(std::string_view text, std::size_t maxCharacters) {
    std::string shown = "\"";
    std::size_t characters = 0;
    std::size_t i = 0;
    char escape[16];
    while (i < text.size() && characters < maxCharacters) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // The length and code point of a well-formed UTF-8 sequence, or 0 for a stray byte.
        std::size_t length = byte < 0x80           ? 1
                             : (byte >> 5) == 0x6  ? 2
                             : (byte >> 4) == 0xE  ? 3
                             : (byte >> 3) == 0x1E ? 4
                                                   : 0;
        char32_t point = length == 1 ? byte : length == 2 ? byte & 0x1Fu : length == 3 ? byte & 0x0Fu : byte & 0x07u;
        for (std::size_t k = 1; k < length; ++k) {
            const unsigned next = i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0u;
            if ((next & 0xC0u) != 0x80u) length = 0;
            point = (point << 6) | (next & 0x3Fu);
        }
        const bool overlong =
            (length == 2 && point < 0x80) || (length == 3 && point < 0x800) || (length == 4 && point < 0x10000);
        if (length == 0 || overlong || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) {
            std::snprintf(escape, sizeof escape, "\\x%02X", byte);
            shown += escape;
            i += 1;
        } else if (point == '\n' || point == '\t' || point == '\\' || point == '"') {
            shown += point == '\n' ? "\\n" : point == '\t' ? "\\t" : point == '\\' ? "\\\\" : "\\\"";
            i += length;
        } else if (point < 0x20 || (point >= 0x7F && point < 0xA0) || point == 0x061C ||
                   (point >= 0x200E && point <= 0x200F) || point == 0x2028 || point == 0x2029 ||
                   (point >= 0x202A && point <= 0x202E) || (point >= 0x2066 && point <= 0x2069)) {
            std::snprintf(escape, sizeof escape, point < 0x100 ? "\\x%02X" : "\\u%04X", static_cast<unsigned>(point));
            shown += escape;
            i += length;
        } else {
            shown.append(text.substr(i, length));
            i += length;
        }
        ++characters;
    }
    shown += '"';
    if (i < text.size()) shown += "... (" + std::to_string(text.size()) + " bytes)";
    return shown;
}
