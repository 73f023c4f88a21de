// The pay basis: conversion on other working weeks against the same formulas written out by
// hand, the further pay periods, the checks of the basis and how charts and writers carry it.
#include "engine/pay_basis.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "engine/amount.h"
#include "engine/chart.h"

namespace stipendo {
namespace {

// The conversion as the rules say it, by hand: each derived amount from the stored (double)
// amount before it, in long double.
struct Oracle {
    double hourly, weekly, monthly, yearly, daily, biweekly, semimonthly, quarterly;
};
Oracle ByHand(double amount, char type, double hours, double weeks, double days) {
    using L = long double;
    Oracle o{};
    switch (type) {
        case 'H':
            o.hourly = amount;
            o.weekly = static_cast<double>(L{o.hourly} * L{hours});
            o.yearly = static_cast<double>(L{o.weekly} * L{weeks});
            o.monthly = static_cast<double>(L{o.yearly} / 12);
            break;
        case 'W':
            o.weekly = amount;
            o.hourly = static_cast<double>(L{o.weekly} / L{hours});
            o.yearly = static_cast<double>(L{o.weekly} * L{weeks});
            o.monthly = static_cast<double>(L{o.yearly} / 12);
            break;
        case 'M':
            o.monthly = amount;
            o.yearly = static_cast<double>(L{o.monthly} * 12);
            o.weekly = static_cast<double>(L{o.yearly} / L{weeks});
            o.hourly = static_cast<double>(L{o.weekly} / L{hours});
            break;
        default:
            o.yearly = amount;
            o.monthly = static_cast<double>(L{o.yearly} / 12);
            o.weekly = static_cast<double>(L{o.yearly} / L{weeks});
            o.hourly = static_cast<double>(L{o.weekly} / L{hours});
            break;
    }
    o.daily = static_cast<double>(L{o.weekly} / L{days});
    o.biweekly = static_cast<double>(L{o.weekly} * 2);
    o.semimonthly = static_cast<double>(L{o.yearly} / 24);
    o.quarterly = static_cast<double>(L{o.yearly} / 4);
    return o;
}

TEST(PayBasisTest, ConversionOnEveryBasisIsTheRulesByHand) {
    const PayBasis bases[] = {{40, 52, 5},  {37.5, 52, 5}, {35, 52, 5}, {20, 48, 4},
                              {168, 53, 7}, {0.01, 1, 1},  {38, 52, 5}, {37.5, 46, 4.5}};
    const double amounts[] = {0.0, 0.01, 0.4, 1.73, 5.25, 20.8, 1000.0, 12345.67, 48076.92, 99999999.0};
    for (const PayBasis& basis : bases) {
        for (const char type : {'H', 'W', 'M', 'Y'}) {
            for (const double amount : amounts) {
                SCOPED_TRACE(PayBasisLine(basis) + ", " + type + " " + FormatAmount(amount));
                const WageAmounts a = ConvertWage(amount, type, {}, basis.hoursPerWeek, basis.weeksPerYear);
                const Oracle o = ByHand(amount, type, basis.hoursPerWeek, basis.weeksPerYear, basis.daysPerWeek);
                EXPECT_EQ(a.hourly, o.hourly);
                EXPECT_EQ(a.weekly, o.weekly);
                EXPECT_EQ(a.monthly, o.monthly);
                EXPECT_EQ(a.yearly, o.yearly);
                EXPECT_EQ(PeriodAmount(a, PayPeriod::Daily, basis), o.daily);
                EXPECT_EQ(PeriodAmount(a, PayPeriod::Biweekly, basis), o.biweekly);
                EXPECT_EQ(PeriodAmount(a, PayPeriod::Semimonthly, basis), o.semimonthly);
                EXPECT_EQ(PeriodAmount(a, PayPeriod::Quarterly, basis), o.quarterly);
            }
        }
    }
}

TEST(PayBasisTest, TheExamplesToTheCent) {
    const PayBasis office{37.5, 52, 5};
    const WageAmounts hourly = ConvertWage(20.0, 'H', {}, office.hoursPerWeek, office.weeksPerYear);
    std::string all;
    for (const PayPeriod period : kPayPeriods) all += FormatAmountGrouped(PeriodAmount(hourly, period, office)) + " ";
    EXPECT_EQ(all, "20.00 150.00 750.00 1,500.00 1,625.00 3,250.00 9,750.00 39,000.00 ");
    const WageAmounts yearly = ConvertWage(48000.0, 'Y', {}, 40, 48);
    EXPECT_EQ(FormatAmountGrouped(yearly.monthly), "4,000.00");
    EXPECT_EQ(FormatAmountGrouped(yearly.weekly), "1,000.00");
    EXPECT_EQ(FormatAmountGrouped(yearly.hourly), "25.00");
}

TEST(PayBasisTest, EachFigureIsCheckedAgainstItsRange) {
    struct Case {
        PayBasis basis;
        const char* refusal;  // empty: accepted
    };
    const Case cases[] = {
        {{40, 52, 5}, ""},
        {{0.01, 1, 1}, ""},
        {{168, 53, 7}, ""},
        {{0.009, 52, 5},
         "Hours per week out of range.\n\nHours per week range is 0.01 to 168.00\nPlease re-enter hours per week."},
        {{168.01, 52, 5}, "Hours per week out of range."},
        {{40, 0.99, 5},
         "Weeks per year out of range.\n\nWeeks per year range is 1.00 to 53.00\nPlease re-enter weeks per year."},
        {{40, 53.5, 5}, "Weeks per year out of range."},
        {{40, 52, 0},
         "Days per week out of range.\n\nDays per week range is 1.00 to 7.00\nPlease re-enter days per week."},
        {{40, 52, 8}, "Days per week out of range."},
        {{std::numeric_limits<double>::quiet_NaN(), 52, 5}, "Hours per week out of range."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refusal);
        const std::string refusal = PayBasisRefusal(c.basis);
        if (*c.refusal == '\0') {
            EXPECT_EQ(refusal, "");
        } else {
            EXPECT_TRUE(refusal.starts_with(c.refusal)) << refusal;
        }
    }
    // A chart asked for on a basis out of range is refused with that warning, before any other.
    const Chart refused = ComputeChart({"5", "10", "1", "Hourly", {200, 52, 5}});
    EXPECT_TRUE(refused.refusal.starts_with("Hours per week out of range.")) << refused.refusal;
    EXPECT_TRUE(refused.rows.empty());
}

TEST(PayBasisTest, TheBasisInWords) {
    EXPECT_TRUE(PayBasis{}.isDefault());
    EXPECT_EQ(PayBasisLine({37.5, 52, 5}), "37.5 hours a week, 52 weeks a year");
    EXPECT_EQ(PayBasisLine({0.01, 1, 1}), "0.01 hours a week, 1 week a year, 1 day a week");
    EXPECT_EQ(PayBasisLine({1, 48, 4.5}), "1 hour a week, 48 weeks a year, 4.5 days a week");
}

TEST(PayBasisTest, ChartsAndWritersCarryTheBasis) {
    const Chart chart = ComputeChart({"20", "21", "1", "Hourly", {37.5, 52, 5}});
    ASSERT_EQ(chart.rows.size(), 2u);
    EXPECT_EQ(chart.rows[0].text, "      20.00          750.00        3,250.00        39,000.00");
    EXPECT_EQ(ChartCsv(chart),
              "Hourly,Weekly,Monthly,Yearly\r\n20.00,750.00,3250.00,39000.00\r\n"
              "21.00,787.50,3412.50,40950.00\r\n");
    const PayPeriod chosen[] = {PayPeriod::Quarterly, PayPeriod::Daily, PayPeriod::Semimonthly};
    EXPECT_EQ(ChartCsv(chart, chosen),
              "Quarterly,Daily,Semimonthly\r\n9750.00,150.00,1625.00\r\n"
              "10237.50,157.50,1706.25\r\n");
    EXPECT_EQ(ChartJson(chart, chosen),
              "[\n  {\"quarterly\": 9750.00, \"daily\": 150.00, \"semimonthly\": 1625.00},\n"
              "  {\"quarterly\": 10237.50, \"daily\": 157.50, \"semimonthly\": 1706.25}\n]\n");
    EXPECT_EQ(ChartText(chart, chosen),
              "      Quarterly           Daily     Semimonthly\n"
              "         9,750.00          150.00        1,625.00\n"
              "        10,237.50          157.50        1,706.25\n");
    // The chart's own four columns as text are the chart list's header and rows, to the blank.
    const Chart plain = ComputeChart({"5", "7", "1", "Hourly"});
    EXPECT_EQ(ChartText(plain), std::string(kChartColumnHeader) + "\n" + ChartRowsText(plain));
}

TEST(PayBasisTest, TheSettingsFileReadBackAndDamaged) {
    std::string problem;
    for (const PayBasis& basis : {PayBasis{}, PayBasis{37.5, 48, 4.5}, PayBasis{0.01, 53, 7}}) {
        const auto read = ReadPayBasisSettings(PayBasisSettingsText(basis), problem);
        ASSERT_TRUE(read.has_value()) << problem;
        EXPECT_EQ(*read, basis);
    }
    // Lines it lacks keep the default's figures; comments and blank lines are passed over.
    const auto partial = ReadPayBasisSettings("# mine\n\n  weeks-per-year=48  \r\n", problem);
    ASSERT_TRUE(partial.has_value()) << problem;
    EXPECT_EQ(*partial, (PayBasis{40, 48, 5}));
    struct Case {
        const char* text;
        const char* problem;
    };
    const Case damaged[] = {
        {"hours-per-week = 37,5\n", "line 1: \"37,5\" is not a figure"},
        {"\nhours-per-week 37.5\n", "line 2: expected a name = a figure"},
        {"hours = 37.5\n", "line 1: unknown setting \"hours\""},
        {"days-per-week = 9\n", "line 1: Days per week must be 1 to 7, not 9"},
        {"weeks-per-year =\n", "line 1: \"\" is not a figure"},
        {"\x7F\x45LF\x02\x01", "line 1: expected a name = a figure"},
    };
    for (const Case& c : damaged) {
        SCOPED_TRACE(c.text);
        EXPECT_FALSE(ReadPayBasisSettings(c.text, problem).has_value());
        EXPECT_EQ(problem, c.problem);
    }
}

}  // namespace
}  // namespace stipendo
