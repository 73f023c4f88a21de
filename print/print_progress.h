// The progress box of a print job and the abort procedure that keeps the program responsive
// while pages are output; its Cancel button stops the job. Both share the job's state, which
// the job hands them (the box as its creation value, the procedure with SETABORTPROC).
#pragma once

#include <cstdint>

#include "platform/win16.h"

namespace stipendo {

// What the box and the abort procedure share with the job in progress.
struct PrintJobState {
    WORD aborted = 0;               // 1 once the user cancelled the job
    HWND progressDialog = nullptr;  // the progress box, or nullptr (none made, or closed on a cancel)
};

// The dialog procedure of the progress box ("PrinterAbort"), not of the Print dialog, which is
// the platform's (PrintDlg): the name is the one the program has always exported it under. Its
// creation value is the job's PrintJobState. Any command in the box (Cancel, Enter, Escape)
// cancels the job.
LRESULT PRINTDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The abort procedure the printer context calls while it outputs a page, with the job's
// PrintJobState: handles what is queued and answers FALSE once the job was cancelled.
BOOL PRINTABORTPROC(HDC printer, LPARAM job);

// Shows the percentage in the progress box; does nothing when there is no box.
void ShowPrintProgress(HWND dialog, std::int16_t percent);

}  // namespace stipendo
