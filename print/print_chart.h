// Printing the wage chart held in the chart list.
#pragma once

#include <string>

#include "platform/win16.h"

namespace stipendo {

inline constexpr const char* kDocumentName = "Stipendo - Printing Wage Chart";
inline constexpr const char* kEmptyChartMessage = "You must Calculate wages before\nyou can print a Wage Chart";
inline constexpr const char* kPrintedVersionLine = "Stipendo v1.0a [14-Jan-1994]";
inline constexpr const char* kAmountsNote = "(All amounts are approximate)";
// The column header on paper ends in two blanks, so it is as wide as a chart row.
inline constexpr const char* kPrintedColumnHeader =
    "   Hourly          Weekly         Monthly           Yearly  ";

// The Print command: asks for a printer and prints the chart page by page, with copies and a
// progress box whose Cancel stops the job. 1 when the Print dialog was dismissed or the job
// ran to its end; 0 for an empty chart, a job that did not start or failed, or a cancel.
WORD PrintChart(HWND mainWindow);

// The title of every page, from the figures of the last Calculate and the wage type shown
// now: "Hourly wages between 5.00 and 10.00 incremented by 1.00/Hour".
std::string BuildChartTitle(HWND mainWindow);

// The publisher line printed on every page.
std::string PublisherLine();

// The page layout of a job, from the printer's default font and printable area.
struct PageLayout {
    int charWidth;     // W
    int lineHeight;    // H
    int lineChars;     // K
    int centre;        // X
    int rowsPerPage;   // L
    int pages;         // P
};
PageLayout MeasurePage(HDC printer, int rows);

// The share of the chart done when row `row` of `rows` has been drawn, 0 to 99.
std::int16_t PrintedPercent(int row, int rows);

// The print request of the last Print command.
extern PRINTDLG PrintRequest;

}  // namespace stipendo
