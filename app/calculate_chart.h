// The Calculate command: reads the main window's fields, has the engine compute the chart, and
// writes the tidied fields, the rows, the focus and the warnings back to the window.
#pragma once

#include <string_view>

#include "platform/win16.h"

namespace stipendo {

struct Chart;

// The chart the chart list shows: the last Calculate's, with the rows the list took (no row
// after a refusal).
const Chart& ShownChart();

// Runs Calculate on the main window. 1 when a chart was produced (also a truncated one), 0 when
// the figures were refused; each refusal has shown exactly one warning.
int CalculateChart(HWND mainWindow);

// 1 to accept start and end for the named type, -1 (after the range message) to refuse.
int CheckWageRange(HWND window, double start, double end, std::string_view typeName);

// 1 to accept the increment, -1 (after the matching message) to refuse.
int CheckIncrement(HWND window, double start, double end, double increment);

}  // namespace stipendo
