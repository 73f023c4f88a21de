// A wage chart as a value: computed from its request (the three field texts, the wage type, the
// pay basis and the chosen columns) into the tidied field texts, the rows with every period's
// amount and the row texts, whether the chart was cut at 200 rows, or the refusal of its
// figures with the warning's text. The chart carries everything its outputs need, its title
// included: the window's list, the printed pages, the clipboard, the files and the command line
// all write this one value.
//
// Text and arithmetic only: no window, no control ids.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/amount.h"
#include "engine/chart_row.h"
#include "engine/pay_basis.h"
#include "engine/pay_period.h"

namespace stipendo {

// Start wage, end wage and increment as parsed (a blank or zero end already the start): what a
// printed title shows. Written before any check and never corrected afterwards, so a chart cut
// at 200 rows still holds the end that was asked for. A percentage step has its figure, as
// tidied, in `increment`.
struct ChartInputs {
    double start;
    double end;
    double increment;
    bool percent = false;
};

inline constexpr std::size_t kMaxChartRows = 200;
// The step loop keeps a step that falls this little beyond the end wage.
inline constexpr double kStepTolerance = 0.001;
// Increment limits; the upper one is a single-precision constant (exact for this value).
inline constexpr double kMinimumIncrement = 0.01;
inline constexpr float kMaximumIncrement = 9000000.0f;
// Percentage steps: 0.01% to 100.00%.
inline constexpr double kMinimumPercent = 0.01;
inline constexpr double kMaximumPercent = 100.0;

// How much of each field is read: longer texts are cut to these lengths first.
inline constexpr std::size_t kWageFieldLength = 14;
inline constexpr std::size_t kIncrementFieldLength = 9;

inline constexpr const char* kTruncatedMessage =
    "Output Range has been truncated.\n\nWage range selected is too large,\n"
    "please select a smaller range or\na larger increment value.";
inline constexpr const char* kAllZeroMessage =
    "Start Wage, End Wage, and Increment\nvalue cannot all be equal to zero.\n\n"
    "Please re-enter values.";
inline constexpr const char* kIncrementRangeMessage =
    "Increment value out of range.\n\nIncrement range is 0.01 to 9,000,000.00\n"
    "Please re-enter increment.";
inline constexpr const char* kIncrementPercentRangeMessage =
    "Increment percentage out of range.\n\nIncrement percentage range is 0.01% to 100.00%\n"
    "Please re-enter increment.";
inline constexpr const char* kAmountsNote = "(All amounts are approximate)";

// What a chart is computed from: the field texts as typed (cut to the lengths read), the wage
// type (none: a type the program does not know, whose rows repeat the amounts before them), the
// pay basis it converts on, the chosen columns, and, in place of an end, a number of rows.
struct ChartRequest {
    std::string_view startText;
    std::string_view endText;
    std::string_view incrementText;
    std::optional<PayPeriod> type = std::nullopt;
    PayBasis basis{};
    std::span<const PayPeriod> columns = kDefaultColumns;
    std::optional<std::size_t> steps = std::nullopt;
};

struct ChartRow {
    double wage;          // the step, a wage of the chart's type
    WageAmounts amounts;  // as every period's pay
    std::string text;     // the row in the chart's row layout
};

struct Chart {
    ChartInputs inputs{};              // as parsed: what a printed title shows
    std::optional<PayPeriod> type;     // the wage type the figures are
    PayBasis basis{};                  // what the amounts were converted on (tidied)
    std::vector<PayPeriod> periods;    // the chosen columns, in their order
    std::vector<ChartColumn> columns;  // their layout, each wide enough for its amounts
    std::optional<std::size_t> steps;  // the number of rows asked for, when one was
    // The field texts it was computed from, so that it can be computed again on another basis.
    std::string startField;
    std::string endField;
    std::string incrementField;
    // The fields as written back before any check ("5.00", "10.00", "1.00", "3.00%").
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

// The request a chart was computed from, on another basis and with other columns.
ChartRequest RequestOf(const Chart& chart, const PayBasis& basis, std::span<const PayPeriod> columns);

Chart ComputeChart(const ChartRequest& request);

// The same into a chart of before, whose rows' storage it reuses: a chart computed again and
// again (the window's, a benchmark's) allocates nothing once it has held as many rows.
void ComputeChart(const ChartRequest& request, Chart& chart);

// The range message for a wage type, filled with its minimum and maximum texts.
std::string WageRangeMessage(std::optional<PayPeriod> type);

// The refusal of start and end for the type, or empty to accept them.
std::string WageRangeRefusal(double start, double end, std::optional<PayPeriod> type);

// The refusal of an increment amount, or empty to accept it.
std::string IncrementRefusal(double start, double end, double increment);

// The title of the printed chart, from the chart alone: "Hourly wages between 5.00 and 10.00
// incremented by 1.00/Hour", or "... incremented by 3.00%" for a percentage step.
std::string ChartTitle(const Chart& chart);

// The column header over the chart's rows, as wide as a row (as the printed pages centre it),
// and as the chart list shows it (without its two closing blanks).
std::string ChartHeader(const Chart& chart);
std::string ChartListHeader(const Chart& chart);

// The line the printed pages add under "(All amounts are approximate)", and the caption after the
// program's name, or empty: the basis in words when it converts otherwise than the default, or
// when a column that uses the overtime rate is shown.
std::string BasisLine(const PayBasis& basis, std::span<const PayPeriod> columns);
std::string ChartBasisLine(const Chart& chart);

}  // namespace stipendo
