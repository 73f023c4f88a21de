// Printing the wage chart held in the chart list.
#pragma once

#include "platform/win16.h"

namespace stipendo {

// The Print command: asks for a printer and prints the chart page by page, with copies and a
// progress box whose Cancel stops the job. 1 when the Print dialog was dismissed or the job
// ran to its end; 0 for an empty chart, a job that did not start or failed, or a cancel.
WORD PrintChart(HWND mainWindow);

}  // namespace stipendo
