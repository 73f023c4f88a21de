// The Calculate command: reads the main window's fields, has the engine compute the chart, and
// writes the tidied fields, the column header, the rows, the focus and the warnings back to the
// window. The only code that moves a chart between the fields, the list and warning boxes.
#pragma once

#include <vector>

#include "engine/chart.h"
#include "platform/win16.h"

namespace stipendo {

// The chart the window shows and what the window computes charts on.
struct ChartState {
    Chart chart;     // the last Calculate's, with the rows the list took
    PayBasis basis;  // the pay basis in force
    std::vector<PayPeriod> columns{kDefaultColumns.begin(), kDefaultColumns.end()};  // chosen
    std::vector<PayPeriod> offeredTypes;  // the Type list's entries, in order
    int listCharWidth = 0;                // the chart list font's character width, for how far the list scrolls
};

// Runs Calculate on the main window. 1 when a chart was produced (also a truncated one), 0 when
// the figures were refused; each refusal has shown exactly one warning.
int CalculateChart(HWND mainWindow, ChartState& state);

// Computes the chart shown again from its own inputs, on the basis and columns in force now (the
// fields are left as the user has them), and shows it; with no chart shown, the column header
// names the columns in force.
void RecalculateChart(HWND mainWindow, ChartState& state);

// Fills the Type list with the wage types among the chosen columns, in their order (the hourly
// type when the columns hold none): the type selected stays selected where it is still offered;
// otherwise the first type is, and its default increment fills the increment field.
void OfferWageTypes(HWND mainWindow, ChartState& state);

// The wage type the Type list has selected, or none.
std::optional<PayPeriod> SelectedWageType(HWND mainWindow, const ChartState& state);

}  // namespace stipendo
