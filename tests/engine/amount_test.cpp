// Amount texts: the formatting and reading rules, case by case.
#include "engine/amount.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <ostream>
#include <string>

namespace stipendo {
namespace {

// One row of the formatting table: the amount given, the text FormatAmount must return for it, and
// the text FormatAmountGrouped must return with commas between thousands.
struct FormatCase {
    double amount;
    const char* plain;
    const char* grouped;
};

// Lets gtest name a failing parameter by its plain text rather than by the raw bytes of the
// struct.
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.plain; }

class FormatAmountTest : public ::testing::TestWithParam<FormatCase> {};

// Both formatters get the same amount, so the two expected texts differ only in their commas.
// Negative amounts expect unsigned texts, e.g. -1234.567 gives "1234.57", so a caller who shows a
// sign must add it.
TEST_P(FormatAmountTest, WritesTwoDecimalsPlainAndGrouped) {
    const FormatCase& c = GetParam();
    EXPECT_EQ(FormatAmount(c.amount), c.plain) << "amount " << c.amount;
    EXPECT_EQ(FormatAmountGrouped(c.amount), c.grouped) << "amount " << c.amount;
}

// Carries and grouping are pinned here as well as rounding. 999.995 rounds up through three nines
// to "1000.00" and gets its first comma only in the grouped text. From 1e16 up, whole numbers show
// the double's own digits: 1e23 is stored as 99999999999999991611392, which shows as 18
// significant figures and then zeros.
INSTANTIATE_TEST_SUITE_P(
    RoundingAndLayout, FormatAmountTest,
    ::testing::Values(
        FormatCase{0.0, "0.00", "0.00"}, FormatCase{-0.0, "0.00", "0.00"}, FormatCase{0.004, "0.00", "0.00"},
        FormatCase{0.0049999, "0.00", "0.00"}, FormatCase{0.005, "0.01", "0.01"}, FormatCase{0.006, "0.01", "0.01"},
        FormatCase{0.015, "0.01", "0.01"}, FormatCase{0.025, "0.03", "0.03"}, FormatCase{0.05, "0.05", "0.05"},
        FormatCase{0.5, "0.50", "0.50"},
        // exact halves go to the even cent
        FormatCase{0.125, "0.12", "0.12"}, FormatCase{0.375, "0.38", "0.38"},
        // the double's exact value decides, not the decimal it came from
        FormatCase{0.135, "0.14", "0.14"}, FormatCase{2.675, "2.67", "2.67"}, FormatCase{1.005, "1.00", "1.00"},
        FormatCase{12.345, "12.35", "12.35"}, FormatCase{0.999, "1.00", "1.00"}, FormatCase{9.999, "10.00", "10.00"},
        FormatCase{99999.999, "100000.00", "100,000.00"}, FormatCase{-5.0, "5.00", "5.00"},
        FormatCase{-1234.567, "1234.57", "1,234.57"}, FormatCase{123.0, "123.00", "123.00"},
        FormatCase{1234.5, "1234.50", "1,234.50"}, FormatCase{1234567.891, "1234567.89", "1,234,567.89"},
        FormatCase{999.994, "999.99", "999.99"}, FormatCase{999.995, "1000.00", "1,000.00"},
        FormatCase{48076.925, "48076.93", "48,076.93"},
        FormatCase{99999999999999.98, "99999999999999.98", "99,999,999,999,999.98"},
        // whole numbers from 10^16: in full up to 18 digits, then 18 significant digits
        FormatCase{1e16, "10000000000000000.00", "10,000,000,000,000,000.00"},
        FormatCase{1.5e17, "150000000000000000.00", "150,000,000,000,000,000.00"},
        FormatCase{1e20, "100000000000000000000.00", "100,000,000,000,000,000,000.00"},
        FormatCase{1e23, "99999999999999991600000.00", "99,999,999,999,999,991,600,000.00"},
        FormatCase{1e30, "1000000000000000020000000000000.00", "1,000,000,000,000,000,020,000,000,000,000.00"},
        FormatCase{18446744073709551616.0, "18446744073709551600.00", "18,446,744,073,709,551,600.00"}));

// The largest double below 1e38 is the top of what is written in full. Its 38 integer digits plus
// ".00" make 41 characters, and its 12 commas make the grouped text 53.
TEST(FormatAmountTest, LargestAmountsStayWithinTheirLengths) {
    const double largest = std::nextafter(1e38, 0.0);
    const std::string plain = FormatAmount(largest);
    const std::string grouped = FormatAmountGrouped(largest);
    EXPECT_EQ(plain, "99999999999999978900000000000000000000.00");
    EXPECT_EQ(plain.size(), 41u);
    EXPECT_EQ(grouped.size(), 53u);
}

// From 1e38 up, and for infinities and NaN, both formatters give the same short unsigned text: a
// mantissa with two decimals and an exponent, or INF, or NAN.
TEST(FormatAmountTest, OutsideTheAmountRangeGivesShortUnsignedTexts) {
    struct Case {
        double amount;
        const char* text;
    };
    const Case cases[] = {
        {1e38, "1.00E38"},
        {-1e38, "1.00E38"},
        {DBL_MAX, "1.80E308"},
        {-2.5e300, "2.50E300"},
        {std::numeric_limits<double>::infinity(), "INF"},
        {-std::numeric_limits<double>::infinity(), "INF"},
        {std::numeric_limits<double>::quiet_NaN(), "NAN"},
        {-std::numeric_limits<double>::quiet_NaN(), "NAN"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatAmount(c.amount), c.text);
        EXPECT_EQ(FormatAmountGrouped(c.amount), c.text);
    }
    // What is written back is read as a figure beyond the amount range again.
    EXPECT_GE(ParseAmount(FormatAmount(9.999e38)), 1e38);
}

// GroupThousands works on characters alone. It counts from the right end and puts a comma before
// every third character, so "1234" becomes "1,234", while the empty string and texts of up to
// three characters come back unchanged.
TEST(GroupThousandsTest, InsertsSeparatorsCountedFromTheRight) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"1", "1"},
        {"123", "123"},
        {"1234", "1,234"},
        {"12345", "12,345"},
        {"123456", "123,456"},
        {"1234567", "1,234,567"},
        {"12345678901234567890", "12,345,678,901,234,567,890"},
        {"abcd", "a,bcd"},  // characters are not examined
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(GroupThousands(in), out) << in;
}

