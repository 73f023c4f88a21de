// Printing a wage chart: its pages, drawn from the chart value under a title, and the window's
// Print command. A preview, a saved PDF and a print without a window draw the same pages with
// the same job.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/chart.h"
#include "platform/win16.h"

namespace stipendo {

inline constexpr const char* kDocumentName = "Stipendo - Printing Wage Chart";
inline constexpr const char* kEmptyChartMessage = "You must Calculate wages before\nyou can print a Wage Chart";
inline constexpr const char* kAmountsNote = "(All amounts are approximate)";

// What a job prints: the chart's rows, as the chart list shows them, under the title of every
// page. The chart is the caller's and outlives the job.
struct PrintedChart {
    const Chart& chart;
    std::string title;
};

// A chart printed under the title of its inputs for the named wage type.
PrintedChart PrintedChartOf(const Chart& chart, std::string_view typeName);

// The page layout of a job, from the printer's default font and printable area.
struct PageLayout {
    int charWidth;    // W
    int lineHeight;   // H
    int lineChars;    // K
    int centre;       // X
    int rowsPerPage;  // L
    int pages;        // P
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
void DrawChartPage(HDC printer, const PageLayout& layout, const PrintedChart& printed, int page,
                   const PrintObserver& observer = {});

// The job: starts the document, draws every page of every copy, collated (the whole chart once
// per copy) or page by page, each ended with NEWFRAME, and ends the document. Stops after the
// page in progress once the observer says so; a cancelled job is abandoned, never ended. 1 when
// the document was delivered, 0 when it did not start, a page or its end failed, or it was
// cancelled.
int PrintChartDocument(HDC printer, const PrintedChart& printed, WORD copies, bool collate,
                       const PrintObserver& observer = {});

// The Print command for the chart shown in the main window: asks for a printer and prints it
// page by page, with copies and a progress box whose Cancel stops the job. 1 when the Print
// dialog was dismissed or the job ran to its end; 0 for an empty chart, a job that did not
// start or failed, or a cancel.
WORD PrintChart(HWND mainWindow, const Chart& chart);

// The title of every page, from a chart's inputs and the wage type the main window shows now:
// "Hourly wages between 5.00 and 10.00 incremented by 1.00/Hour".
std::string BuildChartTitle(HWND mainWindow, const ChartInputs& inputs);

// The share of the chart done when row `row` of `rows` has been drawn, 0 to 99.
std::int16_t PrintedPercent(int row, int rows);

// The print request of the last Print command.
extern PRINTDLG PrintRequest;

}  // namespace stipendo
