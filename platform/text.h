// Text as the program reads and compares it: letters by ASCII's rules, whatever the locale, so
// that keywords and names compare the same for every user.
#pragma once

#include <string>
#include <string_view>

namespace stipendo::platform {

constexpr bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
constexpr bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool IsAsciiHexDigit(char c) { return IsAsciiDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
constexpr bool IsAsciiSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

constexpr char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string AsciiUpper(std::string_view text);

// A whole message made safe for a terminal, for one that has no window to show it in: what
// QuotedText (services.h) escapes, but line breaks and tabs are kept, as the message's layout,
// and nothing is quoted or cut (the names in it were quoted and cut when it was made).
std::string ShownMessage(std::string_view text);

}  // namespace stipendo::platform
