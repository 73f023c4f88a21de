// The pay basis: the checks of its figures, the figures as tidied, the basis in words, and how
// charts and writers carry it.
#include "engine/pay_basis.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "engine/amount.h"
#include "engine/chart.h"
#include "engine/chart_writers.h"

namespace stipendo {
namespace {

using P = PayPeriod;

// On 37.5 hours, 52 weeks and 5 days, 20 an hour is 750 a week (20 × 37.5), 150 a day (750 / 5),
// 39,000 a year, 3,250 a month, 1,625 half a month and 9,750 a quarter. The last figure, 30.00, is
// 20 at the default 1.5 rate. The yearly case runs the other way: 48,000 over 48 weeks is 1,000 a
// week, which over 40 hours is 25 an hour.
TEST(PayBasisTest, TheExamplesToTheCent) {
    const PayBasis office{37.5, 52, 5};
    const WageAmounts hourly = ConvertWage(20.0, P::Hourly, office);
    std::string all;
    for (const PayPeriod period : kPayPeriods) all += FormatAmountGrouped(hourly[period]) + " ";
    EXPECT_EQ(all, "20.00 150.00 750.00 1,500.00 1,625.00 3,250.00 9,750.00 39,000.00 30.00 ");
    const WageAmounts yearly = ConvertWage(48000.0, P::Yearly, {40, 48});
    EXPECT_EQ(FormatAmountGrouped(yearly[P::Monthly]), "4,000.00");
    EXPECT_EQ(FormatAmountGrouped(yearly[P::Weekly]), "1,000.00");
    EXPECT_EQ(FormatAmountGrouped(yearly[P::Hourly]), "25.00");
}

// PayBasisRefusal checks hours per week, weeks per year, days per week and overtime rate, each
// against its own range. The cases match only the start of the message, and a NaN figure is
// refused like one out of range.
TEST(PayBasisTest, EachFigureIsCheckedAgainstItsRange) {
    struct Case {
        PayBasis basis;
        const char* refusal;  // empty: accepted
    };
    const Case cases[] = {
        {{40, 52, 5, 1.5}, ""},
        {{0.01, 1, 1, 1}, ""},
        {{168, 53, 7, 3}, ""},
        {{0.009, 52, 5},
         "Hours per week out of range.\n\nHours per week range is 0.01 to 168.00\nPlease re-enter hours per week."},
        {{168.01, 52, 5}, "Hours per week out of range."},
        {{40, 0.99, 5},
         "Weeks per year out of range.\n\nWeeks per year range is 1.00 to 53.00\nPlease re-enter weeks per year."},
        {{40, 53.5, 5}, "Weeks per year out of range."},
        {{40, 52, 0},
         "Days per week out of range.\n\nDays per week range is 1.00 to 7.00\nPlease re-enter days per week."},
        {{40, 52, 8}, "Days per week out of range."},
        {{40, 52, 5, 0.99},
         "Overtime rate out of range.\n\nOvertime rate range is 1.00 to 3.00\nPlease re-enter overtime rate."},
        {{40, 52, 5, 3.01}, "Overtime rate out of range."},
        {{std::numeric_limits<double>::quiet_NaN(), 52, 5}, "Hours per week out of range."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refusal);
        const std::string refusal = PayBasisRefusal(c.basis);
        // An empty expected text means the basis must be accepted with no message at all.
        if (*c.refusal == '\0') {
            EXPECT_EQ(refusal, "");
        } else {
            EXPECT_TRUE(refusal.starts_with(c.refusal)) << refusal;
        }
    }
    // A chart asked for on a basis out of range is refused with that warning, before any other.
    const Chart refused = ComputeChart({"5", "10", "1", P::Hourly, {200, 52, 5}});
    EXPECT_TRUE(refused.refusal.starts_with("Hours per week out of range.")) << refused.refusal;
    EXPECT_TRUE(refused.rows.empty());
}

TEST(PayBasisTest, AFigureIsWhatItsFieldShowsOnEverySurface) {
    // 37.125 shows as 37.12 (halves to even from the exact value): the chart converts on that.
    EXPECT_EQ(TidiedFigure(37.125), 37.12);
    EXPECT_EQ(TidiedFigure(40.001), 40.0);
    const Chart chart = ComputeChart({"20", "", "1", P::Hourly, {37.125, 52, 5}});
    EXPECT_EQ(chart.basis.hoursPerWeek, 37.12);
    // The weekly figure is 20 × 37.12 = 742.40, not the 742.50 that 37.125 hours would give.
    EXPECT_EQ(FormatAmountGrouped(chart.rows[0].amounts[P::Weekly]), "742.40");
    EXPECT_EQ(ChartBasisLine(chart), "37.12 hours a week, 52 weeks a year");
    // 40.001 tidies to 40, which is the default basis, so the basis line is empty and the rows
    // match a chart made with no basis at all.
    const Chart almostForty = ComputeChart({"20", "", "1", P::Hourly, {40.001, 52, 5}});
    EXPECT_EQ(ChartBasisLine(almostForty), "");  // it is the default basis, and converts as it
    EXPECT_EQ(almostForty.rows[0].text, ComputeChart({"20", "", "1", P::Hourly}).rows[0].text);
}

// ConvertsAsDefault ignores the overtime rate. PayBasisLine writes figures without trailing zeros
// and uses the singular unit for 1. In these cases the days appear only when they are not 5, and
// the rate appears only when asked for.
TEST(PayBasisTest, TheBasisInWords) {
    EXPECT_TRUE(ConvertsAsDefault(PayBasis{}));
    EXPECT_TRUE(ConvertsAsDefault({40, 52, 5, 2}));  // the rate matters only to its column
    EXPECT_EQ(PayBasisLine({37.5, 52, 5}), "37.5 hours a week, 52 weeks a year");
    EXPECT_EQ(PayBasisLine({0.01, 1, 1}), "0.01 hours a week, 1 week a year, 1 day a week");
    EXPECT_EQ(PayBasisLine({1, 48, 4.5}), "1 hour a week, 48 weeks a year, 4.5 days a week");
    EXPECT_EQ(PayBasisLine({40, 52, 5, 1.5}, true),
              "40 hours a week, 52 weeks a year, overtime at 1.5 times the hourly wage");
    const PayPeriod withOvertime[] = {P::Hourly, P::Overtime};
    // BasisLine mentions the rate when the chosen columns include Overtime. For the default basis
    // with the default columns it gives nothing, whatever the rate.
    EXPECT_EQ(BasisLine({40, 52, 5, 2}, withOvertime),
              "40 hours a week, 52 weeks a year, overtime at 2 times the hourly wage");
    EXPECT_EQ(BasisLine({40, 52, 5, 2}, kDefaultColumns), "");
}

// Chosen columns set the writers' names and order, which stay as given: Quarterly, Daily,
// Semimonthly. On 37.5 hours, 21 an hour is 787.50 a week, and a quarter of 52 weeks, 13 weeks,
// makes that 10,237.50.
TEST(PayBasisTest, ChartsAndWritersCarryTheBasisAndTheColumns) {
    const Chart chart = ComputeChart({"20", "21", "1", P::Hourly, {37.5, 52, 5}});
    ASSERT_EQ(chart.rows.size(), 2u);
    EXPECT_EQ(chart.rows[0].text, "      20.00          750.00        3,250.00        39,000.00");
    EXPECT_EQ(ChartCsv(chart),
              "Hourly,Weekly,Monthly,Yearly\r\n20.00,750.00,3250.00,39000.00\r\n"
              "21.00,787.50,3412.50,40950.00\r\n");
    const PayPeriod chosen[] = {P::Quarterly, P::Daily, P::Semimonthly};
    const Chart three = ComputeChart({"20", "21", "1", P::Hourly, {37.5, 52, 5}, chosen});
    EXPECT_EQ(ChartCsv(three),
              "Quarterly,Daily,Semimonthly\r\n9750.00,150.00,1625.00\r\n"
              "10237.50,157.50,1706.25\r\n");
    EXPECT_EQ(ChartJson(three),
              "[\n  {\"quarterly\": 9750.00, \"daily\": 150.00, \"semimonthly\": 1625.00},\n"
              "  {\"quarterly\": 10237.50, \"daily\": 157.50, \"semimonthly\": 1706.25}\n]\n");
    EXPECT_EQ(ChartText(three),
              "      Quarterly           Daily     Semimonthly\n"
              "         9,750.00          150.00        1,625.00\n"
              "        10,237.50          157.50        1,706.25\n");
    EXPECT_EQ(ChartTabText(three),
              "Quarterly\tDaily\tSemimonthly\n9,750.00\t150.00\t1,625.00\n10,237.50\t157.50\t1,706.25\n");
    // The chart's own four columns as text are the chart list's header and rows, to the blank.
    const Chart plain = ComputeChart({"5", "7", "1", P::Hourly});
    EXPECT_EQ(ChartText(plain), std::string(kChartColumnHeader) + "\n" + ChartRowsText(plain));
}

}  // namespace
}  // namespace stipendo
