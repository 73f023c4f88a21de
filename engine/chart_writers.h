// The chart's writers: the same chart value as the list's rows, text, tab-separated text, an
// HTML table, CSV and JSON, each with the chart's chosen columns in their order.
#pragma once

#include <string>

#include "engine/chart.h"
#include "engine/workbook.h"

namespace stipendo {

// The chart's rows as the list shows them, each followed by a line end.
std::string ChartRowsText(const Chart& chart);

// The chart as text: the column header (without trailing blanks), then the rows, a line each.
std::string ChartText(const Chart& chart);

// The chart for the clipboard as text: a header line of the columns' names ("Hourly\tWeekly\t
// Monthly\tYearly"), then each row's amounts exactly as the chart shows them, tab-separated.
std::string ChartTabText(const Chart& chart);

// The same as an HTML table (a header row, then a row of cells per chart row), so that a paste
// into a spreadsheet gives cells.
std::string ChartHtml(const Chart& chart);

// The chart as CSV (RFC 4180): a header line of the columns' names, then the amounts of each
// row as plain decimals with two places ("10400.00"), CRLF line ends.
std::string ChartCsv(const Chart& chart);

// The chart as JSON: an array of {"hourly": 5.00, "weekly": 200.00, ...} objects, each amount
// with exactly two decimals, keyed by the periods' keys.
std::string ChartJson(const Chart& chart);

// The chart as a spreadsheet workbook: the printed title, the note and the basis line where the
// pages print one, the columns' titles, and every amount as a number to the cent; `creator`
// names the program that made it ("Stipendo 1.0a").
Workbook WorkbookOf(const Chart& chart, std::string creator);

}  // namespace stipendo
