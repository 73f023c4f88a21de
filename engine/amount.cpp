#include "engine/amount.h"

#include <array>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "engine/amount_lexer.h"
#include "engine/extended.h"

namespace stipendo {
namespace {

__extension__ using Wide = unsigned __int128;  // holds every whole number below 10^38

// Powers of ten in the extended format, each the correctly rounded value of its decimal
// literal. Up to 10^27 they are exact (5^27 < 2^64), which is what makes the common case of
// ParseAmount a single rounding.
#define STIPENDO_POW(n) 1e##n##L
#define STIPENDO_POW10(n)                                                                               \
    STIPENDO_POW(n##0), STIPENDO_POW(n##1), STIPENDO_POW(n##2), STIPENDO_POW(n##3), STIPENDO_POW(n##4), \
        STIPENDO_POW(n##5), STIPENDO_POW(n##6), STIPENDO_POW(n##7), STIPENDO_POW(n##8), STIPENDO_POW(n##9)
constexpr Extended kPowersOfTen[] = {
    STIPENDO_POW10(0),  STIPENDO_POW10(1),  STIPENDO_POW10(2),  STIPENDO_POW10(3),  STIPENDO_POW10(4),
    STIPENDO_POW10(5),  STIPENDO_POW10(6),  STIPENDO_POW10(7),  STIPENDO_POW10(8),  STIPENDO_POW10(9),
    STIPENDO_POW10(10), STIPENDO_POW10(11), STIPENDO_POW10(12), STIPENDO_POW10(13), STIPENDO_POW10(14),
    STIPENDO_POW10(15), STIPENDO_POW10(16), STIPENDO_POW10(17), STIPENDO_POW10(18), STIPENDO_POW10(19),
    STIPENDO_POW10(20), STIPENDO_POW10(21), STIPENDO_POW10(22), STIPENDO_POW10(23), STIPENDO_POW10(24),
    STIPENDO_POW10(25), STIPENDO_POW10(26), STIPENDO_POW10(27), STIPENDO_POW10(28), STIPENDO_POW10(29),
    STIPENDO_POW10(30), STIPENDO_POW10(31), STIPENDO_POW10(32), STIPENDO_POW10(33), STIPENDO_POW10(34),
};
#undef STIPENDO_POW10
#undef STIPENDO_POW
constexpr std::int64_t kPowersOfTenCount = std::size(kPowersOfTen);

constexpr std::uint64_t kIntegerPowersOfTen[20] = {1ULL,
                                                   10ULL,
                                                   100ULL,
                                                   1000ULL,
                                                   10000ULL,
                                                   100000ULL,
                                                   1000000ULL,
                                                   10000000ULL,
                                                   100000000ULL,
                                                   1000000000ULL,
                                                   10000000000ULL,
                                                   100000000000ULL,
                                                   1000000000000ULL,
                                                   10000000000000ULL,
                                                   100000000000000ULL,
                                                   1000000000000000ULL,
                                                   10000000000000000ULL,
                                                   100000000000000000ULL,
                                                   1000000000000000000ULL,
                                                   10000000000000000000ULL};
constexpr double kDoublePowersOfTen[5] = {1e0, 1e1, 1e2, 1e3, 1e4};

constexpr double kWholeDigitsFrom = 1e16;  // from here on every double is a whole number
constexpr double kAmountLimit = 1e38;      // amount texts are defined below this

// "00" to "99", so digits are written two at a time.
constexpr std::array<char, 200> kDigitPairs = [] {
    std::array<char, 200> pairs{};
    for (int i = 0; i < 100; ++i) {
        pairs[static_cast<std::size_t>(2 * i)] = static_cast<char>('0' + i / 10);
        pairs[static_cast<std::size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

// llrint of an extended value, inline: the x87 store rounds by the current rounding mode, which
// the engine leaves at to nearest, halves to even (extended.h), as llrint does.
inline std::int64_t RoundedToInteger(Extended value) {
    std::int64_t result;
    asm("fistpll %0" : "=m"(result) : "t"(value) : "st");
    return result;
}

// The whole cents of a magnitude below kWholeDigitsFrom: magnitude * 100 needs at most 53 + 7
// significant bits, so the extended product is exact and only the rounding to a whole decides.
std::uint64_t CentsOfMagnitude(double magnitude) {
    return static_cast<std::uint64_t>(RoundedToInteger(static_cast<Extended>(magnitude) * 100));
}

// How many decimal digits value has (1 for 0).
std::size_t DigitCount(std::uint64_t value) {
    std::size_t count = 1;
    while (count < std::size(kIntegerPowersOfTen) && value >= kIntegerPowersOfTen[count]) ++count;
    return count;
}

// Writes value in decimal so that it ends just before `end`; returns where it begins.
char* WriteDigitsBackwards(char* end, std::uint64_t value) {
    while (value >= 100) {
        const auto pair = static_cast<std::size_t>(value % 100) * 2;
        value /= 100;
        *--end = kDigitPairs[pair + 1];
        *--end = kDigitPairs[pair];
    }
    if (value >= 10) {
        const auto pair = static_cast<std::size_t>(value) * 2;
        *--end = kDigitPairs[pair + 1];
        *--end = kDigitPairs[pair];
    } else {
        *--end = static_cast<char>('0' + value);
    }
    return end;
}

// The digits of an amount's integer part and its two decimals.
struct AmountDigits {
    std::array<char, 48> buffer;  // the integer digits end at buffer.end()
    const char* integer = nullptr;
    std::size_t integerLength = 0;
    char decimals[2] = {'0', '0'};
};

// Splits a finite magnitude below 10^38 into its integer digits and two decimals.
void SplitAmount(double magnitude, AmountDigits& out) {
    char* const end = out.buffer.data() + out.buffer.size();
    char* begin = nullptr;
    if (magnitude < kWholeDigitsFrom) {
        const std::uint64_t cents = CentsOfMagnitude(magnitude);
        const std::uint64_t whole = cents / 100;
        const auto pair = static_cast<std::size_t>(cents % 100) * 2;
        out.decimals[0] = kDigitPairs[pair];
        out.decimals[1] = kDigitPairs[pair + 1];
        begin = WriteDigitsBackwards(end, whole);
    } else {
        // A whole number below 10^38, held exactly. Up to 18 digits are written in full; beyond
        // that the 18th significant digit is rounded from the exact value, halves to even, and
        // the remaining positions are written as zeros.
        Wide value = static_cast<Wide>(magnitude);
        int digitCount = 0;
        Wide scale = 1;
        for (Wide rest = value; rest != 0; rest /= 10) ++digitCount;
        const int droppedDigits = digitCount > kMaxSignificantDigits ? digitCount - kMaxSignificantDigits : 0;
        for (int i = 0; i < droppedDigits; ++i) scale *= 10;
        if (droppedDigits > 0) {
            const Wide remainder = value % scale;
            value /= scale;
            const Wide twice = remainder * 2;
            if (twice > scale || (twice == scale && (value & 1) != 0)) ++value;
        }
        char* zerosBegin = end - droppedDigits;
        std::memset(zerosBegin, '0', static_cast<std::size_t>(droppedDigits));
        begin = WriteDigitsBackwards(zerosBegin, static_cast<std::uint64_t>(value));
    }
    out.integer = begin;
    out.integerLength = static_cast<std::size_t>(end - begin);
}

// Copies `length` digits to out with "," between groups of three counted from the right;
// returns the end of what was written.
char* WriteGrouped(char* out, const char* digits, std::size_t length) {
    std::size_t firstGroup = length % 3;
    if (firstGroup == 0) firstGroup = length < 3 ? length : 3;
    std::memcpy(out, digits, firstGroup);
    out += firstGroup;
    for (std::size_t i = firstGroup; i < length; i += 3) {
        *out++ = ',';
        std::memcpy(out, digits + i, 3);
        out += 3;
    }
    return out;
}

// The texts for what lies outside the amount range: no sign, and still readable as a figure
// that is out of range (so another Calculate refuses it again).
char* WriteOutOfRange(char* out, double magnitude) {
    const char* text = std::isnan(magnitude) ? "NAN" : "INF";
    char scientific[32] = {};
    if (std::isfinite(magnitude)) {
        // "1.80e+308", whatever the locale's decimal point; written "1.80E308".
        std::to_chars(scientific, scientific + sizeof scientific - 1, magnitude, std::chars_format::scientific, 2);
        text = scientific;
    }
    for (; *text != '\0'; ++text) {
        if (*text != '+') *out++ = *text == 'e' ? 'E' : *text;
    }
    return out;
}

char* WriteDecimals(char* out, const AmountDigits& digits) {
    *out++ = '.';
    *out++ = digits.decimals[0];
    *out++ = digits.decimals[1];
    return out;
}

}  // namespace

char* WriteAmount(char* out, double amount) {
    const double magnitude = std::fabs(amount);
    if (!(magnitude < kAmountLimit)) return WriteOutOfRange(out, magnitude);
    AmountDigits digits;
    SplitAmount(magnitude, digits);
    std::memcpy(out, digits.integer, digits.integerLength);
    return WriteDecimals(out + digits.integerLength, digits);
}

char* WriteAmountGrouped(char* out, double amount) {
    const double magnitude = std::fabs(amount);
    if (!(magnitude < kAmountLimit)) return WriteOutOfRange(out, magnitude);
    AmountDigits digits;
    SplitAmount(magnitude, digits);
    return WriteDecimals(WriteGrouped(out, digits.integer, digits.integerLength), digits);
}

char* WriteAmountInColumn(char* out, double amount, std::size_t lead, std::size_t width) {
    const double magnitude = std::fabs(amount);
    if (!(magnitude < kWholeDigitsFrom)) {
        char text[kMaxAmountTextLength];
        const auto length = static_cast<std::size_t>(WriteAmountGrouped(text, amount) - text);
        const std::size_t blanks = lead + (length < width ? width - length : 0);
        std::memset(out, ' ', blanks);
        std::memcpy(out + blanks, text, length);
        return out + blanks + length;
    }
    // The common case, written in place from the right: the cents, then the whole units three
    // digits and a comma at a time.
    const std::uint64_t cents = CentsOfMagnitude(magnitude);
    std::uint64_t whole = cents / 100;
    const std::size_t digits = DigitCount(whole);
    const std::size_t length = digits + (digits - 1) / 3 + 3;
    const std::size_t blanks = lead + (length < width ? width - length : 0);
    constexpr std::size_t kBlanksAtOnce = 32;
    if (blanks <= kBlanksAtOnce) {
        std::memset(out, ' ', kBlanksAtOnce);  // a fixed size is a few stores; the digits overwrite the rest
    } else {
        std::memset(out, ' ', blanks);
    }
    char* const end = out + blanks + length;
    char* at = end;
    const auto decimals = static_cast<std::size_t>(cents % 100) * 2;
    *--at = kDigitPairs[decimals + 1];
    *--at = kDigitPairs[decimals];
    *--at = '.';
    while (whole >= 1000) {
        const auto group = static_cast<std::size_t>(whole % 1000);
        whole /= 1000;
        const auto pair = (group % 100) * 2;
        *--at = kDigitPairs[pair + 1];
        *--at = kDigitPairs[pair];
        *--at = static_cast<char>('0' + group / 100);
        *--at = ',';
    }
    WriteDigitsBackwards(at, whole);
    return end;
}

std::string FormatAmount(double amount) {
    char text[kMaxAmountTextLength];
    return std::string(text, WriteAmount(text, amount));
}

std::string FormatAmountGrouped(double amount) {
    char text[kMaxAmountTextLength];
    return std::string(text, WriteAmountGrouped(text, amount));
}

std::string GroupThousands(std::string_view digits) {
    if (digits.size() <= 3) return std::string(digits);
    std::string grouped(digits.size() + (digits.size() - 1) / 3, ',');
    WriteGrouped(grouped.data(), digits.data(), digits.size());
    return grouped;
}

std::size_t AmountTextLength(std::string_view text) {
    std::size_t read = 0;
    LexAmountScalar(text, &read);
    return read;
}

bool IsWholeFigure(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\n\v\f\r";
    const std::size_t last = text.find_last_not_of(kBlanks);
    if (last == std::string_view::npos) return false;
    const std::string_view figure = text.substr(0, last + 1);
    if (AmountTextLength(figure) != figure.size()) return false;
    const char end = figure.back();
    return end != 'e' && end != 'E' && end != '+' && end != '-' && figure.find_first_of("0123456789IN") != figure.npos;
}

double ParseAmount(std::string_view text) {
    const LexedAmount lexed = LexAmount(text);
    const double sign = lexed.negative ? -1.0 : 1.0;
    switch (lexed.kind) {
        case LexedAmount::Kind::NoNumber: return std::copysign(0.0, sign);
        case LexedAmount::Kind::Infinity: return std::copysign(std::numeric_limits<double>::infinity(), sign);
        case LexedAmount::Kind::NotANumber: return std::copysign(std::numeric_limits<double>::quiet_NaN(), sign);
        case LexedAmount::Kind::Number: break;
    }
    if (lexed.digits == 0) return std::copysign(0.0, sign);
    if (lexed.exponent > 4932) return std::copysign(DBL_MAX, sign);
    if (lexed.exponent < -4932) return std::copysign(0.0, sign);

    const std::uint64_t digits = lexed.digits;  // below 10^18 < 2^63: exact in the extended format
    const std::int64_t power = lexed.exponent + lexed.scale;

    // The value is digits * 10^power, rounded once in the extended format and then to double.
    // Two exact shortcuts give the very same double with less work:
    //  - a whole number below 2^64 is exact in the extended format, so its one rounding is the
    //    conversion to double;
    //  - digits below 2^53 over 10, 100, 1000 or 10000 (the texts people type): both operands
    //    are exact doubles, so the double quotient is the nearest double; and the extended
    //    quotient cannot land on a midpoint between two doubles (it would have to lie within
    //    2^-64 of one, while a quotient by 2^q 5^q with 5^q < 2^11 stays at least 2^-(53+11)
    //    relatively away), so rounding it to double gives that same nearest double.
    if (power >= 0 && power < 20 && digits <= UINT64_MAX / kIntegerPowersOfTen[power]) {
        return std::copysign(static_cast<double>(digits * kIntegerPowersOfTen[power]), sign);
    }
    if (power < 0 && power >= -4 && digits < (std::uint64_t{1} << 53)) {
        return std::copysign(static_cast<double>(digits) / kDoublePowersOfTen[-power], sign);
    }

    if (power < -27 || power > 27) {
        // Outside the exact powers the value may leave the double range.
        std::int64_t digitCount = 1;
        for (std::uint64_t rest = digits; rest >= 10; rest /= 10) ++digitCount;
        const std::int64_t leadingPower = power + digitCount - 1;                // the value's decimal exponent
        if (leadingPower > DBL_MAX_10_EXP) return std::copysign(DBL_MAX, sign);  // >= 1e309
        if (leadingPower < -325) return std::copysign(0.0, sign);                // below half the least subnormal
    }
    // Now -342 <= power <= 308, inside the table; up to 10^27 the powers are exact.
    static_assert(kPowersOfTenCount > 325 + kMaxSignificantDigits);
    const auto wide = static_cast<Extended>(static_cast<std::int64_t>(digits));
    const Extended value = power >= 0 ? wide * kPowersOfTen[power] : wide / kPowersOfTen[-power];
    double result = static_cast<double>(value);
    if (std::isinf(result)) result = DBL_MAX;  // beyond the largest finite double
    return std::copysign(result, sign);
}

}  // namespace stipendo
