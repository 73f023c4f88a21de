// A chart's printed pages, drawn from the chart value, and the one print job that prints them:
// the window's Print command, the preview, a saved PDF and the command line all run this job.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/chart.h"
#include "platform/win16.h"

namespace stipendo {

inline constexpr const char* kDocumentName = "Stipendo - Printing Wage Chart";

// Where everything stands on a page, in lines of the page's font: the frame around the version,
// page, copyright and publisher lines, the title, the note, the basis line and the column header,
// then the rows from line 12 on, and five lines kept free below the last row.
struct PageGeometry {
    static constexpr int kFrameTop = 2;
    static constexpr int kFrameBottom = 7;
    static constexpr int kCopyrightLine = 4;
    static constexpr int kTitleLine = 8;
    static constexpr int kNoteLine = 9;
    static constexpr int kBasisLine = 10;
    static constexpr int kHeaderLine = 11;
    static constexpr int kFirstRowLine = 12;
    static constexpr int kLinesBelowRows = 5;
    // The version and page lines, and the publisher line, stand half a line below a line.
    static constexpr int kVersionLine = 2;
    static constexpr int kPublisherLine = 5;
};

// The page layout of a job, from the printer's default font and printable area; where the rows
// are wider than the page in that font, from a font set smaller so that they fit (at least six
// points), which the job selects on every page and deletes at its end.
struct PageLayout {
    int charWidth;         // W
    int lineHeight;        // H
    int lineChars;         // K
    int centre;            // X
    int rowsPerPage;       // L
    int pages;             // P
    HFONT font = nullptr;  // the smaller font, or nullptr for the printer's own
};
PageLayout MeasurePage(HDC printer, const Chart& chart);

// What a job says while it prints, and how it learns to stop after the page in progress.
struct PrintObserver {
    std::function<void(int page, int pages, int copy, int copies)> pageStarting;
    std::function<void(int row, int rows)> rowDrawn;
    std::function<bool()> cancelled;
};

// Draws page `page` (from 0): the framed header block, the title, the note, the column header
// and the page's rows.
void DrawChartPage(HDC printer, const PageLayout& layout, const Chart& chart, int page,
                   const PrintObserver& observer = {});

// The job: starts the document, draws every page of every copy, collated (the whole chart once
// per copy) or page by page, each ended with NEWFRAME, and ends the document. Stops after the
// page in progress once the observer says so; a cancelled job is abandoned, never ended. 1 when
// the document was delivered, 0 when it did not start, a page or its end failed, or it was
// cancelled.
int PrintChartDocument(HDC printer, const Chart& chart, WORD copies, bool collate, const PrintObserver& observer = {});

// The share of the chart done when row `row` of `rows` has been drawn, 0 to 99.
std::int16_t PrintedPercent(int row, int rows);

}  // namespace stipendo
