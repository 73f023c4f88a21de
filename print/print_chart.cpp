#include "print/print_chart.h"

#include <algorithm>
#include <cstring>

#include "engine/extended.h"
#include "print/print_progress.h"
#include "res/identity.h"
#include "res/ids.h"
#include "ui/warning.h"

namespace stipendo {

PRINTDLG PrintRequest{};

namespace {

void Text(HDC printer, int x, int y, std::string_view text) {
    TextOut(printer, x, y, text.data(), static_cast<int>(text.size()));
}

// The program makes the copies itself, with every page's choices fixed here.
void FillPrintRequest(HWND mainWindow) {
    PrintRequest = PRINTDLG{};
    PrintRequest.lStructSize = sizeof(PRINTDLG);
    PrintRequest.hwndOwner = mainWindow;
    PrintRequest.Flags = PD_RETURNDC | PD_NOPAGENUMS | PD_NOSELECTION;
    PrintRequest.nFromPage = 0xFFFF;
    PrintRequest.nToPage = 0xFFFF;
    PrintRequest.nMinPage = 0;
    PrintRequest.nMaxPage = 0;
    PrintRequest.nCopies = 1;
}

}  // namespace

PrintedChart PrintedChartOf(const Chart& chart, std::string_view typeName) {
    return {chart, ChartTitle(typeName, chart.inputs)};
}

PageLayout MeasurePage(HDC printer, int rows) {
    TEXTMETRIC metrics{};
    GetTextMetrics(printer, &metrics);
    PageLayout layout{};
    layout.charWidth = std::max(1, int{metrics.tmAveCharWidth});
    layout.lineHeight = std::max(1, metrics.tmHeight + metrics.tmExternalLeading);
    layout.lineChars = GetDeviceCaps(printer, HORZRES) / layout.charWidth;
    layout.centre = layout.charWidth * layout.lineChars / 2;
    // Too short a page for the header block and a row still gets one row a page.
    layout.rowsPerPage = std::max(1, GetDeviceCaps(printer, VERTRES) / layout.lineHeight - 17);
    layout.pages = (rows + layout.rowsPerPage - 1) / layout.rowsPerPage;
    return layout;
}

std::int16_t PrintedPercent(int row, int rows) {
    const Extended share = static_cast<Extended>(row) / rows;
    const Extended percent = share * 100;
    return static_cast<std::int16_t>(percent);
}

void DrawChartPage(HDC printer, const PageLayout& layout, const PrintedChart& printed, int page,
                   const PrintObserver& observer) {
    const int w = layout.charWidth;
    const int h = layout.lineHeight;
    const int lineWidth = w * layout.lineChars;
    const std::vector<ChartRow>& chartRows = printed.chart.rows;
    const int rows = static_cast<int>(chartRows.size());
    Rectangle(printer, 2 * w, 2 * h, lineWidth - 2 * w, 7 * h);
    Text(printer, 3 * w, 2 * h + h / 2, kPrintedVersionLine);  // default alignment: left, top
    SetTextAlign(printer, TA_RIGHT | TA_TOP);
    char pageLine[64];
    wsprintf(pageLine, "Wage Chart - Page %d of %d", page + 1, layout.pages);
    Text(printer, lineWidth - 3 * w, 2 * h + h / 2, pageLine);
    SetTextAlign(printer, TA_CENTER | TA_TOP);
    Text(printer, layout.centre, 4 * h, kCopyrightLine);
    Text(printer, layout.centre, 5 * h + h / 2, kPrintedPublisherLine);
    Text(printer, layout.centre, 8 * h, printed.title);
    Text(printer, layout.centre, 9 * h, kAmountsNote);
    // A chart on another pay week says so, in the empty line under the note.
    if (!printed.chart.basis.isDefault()) Text(printer, layout.centre, 10 * h, PayBasisLine(printed.chart.basis));
    Text(printer, layout.centre, 11 * h, kPrintedColumnHeader);
    for (int slot = 0; slot < layout.rowsPerPage; ++slot) {
        const int row = layout.rowsPerPage * page + slot;
        if (row >= rows) break;
        Text(printer, layout.centre, (12 + slot) * h, chartRows[static_cast<std::size_t>(row)].text);
        if (observer.rowDrawn) observer.rowDrawn(row, rows);
    }
}

namespace {

// Every page of every copy, each ended with NEWFRAME. False when a page failed or the observer
// said to stop after it.
bool PrintChartPages(HDC printer, const PrintedChart& printed, const PageLayout& layout, WORD copies, bool collate,
                     const PrintObserver& observer) {
    // Collated: the whole chart once per copy. Not collated: each page once per copy in a row.
    const WORD sets = collate ? copies : WORD{1};
    const WORD passes = collate ? WORD{1} : copies;
    for (WORD set = 0; set < sets; ++set) {
        for (int page = 0; page < layout.pages; ++page) {
            for (WORD pass = 0; pass < passes; ++pass) {
                if (observer.pageStarting) observer.pageStarting(page, layout.pages, set + pass, copies);
                DrawChartPage(printer, layout, printed, page, observer);
                if (Escape(printer, NEWFRAME, 0, nullptr, nullptr) < 0) return false;
                if (observer.cancelled && observer.cancelled()) return false;
            }
        }
    }
    return true;
}

}  // namespace

int PrintChartDocument(HDC printer, const PrintedChart& printed, WORD copies, bool collate,
                       const PrintObserver& observer) {
    const PageLayout layout = MeasurePage(printer, static_cast<int>(printed.chart.rows.size()));
    const int nameLength = static_cast<int>(std::strlen(kDocumentName));
    if (Escape(printer, STARTDOC, nameLength, kDocumentName, nullptr) <= 0) return 0;
    // A job stopped at a page is abandoned: the printer context throws away what it has.
    if (!PrintChartPages(printer, printed, layout, copies, collate, observer)) return 0;
    // A document that could not be handed on has not printed.
    return Escape(printer, ENDDOC, 0, nullptr, nullptr) > 0 ? 1 : 0;
}

std::string BuildChartTitle(HWND mainWindow, const ChartInputs& inputs) {
    char typeName[kTypeNameLength + 1] = {};
    GetDlgItemText(mainWindow, IDC_WAGE_TYPE, typeName, sizeof typeName);
    return ChartTitle(typeName, inputs);
}

WORD PrintChart(HWND mainWindow, const Chart& chart) {
    if (chart.rows.empty()) {
        ShowWarning(mainWindow, kEmptyChartMessage);
        return 0;
    }
    FillPrintRequest(mainWindow);
    if (!PrintDlg(&PrintRequest)) return 1;
    const HDC printer = PrintRequest.hDC;
    const PrintedChart printed{chart, BuildChartTitle(mainWindow, chart.inputs)};

    EnableWindow(mainWindow, FALSE);
    PrintAborted = 0;
    const auto instance = reinterpret_cast<HINSTANCE>(GetWindowWord(mainWindow, GWW_HINSTANCE));
    const DLGPROC dialogProcedure = MakeProcInstance(PRINTDLGPROC, instance);
    const ABORTPROC abortProcedure = MakeProcInstance(PRINTABORTPROC, instance);
    PrintProgressDialog = CreateDialog(instance, "PrinterAbort", mainWindow, dialogProcedure);
    Escape(printer, SETABORTPROC, 0, reinterpret_cast<LPCSTR>(&abortProcedure), nullptr);

    PrintObserver observer;
    observer.rowDrawn = [](int row, int count) { ShowPrintProgress(PrintProgressDialog, PrintedPercent(row, count)); };
    observer.cancelled = [] { return PrintAborted != 0; };
    const int printedOk =
        PrintChartDocument(printer, printed, PrintRequest.nCopies, (PrintRequest.Flags & PD_COLLATE) != 0, observer);

    // After a cancel the progress box has enabled the main window and gone already.
    if (!PrintAborted) {
        EnableWindow(mainWindow, TRUE);
        DestroyWindow(PrintProgressDialog);
    }
    FreeProcInstance(dialogProcedure);
    FreeProcInstance(abortProcedure);
    DeleteDC(printer);
    return printedOk ? 1 : 0;
}

}  // namespace stipendo
