// First stage of reading an amount: split the text into the parts of a decimal number without
// doing any floating-point arithmetic. ParseAmount (amount.cpp) turns the result into a double.
#pragma once

#include <cstdint>
#include <string_view>

namespace stipendo {

// At most this many significant digits are kept; further ones still count toward the magnitude.
inline constexpr int kMaxSignificantDigits = 18;

// Explicit exponents are saturated here, well beyond anything the conversion distinguishes.
inline constexpr std::int64_t kExponentSaturation = 1'000'000;

struct LexedAmount {
    enum class Kind : std::uint8_t { NoNumber, Number, Infinity, NotANumber };

    Kind kind = Kind::NoNumber;
    bool negative = false;
    // The first significant digits as an integer (below 10^18) and how many there are.
    std::uint64_t digits = 0;
    int significant = 0;
    // Power of ten that puts the point in place: minus the fraction digits read (leading zeros
    // included), plus the integer digits dropped beyond the significant ones.
    std::int64_t scale = 0;
    // The explicit exponent after "e" or "E", saturated to +-kExponentSaturation.
    std::int64_t exponent = 0;
};

// Reads, from the left: white space, an optional sign, then "INF"/"NAN" (only after a sign) or
// digits with at most one point, then an optional exponent. Stops at the first character that
// does not fit.
constexpr LexedAmount LexAmount(std::string_view text) noexcept {
    LexedAmount lexed;
    std::size_t i = 0;
    const std::size_t n = text.size();
    const auto isSpace = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
    };
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };

    while (i < n && isSpace(text[i])) ++i;

    bool signed_ = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        lexed.negative = text[i] == '-';
        signed_ = true;
        ++i;
    }
    if (signed_ && n - i >= 3) {
        const std::string_view word = text.substr(i, 3);
        if (word == "INF") {
            lexed.kind = LexedAmount::Kind::Infinity;
            return lexed;
        }
        if (word == "NAN") {
            lexed.kind = LexedAmount::Kind::NotANumber;
            return lexed;
        }
    }

    bool anyDigit = false;
    bool afterPoint = false;
    for (; i < n; ++i) {
        const char c = text[i];
        if (isDigit(c)) {
            anyDigit = true;
            if (lexed.significant == 0 && c == '0') {
                if (afterPoint) --lexed.scale;  // a leading zero only moves the point
            } else if (lexed.significant < kMaxSignificantDigits) {
                lexed.digits = lexed.digits * 10 + static_cast<std::uint64_t>(c - '0');
                ++lexed.significant;
                if (afterPoint) --lexed.scale;
            } else if (!afterPoint) {
                ++lexed.scale;  // dropped, but it still makes the number ten times larger
            }
        } else if (c == '.' && !afterPoint) {
            afterPoint = true;
        } else {
            break;
        }
    }
    if (!anyDigit) return lexed;  // NoNumber, keeping the sign
    lexed.kind = LexedAmount::Kind::Number;

    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < n && (text[i] == '+' || text[i] == '-')) {
            negativeExponent = text[i] == '-';
            ++i;
        }
        std::int64_t exponent = 0;
        for (; i < n && isDigit(text[i]); ++i) {
            if (exponent < kExponentSaturation) exponent = exponent * 10 + (text[i] - '0');
        }
        if (exponent > kExponentSaturation) exponent = kExponentSaturation;
        lexed.exponent = negativeExponent ? -exponent : exponent;
    }
    return lexed;
}

}  // namespace stipendo
