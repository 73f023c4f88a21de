// A wage chart as a value: computed from its request (the three field texts and the wage type)
// into the tidied field texts, the rows with their amounts and texts, and whether the chart was
// cut at 200 rows, or the refusal of its figures with the warning's text. The window's list,
// the printed pages, the clipboard, CSV, PDF and the command line all show this one value.
//
// Text and arithmetic only: no window, no control ids.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/amount.h"
#include "engine/chart_row.h"
#include "engine/pay_basis.h"
#include "engine/wage.h"

namespace stipendo {

// Start wage, end wage and increment as parsed (a blank or zero end already the start): what
// a printed title shows. Written before any check and never corrected afterwards, so a chart cut
// at 200 rows still holds the end that was asked for.
struct ChartInputs {
    double start;
    double end;
    double increment;
};

inline constexpr std::size_t kMaxChartRows = 200;
// The step loop keeps a step that falls this little beyond the end wage.
inline constexpr double kStepTolerance = 0.001;
// Increment limits; the upper one is a single-precision constant (exact for this value).
inline constexpr double kMinimumIncrement = 0.01;
inline constexpr float kMaximumIncrement = 9000000.0f;

// How much of each field is read: longer texts are cut to these lengths first.
inline constexpr std::size_t kWageFieldLength = 14;
inline constexpr std::size_t kIncrementFieldLength = 9;
inline constexpr std::size_t kTypeNameLength = 7;

inline constexpr const char* kTruncatedMessage =
    "Output Range has been truncated.\n\nWage range selected is too large,\n"
    "please select a smaller range or\na larger increment value.";
inline constexpr const char* kAllZeroMessage =
    "Start Wage, End Wage, and Increment\nvalue cannot all be equal to zero.\n\n"
    "Please re-enter values.";
inline constexpr const char* kIncrementRangeMessage =
    "Increment value out of range.\n\nIncrement range is 0.01 to 9,000,000.00\n"
    "Please re-enter increment.";

// What a chart is computed from: the field texts as typed (cut to the lengths read), the name
// of the wage type, which is known by its first letter, and the pay basis it converts on.
struct ChartRequest {
    std::string_view startText;
    std::string_view endText;
    std::string_view incrementText;
    std::string_view typeName;
    PayBasis basis{};
};

struct ChartRow {
    double wage;          // the step, a wage of the chart's type
    WageAmounts amounts;  // as hourly, weekly, monthly and yearly pay
    std::string text;     // the row in the chart's row layout
};

struct Chart {
    ChartInputs inputs{};  // as parsed: what a printed title shows
    PayBasis basis{};      // what the amounts were converted on
    // The fields as written back before any check ("5.00", "10.00", "1.00").
    std::string startText;
    std::string endText;
    std::string incrementText;
    // The warning that refused the figures; empty when they were accepted.
    std::string refusal;
    std::vector<ChartRow> rows;  // at most 200
    bool truncated = false;      // there were more steps than 200 rows
    // The end field after the run: the wage of the last row (of the 200th when cut), or the
    // tidied end when there is no row.
    std::string lastWageText;
    double nextWage = 0.0;  // the step after the last row, when the chart was cut

    bool refused() const { return !refusal.empty(); }

    // The end field when a list took only the first `kept` rows (kept < rows.size(), or the
    // 200 of a cut chart): the wage of the last row it took, or the tidied end with none.
    std::string lastWageTextKeeping(std::size_t kept) const;
};

Chart ComputeChart(const ChartRequest& request);

// The same into a chart of before, whose rows' storage it reuses: a chart computed again and
// again (the window's, a benchmark's) allocates nothing once it has held as many rows.
void ComputeChart(const ChartRequest& request, Chart& chart);

// The range message for a type name, filled with its minimum and maximum texts.
std::string WageRangeMessage(std::string_view typeName);

// The refusal of start and end for the named type, or empty to accept them.
std::string WageRangeRefusal(double start, double end, std::string_view typeName);

// The refusal of an increment, or empty to accept it.
std::string IncrementRefusal(double start, double end, double increment);

// The title of a printed chart: "Hourly wages between 5.00 and 10.00 incremented by 1.00/Hour",
// for a type name of at most kTypeNameLength characters (a longer one is cut).
std::string ChartTitle(std::string_view typeName, const ChartInputs& inputs);

// The chart's rows as the list shows them, each followed by a line end.
std::string ChartRowsText(const Chart& chart);

// The chart for the clipboard as text: a header line "Hourly\tWeekly\tMonthly\tYearly", then
// each row's four amounts exactly as the chart shows them, tab-separated, a line each.
std::string ChartTabText(const Chart& chart);

// The same as an HTML table (a header row, then a row of cells per chart row), so that a paste
// into a spreadsheet gives cells.
std::string ChartHtml(const Chart& chart);

// The chart as CSV (RFC 4180): a header line of the columns' names, then the amounts of each
// row as plain decimals with two places ("10400.00"), CRLF line ends. The chart's own four
// columns unless others are chosen.
std::string ChartCsv(const Chart& chart, std::span<const PayPeriod> columns = kChartPeriods);

// The chart as JSON: an array of {"hourly": 5.00, "weekly": 200.00, ...} objects, each amount
// with exactly two decimals, keyed by the periods' names.
std::string ChartJson(const Chart& chart, std::span<const PayPeriod> columns = kChartPeriods);

// The chart as text for chosen columns: the header line of their names, then a line a row,
// each amount right-aligned in its column as the chart list shows its own four.
std::string ChartText(const Chart& chart, std::span<const PayPeriod> columns = kChartPeriods);

}  // namespace stipendo
