// Wage types: conversion between the four kinds of wage and the range table.
#include "engine/wage.h"

#include <gtest/gtest.h>

#include <ostream>

#include "engine/amount.h"

namespace stipendo {
namespace {

// One example: the amount, its type's letter, and the four amounts expected in grouped form.
struct ConversionCase {
    double amount;
    char type;
    const char* hourly;
    const char* weekly;
    const char* monthly;
    const char* yearly;
};

// PrintTo lets gtest show a failing parameter as its letter and amount instead of raw bytes.
void PrintTo(const ConversionCase& c, std::ostream* os) { *os << c.type << ' ' << c.amount; }

class ConvertWageTest : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(ConvertWageTest, GivesTheFourEquivalentAmounts) {
    const ConversionCase& c = GetParam();
    // Each case converts once, and each of the four amounts is compared in its grouped two-decimal
    // form.
    const WageAmounts a = ConvertWage(c.amount, c.type);
    EXPECT_EQ(FormatAmountGrouped(a.hourly), c.hourly);
    EXPECT_EQ(FormatAmountGrouped(a.weekly), c.weekly);
    EXPECT_EQ(FormatAmountGrouped(a.monthly), c.monthly);
    EXPECT_EQ(FormatAmountGrouped(a.yearly), c.yearly);
}

// A zero of any of the four letters gives zero in every column.
INSTANTIATE_TEST_SUITE_P(
    Examples, ConvertWageTest,
    ::testing::Values(ConversionCase{10.0, 'H', "10.00", "400.00", "1,733.33", "20,800.00"},
                      ConversionCase{1000.0, 'M', "5.77", "230.77", "1,000.00", "12,000.00"},
                      ConversionCase{20.80, 'Y', "0.01", "0.40", "1.73", "20.80"},
                      ConversionCase{0.40, 'W', "0.01", "0.40", "1.73", "20.80"},
                      ConversionCase{1.73, 'M', "0.01", "0.40", "1.73", "20.76"},
                      ConversionCase{48076.92, 'H', "48,076.92", "1,923,076.80", "8,333,332.80", "99,999,993.60"},
                      ConversionCase{99999999.0, 'Y', "48,076.92", "1,923,076.90", "8,333,333.25", "99,999,999.00"},
                      ConversionCase{0.0, 'H', "0.00", "0.00", "0.00", "0.00"},
                      ConversionCase{0.0, 'W', "0.00", "0.00", "0.00", "0.00"},
                      ConversionCase{0.0, 'M', "0.00", "0.00", "0.00", "0.00"},
                      ConversionCase{0.0, 'Y', "0.00", "0.00", "0.00", "0.00"}));

TEST(ConvertWageTest, KeepsTheGivenAmountAndDerivesFromStoredValues) {
    // Weekly 0.40 is exactly the double 0.01 an hour; Yearly 20.80 passes through 0.40 a week.
    EXPECT_EQ(ConvertWage(0.40, 'W').hourly, 0.01);
    const WageAmounts yearly = ConvertWage(20.80, 'Y');
    EXPECT_EQ(yearly.yearly, 20.80);
    EXPECT_EQ(yearly.weekly, 0.40);
    EXPECT_EQ(yearly.hourly, 0.01);
    // Monthly 1.73 keeps 1.73; yearly is exactly 1.73 × 12; weekly is 20.76 / 52, about 0.3992,
    // and hourly about 0.00998, which shows as 0.01.
    const WageAmounts monthly = ConvertWage(1.73, 'M');
    EXPECT_EQ(monthly.monthly, 1.73);
    EXPECT_EQ(monthly.yearly, 1.73 * 12);
    EXPECT_NEAR(monthly.weekly, 0.3992, 1e-4);
    EXPECT_NEAR(monthly.hourly, 0.00998, 1e-5);
}

TEST(WageTypeTest, NamesAndLettersAgree) {
    // The list shows the names and the engine knows a type by its name's first letter.
    for (int position = 1; position <= kWageTypeCount; ++position) {
        const std::string_view name = WageTypeName(position);
        ASSERT_FALSE(name.empty());
        // Positions start at 1 and the enum at 0, so position 1 names WageType 0.
        EXPECT_EQ(WageTypeFromLetter(name.front()), static_cast<WageType>(position - 1)) << name;
        EXPECT_NE(FindWageRange(name.front()), nullptr) << name;
    }
    // Letters are matched by case: a lowercase 'h' finds no range, and nor does NUL.
    EXPECT_EQ(FindWageRange('h'), nullptr);
    EXPECT_EQ(FindWageRange('\0'), nullptr);
    // Positions 0 and 5 give an empty name rather than failing.
    EXPECT_EQ(WageTypeName(0), "");
    EXPECT_EQ(WageTypeName(5), "");
}

}  // namespace
}  // namespace stipendo
