// The Calculate command on an in-memory main window: fields read and tidied, checks and their
// messages, the rows, truncation, and where focus, selection and cursor end up.
#include "app/calculate_chart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/chart.h"
#include "res/ids.h"
#include "tests/support/memory_window.h"

namespace stipendo {
namespace {

using testing::ArrowCursor;
using testing::Desktop;
using testing::MemoryDialog;
using testing::WaitCursor;

const std::string kRangeHourly =
    "Start and/or End Wage out of range.\n\n1) Hourly Wage range is 0.00 to 48,076.92\n"
    "2) Start wage must be less than end wage\n\nPlease re-enter wages.";

class CalculateChartTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::ResetDesktop();
        Desktop().cursor = ArrowCursor();
        // Every wage type offered, over the default columns.
        for (const PayPeriodInfo& info : kPayPeriodTable) {
            if (!info.wageType) continue;
            state.offeredTypes.push_back(info.period);
            dialog.types.emplace_back(info.title);
        }
    }

    // Calculate with the type of that title selected in the Type list.
    int Calculate(const std::string& start, const std::string& end, const std::string& increment,
                  const std::string& type = "Hourly") {
        dialog.setText(IDC_START_WAGE, start);
        dialog.setText(IDC_END_WAGE, end);
        dialog.setText(IDC_INCREMENT, increment);
        const auto offered = std::find(dialog.types.begin(), dialog.types.end(), type);
        EXPECT_NE(offered, dialog.types.end()) << type;
        SendDlgItemMessage(dialog.handle(), IDC_WAGE_TYPE, CB_SETCURSEL,
                           static_cast<WPARAM>(offered - dialog.types.begin()), 0);
        return CalculateChart(dialog.handle(), state);
    }

    const Chart& ShownChart() const { return state.chart; }

    std::vector<std::string> Fields() const {
        return {dialog.text(IDC_START_WAGE), dialog.text(IDC_END_WAGE), dialog.text(IDC_INCREMENT)};
    }

    std::vector<std::string> Messages() const {
        std::vector<std::string> texts;
        for (const auto& box : Desktop().messageBoxes) texts.push_back(box.text);
        return texts;
    }

    // Every message box is a warning with OK, owned by the main window, titled "Stipendo".
    void ExpectWarningsOnly() {
        for (const auto& box : Desktop().messageBoxes) {
            EXPECT_EQ(box.owner, dialog.handle());
            EXPECT_EQ(box.caption, "Stipendo");
            EXPECT_EQ(box.type, MB_OK | MB_ICONEXCLAMATION);
        }
    }

    // The hourly column of a row, without its blanks.
    static std::string HourlyOf(const std::string& row) {
        const std::size_t first = row.find_first_not_of(' ');
        return row.substr(first, row.find(' ', first) - first);
    }

    MemoryDialog dialog;
    ChartState state;
};

TEST_F(CalculateChartTest, SixRowsFromFiveToTen) {
    EXPECT_EQ(Calculate("5", "10", "1.00"), 1);
    ASSERT_EQ(dialog.rows.size(), 6u);
    EXPECT_EQ(dialog.rows[0], "       5.00          200.00          866.67        10,400.00");
    EXPECT_EQ(dialog.rows[5], "      10.00          400.00        1,733.33        20,800.00");
    for (const std::string& row : dialog.rows) EXPECT_EQ(row.size(), 60u);
    EXPECT_EQ(Fields(), (std::vector<std::string>{"5.00", "10.00", "1.00"}));
    EXPECT_TRUE(Desktop().messageBoxes.empty());
    EXPECT_EQ(ShownChart().inputs.start, 5.0);
    EXPECT_EQ(ShownChart().inputs.end, 10.0);
    EXPECT_EQ(ShownChart().inputs.increment, 1.0);
    // focus on the list, first row selected, the hourglass shown and the old cursor back
    EXPECT_EQ(Desktop().focus, dialog.control(ChartList));
    EXPECT_EQ(dialog.selection, 0);
    EXPECT_EQ(Desktop().cursorHistory, (std::vector<HCURSOR>{WaitCursor(), ArrowCursor()}));
}

