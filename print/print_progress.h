// The progress box of a print job and the abort procedure that keeps the program responsive
// while pages are output; its Cancel button stops the job.
#pragma once

#include "platform/win16.h"

namespace stipendo {


// 1 once the user cancelled the job in progress; set to 0 when a job starts.
extern WORD PrintAborted;
// The progress box of the job in progress, or nullptr (none made, or it closed on a cancel).
extern HWND PrintProgressDialog;

LRESULT PRINTDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PRINTABORTPROC(HDC printer, int code);

// Shows the percentage in the progress box; does nothing when there is no box.
void ShowPrintProgress(HWND dialog, std::int16_t percent);

}  // namespace stipendo
