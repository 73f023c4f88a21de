#include "engine/chart_row.h"

#include <cstring>

namespace stipendo {
namespace {

// The grouped amount right-aligned in its column after the column's blanks.
char* WriteColumn(char* out, const ChartColumn& column, double amount) {
    char text[kMaxAmountTextLength];
    const auto length = static_cast<std::size_t>(WriteAmountGrouped(text, amount) - text);
    const std::size_t blanks = column.blanks + (length < column.width ? column.width - length : 0);
    std::memset(out, ' ', blanks);
    std::memcpy(out + blanks, text, length);
    return out + blanks + length;
}

}  // namespace

char* WriteChartRow(char* out, const WageAmounts& amounts) {
    out = WriteColumn(out, kChartColumns[0], amounts.hourly);
    out = WriteColumn(out, kChartColumns[1], amounts.weekly);
    out = WriteColumn(out, kChartColumns[2], amounts.monthly);
    return WriteColumn(out, kChartColumns[3], amounts.yearly);
}

std::string ColumnHeaderLine(std::span<const PayPeriod> periods) {
    std::string line;
    for (const PayPeriod period : periods) {
        const ChartColumn& column = ColumnOf(period);
        const std::size_t cell = column.blanks + column.width;
        line += std::string(cell - 2 - std::min(cell - 2, column.name.size()), ' ');
        line += column.name;
        line += "  ";
    }
    while (line.ends_with(' ')) line.pop_back();
    return line;
}

std::string FormatPeriodsRow(const WageAmounts& amounts, std::span<const PayPeriod> periods, const PayBasis& basis) {
    std::string row(periods.size() * (4 + kMaxAmountTextLength), ' ');
    char* out = row.data();
    for (const PayPeriod period : periods)
        out = WriteColumn(out, ColumnOf(period), PeriodAmount(amounts, period, basis));
    row.resize(static_cast<std::size_t>(out - row.data()));
    return row;
}

std::string FormatChartRow(const WageAmounts& amounts) {
    char row[kMaxChartRowLength];
    return std::string(row, WriteChartRow(row, amounts));
}

}  // namespace stipendo
