#include "engine/amount.h"

#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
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
#define STIPENDO_POW10(n)                                                                  \
    STIPENDO_POW(n##0), STIPENDO_POW(n##1), STIPENDO_POW(n##2), STIPENDO_POW(n##3),        \
        STIPENDO_POW(n##4), STIPENDO_POW(n##5), STIPENDO_POW(n##6), STIPENDO_POW(n##7),    \
        STIPENDO_POW(n##8), STIPENDO_POW(n##9)
constexpr Extended kPowersOfTen[] = {
    STIPENDO_POW10(0),  STIPENDO_POW10(1),  STIPENDO_POW10(2),  STIPENDO_POW10(3),
    STIPENDO_POW10(4),  STIPENDO_POW10(5),  STIPENDO_POW10(6),  STIPENDO_POW10(7),
    STIPENDO_POW10(8),  STIPENDO_POW10(9),  STIPENDO_POW10(10), STIPENDO_POW10(11),
    STIPENDO_POW10(12), STIPENDO_POW10(13), STIPENDO_POW10(14), STIPENDO_POW10(15),
    STIPENDO_POW10(16), STIPENDO_POW10(17), STIPENDO_POW10(18), STIPENDO_POW10(19),
    STIPENDO_POW10(20), STIPENDO_POW10(21), STIPENDO_POW10(22), STIPENDO_POW10(23),
    STIPENDO_POW10(24), STIPENDO_POW10(25), STIPENDO_POW10(26), STIPENDO_POW10(27),
    STIPENDO_POW10(28), STIPENDO_POW10(29), STIPENDO_POW10(30), STIPENDO_POW10(31),
    STIPENDO_POW10(32), STIPENDO_POW10(33), STIPENDO_POW10(34),
};
#undef STIPENDO_POW10
#undef STIPENDO_POW
constexpr std::int64_t kPowersOfTenCount = std::size(kPowersOfTen);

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
        // magnitude * 100 needs at most 53 + 7 significant bits, so the extended product is exact;
        // llrintl then rounds it to the nearest integer with halves to even.
        const auto cents =
            static_cast<std::uint64_t>(std::llrint(static_cast<Extended>(magnitude) * 100));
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
        const int droppedDigits = digitCount > kMaxSignificantDigits
                                      ? digitCount - kMaxSignificantDigits
                                      : 0;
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
std::string OutOfRangeText(double magnitude) {
    if (std::isnan(magnitude)) return "NAN";
    if (std::isinf(magnitude)) return "INF";
    char text[32];
    std::snprintf(text, sizeof text, "%.2E", magnitude);  // "1.80E+308"
    std::string result(text);
    if (const auto plus = result.find('+'); plus != std::string::npos) result.erase(plus, 1);
    return result;
}

bool InAmountRange(double magnitude) { return magnitude < kAmountLimit; }

}  // namespace

std::string FormatAmount(double amount) {
    const double magnitude = std::fabs(amount);
    if (!InAmountRange(magnitude)) return OutOfRangeText(magnitude);
    AmountDigits digits;
    SplitAmount(magnitude, digits);
    char text[64];
    std::memcpy(text, digits.integer, digits.integerLength);
    char* out = text + digits.integerLength;
    *out++ = '.';
    *out++ = digits.decimals[0];
    *out++ = digits.decimals[1];
    return std::string(text, out);
}

std::string FormatAmountGrouped(double amount) {
    const double magnitude = std::fabs(amount);
    if (!InAmountRange(magnitude)) return OutOfRangeText(magnitude);
    AmountDigits digits;
    SplitAmount(magnitude, digits);
    char text[64];
    char* out = WriteGrouped(text, digits.integer, digits.integerLength);
    *out++ = '.';
    *out++ = digits.decimals[0];
    *out++ = digits.decimals[1];
    return std::string(text, out);
}

std::string GroupThousands(std::string_view digits) {
    if (digits.size() <= 3) return std::string(digits);
    std::string grouped(digits.size() + (digits.size() - 1) / 3, ',');
    WriteGrouped(grouped.data(), digits.data(), digits.size());
    return grouped;
}

double ParseAmount(std::string_view text) {
    const LexedAmount lexed = LexAmount(text);
    const double sign = lexed.negative ? -1.0 : 1.0;
    switch (lexed.kind) {
        case LexedAmount::Kind::NoNumber:
            return std::copysign(0.0, sign);
        case LexedAmount::Kind::Infinity:
            return std::copysign(std::numeric_limits<double>::infinity(), sign);
        case LexedAmount::Kind::NotANumber:
            return std::copysign(std::numeric_limits<double>::quiet_NaN(), sign);
        case LexedAmount::Kind::Number:
            break;
    }
    if (lexed.digits == 0) return std::copysign(0.0, sign);
    if (lexed.exponent > 4932) return std::copysign(DBL_MAX, sign);
    if (lexed.exponent < -4932) return std::copysign(0.0, sign);

    const std::int64_t power = lexed.exponent + lexed.scale;
    const std::int64_t leadingPower = power + lexed.significant - 1;  // value's decimal exponent
    if (leadingPower > DBL_MAX_10_EXP) return std::copysign(DBL_MAX, sign);  // at least 1e309
    if (leadingPower < -325) return std::copysign(0.0, sign);  // below half the least subnormal

    // Now -342 <= power <= 308, inside the table. The digits (below 10^18 < 2^63) are exact in
    // the extended format, and so is every power up to 10^27: then the only roundings are the
    // one product or quotient, and the store to double.
    static_assert(kPowersOfTenCount > 325 + kMaxSignificantDigits);
    const auto digits = static_cast<Extended>(static_cast<std::int64_t>(lexed.digits));
    const Extended value = power >= 0 ? digits * kPowersOfTen[power] : digits / kPowersOfTen[-power];
    double result = static_cast<double>(value);
    if (std::isinf(result)) result = DBL_MAX;  // beyond the largest finite double
    return std::copysign(result, sign);
}

}  // namespace stipendo