TEST_F(CalculateChartTest, EndFieldShowsTheLastRowsWage) {
    struct Case {
        const char *start, *end, *increment;
        std::size_t rows;
        const char *lastHourly, *endField;
        double askedEnd;
    };
    const Case cases[] = {
        {"5", "10.5", "1", 6, "10.00", "10.00", 10.5},
        {"0", "1", "0.1", 11, "1.00", "1.00", 1.0},   // the tolerance keeps the last step
        {"7.5", "", "1", 1, "7.50", "7.50", 7.5},     // blank end: one row at the start
        {"7.5", "0", "1", 1, "7.50", "7.50", 7.5},    // zero end likewise
        {"7.5", "abc", "1", 1, "7.50", "7.50", 7.5},  // no number reads as zero
        {"3", "3", "1", 1, "3.00", "3.00", 3.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " to " + c.end + " by " + c.increment);
        EXPECT_EQ(Calculate(c.start, c.end, c.increment), 1);
        ASSERT_EQ(dialog.rows.size(), c.rows);
        EXPECT_EQ(HourlyOf(dialog.rows.back()), c.lastHourly);
        EXPECT_EQ(dialog.text(IDC_END_WAGE), c.endField);
        EXPECT_EQ(ShownChart().inputs.end, c.askedEnd);
        EXPECT_TRUE(Desktop().messageBoxes.empty());
    }
}

TEST_F(CalculateChartTest, RefusalsShowOneWarningAfterTidyingTheFields) {
    struct Case {
        const char *start, *end, *increment, *type;
        std::vector<std::string> fields;
        std::string message;
    };
    const std::string incrementMessage = kIncrementRangeMessage;
    const Case cases[] = {
        {"10", "5", "1", "Hourly", {"10.00", "5.00", "1.00"}, kRangeHourly},
        {"-5", "10", "1", "Hourly", {"5.00", "10.00", "1.00"}, kRangeHourly},
        {"1", "48076.93", "1", "Hourly", {"1.00", "48076.93", "1.00"}, kRangeHourly},
        {"0.39",
         "1",
         "1",
         "Weekly",
         {"0.39", "1.00", "1.00"},
         "Start and/or End Wage out of range.\n\n1) Weekly Wage range is 0.40 to 1,923,076.00\n"
         "2) Start wage must be less than end wage\n\nPlease re-enter wages."},
        {"1.7",
         "2",
         "1",
         "Monthly",
         {"1.70", "2.00", "1.00"},
         "Start and/or End Wage out of range.\n\n1) Monthly Wage range is 1.73 to 8,333,333.00\n"
         "2) Start wage must be less than end wage\n\nPlease re-enter wages."},
        {"21",
         "99999999.002",
         "1",
         "Yearly",
         {"21.00", "99999999.00", "1.00"},
         "Start and/or End Wage out of range.\n\n1) Yearly Wage range is 20.80 to 99,999,999.00\n"
         "2) Start wage must be less than end wage\n\nPlease re-enter wages."},
        {"0", "0", "0", "Hourly", {"0.00", "0.00", "0.00"}, kAllZeroMessage},
        {"", "", "", "Yearly", {"0.00", "0.00", "0.00"}, kAllZeroMessage},
        {"1", "2", "0.009", "Hourly", {"1.00", "2.00", "0.01"}, incrementMessage},
        {"1", "2", "9000001", "Hourly", {"1.00", "2.00", "9000001.00"}, incrementMessage},
        {"1", "2", "-1", "Hourly", {"1.00", "2.00", "1.00"}, incrementMessage},
        // figures no amount text can show are refused, with the message that names the field
        {"+INF", "10", "1", "Hourly", {"INF", "10.00", "1.00"}, kRangeHourly},
        {"1", "-NAN", "1", "Hourly", {"1.00", "NAN", "1.00"}, kRangeHourly},
        {"1e38", "1e39", "1", "Hourly", {"1.00E38", "1.00E39", "1.00"}, kRangeHourly},
        {"1", "2", "+NAN", "Hourly", {"1.00", "2.00", "NAN"}, incrementMessage},
        {"1", "2", "+INF", "Hourly", {"1.00", "2.00", "INF"}, incrementMessage},
        {"1", "2", "1e308", "Hourly", {"1.00", "2.00", "1.00E308"}, incrementMessage},
        {"+INF", "2", "+INF", "Hourly", {"INF", "2.00", "INF"}, kRangeHourly},  // the wages first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " to " + c.end + " by " + c.increment + " " + c.type);
        testing::ResetDesktop();
        dialog.rows = {"a row left from before"};
        dialog.selection = 0;
        EXPECT_EQ(Calculate(c.start, c.end, c.increment, c.type), 0);
        EXPECT_TRUE(dialog.rows.empty());
        EXPECT_EQ(Fields(), c.fields);
        EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
        ExpectWarningsOnly();
        EXPECT_EQ(Desktop().focus, nullptr);
        EXPECT_TRUE(Desktop().cursorHistory.empty());
    }
}

