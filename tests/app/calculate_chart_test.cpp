// The Calculate command on an in-memory main window: fields read and tidied, checks and their
// messages, the rows, truncation, and where focus, selection and cursor end up.
#include "app/calculate_chart.h"

#include <gtest/gtest.h>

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
    }

    int Calculate(const std::string& start, const std::string& end, const std::string& increment,
                  const std::string& type = "Hourly") {
        dialog.setText(IDC_START_WAGE, start);
        dialog.setText(IDC_END_WAGE, end);
        dialog.setText(IDC_INCREMENT, increment);
        dialog.setText(IDC_WAGE_TYPE, type);
        return CalculateChart(dialog.handle());
    }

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

}  // namespace
}  // namespace stipendo
