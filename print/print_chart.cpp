#include "print/print_chart.h"

#include <cstring>

#include "app/app.h"
#include "engine/amount.h"
#include "engine/chart.h"
#include "engine/extended.h"
#include "engine/warning.h"
#include "print/print_progress.h"
#include "res/ids.h"
#include "ui/texts.h"

namespace stipendo {

PRINTDLG PrintRequest{};

namespace {

// A row read back from the chart list, in a buffer that grows to whatever row it must hold.
class RowBuffer {
public:
    explicit RowBuffer(UINT bytes) : bytes_(bytes), text_(static_cast<char*>(LocalAlloc(LMEM_FIXED | LMEM_ZEROINIT, bytes))) {}
    ~RowBuffer() { LocalFree(text_); }
    RowBuffer(const RowBuffer&) = delete;
    RowBuffer& operator=(const RowBuffer&) = delete;

    bool valid() const { return text_ != nullptr; }

    // Reads row `index`; returns its length, or -1 when it cannot be read.
    int read(HWND mainWindow, int index) {
        const LRESULT length = SendDlgItemMessage(mainWindow, ChartList, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
        if (length < 0) return -1;
        const auto needed = static_cast<UINT>(length) + 1;
        if (needed > bytes_) {
            LocalFree(text_);
            text_ = static_cast<char*>(LocalAlloc(LMEM_FIXED | LMEM_ZEROINIT, needed));
            bytes_ = text_ ? needed : 0;
            if (text_ == nullptr) return -1;
        }
        const LRESULT read = SendDlgItemMessage(mainWindow, ChartList, LB_GETTEXT, static_cast<WPARAM>(index),
                                                reinterpret_cast<LPARAM>(text_));
        return read < 0 ? -1 : static_cast<int>(read);
    }

    const char* text() const { return text_; }

private:
    UINT bytes_;
    char* text_;
};

constexpr UINT kRowBytes = 61;  // a 60-character row and its terminating zero

void Text(HDC printer, int x, int y, const std::string& text) {
    TextOut(printer, x, y, text.c_str(), static_cast<int>(text.size()));
}

void DrawPage(HDC printer, HWND mainWindow, const PageLayout& layout, int page, int rows, RowBuffer& buffer) {
    const int w = layout.charWidth;
    const int h = layout.lineHeight;
    const int lineWidth = w * layout.lineChars;
    Rectangle(printer, 2 * w, 2 * h, lineWidth - 2 * w, 7 * h);
    Text(printer, 3 * w, 2 * h + h / 2, kPrintedVersionLine);  // default alignment: left, top
    SetTextAlign(printer, TA_RIGHT | TA_TOP);
    char pageLine[64];
    wsprintf(pageLine, "Wage Chart - Page %d of %d", page + 1, layout.pages);
    Text(printer, lineWidth - 3 * w, 2 * h + h / 2, pageLine);
    SetTextAlign(printer, TA_CENTER | TA_TOP);
    Text(printer, layout.centre, 4 * h, kCopyrightLine);
    Text(printer, layout.centre, 5 * h + h / 2, PublisherLine());
    Text(printer, layout.centre, 8 * h, BuildChartTitle(mainWindow));
    Text(printer, layout.centre, 9 * h, kAmountsNote);
    Text(printer, layout.centre, 11 * h, kPrintedColumnHeader);
    for (int slot = 0; slot < layout.rowsPerPage; ++slot) {
        const int row = layout.rowsPerPage * page + slot;
        if (row >= rows) break;
        const int length = buffer.read(mainWindow, row);
        if (length >= 0) TextOut(printer, layout.centre, (12 + slot) * h, buffer.text(), length);
        ShowPrintProgress(PrintProgressDialog, PrintedPercent(row, rows));
    }
}

// Prints every page and copy; false when a page failed.
bool PrintPagesAndCopies(HDC printer, HWND mainWindow, const PageLayout& layout, int rows, RowBuffer& buffer) {
    const WORD copies = PrintRequest.nCopies;
    const bool collate = (PrintRequest.Flags & PD_COLLATE) != 0;
    // Collated: the whole chart once per copy. Not collated: each page once per copy in a row.
    const WORD sets = collate ? copies : WORD{1};
    const WORD passes = collate ? WORD{1} : copies;
    for (WORD set = 0; set < sets; ++set) {
        for (int page = 0; page < layout.pages; ++page) {
            for (WORD pass = 0; pass < passes; ++pass) {
                DrawPage(printer, mainWindow, layout, page, rows, buffer);
                const bool pageOk = Escape(printer, NEWFRAME, 0, nullptr, nullptr) >= 0;
                if (!pageOk) return false;
                if (PrintAborted) return true;
            }
        }
    }
    return true;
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

std::string PublisherLine() {
    return std::string("Released by Quorvane Software - Internet E-Mail: ") + kContactAddress;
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

std::string BuildChartTitle(HWND mainWindow) {
    char typeName[kTypeFieldBufferSize] = {};
    GetDlgItemText(mainWindow, IDC_WAGE_TYPE, typeName, sizeof typeName);
    std::string title = typeName;
    title += " wages between " + FormatAmountGrouped(ChartInputs.start) + " and ";
    title += FormatAmountGrouped(ChartInputs.end) + " incremented by " + FormatAmountGrouped(ChartInputs.increment);
    title += "/";
    title += typeName;
    // The unit is the type name less its last two letters: Hour, Week, Month, Year. A name too
    // short for that loses what it has, never a digit of the increment.
    title.resize(title.size() - std::min<std::size_t>(2, std::strlen(typeName)));
    return title;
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

    RowBuffer buffer(kRowBytes);
    if (!buffer.valid()) {
        DeleteDC(printer);
        return 0;
    }

    EnableWindow(mainWindow, FALSE);
    bool ok = true;
    PrintAborted = 0;
    const DLGPROC dialogProcedure = MakeProcInstance(PRINTDLGPROC, ApplicationInstance);
    const ABORTPROC abortProcedure = MakeProcInstance(PRINTABORTPROC, ApplicationInstance);
    PrintProgressDialog = CreateDialog(ApplicationInstance, "PrinterAbort", mainWindow, dialogProcedure);
    Escape(printer, SETABORTPROC, 0, reinterpret_cast<LPCSTR>(&abortProcedure), nullptr);

    const int nameLength = static_cast<int>(std::strlen(kDocumentName));
    if (Escape(printer, STARTDOC, nameLength, kDocumentName, nullptr) > 0) {
        ok = PrintPagesAndCopies(printer, mainWindow, layout, rows, buffer);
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
