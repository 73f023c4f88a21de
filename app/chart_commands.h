// The main window's commands that take the chart out of the window: Copy, Save Chart As and
// Print Preview. Each does nothing while the chart is empty (its menu entries are greyed then).
#pragma once

#include "app/main_window.h"
#include "platform/win16.h"

namespace stipendo {

// Puts the chart on the clipboard as tab-separated text and as an HTML table.
void CopyChart(HWND mainWindow, MainWindowState& state);

// Asks for a file and saves the chart there in the format its name's extension says (or the
// format chosen in the dialog): the formats Save Chart As offers, PDF the pages Print prints.
void SaveChartAs(HWND mainWindow, MainWindowState& state);

// Shows the pages Print would print; printing from the preview is the Print command.
void PreviewChart(HWND mainWindow, MainWindowState& state);

inline constexpr const char* kDefaultChartName = "wage-chart";

}  // namespace stipendo
