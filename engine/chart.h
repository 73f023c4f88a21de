// The Calculate command: reads the wage range, increment and type from the main window, checks
// them, and fills the chart list with one row per wage step.
#pragma once

#include <string>
#include <string_view>

#include "engine/amount.h"
#include "engine/wage.h"
#include "platform/win16.h"

namespace stipendo {

// Start wage, end wage and increment of the last Calculate, as parsed (a blank or zero end
// already replaced by the start). Written before any check and never corrected afterwards, so
// after a truncated run it still holds the end that was asked for. Printing reads it.
struct ChartFigures {
    double start;
    double end;
    double increment;
};
extern ChartFigures ChartInputs;

inline constexpr int kMaxChartRows = 200;
// The step loop keeps a step that falls this little beyond the end wage.
inline constexpr double kStepTolerance = 0.001;
// Increment limits; the upper one is a single-precision constant (exact for this value).
inline constexpr double kMinimumIncrement = 0.01;
inline constexpr float kMaximumIncrement = 9000000.0f;

// Field lengths read, as buffer sizes with the terminating zero.
inline constexpr int kWageFieldBufferSize = 15;
inline constexpr int kIncrementFieldBufferSize = 10;
inline constexpr int kTypeFieldBufferSize = 8;

inline constexpr const char* kTruncatedMessage =
    "Output Range has been truncated.\n\nWage range selected is too large,\n"
    "please select a smaller range or\na larger increment value.";
inline constexpr const char* kAllZeroMessage =
    "Start Wage, End Wage, and Increment\nvalue cannot all be equal to zero.\n\n"
    "Please re-enter values.";
inline constexpr const char* kIncrementRangeMessage =
    "Increment value out of range.\n\nIncrement range is 0.01 to 9,000,000.00\n"
    "Please re-enter increment.";

// Runs Calculate on the main window. 1 when a chart was produced (also a truncated one), 0 when
// the figures were refused; each refusal has shown exactly one warning.
int CalculateChart(HWND mainWindow);

// 1 to accept start and end for the named type, -1 (after the range message) to refuse.
int CheckWageRange(HWND window, double start, double end, std::string_view typeName);

// 1 to accept the increment, -1 (after the matching message) to refuse.
int CheckIncrement(HWND window, double start, double end, double increment);

// The range message for a type name, filled with its minimum and maximum texts.
std::string WageRangeMessage(std::string_view typeName);

// One chart row: the four amounts grouped and right-aligned in fixed widths, 60 characters
// while every amount fits its column; a longer amount pushes the rest of the row to the right.
std::string FormatChartRow(const WageAmounts& amounts);

// The same row written at `out` (room for kMaxChartRowLength characters); returns its end.
inline constexpr std::size_t kMaxChartRowLength = 4 * (4 + kMaxAmountTextLength);
char* WriteChartRow(char* out, const WageAmounts& amounts);

}  // namespace stipendo
