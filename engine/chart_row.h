// The row layout of a chart, in one place: each chosen period's amount grouped and right-aligned
// in its column, as the chart list shows the rows and the printed pages repeat them, under a
// column header that names each column over it.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/amount.h"
#include "engine/pay_period.h"

namespace stipendo {

// One column of a row: its period, the blanks before it and the width its amount is
// right-aligned in.
struct ChartColumn {
    PayPeriod period;
    std::size_t blanks;
    std::size_t width;
};

// The columns of a choice of periods, each as wide as its period's table row says.
std::vector<ChartColumn> ColumnsOf(std::span<const PayPeriod> periods);

// How many characters a row of these columns is while every amount fits its column.
std::size_t RowWidth(std::span<const ChartColumn> columns);

// The column header as wide as a row: each name over its column, ending where the column's whole
// units end (two characters, the cents, before the column's end).
std::string ColumnHeader(std::span<const ChartColumn> columns);
// The same as the chart list shows it, over its rows: without its two closing blanks.
std::string ListHeader(std::span<const ChartColumn> columns);

// The longest text one amount's column can take, and a row's text written at `out` (room for
// columns.size() * kMaxColumnTextLength characters); returns its end. A longer amount is kept
// whole and pushes the rest right; ChartColumnsFor widens the columns so that none does.
inline constexpr std::size_t kMaxColumnTextLength = 4 + kMaxAmountTextLength;
char* WriteChartRow(char* out, const WageAmounts& amounts, std::span<const ChartColumn> columns);

// The default columns' header, made from the table at compile time: as wide as a row on paper,
// where it centres over the rows, and without its two closing blanks over the chart list.
inline constexpr std::size_t kDefaultRowWidth = [] {
    std::size_t width = 0;
    for (const PayPeriod period : kDefaultColumns) width += InfoOf(period).blanks + InfoOf(period).width;
    return width;
}();
struct DefaultHeaderText {
    char text[kDefaultRowWidth];
};
inline constexpr DefaultHeaderText kDefaultHeader = [] {
    DefaultHeaderText header{};
    std::size_t at = 0;
    for (const PayPeriod period : kDefaultColumns) {
        const PayPeriodInfo& info = InfoOf(period);
        const std::size_t cell = info.blanks + info.width;
        for (std::size_t i = 0; i < cell; ++i) header.text[at + i] = ' ';
        for (std::size_t i = 0; i < info.title.size(); ++i) {
            header.text[at + cell - 2 - info.title.size() + i] = info.title[i];
        }
        at += cell;
    }
    return header;
}();
inline constexpr std::string_view kPrintedColumnHeader{kDefaultHeader.text, kDefaultRowWidth};
inline constexpr std::string_view kChartColumnHeader{kDefaultHeader.text, kDefaultRowWidth - 2};

}  // namespace stipendo