TEST_F(CalculateChartTest, LimitsThatAreJustAccepted) {
    struct Case {
        const char *start, *end, *increment, *type;
        std::size_t rows;
    };
    const Case cases[] = {
        {"0", "48076.92", "48076.92", "Hourly", 2},
        {"0.399", "0.399", "1", "Weekly", 1},
        {"1.729", "1.729", "1", "Monthly", 1},
        {"20.80", "99999999", "1000000", "Yearly", 100},
        {"99999999.001", "99999999.001", "1", "Yearly", 1},
        {"1", "2", "0.01", "Hourly", 101},
        {"1", "2", "9000000", "Hourly", 1},
        {"1", "2", "9000000.01", "Hourly", 1},  // read as its first 9 characters, "9000000.0"
        {"0", "0", "1", "Monthly", 1},          // all-zero wages pass the range check
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " to " + c.end + " by " + c.increment + " " + c.type);
        testing::ResetDesktop();
        EXPECT_EQ(Calculate(c.start, c.end, c.increment, c.type), 1);
        EXPECT_EQ(dialog.rows.size(), c.rows);
        EXPECT_TRUE(Desktop().messageBoxes.empty());
    }
    EXPECT_EQ(dialog.rows.front(), "       0.00            0.00            0.00             0.00");
}

TEST_F(CalculateChartTest, FieldsAreCutToTheirLengthBeforeReading) {
    EXPECT_EQ(Calculate("1,500", "1234567890123456789", "1"), 0);
    EXPECT_EQ(dialog.text(IDC_START_WAGE), "1.00");
    EXPECT_EQ(dialog.text(IDC_END_WAGE), "12345678901234.00");  // first 14 characters
    EXPECT_EQ(ShownChart().inputs.end, 12345678901234.0);
}

TEST_F(CalculateChartTest, TwoHundredRowsAtMost) {
    // More steps than 200 rows, or than the list takes: the rows it took, the end field at the
    // last of them (the tidied end with none), and the truncation warning; exactly 200 steps
    // are no truncation.
    struct Case {
        const char *start, *end, *increment;
        std::size_t capacity;  // rows the list can take
        std::size_t rows;
        const char* endField;
        bool truncated;
    };
    const Case cases[] = {
        {"0", "1000", "1", 1000, 200, "199.00", true},
        {"1", "200", "1", 1000, 200, "200.00", false},
        {"10", "500", "2", 50, 50, "108.00", true},
        {"10", "500", "2", 0, 0, "500.00", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " to " + c.end + ", list capacity " + std::to_string(c.capacity));
        testing::ResetDesktop();
        Desktop().cursor = ArrowCursor();
        dialog.capacity = c.capacity;
        EXPECT_EQ(Calculate(c.start, c.end, c.increment), 1);
        ASSERT_EQ(dialog.rows.size(), c.rows);
        EXPECT_EQ(ShownChart().rows.size(), c.rows);  // what Print, Copy and Save take
        EXPECT_EQ(dialog.text(IDC_END_WAGE), c.endField);
        if (c.rows > 0) {
            EXPECT_EQ(HourlyOf(dialog.rows.back()), c.endField);
        }
        EXPECT_EQ(Messages(), c.truncated ? std::vector<std::string>{kTruncatedMessage} : std::vector<std::string>{});
        ExpectWarningsOnly();
        EXPECT_EQ(Desktop().focus, dialog.control(ChartList));
        EXPECT_EQ(Desktop().cursor, ArrowCursor());
    }
    EXPECT_EQ(ShownChart().inputs.end, 500.0);  // the end that was asked for, not the last row's
}

