// The row layout of a chart, in one place: the four amounts grouped and right-aligned in fixed
// columns, as the chart list shows them and the printed pages repeat them.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "engine/amount.h"
#include "engine/pay_basis.h"
#include "engine/wage.h"

namespace stipendo {

// One column of a row: blanks before it, the width its amount is right-aligned in, its name.
struct ChartColumn {
    std::size_t blanks;
    std::size_t width;
    std::string_view name;
};

// The column of every pay period, in the order of PayPeriod.
inline constexpr ChartColumn kPeriodColumns[] = {{2, 9, "Hourly"},     {4, 12, "Daily"},       {4, 12, "Weekly"},
                                                 {4, 12, "Biweekly"},  {4, 12, "Semimonthly"}, {4, 12, "Monthly"},
                                                 {4, 13, "Quarterly"}, {4, 13, "Yearly"}};
constexpr const ChartColumn& ColumnOf(PayPeriod period) { return kPeriodColumns[static_cast<int>(period)]; }

// The chart's own columns, the four the window and the printed pages show: hourly, weekly,
// monthly, yearly, 60 characters while every amount fits its column.
inline constexpr PayPeriod kChartPeriods[] = {PayPeriod::Hourly, PayPeriod::Weekly, PayPeriod::Monthly,
                                              PayPeriod::Yearly};
inline constexpr ChartColumn kChartColumns[] = {ColumnOf(PayPeriod::Hourly), ColumnOf(PayPeriod::Weekly),
                                                ColumnOf(PayPeriod::Monthly), ColumnOf(PayPeriod::Yearly)};
inline constexpr std::size_t kChartRowWidth = 60;

// The column header as wide as a row: each name over its column, ending where the column's
// whole units end (two characters, the cents, before the column's end).
struct ColumnHeaderText {
    char text[kChartRowWidth];
};
constexpr ColumnHeaderText MakeColumnHeader() {
    ColumnHeaderText header{};
    std::size_t at = 0;
    for (const ChartColumn& column : kChartColumns) {
        const std::size_t cell = column.blanks + column.width;
        for (std::size_t i = 0; i < cell; ++i) header.text[at + i] = ' ';
        for (std::size_t i = 0; i < column.name.size(); ++i)
            header.text[at + cell - 2 - column.name.size() + i] = column.name[i];
        at += cell;
    }
    return header;
}
inline constexpr ColumnHeaderText kColumnHeader = MakeColumnHeader();
// On paper: as wide as a row, so that it centres over the rows.
inline constexpr std::string_view kPrintedColumnHeader{kColumnHeader.text, kChartRowWidth};
// Above the chart list: the same without its two closing blanks.
inline constexpr std::string_view kChartColumnHeader{kColumnHeader.text, kChartRowWidth - 2};

// The longest row any amounts make, and its text written at `out` (room for that many
// characters); returns its end. A longer amount is kept whole and pushes the rest right.
inline constexpr std::size_t kMaxChartRowLength = 4 * (4 + kMaxAmountTextLength);
char* WriteChartRow(char* out, const WageAmounts& amounts);
std::string FormatChartRow(const WageAmounts& amounts);

// The same layout for a choice of periods, each in its own column: a header line of the names
// over their columns, and a line of a row's amounts on a basis.
std::string ColumnHeaderLine(std::span<const PayPeriod> periods);
std::string FormatPeriodsRow(const WageAmounts& amounts, std::span<const PayPeriod> periods, const PayBasis& basis);

}  // namespace stipendo
