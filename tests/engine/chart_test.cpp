// The chart as a value: computed from a request with no window, and its writers.
#include "engine/chart.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace stipendo {
namespace {

TEST(ComputeChartTest, RowsTidiedFieldsAndFigures) {
    const Chart chart = ComputeChart({"5", "10.5", "1.00", "Hourly"});
    ASSERT_FALSE(chart.refused());
    ASSERT_EQ(chart.rows.size(), 6u);
    EXPECT_EQ(chart.rows[0].text, "       5.00          200.00          866.67        10,400.00");
    EXPECT_EQ(chart.rows[5].text, "      10.00          400.00        1,733.33        20,800.00");
    EXPECT_EQ(chart.rows[5].wage, 10.0);
    EXPECT_EQ(chart.rows[5].amounts.yearly, 20800.0);
    for (const ChartRow& row : chart.rows) EXPECT_EQ(row.text.size(), kChartRowWidth);
    EXPECT_EQ(chart.startText, "5.00");
    EXPECT_EQ(chart.endText, "10.50");       // as written back before the run
    EXPECT_EQ(chart.lastWageText, "10.00");  // the end field after it: the last row's wage
    EXPECT_EQ(chart.incrementText, "1.00");
    EXPECT_EQ(chart.inputs.end, 10.5);
    EXPECT_FALSE(chart.truncated);
}

TEST(ComputeChartTest, RefusedFiguresAreTidiedAndCarryTheirWarning) {
    const Chart range = ComputeChart({"10", "5", "1", "Weekly"});
    EXPECT_TRUE(range.rows.empty());
    EXPECT_EQ(range.refusal, WageRangeMessage("Weekly"));
    EXPECT_EQ(range.startText, "10.00");
    EXPECT_EQ(ComputeChart({"0", "0", "0", "Hourly"}).refusal, kAllZeroMessage);
    EXPECT_EQ(ComputeChart({"1", "2", "+INF", "Hourly"}).refusal, kIncrementRangeMessage);
    EXPECT_EQ(ComputeChart({"1e39", "2", "1", "Hourly"}).refusal, WageRangeMessage("Hourly"));
    EXPECT_EQ(WageRangeMessage("Monthly"),
              "Start and/or End Wage out of range.\n\n1) Monthly Wage range is 1.73 to 8,333,333.00\n"
              "2) Start wage must be less than end wage\n\nPlease re-enter wages.");
}

TEST(ComputeChartTest, EachTypesRangeIsAcceptedToItsBoundsAndNoFurther) {
    struct Case {
        const char* type;
        const char *lowest, *belowLowest, *highest, *aboveHighest;
    };
    const Case cases[] = {
        {"Hourly", "0", "-0.001", "48076.921", "48076.922"},
        {"Weekly", "0.399", "0.398", "1923076.001", "1923076.002"},
        {"Monthly", "1.729", "1.728", "8333333.001", "8333333.002"},
        {"Yearly", "20.799", "20.798", "99999999.001", "99999999.002"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const double lowest = ParseAmount(c.lowest);
        const double highest = ParseAmount(c.highest);
        EXPECT_EQ(WageRangeRefusal(lowest, highest, c.type), "");
        EXPECT_EQ(WageRangeRefusal(ParseAmount(c.belowLowest), highest, c.type), WageRangeMessage(c.type));
        EXPECT_EQ(WageRangeRefusal(lowest, ParseAmount(c.aboveHighest), c.type), WageRangeMessage(c.type));
        EXPECT_EQ(WageRangeRefusal(highest, lowest, c.type), WageRangeMessage(c.type));  // end below start
    }
    // A name that stands for no type checks nothing, and shows the widest bounds if asked.
    EXPECT_EQ(WageRangeRefusal(-5.0, 1e12, "Other"), "");
    EXPECT_EQ(WageRangeRefusal(-5.0, 10.0, ""), "");
    // All zero passes the range for any type (the increment check refuses it), and so do equal ends.
    EXPECT_EQ(WageRangeRefusal(0.0, 0.0, "Yearly"), "");
    EXPECT_EQ(WageRangeRefusal(5.0, 5.0, "Hourly"), "");
    // Not a number is no wage and no increment.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(WageRangeRefusal(nan, 5.0, "Hourly"), WageRangeMessage("Hourly"));
    EXPECT_EQ(WageRangeRefusal(1.0, nan, "Hourly"), WageRangeMessage("Hourly"));
    EXPECT_EQ(IncrementRefusal(1.0, 2.0, nan), kIncrementRangeMessage);
    EXPECT_NE(WageRangeMessage("Other").find("Other Wage range is 0.00 to 99,999,999.00"), std::string::npos);
}

TEST(ComputeChartTest, CutAtTwoHundredRows) {
    const Chart chart = ComputeChart({"0", "1000", "1", "Hourly"});
    ASSERT_EQ(chart.rows.size(), 200u);
    EXPECT_TRUE(chart.truncated);
    EXPECT_EQ(chart.rows.back().wage, 199.0);
    EXPECT_EQ(chart.lastWageText, "199.00");
    EXPECT_EQ(chart.inputs.end, 1000.0);                                // the end that was asked for
    EXPECT_FALSE(ComputeChart({"1", "200", "1", "Hourly"}).truncated);  // exactly 200 rows
}

TEST(ComputeChartTest, TheEndFieldWhenAListTakesOnlySomeRows) {
    const Chart chart = ComputeChart({"10", "500", "2", "Hourly"});
    EXPECT_EQ(chart.lastWageTextKeeping(50), "108.00");
    EXPECT_EQ(chart.lastWageTextKeeping(1), "10.00");
    EXPECT_EQ(chart.lastWageTextKeeping(0), "500.00");  // no row at all: the tidied end
    EXPECT_EQ(chart.lastWageTextKeeping(200), "408.00");
}

TEST(ComputeChartTest, ANameThatIsNoTypeRepeatsThePreviousRowsAmounts) {
    const Chart chart = ComputeChart({"1", "3", "1", "Other"});
    ASSERT_EQ(chart.rows.size(), 3u);
    for (const ChartRow& row : chart.rows) {
        EXPECT_EQ(row.text, "       0.00            0.00            0.00             0.00");
    }
    const WageAmounts before = ConvertWage(10.0, 'H');
    const WageAmounts after = ConvertWage(99.0, 'h', before);
    EXPECT_EQ(after.weekly, before.weekly);
    EXPECT_EQ(after.hourly, before.hourly);
}

TEST(ChartWritersTest, TextCsvAndJsonOfASmallChart) {
    const Chart chart = ComputeChart({"5", "7", "1", "Hourly"});
    EXPECT_EQ(ChartRowsText(chart),
              "       5.00          200.00          866.67        10,400.00\n"
              "       6.00          240.00        1,040.00        12,480.00\n"
              "       7.00          280.00        1,213.33        14,560.00\n");
    EXPECT_EQ(ChartCsv(chart),
              "Hourly,Weekly,Monthly,Yearly\r\n"
              "5.00,200.00,866.67,10400.00\r\n"
              "6.00,240.00,1040.00,12480.00\r\n"
              "7.00,280.00,1213.33,14560.00\r\n");
    EXPECT_EQ(ChartJson(chart),
              "[\n"
              "  {\"hourly\": 5.00, \"weekly\": 200.00, \"monthly\": 866.67, \"yearly\": 10400.00},\n"
              "  {\"hourly\": 6.00, \"weekly\": 240.00, \"monthly\": 1040.00, \"yearly\": 12480.00},\n"
              "  {\"hourly\": 7.00, \"weekly\": 280.00, \"monthly\": 1213.33, \"yearly\": 14560.00}\n"
              "]\n");
    EXPECT_EQ(ChartTabText(chart),
              "Hourly\tWeekly\tMonthly\tYearly\n"
              "5.00\t200.00\t866.67\t10,400.00\n"
              "6.00\t240.00\t1,040.00\t12,480.00\n"
              "7.00\t280.00\t1,213.33\t14,560.00\n");
    // Each cell shows the chart's text and carries its value for spreadsheets in any locale.
    const auto cell = [](const char* value, const char* shown) {
        return std::string("<td sdval=\"") + value + "\" sdnum=\"1033;0;#,##0.00\" x:num=\"" + value + "\">" + shown +
               "</td>";
    };
    EXPECT_EQ(ChartHtml(chart),
              "<table>\n<tr><th>Hourly</th><th>Weekly</th><th>Monthly</th><th>Yearly</th></tr>\n"
              "<tr>" +
                  cell("5.00", "5.00") + cell("200.00", "200.00") + cell("866.67", "866.67") +
                  cell("10400.00", "10,400.00") +
                  "</tr>\n"
                  "<tr>" +
                  cell("6.00", "6.00") + cell("240.00", "240.00") + cell("1040.00", "1,040.00") +
                  cell("12480.00", "12,480.00") +
                  "</tr>\n"
                  "<tr>" +
                  cell("7.00", "7.00") + cell("280.00", "280.00") + cell("1213.33", "1,213.33") +
                  cell("14560.00", "14,560.00") +
                  "</tr>\n"
                  "</table>\n");
    const Chart none = ComputeChart({"10", "5", "1", "Hourly"});
    EXPECT_EQ(ChartJson(none), "[]\n");
    EXPECT_EQ(ChartCsv(none), "Hourly,Weekly,Monthly,Yearly\r\n");
}

TEST(ChartWritersTest, TitlesAndRows) {
    struct Case {
        const char* type;
        ChartInputs inputs;
        const char* title;
    };
    const Case cases[] = {
        {"Hourly", {5, 10, 1}, "Hourly wages between 5.00 and 10.00 incremented by 1.00/Hour"},
        {"Yearly", {20000, 100000, 5000}, "Yearly wages between 20,000.00 and 100,000.00 incremented by 5,000.00/Year"},
        {"Monthly", {1, 2, 1}, "Monthly wages between 1.00 and 2.00 incremented by 1.00/Month"},
        {"H", {1, 2, 1}, "H wages between 1.00 and 2.00 incremented by 1.00/"},  // never a digit cut
        {"", {1, 2, 1}, " wages between 1.00 and 2.00 incremented by 1.00/"},
        {"Fortnightly", {1, 2, 1}, "Fortnig wages between 1.00 and 2.00 incremented by 1.00/Fortn"},
    };
    for (const Case& c : cases) EXPECT_EQ(ChartTitle(c.type, c.inputs), c.title);
    // An amount longer than its column is kept whole and pushes the rest of the row right.
    EXPECT_EQ(FormatChartRow({123456789.0, 1.0, 2.0, 3.0}),
              "  123,456,789.00            1.00            2.00             3.00");
}

}  // namespace
}  // namespace stipendo
