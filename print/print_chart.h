// Printing a wage chart: its pages, drawn from plain data (the rows and the title), and the
// window's Print command, which gathers that data from the chart list and the last Calculate.
// A preview, a saved PDF and a print without a window draw the same pages with the same code.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/chart.h"
#include "platform/win16.h"
#include "print/chart_inputs.h"

namespace stipendo {

inline constexpr const char* kDocumentName = "Stipendo - Printing Wage Chart";
inline constexpr const char* kEmptyChartMessage = "You must Calculate wages before\nyou can print a Wage Chart";
inline constexpr const char* kAmountsNote = "(All amounts are approximate)";
// The column header on paper: the chart list's, ending in two blanks so that it is as wide as a
// chart row and centres over the rows.
inline const std::string kPrintedColumnHeader = std::string(kChartColumnHeader) + "  ";

// What is printed: the rows as the chart list shows them, under the title of every page.
struct PrintableChart {
    std::vector<std::string> rows;
    std::string title;
};

// A chart value as printed, under the title of its figures for the named wage type.
PrintableChart PrintableChartOf(const Chart& chart, std::string_view typeName);

// What the Print command prints: the chart list's rows (read back through the row buffer)
// under the title of the last Calculate for the wage type shown now. False when the row buffer
// cannot be had.
bool GatherPrintableChart(HWND mainWindow, PrintableChart& chart);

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

// What a job says while it prints, and how it learns to stop after the page in progress.
struct PrintObserver {
    std::function<void(int page, int pages, int copy, int copies)> pageStarting;
    std::function<void(int row, int rows)> rowDrawn;
    std::function<bool()> cancelled;
};

// Draws page `page` (from 0): the framed header block, the title, the note, the column header
// and the page's rows.
void DrawChartPage(HDC printer, const PageLayout& layout, const PrintableChart& chart, int page,
                   const PrintObserver& observer = {});

// Draws every page of every copy, collated (the whole chart once per copy) or page by page,
// ending each with NEWFRAME. False when a page failed; stops after the page in progress once
// the observer says so.
bool PrintChartPages(HDC printer, const PrintableChart& chart, const PageLayout& layout, WORD copies, bool collate,
                     const PrintObserver& observer = {});

// A whole document on a printer context: started, every page and copy, ended. 1 when it was
// delivered, 0 when it failed or was cancelled.
int PrintChartDocument(HDC printer, const PrintableChart& chart, WORD copies, bool collate,
                       const PrintObserver& observer = {});

// The Print command: asks for a printer and prints the chart page by page, with copies and a
// progress box whose Cancel stops the job. 1 when the Print dialog was dismissed or the job
// ran to its end; 0 for an empty chart, a job that did not start or failed, or a cancel.
WORD PrintChart(HWND mainWindow);

// The title of every page, from the figures of the last Calculate and the wage type shown
// now: "Hourly wages between 5.00 and 10.00 incremented by 1.00/Hour".
std::string BuildChartTitle(HWND mainWindow);

// The share of the chart done when row `row` of `rows` has been drawn, 0 to 99.
std::int16_t PrintedPercent(int row, int rows);

// The print request of the last Print command.
extern PRINTDLG PrintRequest;

}  // namespace stipendo
