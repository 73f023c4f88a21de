/*
 * Builds a chart's columns from the chosen periods using each period's table entry, then writes
 * the header and the rows from those same columns so the two line up. A row is as wide as the sum
 * of each column's blanks plus width. Each header title ends two characters before its cell's end,
 * and the list's header drops the final two blanks. Rows are written into the caller's buffer,
 * column after column.
 */
#include "engine/chart_row.h"

#include <algorithm>
#include <cstring>

namespace stipendo {
namespace {

// The grouped amount right-aligned in its column after the column's blanks.
char* WriteColumn(char* out, const ChartColumn& column, double amount) {
    return WriteAmountInColumn(out, amount, column.blanks, column.width);
}

}  // namespace

std::vector<ChartColumn> ColumnsOf(std::span<const PayPeriod> periods) {
    std::vector<ChartColumn> columns;
    columns.reserve(periods.size());
    for (const PayPeriod period : periods) columns.push_back({period, InfoOf(period).blanks, InfoOf(period).width});
    return columns;
}

std::size_t RowWidth(std::span<const ChartColumn> columns) {
    std::size_t width = 0;
    for (const ChartColumn& column : columns) width += column.blanks + column.width;
    return width;
}

std::string ColumnHeader(std::span<const ChartColumn> columns) {
    std::string header;
    for (const ChartColumn& column : columns) {
        const std::string_view title = InfoOf(column.period).title;
        const std::size_t cell = column.blanks + column.width;
        // Pads so the title ends two characters before the cell's end. For a 12-character cell and
        // a 6-character title, that is 4 blanks, the title, then 2 blanks. A title longer than the
        // cell less two gets no padding and widens the header.
        header.append(cell - 2 - std::min(cell - 2, title.size()), ' ');
        header += title;
        header += "  ";
    }
    return header;
}

std::string ListHeader(std::span<const ChartColumn> columns) {
    std::string header = ColumnHeader(columns);
    // With no columns the header is empty and stays empty instead of underflowing.
    header.resize(header.size() >= 2 ? header.size() - 2 : 0);
    return header;
}

char* WriteChartRow(char* out, const WageAmounts& amounts, std::span<const ChartColumn> columns) {
    // Each column starts at the end the previous one returned.
    for (const ChartColumn& column : columns) out = WriteColumn(out, column, amounts[column.period]);
    return out;
}

}  // namespace stipendo
