// The chart as a value: computed from a request with no window, and its writers.
#include "engine/chart.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "engine/chart_writers.h"

namespace stipendo {
namespace {

using P = PayPeriod;

// Start 5, end 10.5 and step 1 give rows 5 through 10, six in all, because 11 would pass the end.
// The figures show 40 hours a week and 52 weeks a year: 5 × 40 = 200 a week, 200 × 52 = 10,400 a
// year, and 10,400 / 12 = 866.67 a month. The text fields are tidied to two decimals, and the end
// field afterwards shows the last row's wage.
TEST(ComputeChartTest, RowsTidiedFieldsAndFigures) {
    const Chart chart = ComputeChart({"5", "10.5", "1.00", P::Hourly});
    ASSERT_FALSE(chart.refused());
    ASSERT_EQ(chart.rows.size(), 6u);
    EXPECT_EQ(chart.rows[0].text, "       5.00          200.00          866.67        10,400.00");
    EXPECT_EQ(chart.rows[5].text, "      10.00          400.00        1,733.33        20,800.00");
    EXPECT_EQ(chart.rows[5].wage, 10.0);
    EXPECT_EQ(chart.rows[5].amounts[P::Yearly], 20800.0);
    for (const ChartRow& row : chart.rows) EXPECT_EQ(row.text.size(), kDefaultRowWidth);
    EXPECT_EQ(chart.startText, "5.00");
    EXPECT_EQ(chart.endText, "10.50");       // as written back before the run
    EXPECT_EQ(chart.lastWageText, "10.00");  // the end field after it: the last row's wage
    EXPECT_EQ(chart.incrementText, "1.00");
    EXPECT_EQ(chart.inputs.end, 10.5);
    EXPECT_FALSE(chart.truncated);
}

// A refused chart has no rows, yet its field texts are still tidied, so the start field shows
// "10.00". Each check has its own message: an end below the start or a start of 1e39 gives the
// type's range message, all three figures at zero give the all-zero message, and an infinite
// increment gives the increment message.
TEST(ComputeChartTest, RefusedFiguresAreTidiedAndCarryTheirWarning) {
    const Chart range = ComputeChart({"10", "5", "1", P::Weekly});
    EXPECT_TRUE(range.rows.empty());
    EXPECT_EQ(range.refusal, WageRangeMessage(P::Weekly));
    EXPECT_EQ(range.startText, "10.00");
    EXPECT_EQ(ComputeChart({"0", "0", "0", P::Hourly}).refusal, kAllZeroMessage);
    EXPECT_EQ(ComputeChart({"1", "2", "+INF", P::Hourly}).refusal, kIncrementRangeMessage);
    EXPECT_EQ(ComputeChart({"1e39", "2", "1", P::Hourly}).refusal, WageRangeMessage(P::Hourly));
    EXPECT_EQ(WageRangeMessage(P::Monthly),
              "Start and/or End Wage out of range.\n\n1) Monthly Wage range is 1.73 to 8,333,333.00\n"
              "2) Start wage must be less than end wage\n\nPlease re-enter wages.");
}

// Each case holds, for one pay period, the lowest and highest texts that period accepts and the
// nearest thousandth beyond each, which it refuses. For example, Daily accepts 0.079 but not
// 0.078, and Hourly accepts 48076.921 but not 48076.922.
TEST(ComputeChartTest, EachTypesRangeIsAcceptedToItsBoundsAndNoFurther) {
    struct Case {
        PayPeriod type;
        const char *lowest, *belowLowest, *highest, *aboveHighest;
    };
    const Case cases[] = {
        {P::Hourly, "0", "-0.001", "48076.921", "48076.922"},
        {P::Daily, "0.079", "0.078", "384615.001", "384615.002"},
        {P::Weekly, "0.399", "0.398", "1923076.001", "1923076.002"},
        {P::Biweekly, "0.799", "0.798", "3846152.001", "3846152.002"},
        {P::Semimonthly, "0.869", "0.868", "4166666.001", "4166666.002"},
        {P::Monthly, "1.729", "1.728", "8333333.001", "8333333.002"},
        {P::Quarterly, "5.199", "5.198", "24999999.001", "24999999.002"},
        {P::Yearly, "20.799", "20.798", "99999999.001", "99999999.002"},
    };
    for (const Case& c : cases) {
        // Names the pay period in any failure, since the same four checks run for all eight
        // periods.
        SCOPED_TRACE(InfoOf(c.type).key);
        const double lowest = ParseAmount(c.lowest);
        const double highest = ParseAmount(c.highest);
        EXPECT_EQ(WageRangeRefusal(lowest, highest, c.type), "");
        EXPECT_EQ(WageRangeRefusal(ParseAmount(c.belowLowest), highest, c.type), WageRangeMessage(c.type));
        EXPECT_EQ(WageRangeRefusal(lowest, ParseAmount(c.aboveHighest), c.type), WageRangeMessage(c.type));
        // Swapping the bounds puts the end below the start, which the range message also covers in
        // its second point.
        EXPECT_EQ(WageRangeRefusal(highest, lowest, c.type), WageRangeMessage(c.type));  // end below start
    }
    // No type checks nothing, and shows the widest bounds if asked.
    EXPECT_EQ(WageRangeRefusal(-5.0, 1e12, std::nullopt), "");
    // All zero passes the range for any type (the increment check refuses it), and so do equal ends.
    EXPECT_EQ(WageRangeRefusal(0.0, 0.0, P::Yearly), "");
    EXPECT_EQ(WageRangeRefusal(5.0, 5.0, P::Hourly), "");
    // Not a number is no wage and no increment.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(WageRangeRefusal(nan, 5.0, P::Hourly), WageRangeMessage(P::Hourly));
    EXPECT_EQ(WageRangeRefusal(1.0, nan, P::Hourly), WageRangeMessage(P::Hourly));
    EXPECT_EQ(IncrementRefusal(1.0, 2.0, nan), kIncrementRangeMessage);
    // With no type the message is still built, using the widest bounds, 0.00 to 99,999,999.00,
    // which is the Yearly upper bound.
    EXPECT_NE(WageRangeMessage(std::nullopt).find(" Wage range is 0.00 to 99,999,999.00"), std::string::npos);
}

// Asking for 0 to 1000 in steps of 1 would give 1001 rows. The chart stops at 200 rows, 0 through
// 199, and marks itself truncated. inputs.end keeps the end that was asked for, while lastWageText
// shows the last row kept.
TEST(ComputeChartTest, CutAtTwoHundredRows) {
    const Chart chart = ComputeChart({"0", "1000", "1", P::Hourly});
    ASSERT_EQ(chart.rows.size(), 200u);
    EXPECT_TRUE(chart.truncated);
    EXPECT_EQ(chart.rows.back().wage, 199.0);
    EXPECT_EQ(chart.lastWageText, "199.00");
    EXPECT_EQ(chart.inputs.end, 1000.0);                                 // the end that was asked for
    EXPECT_FALSE(ComputeChart({"1", "200", "1", P::Hourly}).truncated);  // exactly 200 rows
}

// lastWageTextKeeping(n) gives the end-field text when a list shows only the first n rows. With
// start 10 and step 2, keeping 50 ends at 10 + 49 × 2 = 108, and keeping 200 ends at 10 + 199 × 2
// = 408.
TEST(ComputeChartTest, TheEndFieldWhenAListTakesOnlySomeRows) {
    const Chart chart = ComputeChart({"10", "500", "2", P::Hourly});
    EXPECT_EQ(chart.lastWageTextKeeping(50), "108.00");
    EXPECT_EQ(chart.lastWageTextKeeping(1), "10.00");
    EXPECT_EQ(chart.lastWageTextKeeping(0), "500.00");  // no row at all: the tidied end
    EXPECT_EQ(chart.lastWageTextKeeping(200), "408.00");
}

// Without a pay period there is still one row per step, from 1 to 3, but every amount shows as
// 0.00.
TEST(ComputeChartTest, NoTypeRepeatsThePreviousRowsAmounts) {
    const Chart chart = ComputeChart({"1", "3", "1", std::nullopt});
    ASSERT_EQ(chart.rows.size(), 3u);
    for (const ChartRow& row : chart.rows) {
        EXPECT_EQ(row.text, "       0.00            0.00            0.00             0.00");
    }
}

// Five writers run on the same three-row chart. Plain text is the row texts, each ended by a
// newline. CSV has a header, CRLF line ends and no commas inside numbers. JSON is an array of
// objects keyed by lower-case column names. Tab text keeps the grouped numbers.
TEST(ChartWritersTest, TextCsvAndJsonOfASmallChart) {
    const Chart chart = ComputeChart({"5", "7", "1", P::Hourly});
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
    // A refused chart still gives well-formed output: an empty JSON array, or a CSV with only its
    // header line.
    const Chart none = ComputeChart({"10", "5", "1", P::Hourly});
    EXPECT_EQ(ChartJson(none), "[]\n");
    EXPECT_EQ(ChartCsv(none), "Hourly,Weekly,Monthly,Yearly\r\n");
}

// ChartTitle builds its words from the chart's tidied, grouped figures and the period's unit, such
// as "/Hour" or "/Two Weeks". A percentage step shows as "3.00%" with no unit. A cut chart still
// names the end that was asked for, 1,000.00 rather than 199.00. With no period, both the name and
// the unit are empty.
TEST(ChartWritersTest, TheTitleIsTheChartsOwn) {
    struct Case {
        ChartRequest request;
        const char* title;
    };
    const Case cases[] = {
        {{"5", "10", "1", P::Hourly}, "Hourly wages between 5.00 and 10.00 incremented by 1.00/Hour"},
        {{"20000", "100000", "5000", P::Yearly},
         "Yearly wages between 20,000.00 and 100,000.00 incremented by 5,000.00/Year"},
        {{"1", "2", "1", P::Monthly}, "Monthly wages between 1.00 and 2.00 incremented by 1.00/Month"},
        {{"2000", "3000", "100", P::Biweekly},
         "Biweekly wages between 2,000.00 and 3,000.00 incremented by 100.00/Two Weeks"},
        {{"2000", "3000", "100", P::Semimonthly},
         "Semimonthly wages between 2,000.00 and 3,000.00 incremented by 100.00/Half Month"},
        {{"200", "300", "10", P::Daily}, "Daily wages between 200.00 and 300.00 incremented by 10.00/Day"},
        {{"5000", "6000", "1000", P::Quarterly},
         "Quarterly wages between 5,000.00 and 6,000.00 incremented by 1,000.00/Quarter"},
        {{"20", "30", "3%", P::Hourly}, "Hourly wages between 20.00 and 30.00 incremented by 3.00%"},
        {{"0", "1000", "1", P::Hourly}, "Hourly wages between 0.00 and 1,000.00 incremented by 1.00/Hour"},  // cut
        {{"1", "2", "1", std::nullopt}, " wages between 1.00 and 2.00 incremented by 1.00/"},
    };
    for (const Case& c : cases) EXPECT_EQ(ChartTitle(ComputeChart(c.request)), c.title);
}

// On the basis {168, 53, 5, 1.5}, 48,076.92 × 168 × 53 = 428,076,895.68 a year. That is wider than
// the default Yearly column, so the column grows while the header and the row keep the same width.
// The empty end field gives a single row.
TEST(ChartWritersTest, AColumnWidensForAnAmountWiderThanItAndTheHeaderStaysOverIt) {
    // 168 hours and 53 weeks: 48,076.92 an hour is 428,000,000 a year, wider than its column.
    const Chart chart = ComputeChart({"48076.92", "", "1", P::Hourly, {168, 53, 5, 1.5}});
    ASSERT_EQ(chart.rows.size(), 1u);
    const std::string header = ChartHeader(chart);
    const std::string& row = chart.rows[0].text;
    EXPECT_EQ(row.size(), header.size());
    EXPECT_EQ(FormatAmountGrouped(chart.rows[0].amounts[P::Yearly]), "428,076,895.68");
    EXPECT_TRUE(row.ends_with("    428,076,895.68")) << row;
    // Each title ends two characters before its column's end, over the whole units.
    EXPECT_EQ(header.substr(header.size() - 8), "Yearly  ");
    // ChartText is the chart's header line followed by each row text, each ended by a newline.
    EXPECT_EQ(ChartText(chart), ListHeader(chart.columns) + "\n" + row + "\n");
    // The default layout stays as it is.
    EXPECT_EQ(ChartHeader(ComputeChart({"5", "", "1", P::Hourly})), kPrintedColumnHeader);
}

}  // namespace
}  // namespace stipendo

