/*
 * Prints a non-empty chart. PrintChart gets a printer DC from the Print dialog, filled by
 * PrintRequestFor, and disables the main window. It then opens a modeless progress box and
 * registers an abort procedure, both sharing one PrintJobState, and prints through an observer
 * that reports progress and polls for a cancel. Cleanup follows: the window and box only when no
 * cancel happened, then always both procedure instances and the DC.
 */
#include "app/print_command.h"

#include "print/print_chart.h"
#include "print/print_progress.h"
#include "res/ids.h"
#include "ui/warning.h"

namespace stipendo {

PRINTDLG PrintRequestFor(HWND mainWindow) {
    PRINTDLG request{};
    request.lStructSize = sizeof(PRINTDLG);
    request.hwndOwner = mainWindow;
    request.Flags = PD_RETURNDC | PD_NOPAGENUMS | PD_NOSELECTION;
    request.nFromPage = 0xFFFF;
    request.nToPage = 0xFFFF;
    request.nMinPage = 0;
    request.nMaxPage = 0;
    request.nCopies = 1;
    return request;
}

WORD PrintChart(HWND mainWindow, const Chart& chart) {
    if (chart.rows.empty()) {
        ShowWarning(mainWindow, kEmptyChartMessage);
        return 0;
    }
    PRINTDLG request = PrintRequestFor(mainWindow);
    // A dismissed Print dialog counts as done (1), not as a failure.
    if (!PrintDlg(&request)) return 1;
    const HDC printer = request.hDC;

    EnableWindow(mainWindow, FALSE);
    PrintJobState job;
    const auto instance = reinterpret_cast<HINSTANCE>(GetWindowWord(mainWindow, GWW_HINSTANCE));
    const DLGPROC dialogProcedure = MakeProcInstance(PRINTDLGPROC, instance);
    const ABORTPROC abortProcedure = MakeProcInstance(PRINTABORTPROC, instance);
    job.progressDialog =
        CreateDialogParam(instance, IDD_PRINT_PROGRESS, mainWindow, dialogProcedure, reinterpret_cast<LPARAM>(&job));
    // The box and the abort procedure both get &job, sharing the aborted flag the observer polls.
    Escape(printer, SETABORTPROC, 0, reinterpret_cast<LPCSTR>(&abortProcedure), &job);

    PrintObserver observer;
    // The lambdas hold job by reference; they are used only during PrintChartDocument below.
    observer.rowDrawn = [&job](int row, int count) {
        ShowPrintProgress(job.progressDialog, PrintedPercent(row, count));
    };
    observer.cancelled = [&job] { return job.aborted != 0; };
    const int printedOk =
        PrintChartDocument(printer, chart, request.nCopies, (request.Flags & PD_COLLATE) != 0, observer);

    // After a cancel the progress box has enabled the main window and gone already.
    if (!job.aborted) {
        EnableWindow(mainWindow, TRUE);
        DestroyWindow(job.progressDialog);
    }
    // Freed only after printing, since the box and abort procedure run until then.
    FreeProcInstance(dialogProcedure);
    FreeProcInstance(abortProcedure);
    DeleteDC(printer);
    return printedOk ? 1 : 0;
}

}  // namespace stipendo
