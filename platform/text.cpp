// Text operations: locale-free case folding, wsprintf, and untrusted text made safe to show.
#include "platform/text.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "platform/services.h"

namespace stipendo::platform {
namespace {

// One character of a text, as it is read for showing: a well-formed UTF-8 sequence, or a single
// byte that is not part of one (a stray byte, an overlong form, a surrogate, a code point beyond
// U+10FFFF).
struct ReadCharacter {
    std::size_t length;  // bytes taken
    char32_t point;      // the code point, or the byte itself when not `valid`
    bool valid;
};

ReadCharacter ReadAt(std::string_view text, std::size_t i) {
    const auto byte = static_cast<unsigned char>(text[i]);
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
    if (length == 0 || overlong || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return {1, byte, false};
    return {length, point, true};
}

// Characters that change what a terminal or a text layout does rather than show as themselves:
// C0 and C1 controls and DEL, the bidirectional marks, embeddings, overrides and isolates
// (U+061C, U+200E/F, U+202A to U+202E, U+2066 to U+2069), and the line and paragraph
// separators (U+2028, U+2029), which break a line as a line break does.
bool IsUnshowable(char32_t point) {
    return point < 0x20 || (point >= 0x7F && point < 0xA0) || point == 0x061C || point == 0x200E || point == 0x200F ||
           point == 0x2028 || point == 0x2029 || (point >= 0x202A && point <= 0x202E) ||
           (point >= 0x2066 && point <= 0x2069);
}

// Appends "\xNN" for a byte or a code point below U+0100, "\uNNNN" above.
void AppendEscape(std::string& shown, char32_t point) {
    char escape[16];
    std::snprintf(escape, sizeof escape, point < 0x100 ? "\\x%02X" : "\\u%04X", static_cast<unsigned>(point));
    shown += escape;
}

}  // namespace

std::string AsciiUpper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) c = AsciiUpper(c);
    return upper;
}

std::string ShownMessage(std::string_view text) {
    std::string shown;
    shown.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const ReadCharacter c = ReadAt(text, i);
        if (!c.valid || (IsUnshowable(c.point) && c.point != '\n' && c.point != '\t')) {
            AppendEscape(shown, c.point);
        } else {
            shown.append(text.substr(i, c.length));
        }
        i += c.length;
    }
    return shown;
}

}  // namespace stipendo::platform

using stipendo::platform::AsciiUpper;

std::string QuotedText(std::string_view text, std::size_t maxCharacters) {
    using namespace stipendo::platform;
    std::string shown = "\"";
    std::size_t characters = 0;
    std::size_t i = 0;
    while (i < text.size() && characters < maxCharacters) {
        const ReadCharacter c = ReadAt(text, i);
        if (!c.valid) {
            AppendEscape(shown, c.point);
        } else if (c.point == '\n' || c.point == '\t' || c.point == '\\' || c.point == '"') {
            shown += c.point == '\n' ? "\\n" : c.point == '\t' ? "\\t" : c.point == '\\' ? "\\\\" : "\\\"";
        } else if (IsUnshowable(c.point)) {
            AppendEscape(shown, c.point);
        } else {
            shown.append(text.substr(i, c.length));
        }
        i += c.length;
        ++characters;
    }
    shown += '"';
    if (i < text.size()) shown += "... (" + std::to_string(text.size()) + " bytes)";
    return shown;
}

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
