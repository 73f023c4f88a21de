// The Calculate command: reads the main window's fields, has the engine compute the chart, and
// writes the tidied fields, the rows, the focus and the warnings back to the window.
#pragma once

#include "platform/win16.h"

namespace stipendo {

struct Chart;
struct PayBasis;

// The chart the chart list shows: the last Calculate's, with the rows the list took (no row
// after a refusal).
const Chart& ShownChart();

// Empties the shown chart, as a new main window starts with an empty chart list.
void ClearShownChart();

// The pay basis Calculate converts on: the default until the user sets another.
const PayBasis& PayBasisInForce();
void SetPayBasisInForce(const PayBasis& basis);

// Runs Calculate on the main window. 1 when a chart was produced (also a truncated one), 0 when
// the figures were refused; each refusal has shown exactly one warning.
int CalculateChart(HWND mainWindow);

}  // namespace stipendo
