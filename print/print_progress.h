// The progress box of a print job and the abort procedure that keeps the program responsive
// while pages are output; its Cancel button stops the job.
#pragma once

#include <cstdint>

#include "platform/win16.h"

namespace stipendo {

// 1 once the user cancelled the job in progress; set to 0 when a job starts.
extern WORD PrintAborted;
// The progress box of the job in progress, or nullptr (none made, or it closed on a cancel).
extern HWND PrintProgressDialog;

// The dialog procedure of the progress box ("PrinterAbort"), not of the Print dialog, which is
// the platform's (PrintDlg): the name is the one the program has always exported it under.
// Any command in the box (Cancel, Enter, Escape) cancels the job.
LRESULT PRINTDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The abort procedure the printer context calls while it outputs a page: handles what is queued
// and answers FALSE once the job was cancelled.
BOOL PRINTABORTPROC(HDC printer, int code);

// Shows the percentage in the progress box; does nothing when there is no box.
void ShowPrintProgress(HWND dialog, std::int16_t percent);

}  // namespace stipendo
