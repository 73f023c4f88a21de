// The window's Print command: asks for a printer and prints the chart shown, page by page, with
// copies and a progress box whose Cancel stops the job.
#pragma once

#include "engine/chart.h"
#include "platform/win16.h"

namespace stipendo {

inline constexpr const char* kEmptyChartMessage = "You must Calculate wages before\nyou can print a Wage Chart";

// 1 when the Print dialog was dismissed or the job ran to its end; 0 for an empty chart, a job
// that did not start or failed, or a cancel.
WORD PrintChart(HWND mainWindow, const Chart& chart);

// The request the Print dialog is shown with: filled anew for every Print command, so nothing
// carries over from one to the next; the program makes the copies itself.
PRINTDLG PrintRequestFor(HWND mainWindow);

}  // namespace stipendo
