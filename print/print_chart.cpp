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

// The row buffer: one row read back from the chart list, growing to whatever row it must hold.
class RowBuffer {
public:
    explicit RowBuffer(UINT bytes) : bytes_(bytes), text_(static_cast<char*>(LocalAlloc(LMEM_FIXED | LMEM_ZEROINIT, bytes))) {}
    ~RowBuffer() { LocalFree(text_); }
    RowBuffer(const RowBuffer&) = delete;
    RowBuffer& operator=(const RowBuffer&) = delete;

    bool valid() const { return text_ != nullptr; }

    // Reads row `index`; false when it cannot be read.
    bool read(HWND mainWindow, int index, std::string& row) {
        const LRESULT length = SendDlgItemMessage(mainWindow, ChartList, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
        if (length < 0) return false;
        const auto needed = static_cast<UINT>(length) + 1;
        if (needed > bytes_) {
            LocalFree(text_);
            text_ = static_cast<char*>(LocalAlloc(LMEM_FIXED | LMEM_ZEROINIT, needed));
            bytes_ = text_ ? needed : 0;
            if (text_ == nullptr) return false;
        }
        const LRESULT read = SendDlgItemMessage(mainWindow, ChartList, LB_GETTEXT, static_cast<WPARAM>(index),
                                                reinterpret_cast<LPARAM>(text_));
        if (read < 0) return false;
        row.assign(text_, static_cast<std::size_t>(read));
        return true;
    }

private:
    UINT bytes_;
    char* text_;
};

constexpr UINT kRowBytes = 61;  // a 60-character row and its terminating zero

void Text(HDC printer, int x, int y, const std::string& text) {
    TextOut(printer, x, y, text.c_str(), static_cast<int>(text.size()));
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

bool GatherPrintableChart(HWND mainWindow, PrintableChart& chart) {
    RowBuffer buffer(kRowBytes);
    if (!buffer.valid()) return false;
    const LRESULT rows = SendDlgItemMessage(mainWindow, ChartList, LB_GETCOUNT, 0, 0);
    chart.rows.assign(static_cast<std::size_t>(std::max<LRESULT>(rows, 0)), std::string());
    for (std::size_t i = 0; i < chart.rows.size(); ++i) buffer.read(mainWindow, static_cast<int>(i), chart.rows[i]);
    chart.title = BuildChartTitle(mainWindow);
    return true;
}

PrintableChart PrintableChartOf(const Chart& chart, std::string_view typeName) {
    PrintableChart printable;
    for (const ChartRow& row : chart.rows) printable.rows.push_back(row.text);
    printable.title = ChartTitle(typeName, chart.figures);
    return printable;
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

void DrawChartPage(HDC printer, const PageLayout& layout, const PrintableChart& chart, int page,
                   const PrintObserver& observer) {
    const int w = layout.charWidth;
    const int h = layout.lineHeight;
    const int lineWidth = w * layout.lineChars;
    const int rows = static_cast<int>(chart.rows.size());
    Rectangle(printer, 2 * w, 2 * h, lineWidth - 2 * w, 7 * h);
    Text(printer, 3 * w, 2 * h + h / 2, kPrintedVersionLine);  // default alignment: left, top
    SetTextAlign(printer, TA_RIGHT | TA_TOP);
    char pageLine[64];
    wsprintf(pageLine, "Wage Chart - Page %d of %d", page + 1, layout.pages);
    Text(printer, lineWidth - 3 * w, 2 * h + h / 2, pageLine);
    SetTextAlign(printer, TA_CENTER | TA_TOP);
    Text(printer, layout.centre, 4 * h, kCopyrightLine);
    Text(printer, layout.centre, 5 * h + h / 2, kPrintedPublisherLine);
    Text(printer, layout.centre, 8 * h, chart.title);
    Text(printer, layout.centre, 9 * h, kAmountsNote);
    Text(printer, layout.centre, 11 * h, kPrintedColumnHeader);
    for (int slot = 0; slot < layout.rowsPerPage; ++slot) {
        const int row = layout.rowsPerPage * page + slot;
        if (row >= rows) break;
        Text(printer, layout.centre, (12 + slot) * h, chart.rows[static_cast<std::size_t>(row)]);
        if (observer.rowDrawn) observer.rowDrawn(row, rows);
    }
}

bool PrintChartPages(HDC printer, const PrintableChart& chart, const PageLayout& layout, WORD copies, bool collate,
                     const PrintObserver& observer) {
    // Collated: the whole chart once per copy. Not collated: each page once per copy in a row.
    const WORD sets = collate ? copies : WORD{1};
    const WORD passes = collate ? WORD{1} : copies;
    for (WORD set = 0; set < sets; ++set) {
        for (int page = 0; page < layout.pages; ++page) {
            for (WORD pass = 0; pass < passes; ++pass) {
                if (observer.pageStarting) observer.pageStarting(page, layout.pages, set + pass, copies);
                DrawChartPage(printer, layout, chart, page, observer);
                const bool pageOk = Escape(printer, NEWFRAME, 0, nullptr, nullptr) >= 0;
                if (!pageOk) return false;
                if (observer.cancelled && observer.cancelled()) return true;
            }
        }
    }
    return true;
}

int PrintChartDocument(HDC printer, const PrintableChart& chart, WORD copies, bool collate,
                       const PrintObserver& observer) {
    const PageLayout layout = MeasurePage(printer, static_cast<int>(chart.rows.size()));
    const int nameLength = static_cast<int>(std::strlen(kDocumentName));
    if (Escape(printer, STARTDOC, nameLength, kDocumentName, nullptr) <= 0) return 0;
    if (!PrintChartPages(printer, chart, layout, copies, collate, observer)) return 0;
    if (observer.cancelled && observer.cancelled()) return 0;  // abandoned at its last NEWFRAME
    return Escape(printer, ENDDOC, 0, nullptr, nullptr) > 0 ? 1 : 0;
}

std::string BuildChartTitle(HWND mainWindow) {
    char typeName[kTypeNameLength + 1] = {};
    GetDlgItemText(mainWindow, IDC_WAGE_TYPE, typeName, sizeof typeName);
    return ChartTitle(typeName, ChartInputs);
}

WORD PrintChart(HWND mainWindow) {
    const LRESULT rowCount = SendDlgItemMessage(mainWindow, ChartList, LB_GETCOUNT, 0, 0);
    if (rowCount <= 0) {
        ShowWarning(mainWindow, kEmptyChartMessage);
        return 0;
    }
    const int rows = static_cast<int>(rowCount);

    FillPrintRequest(mainWindow);
    if (!PrintDlg(&PrintRequest)) return 1;
    const HDC printer = PrintRequest.hDC;
    const PageLayout layout = MeasurePage(printer, rows);

    PrintableChart chart;
    if (!GatherPrintableChart(mainWindow, chart)) {
        DeleteDC(printer);
        return 0;
    }

    EnableWindow(mainWindow, FALSE);
    bool ok = true;
    PrintAborted = 0;
    const auto instance = reinterpret_cast<HINSTANCE>(GetWindowWord(mainWindow, GWW_HINSTANCE));
    const DLGPROC dialogProcedure = MakeProcInstance(PRINTDLGPROC, instance);
    const ABORTPROC abortProcedure = MakeProcInstance(PRINTABORTPROC, instance);
    PrintProgressDialog = CreateDialog(instance, "PrinterAbort", mainWindow, dialogProcedure);
    Escape(printer, SETABORTPROC, 0, reinterpret_cast<LPCSTR>(&abortProcedure), nullptr);

    const int nameLength = static_cast<int>(std::strlen(kDocumentName));
    if (Escape(printer, STARTDOC, nameLength, kDocumentName, nullptr) > 0) {
        PrintObserver observer;
        observer.rowDrawn = [](int row, int count) { ShowPrintProgress(PrintProgressDialog, PrintedPercent(row, count)); };
        observer.cancelled = [] { return PrintAborted != 0; };
        ok = PrintChartPages(printer, chart, layout, PrintRequest.nCopies, (PrintRequest.Flags & PD_COLLATE) != 0,
                             observer);
    } else {
        ok = false;
    }

    // A document that could not be handed to the printer has not printed.
    if (ok && Escape(printer, ENDDOC, 0, nullptr, nullptr) < 0) ok = false;
    if (!PrintAborted) {
        EnableWindow(mainWindow, TRUE);
        DestroyWindow(PrintProgressDialog);
    }
    FreeProcInstance(dialogProcedure);
    FreeProcInstance(abortProcedure);
    DeleteDC(printer);
    return ok && !PrintAborted ? 1 : 0;
}

}  // namespace stipendo