// One row of the reading table: the text, and the exact double ParseAmount must give for it,
// including the sign of a zero.
struct ParseCase {
    const char* text;
    double value;
};

// Quotes the text so that cases made only of spaces or control characters stay visible when a case
// is named.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class ParseAmountTest : public ::testing::TestWithParam<ParseCase> {};

// EXPECT_EQ treats -0.0 and 0.0 as equal, so the sign bit is compared as well. That is what tells
// "-" (-0.0) apart from "" (0.0).
TEST_P(ParseAmountTest, ReadsTheLeadingNumber) {
    const ParseCase& c = GetParam();
    const double got = ParseAmount(c.text);
    EXPECT_EQ(got, c.value) << '"' << c.text << '"';
    EXPECT_EQ(std::signbit(got), std::signbit(c.value)) << '"' << c.text << '"';
}

// ParseAmount reads the longest leading number and ignores the rest. Text with no number gives
// zero, or negative zero after a minus sign. A comma ends the number, so "1,500" reads 1, and
// "0x1A" stops after its 0. An exponent with no digits is left unread, so "1e" gives 1. Exponents
// too large clamp to ±DBL_MAX rather than infinity, and exponents too small give a zero with the
// sign kept. A byte outside ASCII is neither a sign nor a digit.
INSTANTIATE_TEST_SUITE_P(
    Grammar, ParseAmountTest,
    ::testing::Values(
        ParseCase{"", 0.0}, ParseCase{"   ", 0.0}, ParseCase{"abc", 0.0}, ParseCase{"$12", 0.0}, ParseCase{".", 0.0},
        ParseCase{"+", 0.0}, ParseCase{"-", -0.0}, ParseCase{"-0", -0.0}, ParseCase{"- 5", -0.0},
        ParseCase{"1,500", 1.0}, ParseCase{"1,234.56", 1.0}, ParseCase{" 12.5x", 12.5}, ParseCase{"\t7", 7.0},
        ParseCase{"\n\v\f\r 8", 8.0}, ParseCase{"  -5.25  ", -5.25}, ParseCase{"+3", 3.0}, ParseCase{".5", 0.5},
        ParseCase{"12.", 12.0}, ParseCase{"1.2.3", 1.2}, ParseCase{"12 34", 12.0}, ParseCase{"0x1A", 0.0},
        ParseCase{"12e3", 12000.0}, ParseCase{"12E-1", 1.2}, ParseCase{"1e", 1.0}, ParseCase{"12e+", 12.0},
        ParseCase{"1.5e+2", 150.0}, ParseCase{"2.675", 2.675}, ParseCase{"0.000000000000000000001234", 1.234e-21},
        ParseCase{"00000000000000000000000012.5", 12.5},
        // digits beyond the 18th are dropped, not rounded, but keep the magnitude
        ParseCase{"1234567890123456789999", 1.23456789012345678e21},
        ParseCase{"0.12345678901234567899", 0.123456789012345678},
        // range limits
        ParseCase{"1e400", DBL_MAX}, ParseCase{"-1e400", -DBL_MAX}, ParseCase{"1e4933", DBL_MAX},
        ParseCase{"9e4932", DBL_MAX}, ParseCase{"0.0001e4933", DBL_MAX}, ParseCase{"1e99999999999999999999", DBL_MAX},
        ParseCase{"1e-400", 0.0}, ParseCase{"-1e-400", -0.0}, ParseCase{"1e-4933", 0.0}, ParseCase{"0e99999", 0.0},
        ParseCase{"4.9406564584124654e-324", 4.9406564584124654e-324},
        ParseCase{"2.2250738585072014e-308", 2.2250738585072014e-308}, ParseCase{"1.7976931348623157e308", DBL_MAX},
        // capital INF and NAN only, and only straight after an explicit sign
        ParseCase{"+INF", std::numeric_limits<double>::infinity()},
        ParseCase{"-INF", -std::numeric_limits<double>::infinity()},
        ParseCase{"+INFINITY", std::numeric_limits<double>::infinity()}, ParseCase{"INF", 0.0}, ParseCase{"inf", 0.0},
        ParseCase{"+inf", 0.0}, ParseCase{"+IN", 0.0}, ParseCase{"-NA", -0.0}, ParseCase{"NAN", 0.0},
        ParseCase{"\xB1"
                  "5",
                  0.0},
        ParseCase{"5\xB1", 5.0}));