TEST_F(CalculateChartTest, TheTypeListOffersTheChosenColumnsWageTypes) {
    MemoryDialog window;
    ChartState chosen;
    OfferWageTypes(window.handle(), chosen);
    EXPECT_EQ(window.types, (std::vector<std::string>{"Hourly", "Weekly", "Monthly", "Yearly"}));
    EXPECT_EQ(window.typeSelection, 0);
    EXPECT_EQ(window.text(IDC_INCREMENT), "1.00");
    // Monthly selected stays selected where it is still offered; the increment is left alone.
    SendDlgItemMessage(window.handle(), IDC_WAGE_TYPE, CB_SETCURSEL, 2, 0);
    window.setText(IDC_INCREMENT, "250.00");
    chosen.columns = {PayPeriod::Hourly, PayPeriod::Biweekly, PayPeriod::Monthly, PayPeriod::Overtime};
    OfferWageTypes(window.handle(), chosen);
    EXPECT_EQ(window.types, (std::vector<std::string>{"Hourly", "Biweekly", "Monthly"}));
    EXPECT_EQ(SelectedWageType(window.handle(), chosen), PayPeriod::Monthly);
    EXPECT_EQ(window.text(IDC_INCREMENT), "250.00");
    // A type taken out of the columns falls back to the first offered, with its increment.
    chosen.columns = {PayPeriod::Biweekly, PayPeriod::Yearly};
    OfferWageTypes(window.handle(), chosen);
    EXPECT_EQ(SelectedWageType(window.handle(), chosen), PayPeriod::Biweekly);
    EXPECT_EQ(window.text(IDC_INCREMENT), "100.00");
    // Overtime alone is no wage type: the hourly one is offered.
    chosen.columns = {PayPeriod::Overtime};
    OfferWageTypes(window.handle(), chosen);
    EXPECT_EQ(window.types, (std::vector<std::string>{"Hourly"}));
}

TEST_F(CalculateChartTest, ChosenColumnsAPercentageAndHowFarTheListScrolls) {
    state.columns = {PayPeriod::Hourly, PayPeriod::Biweekly, PayPeriod::Overtime};
    state.listCharWidth = 7;
    EXPECT_EQ(Calculate("20", "21", "3%"), 1);
    EXPECT_EQ(Fields(), (std::vector<std::string>{"20.00", "20.60", "3.00%"}));
    ASSERT_EQ(dialog.rows.size(), 2u);
    EXPECT_EQ(dialog.rows[1], "      20.60        1,648.00         30.90");
    EXPECT_EQ(dialog.text(IDC_COLUMN_HEADER), "   Hourly        Biweekly      Overtime");
    EXPECT_EQ(dialog.horizontalExtent, 7u * dialog.rows[1].size() + 2);
    // The chart is computed again on another basis from its own inputs, whatever the fields say.
    dialog.setText(IDC_START_WAGE, "99999999");
    state.basis.hoursPerWeek = 37.5;
    RecalculateChart(dialog.handle(), state);
    ASSERT_EQ(dialog.rows.size(), 2u);
    EXPECT_EQ(dialog.rows[0], "      20.00        1,500.00         30.00");
    EXPECT_EQ(dialog.text(IDC_START_WAGE), "99999999");
    EXPECT_TRUE(Desktop().messageBoxes.empty());
}

}  // namespace
}  // namespace stipendo
