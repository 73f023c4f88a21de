#include "print/print_chart.h"

#include <algorithm>
#include <cstring>

#include "engine/extended.h"
#include "res/identity.h"

namespace stipendo {
namespace {

using G = PageGeometry;

void Text(HDC printer, int x, int y, std::string_view text) {
    TextOut(printer, x, y, text.data(), static_cast<int>(text.size()));
}

void Measure(HDC printer, PageLayout& layout) {
    TEXTMETRIC metrics{};
    GetTextMetrics(printer, &metrics);
    layout.charWidth = std::max(1, int{metrics.tmAveCharWidth});
    layout.lineHeight = std::max(1, metrics.tmHeight + metrics.tmExternalLeading);
    layout.lineChars = GetDeviceCaps(printer, HORZRES) / layout.charWidth;
    layout.centre = layout.charWidth * layout.lineChars / 2;
}

// Where a row of `rowChars` characters is wider than the page, sets the page's type smaller,
// evenly, until the row fits inside the frame's margins (two characters each side), and never
// below six points; the printer's own font where the row fits the page already.
void FitRows(HDC printer, std::size_t rowChars, PageLayout& layout) {
    const long width = GetDeviceCaps(printer, HORZRES);
    if (static_cast<long>(rowChars) * layout.charWidth <= width) return;
    rowChars += 4;
    const auto fits = [&] { return static_cast<long>(rowChars) * layout.charWidth <= width; };
    TEXTMETRIC own{};
    GetTextMetrics(printer, &own);
    const int dpi = std::max(1, GetDeviceCaps(printer, LOGPIXELSY));
    const int smallest = (6 * dpi + 71) / 72;  // six points, in device units
    const long characters = std::max(1, own.tmHeight - own.tmInternalLeading);
    // The character height that makes a row as wide as the page, then smaller while it is not.
    long height = characters * width / (static_cast<long>(rowChars) * layout.charWidth);
    for (height = std::max<long>(height, smallest); height >= smallest; --height) {
        LOGFONT description{};
        description.lfHeight = static_cast<std::int16_t>(-height);
        description.lfWeight = FW_NORMAL;
        description.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
        const HFONT font = CreateFontIndirect(&description);
        if (font == nullptr) return;
        SelectObject(printer, AsObject(font));
        if (layout.font) DeleteObject(AsObject(layout.font));
        layout.font = font;
        Measure(printer, layout);
        if (fits()) return;
        TEXTMETRIC now{};
        GetTextMetrics(printer, &now);
        if (now.tmHeight == own.tmHeight && height < characters) return;  // a context that takes no font
    }
}

}  // namespace

PageLayout MeasurePage(HDC printer, const Chart& chart) {
    PageLayout layout{};
    Measure(printer, layout);
    FitRows(printer, RowWidth(chart.columns), layout);
    // Too short a page for the header block and a row still gets one row a page.
    layout.rowsPerPage =
        std::max(1, GetDeviceCaps(printer, VERTRES) / layout.lineHeight - (G::kFirstRowLine + G::kLinesBelowRows));
    const int rows = static_cast<int>(chart.rows.size());
    layout.pages = (rows + layout.rowsPerPage - 1) / layout.rowsPerPage;
    return layout;
}

std::int16_t PrintedPercent(int row, int rows) {
    const Extended share = static_cast<Extended>(row) / rows;
    const Extended percent = share * 100;
    return static_cast<std::int16_t>(percent);
}

void DrawChartPage(HDC printer, const PageLayout& layout, const Chart& chart, int page, const PrintObserver& observer) {
    const int w = layout.charWidth;
    const int h = layout.lineHeight;
    const int lineWidth = w * layout.lineChars;
    const int rows = static_cast<int>(chart.rows.size());
    if (layout.font) SelectObject(printer, AsObject(layout.font));
    Rectangle(printer, 2 * w, G::kFrameTop * h, lineWidth - 2 * w, G::kFrameBottom * h);
    Text(printer, 3 * w, G::kVersionLine * h + h / 2, kPrintedVersionLine);  // default alignment: left, top
    SetTextAlign(printer, TA_RIGHT | TA_TOP);
    char pageLine[64];
    wsprintf(pageLine, "Wage Chart - Page %d of %d", page + 1, layout.pages);
    Text(printer, lineWidth - 3 * w, G::kVersionLine * h + h / 2, pageLine);
    SetTextAlign(printer, TA_CENTER | TA_TOP);
    Text(printer, layout.centre, G::kCopyrightLine * h, kCopyrightLine);
    Text(printer, layout.centre, G::kPublisherLine * h + h / 2, kPrintedPublisherLine);
    Text(printer, layout.centre, G::kTitleLine * h, ChartTitle(chart));
    Text(printer, layout.centre, G::kNoteLine * h, kAmountsNote);
    // A chart on another pay week says so, in the empty line under the note.
    if (const std::string basis = ChartBasisLine(chart); !basis.empty()) {
        Text(printer, layout.centre, G::kBasisLine * h, basis);
    }
    Text(printer, layout.centre, G::kHeaderLine * h, ChartHeader(chart));
    for (int slot = 0; slot < layout.rowsPerPage; ++slot) {
        const int row = layout.rowsPerPage * page + slot;
        if (row >= rows) break;
        Text(printer, layout.centre, (G::kFirstRowLine + slot) * h, chart.rows[static_cast<std::size_t>(row)].text);
        if (observer.rowDrawn) observer.rowDrawn(row, rows);
    }
}

namespace {

// Every page of every copy, each ended with NEWFRAME. False when a page failed or the observer
// said to stop after it.
bool PrintChartPages(HDC printer, const Chart& chart, const PageLayout& layout, WORD copies, bool collate,
                     const PrintObserver& observer) {
    // Collated: the whole chart once per copy. Not collated: each page once per copy in a row.
    const WORD sets = collate ? copies : WORD{1};
    const WORD passes = collate ? WORD{1} : copies;
    for (WORD set = 0; set < sets; ++set) {
        for (int page = 0; page < layout.pages; ++page) {
            for (WORD pass = 0; pass < passes; ++pass) {
                if (observer.pageStarting) observer.pageStarting(page, layout.pages, set + pass, copies);
                DrawChartPage(printer, layout, chart, page, observer);
                if (Escape(printer, NEWFRAME, 0, nullptr, nullptr) < 0) return false;
                if (observer.cancelled && observer.cancelled()) return false;
            }
        }
    }
    return true;
}

}  // namespace

int PrintChartDocument(HDC printer, const Chart& chart, WORD copies, bool collate, const PrintObserver& observer) {
    const PageLayout layout = MeasurePage(printer, chart);
    const int nameLength = static_cast<int>(std::strlen(kDocumentName));
    int delivered = 0;
    // A job stopped at a page is abandoned: the printer context throws away what it has. A
    // document that could not be handed on has not printed.
    if (Escape(printer, STARTDOC, nameLength, kDocumentName, nullptr) > 0 &&
        PrintChartPages(printer, chart, layout, copies, collate, observer)) {
        delivered = Escape(printer, ENDDOC, 0, nullptr, nullptr) > 0 ? 1 : 0;
    }
    if (layout.font) DeleteObject(AsObject(layout.font));
    return delivered;
}

}  // namespace stipendo