// NaN compares unequal to itself, so these cases use isnan instead of EXPECT_EQ. The minus sign is
// kept in the NaN's sign bit, and letters after NAN are left unread.
TEST(ParseAmountTest, SignedNanReadsAsNan) {
    EXPECT_TRUE(std::isnan(ParseAmount("+NAN")));
    EXPECT_TRUE(std::isnan(ParseAmount("-NAN")));
    EXPECT_TRUE(std::signbit(ParseAmount("-NAN")));
    EXPECT_TRUE(std::isnan(ParseAmount("-NANCY")));
}

// Each case pairs a text with the count of leading characters that AmountTextLength reports.
// Leading whitespace counts, so "\t7" gives 2, and "+INFINITY" takes only the four characters of
// "+INF".
TEST(ParseAmountTest, HowMuchOfTheTextIsRead) {
    // What AmountTextLength takes is exactly what ParseAmount reads: the rest changes nothing.
    const std::pair<const char*, std::size_t> cases[] = {
        {"5", 1},      {"  -5.25  ", 7}, {"1,500", 1}, {"5abc", 1},    {"abc", 0},   {"", 0},
        {"-", 0},      {"- 5", 0},       {".", 0},     {".5", 2},      {"12.", 3},   {"1.2.3", 3},
        {"12e3", 4},   {"1e", 2},        {"12e+", 4},  {"1.5e+2x", 6}, {"+INF", 4},  {"+INFINITY", 4},
        {"-NANCY", 4}, {"INF", 0},       {"0x1A", 1},  {"5\xB1", 1},   {"1e400", 5}, {"\t7", 2},
    };
    for (const auto& [text, read] : cases) {
        EXPECT_EQ(AmountTextLength(text), read) << '"' << text << '"';
        const double whole = ParseAmount(text);
        const double part = ParseAmount(std::string_view(text).substr(0, read));
        // Two NaN results count as a match through isnan, since == between NaNs is false.
        EXPECT_TRUE(whole == part || (std::isnan(whole) && std::isnan(part))) << '"' << text << '"';
    }
}

// A typed text read by ParseAmount and written back by FormatAmount shows the user what was
// understood. "1,500" shows as "1.00" because reading stops at the comma, and "-5" loses its sign.
TEST(ParseAmountTest, ReadAndWrittenBackShowsWhatWasUnderstood) {
    const std::pair<const char*, const char*> cases[] = {
        {"2.675", "2.67"}, {"0.125", "0.12"}, {"0.135", "0.14"},
        {"1.005", "1.00"}, {"0.005", "0.01"}, {"0.004999", "0.00"},
        {"1,500", "1.00"}, {"-5", "5.00"},    {"1e16", "10000000000000000.00"},
        {"abc", "0.00"},   {"-", "0.00"},
    };
    for (const auto& [typed, shown] : cases) EXPECT_EQ(FormatAmount(ParseAmount(typed)), shown) << typed;
}

}  // namespace
}  // namespace stipendo
