// The row layout of a chart, in one place: the four amounts grouped and right-aligned in fixed
// columns, as the chart list shows them and the printed pages repeat them.
#pragma once

#include <string>
#include <string_view>

#include "engine/amount.h"
#include "engine/wage.h"

namespace stipendo {

// One column of a row: blanks before it, the width its amount is right-aligned in, its name.
struct ChartColumn {
    std::size_t blanks;
    std::size_t width;
    std::string_view name;
};

// Hourly, weekly, monthly, yearly: 60 characters while every amount fits its column.
inline constexpr ChartColumn kChartColumns[] = {
    {2, 9, "Hourly"}, {4, 12, "Weekly"}, {4, 12, "Monthly"}, {4, 13, "Yearly"}};
inline constexpr std::size_t kChartRowWidth = 60;
// The header the chart list shows above its rows, each name over its column.
inline constexpr const char* kChartColumnHeader = "   Hourly          Weekly         Monthly           Yearly";

// The longest row any amounts make, and its text written at `out` (room for that many
// characters); returns its end. A longer amount is kept whole and pushes the rest right.
inline constexpr std::size_t kMaxChartRowLength = 4 * (4 + kMaxAmountTextLength);
char* WriteChartRow(char* out, const WageAmounts& amounts);
std::string FormatChartRow(const WageAmounts& amounts);

}  // namespace stipendo