namespace stipendo {
namespace {

using P = PayPeriod;

// Exact decimal arithmetic on digit strings, independent of the chart's integer rule: the
// amount times (1 + percent / 100), written out in full, then rounded to the cent, a half up.
std::string RaisedExactly(const std::string& amount, const std::string& percent) {
    // Both as whole numbers of their last decimal: amount in cents, 1 + percent in 1/10000.
    const auto digitsOf = [](const std::string& text) {
        // Keeps only the decimal digits and drops the point, so "20.00" becomes 2,0,0,0, that is
        // 2000 cents, and "3.00" becomes 300 hundredths of a percent.
        std::vector<int> digits;
        for (const char c : text) {
            if (c >= '0' && c <= '9') digits.push_back(c - '0');
        }
        return digits;
    };
    std::vector<int> factor = digitsOf(percent);  // hundredths of a percent, from "3.00"
    // 10000 + factor, by hand.
    std::vector<int> sum(6, 0);
    // Six digits, most significant first. Setting sum[1] makes 010000, that is 1.0000, so 3.00%
    // becomes 010300 and 100.00% becomes 020000.
    sum[1] = 1;
    int carry = 0;
    // Adds the factor's lowest five digits, from the right, into sum[5] down to sum[1], carrying
    // as it goes.
    for (std::size_t i = 0; i < 5; ++i) {
        const int d = i < factor.size() ? factor[factor.size() - 1 - i] : 0;
        const int v = sum[5 - i] + d + carry;
        sum[5 - i] = v % 10;
        carry = v / 10;
    }
    // A carry out of sum[1] lands in the spare top digit.
    sum[0] += carry;
    const std::vector<int> a = digitsOf(amount);
    // Schoolbook multiplication: digit i of the amount times digit j of the factor goes to cell
    // i+j+1, which leaves product[0] free for the final carry. Cells can exceed 9 until the carry
    // pass that follows.
    std::vector<int> product(a.size() + sum.size(), 0);
    for (std::size_t i = 0; i < a.size(); ++i) {
        for (std::size_t j = 0; j < sum.size(); ++j) product[i + j + 1] += a[i] * sum[j];
    }
    // Carries from the last cell toward the front, so each cell ends as a single digit.
    for (std::size_t k = product.size() - 1; k > 0; --k) {
        product[k - 1] += product[k] / 10;
        product[k] %= 10;
    }
    // The product has six decimals (cents times 1/10000); keep two, a half up.
    product.resize(product.size() - 4 + 1);
    const int next = product.back();
    product.pop_back();
    // A rounding digit of 5 or more raises the cents by one, and the carry ripples left through
    // any nines.
    if (next >= 5) {
        std::size_t k = product.size();
        while (k > 0 && ++product[k - 1] == 10) product[--k] = 0;
    }
    std::string text;
    for (const int d : product) text += static_cast<char>('0' + d);
    // Strips leading zeros but keeps at least three digits, so one cent is written as "0.01" and
    // not ".01".
    text = text.substr(std::min(text.find_first_not_of('0'), text.size() - 3));
    return text.substr(0, text.size() - 2) + "." + text.substr(text.size() - 2);
}

// Every row must equal the row before it raised by the percentage and rounded to the cent by the
// exact decimal reference. Any drift from double arithmetic in ComputeChart therefore shows on the
// first row where it appears. The end is set to the type's highest end, so rows run until that
// bound or the 200-row cap.
TEST(PercentStepsTest, EveryRowIsTheRowBeforeRaisedInWholeCentsAsDecimalArithmeticRoundsIt) {
    struct Case {
        const char* start;
        const char* percent;
        PayPeriod type;
    };
    const Case cases[] = {
        {"20.00", "3.00", P::Hourly},       {"0.01", "50.00", P::Hourly},  // a half, up
        {"37.69", "50.00", P::Weekly},      {"0.02", "25.00", P::Hourly},  // halves on every other row
        {"18.30", "2.50", P::Hourly},       {"1234.56", "7.77", P::Monthly},
        {"40000.00", "2.50", P::Yearly},    {"48076.92", "0.01", P::Hourly},
        {"8333333.00", "0.01", P::Monthly}, {"99999999.00", "0.01", P::Yearly},
        {"20.80", "100.00", P::Yearly},     {"5.20", "5.00", P::Quarterly},
        {"100.00", "0.01", P::Hourly},  // the smallest step that raises it, for 200 rows
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " by " + c.percent + "%");
        const std::string increment = std::string(c.percent) + "%";
        const std::string end = FormatAmount(InfoOf(c.type).range.highestEnd);
        const Chart chart = ComputeChart({c.start, end, increment, c.type});
        ASSERT_FALSE(chart.refused()) << chart.refusal;
        ASSERT_FALSE(chart.rows.empty());
        std::string expected = c.start;
        for (const ChartRow& row : chart.rows) {
            // ASSERT stops at the first wrong row, since the expected values after it would only
            // repeat the mismatch.
            ASSERT_EQ(FormatAmount(row.wage), expected);
            // The amount is the double nearest to those cents, and the other columns follow it.
            EXPECT_EQ(row.wage, ParseAmount(expected));
            EXPECT_EQ(row.amounts[c.type], row.wage);
            expected = RaisedExactly(expected, c.percent);
        }
        // Rows stop at the end (inclusive) and at 200.
        EXPECT_TRUE(chart.rows.size() == kMaxChartRows || ParseAmount(expected) > chart.inputs.end);
    }
}

// 20 raised by 3% per row gives 20.60, then 21.218, which rounds to 21.22, and so on up to 29.40,
// because the next step, 30.28, would pass 30. The increment "2.5 %", with a space before the
// sign, is accepted.
TEST(PercentStepsTest, TheExamplesTitlesAndTidiedField) {
    const Chart hourly = ComputeChart({"20", "30", "3%", P::Hourly});
    std::string wages;
    for (const ChartRow& row : hourly.rows) wages += FormatAmountGrouped(row.wage) + " ";
    EXPECT_EQ(wages, "20.00 20.60 21.22 21.86 22.52 23.20 23.90 24.62 25.36 26.12 26.90 27.71 28.54 29.40 ");
    EXPECT_EQ(hourly.incrementText, "3.00%");
    EXPECT_EQ(hourly.lastWageText, "29.40");
    const Chart yearly = ComputeChart({"40000", "60000", "2.5 %", P::Yearly});
    ASSERT_EQ(yearly.rows.size(), 17u);
    EXPECT_EQ(FormatAmountGrouped(yearly.rows[3].wage), "43,075.63");
    EXPECT_EQ(FormatAmountGrouped(yearly.rows[4].wage), "44,152.52");
    EXPECT_EQ(FormatAmountGrouped(yearly.rows.back().wage), "59,380.22");
    EXPECT_EQ(ComputeChart({"40000", "", "2.5%", P::Yearly}).rows.size(), 1u);  // an empty end: one row
    // A number of rows in place of an end, by an amount or a percentage.
    const Chart tenRows = ComputeChart({"40000", "", "2.5%", P::Yearly, {}, kDefaultColumns, 10});
    // Ten rows of 2.5% from 40,000 end at 49,954.52, and the title names that last wage as its
    // end, since no end was typed.
    ASSERT_EQ(tenRows.rows.size(), 10u);
    EXPECT_EQ(FormatAmountGrouped(tenRows.rows.back().wage), "49,954.52");
    EXPECT_EQ(ChartTitle(tenRows), "Yearly wages between 40,000.00 and 49,954.52 incremented by 2.50%");
    // A step by an amount also honours the row count: 200 rows in steps of 0.5 from 5.
    EXPECT_EQ(ComputeChart({"5", "", "0.5", P::Hourly, {}, kDefaultColumns, 200}).rows.size(), 200u);
    // Steps that pass the type's range are refused as an end out of range is.
    EXPECT_EQ(ComputeChart({"48000", "", "100", P::Hourly, {}, kDefaultColumns, 2}).refusal,
              WageRangeMessage(P::Hourly));
    // A percentage chart cut at 200 rows.
    const Chart cut = ComputeChart({"100", "48076.92", "0.01%", P::Hourly});
    EXPECT_TRUE(cut.truncated);
    // When a percentage chart is cut, the end field shows the last kept row's wage.
    EXPECT_EQ(cut.lastWageText, FormatAmount(cut.rows.back().wage));
}

// The increment field shows its tidied text even when refused: 0.004% shows as 0.00%, and -3%
// shows as 3.00%, since amount texts carry no sign. A % sign anywhere but straight after the
// number, or a doubled %, makes the increment unreadable, so it gets the plain increment message
// and shows "0.00". A step that leaves the start unchanged at the cent is refused with its own
// message, for example 0.01 × 1.0001 or 0 × 1.05.
TEST(PercentStepsTest, Refusals) {
    struct Case {
        const char* start;
        const char* increment;
        const char* refusal;
        const char* incrementText;
    };
    const Case cases[] = {
        {"20", "0%", kIncrementPercentRangeMessage, "0.00%"},
        {"20", "0.004%", kIncrementPercentRangeMessage, "0.00%"},
        {"20", "100.01%", kIncrementPercentRangeMessage, "100.01%"},
        {"20", "-3%", kIncrementPercentRangeMessage, "3.00%"},
        {"20", "%", kIncrementRangeMessage, "0.00"},
        {"20", "3%%", kIncrementRangeMessage, "0.00"},
        {"20", "%3", kIncrementRangeMessage, "0.00"},
        {"20", "3%x", kIncrementRangeMessage, "0.00"},
        {"20", "3x%", kIncrementRangeMessage, "0.00"},
        {"0.01", "0.01%", "An increment of 0.01% does not raise 0.01 by a cent.\n\nPlease enter a larger increment.",
         "0.01%"},
        {"0", "5%", "An increment of 5.00% does not raise 0.00 by a cent.\n\nPlease enter a larger increment.",
         "5.00%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.increment);
        // Every case ends at 30 on an hourly chart, so the start and the increment decide the
        // refusal.
        const Chart chart = ComputeChart({c.start, "30", c.increment, P::Hourly});
        EXPECT_EQ(chart.refusal, c.refusal);
        EXPECT_EQ(chart.incrementText, c.incrementText);
        EXPECT_TRUE(chart.rows.empty());
    }
    EXPECT_EQ(std::string(kIncrementPercentRangeMessage),
              "Increment percentage out of range.\n\nIncrement percentage range is 0.01% to 100.00%\n"
              "Please re-enter increment.");
}

}  // namespace
}  // namespace stipendo
