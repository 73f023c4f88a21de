// Amount texts against independent oracles over many generated values: glibc's printf, which
// rounds the exact binary value, and strtod, which reads correctly rounded.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <utility>

#include "engine/amount.h"
#include "engine/amount_lexer.h"

namespace stipendo {
namespace {

std::string PrintfCents(double magnitude) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", magnitude);
    return text;
}

// Grouping done the long way, as the rule is stated: reverse, cut in threes, reverse.
std::string GroupedByReversal(const std::string& plain) {
    const std::size_t point = plain.find('.');
    std::string integer(plain.rbegin() + static_cast<std::ptrdiff_t>(plain.size() - point), plain.rend());
    std::string grouped;
    for (std::size_t i = 0; i < integer.size(); ++i) {
        if (i > 0 && i % 3 == 0) grouped += ',';
        grouped += integer[i];
    }
    return std::string(grouped.rbegin(), grouped.rend()) + plain.substr(point);
}

class AmountOracle : public ::testing::Test {
protected:
    std::mt19937_64 random{20261212};

    // A double with a random exponent and mantissa, below limit.
    double RandomMagnitude(double limit) {
        std::uniform_int_distribution<int> exponent(-40, static_cast<int>(std::log2(limit)));
        std::uniform_real_distribution<double> mantissa(1.0, 2.0);
        const double value = std::ldexp(mantissa(random), exponent(random));
        return value < limit ? value : limit / 2;
    }

    void ExpectFormatsLikePrintf(double amount) {
        const std::string expected = PrintfCents(std::fabs(amount));
        ASSERT_EQ(FormatAmount(amount), expected) << std::hexfloat << amount;
        const std::string grouped = GroupedByReversal(expected);
        ASSERT_EQ(FormatAmountGrouped(amount), grouped) << std::hexfloat << amount;
        // In a column: its lead blanks, then right-aligned to the width, or pushing past a narrow one.
        for (const auto& [lead, width] : {std::pair<std::size_t, std::size_t>{2, 14}, {0, 0}, {4, 40}}) {
            char text[kMaxAmountTextLength + 64];
            const std::string written(text, WriteAmountInColumn(text, amount, lead, width));
            ASSERT_EQ(written, std::string(lead + (grouped.size() < width ? width - grouped.size() : 0), ' ') + grouped)
                << std::hexfloat << amount << " lead " << lead << " width " << width;
        }
    }
};

TEST_F(AmountOracle, FormatMatchesPrintfOnExactEighths) {
    for (std::int64_t k = 0; k <= 200'000; ++k) ExpectFormatsLikePrintf(static_cast<double>(k) / 8);
    for (std::int64_t k = 0; k < 20'000; ++k) {
        ExpectFormatsLikePrintf(static_cast<double>(std::int64_t{1} << 50) / 8 + static_cast<double>(k) / 8);
    }
}

TEST_F(AmountOracle, FormatMatchesPrintfNearEveryHalfCent) {
    // The doubles nearest to x.xx5 and their neighbours, where rounding is decided.
    std::uniform_int_distribution<std::int64_t> cents(0, 999'999'999'999'999);
    for (int i = 0; i < 200'000; ++i) {
        const double half = (static_cast<double>(cents(random)) + 0.5) / 100;
        ExpectFormatsLikePrintf(half);
        ExpectFormatsLikePrintf(std::nextafter(half, 0.0));
        ExpectFormatsLikePrintf(std::nextafter(half, 1e300));
    }
}

TEST_F(AmountOracle, FormatMatchesPrintfOnRandomDoubles) {
    for (int i = 0; i < 300'000; ++i) {
        const double value = RandomMagnitude(1e16);
        ExpectFormatsLikePrintf(i % 2 == 0 ? value : -value);
    }
}

TEST_F(AmountOracle, LargeWholeNumbersShowEighteenCorrectlyRoundedDigits) {
    // printf("%.17e") rounds the exact value to 18 significant digits, halves to even.
    for (int i = 0; i < 100'000; ++i) {
        std::uniform_real_distribution<double> log10(18.0, 38.0);
        const double value = std::pow(10.0, log10(random));
        if (value >= 1e38) continue;
        char scientific[64];
        std::snprintf(scientific, sizeof scientific, "%.17e", value);
        const int exponent = std::atoi(std::strchr(scientific, 'e') + 1);
        std::string expected;
        expected += scientific[0];
        expected.append(scientific + 2, 17);
        expected.append(static_cast<std::size_t>(exponent + 1) - expected.size(), '0');
        expected += ".00";
        ASSERT_EQ(FormatAmount(value), expected) << scientific;
    }
}

TEST_F(AmountOracle, ParseMatchesStrtodForFourDecimalsBelowTenToTheFourteen) {
    std::uniform_int_distribution<std::int64_t> whole(0, 99'999'999'999'999);
    std::uniform_int_distribution<int> decimals(0, 4);
    std::uniform_int_distribution<int> digit(0, 9);
    std::uniform_int_distribution<int> small(0, 3);
    for (int i = 0; i < 500'000; ++i) {
        // Integer part (sometimes tiny), up to four decimals, and some decoration that changes
        // the text but not the value: leading and trailing zeros, an exponent with the point
        // moved to match, white space and a sign.
        std::int64_t integer = whole(random);
        if (i % 4 == 1) integer %= 1000;
        if (i % 4 == 2) integer = 0;
        std::string fraction;
        for (int d = decimals(random); d > 0; --d) fraction += static_cast<char>('0' + digit(random));
        std::string text = std::string(static_cast<std::size_t>(small(random)), '0') + std::to_string(integer);
        if (!fraction.empty() || i % 3 == 0)
            text += '.' + fraction + std::string(static_cast<std::size_t>(small(random)), '0');
        if (i % 5 == 0 && !fraction.empty()) {
            // "123.4567" as "1234567e-4"
            text = std::to_string(integer) + fraction + "e-" + std::to_string(fraction.size());
        }
        if (i % 11 == 0) text = "-" + text;
        if (i % 7 == 0) text = " \t" + text;
        if (i % 13 == 0) text += "xyz";
        ASSERT_EQ(LexAmount(text), LexAmountScalar(text)) << '"' << text << '"';
        const double expected = std::strtod(text.c_str(), nullptr);
        ASSERT_EQ(ParseAmount(text), expected) << '"' << text << '"';
    }
}

TEST_F(AmountOracle, LexerShortPathAgreesWithThePlainReading) {
    // Random texts over the characters that matter, including long runs of digits that leave
    // the short path.
    const std::string alphabet = "0123456789000.....eE+- \tINFA,x\xB1";
    std::uniform_int_distribution<std::size_t> length(0, 40);
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    for (int i = 0; i < 300'000; ++i) {
        std::string text;
        for (std::size_t n = length(random); n > 0; --n) text += alphabet[pick(random)];
        ASSERT_EQ(LexAmount(text), LexAmountScalar(text)) << '"' << text << '"';
    }
}

}  // namespace
}  // namespace stipendo
