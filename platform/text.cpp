// Text operations: locale-free case folding and wsprintf.
#include "platform/text.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "platform/win16.h"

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
