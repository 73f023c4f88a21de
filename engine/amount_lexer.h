// First stage of reading an amount: split the text into the parts of a decimal number without
// doing any floating-point arithmetic. ParseAmount (amount.cpp) turns the result into a double.
//
// LexAmountScalar is the plain reading of the rules; LexAmount takes a short path for field
// texts and is tested and fuzzed against it.
#pragma once

#include <cstdint>
#include <cstring>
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
    // The first significant digits as an integer, below 10^18.
    std::uint64_t digits = 0;
    // Power of ten that puts the point in place: minus the fraction digits read (leading zeros
    // included), plus the integer digits dropped beyond the significant ones.
    std::int64_t scale = 0;
    // The explicit exponent after "e" or "E", saturated to +-kExponentSaturation.
    std::int64_t exponent = 0;

    friend bool operator==(const LexedAmount&, const LexedAmount&) = default;
};

namespace lexer_detail {

inline constexpr bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
inline constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads what follows the mantissa: "e" or "E", an optional sign, then digits. The letter is
// taken even when no digit follows. `text` must end where the caller's text ends.
[[gnu::noinline]] inline std::int64_t LexExponent(std::string_view text, std::size_t i) {
    if (i >= text.size() || (text[i] != 'e' && text[i] != 'E')) return 0;
    ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    std::int64_t exponent = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        if (exponent < kExponentSaturation) exponent = exponent * 10 + (text[i] - '0');
    }
    if (exponent > kExponentSaturation) exponent = kExponentSaturation;
    return negative ? -exponent : exponent;
}

// White space, then a sign; then "INF" or "NAN" only straight after an explicit sign.
// Leaves i at the mantissa. Kind::Number here means "not decided yet".
struct LexedPrefix {
    LexedAmount::Kind kind;
    bool negative;
};
[[gnu::noinline]] inline LexedPrefix LexPrefix(std::string_view text, std::size_t& i) {
    while (i < text.size() && IsSpace(text[i])) ++i;
    if (i >= text.size() || (text[i] != '+' && text[i] != '-')) {
        return {LexedAmount::Kind::Number, false};
    }
    const bool negative = text[i] == '-';
    ++i;
    const std::string_view word = text.substr(i, 3);
    if (word == "INF") return {LexedAmount::Kind::Infinity, negative};
    if (word == "NAN") return {LexedAmount::Kind::NotANumber, negative};
    return {LexedAmount::Kind::Number, negative};
}

inline constexpr std::uint64_t kEveryByte = 0x0101010101010101;

inline std::uint64_t Load8(const char* p) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return word;  // little-endian: p[0] in the lowest byte
}

// Eight digits at once in one 64-bit word ("SWAR"): the check and the combining below follow
// Daniel Lemire's technique as the fast_float library uses it (is_made_of_eight_digits_fast and
// parse_eight_digits_unrolled).
//
// Whether all eight bytes are ASCII digits: each byte's high nibble is 3, and adding 6 to its
// low nibble carries nothing into the high one.
inline bool AllDigits(std::uint64_t word) {
    const std::uint64_t high = word & (kEveryByte * 0xF0);
    const std::uint64_t carried = ((word + kEveryByte * 0x06) & (kEveryByte * 0xF0)) >> 4;
    return (high | carried) == kEveryByte * 0x33;
}

// The value of eight digits, the first in the lowest byte: combined as pairs, quadruples, all.
inline std::uint64_t EightDigitsValue(std::uint64_t word) {
    std::uint64_t v = word - kEveryByte * '0';
    v = v * 10 + (v >> 8);  // even bytes: two-digit numbers
    const std::uint64_t pairs = 0x000000FF000000FF;
    return ((v & pairs) * (100 + (1000000ULL << 32)) + ((v >> 16) & pairs) * (1 + (10000ULL << 32))) >> 32;
}

}  // namespace lexer_detail

// Reads, from the left: white space, an optional sign, then "INF"/"NAN" (only after a sign) or
// digits with at most one point, then an optional exponent. Stops at the first character that
// does not fit; `read`, when given, is set to how many characters were taken (none when there
// is no number).
[[gnu::noinline]] inline LexedAmount LexAmountScalar(std::string_view text, std::size_t* read = nullptr) {
    using namespace lexer_detail;
    std::size_t i = 0;
    if (read) *read = 0;
    const LexedPrefix prefix = LexPrefix(text, i);
    LexedAmount lexed;
    lexed.negative = prefix.negative;
    if (prefix.kind != LexedAmount::Kind::Number) {
        lexed.kind = prefix.kind;
        if (read) *read = i + 3;
        return lexed;
    }

    int significant = 0;
    bool anyDigit = false;
    bool afterPoint = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (IsDigit(c)) {
            anyDigit = true;
            if (significant == 0 && c == '0') {
                if (afterPoint) --lexed.scale;  // a leading zero only moves the point
            } else if (significant < kMaxSignificantDigits) {
                lexed.digits = lexed.digits * 10 + static_cast<std::uint64_t>(c - '0');
                ++significant;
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
    lexed.exponent = LexExponent(text, i);
    if (read) {
        // The exponent's letter, sign and digits, as LexExponent takes them.
        if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
            ++i;
            if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
            while (i < text.size() && IsDigit(text[i])) ++i;
        }
        *read = i;
    }
    return lexed;
}

// The same reading as LexAmountScalar, with a short path for what fields hold: at most 18
// digits in all (leading zeros included), so nothing is dropped and the digits are exact.
inline LexedAmount LexAmount(std::string_view text) {
    using namespace lexer_detail;
    const char* const end = text.data() + text.size();
    const char* p = text.data();
    bool negative = false;
    if (p < end && !IsDigit(*p)) {
        std::size_t i = 0;
        const LexedPrefix prefix = LexPrefix(text, i);
        if (prefix.kind != LexedAmount::Kind::Number) return {prefix.kind, prefix.negative, 0, 0, 0};
        negative = prefix.negative;
        p += i;
    }

    std::uint64_t digits = 0;
    const char* const mantissa = p;
    // Whole blocks of eight integer digits at once.
    while (end - p >= 8 && AllDigits(Load8(p))) {
        digits = digits * 100000000 + EightDigitsValue(Load8(p));  // wraps harmlessly if long
        p += 8;
    }
    // One pass over the rest, digits and the point together: one loop exit to mispredict.
    const char* point = nullptr;
    for (; p < end; ++p) {
        const auto digit = static_cast<unsigned>(static_cast<unsigned char>(*p)) - '0';
        if (digit < 10) {
            digits = digits * 10 + digit;  // wraps harmlessly when there are too many
        } else if (*p == '.' && point == nullptr) {
            point = p;
        } else {
            break;
        }
    }
    const std::ptrdiff_t fractionDigits = point ? p - point - 1 : 0;
    const std::ptrdiff_t digitCount = (p - mantissa) - (point ? 1 : 0);
    if (digitCount == 0) return {LexedAmount::Kind::NoNumber, negative, 0, 0, 0};
    if (digitCount > kMaxSignificantDigits) return LexAmountScalar(text);
    const bool exponentFollows = p < end && (*p == 'e' || *p == 'E');
    return {LexedAmount::Kind::Number, negative, digits, -fractionDigits,
            exponentFollows ? LexExponent(text, static_cast<std::size_t>(p - text.data())) : 0};
}

}  // namespace stipendo
