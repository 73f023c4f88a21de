// The main window's commands that take the chart out of the window: Copy, Save Chart As and
// Print Preview. Each does nothing while the chart is empty (its menu entries are greyed then).
#pragma once

#include "platform/win16.h"

namespace stipendo {

// Puts the chart on the clipboard as tab-separated text and as an HTML table.
void CopyChart(HWND mainWindow);

// Asks for a file and saves the chart there as CSV or as PDF (the pages Print prints), as the
// name's extension says.
void SaveChartAs(HWND mainWindow);

// Shows the pages Print would print; printing from the preview is the Print command.
void PreviewChart(HWND mainWindow);

inline constexpr const char* kDefaultChartFile = "wage-chart.csv";

}  // namespace stipendo
