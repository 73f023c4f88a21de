#include "app/calculate_chart.h"

#include <algorithm>
#include <string>

#include "engine/chart_row.h"
#include "res/ids.h"
#include "ui/warning.h"

namespace stipendo {
namespace {

// A field's text as Calculate reads it: cut to `length` characters.
std::string ReadField(HWND window, int id, std::size_t length) {
    std::string text(length + 1, '\0');
    const UINT read = GetDlgItemText(window, id, text.data(), static_cast<int>(text.size()));
    text.resize(read);
    return text;
}

// The column header names the columns over the list, which scrolls sideways as far as its rows
// (or the header) reach.
void ShowColumns(HWND mainWindow, std::span<const ChartColumn> columns, std::size_t widest, int charWidth) {
    const std::string header = ListHeader(columns);
    char shown[1024] = {};
    GetDlgItemText(mainWindow, IDC_COLUMN_HEADER, shown, sizeof shown);
    if (header != shown) SetDlgItemText(mainWindow, IDC_COLUMN_HEADER, header.c_str());
    widest = std::max(widest, RowWidth(columns));
    // The rows stand two pixels in from the list's edge.
    const std::size_t extent = widest * static_cast<std::size_t>(std::max(0, charWidth)) + 2;
    SendDlgItemMessage(mainWindow, ChartList, LB_SETHORIZONTALEXTENT, charWidth > 0 ? extent : 0, 0);
}

// The list shows the chart's rows under its header. Rows the list has no room for are dropped
// from the chart, which then counts as cut; answers the end field's text.
std::string ShowRows(HWND mainWindow, Chart& chart, int charWidth, bool& cut) {
    SendDlgItemMessage(mainWindow, ChartList, LB_RESETCONTENT, 0, 0);
    std::size_t widest = 0;
    for (const ChartRow& row : chart.rows) widest = std::max(widest, row.text.size());
    ShowColumns(mainWindow, chart.columns, widest, charWidth);
    std::string lastWage = chart.lastWageText;
    cut = chart.truncated;
    for (std::size_t row = 0; row < chart.rows.size(); ++row) {
        const LRESULT added = SendDlgItemMessage(mainWindow, ChartList, LB_ADDSTRING, 0,
                                                 reinterpret_cast<LPARAM>(chart.rows[row].text.c_str()));
        if (added < 0) {  // out of space (or any other refusal to add): keep what it took
            lastWage = chart.lastWageTextKeeping(row);
            chart.rows.resize(row);
            cut = true;
            break;
        }
    }
    return lastWage;
}

}  // namespace

std::optional<PayPeriod> SelectedWageType(HWND mainWindow, const ChartState& state) {
    const LRESULT position = SendDlgItemMessage(mainWindow, IDC_WAGE_TYPE, CB_GETCURSEL, 0, 0);
    if (position < 0 || static_cast<std::size_t>(position) >= state.offeredTypes.size()) return std::nullopt;
    return state.offeredTypes[static_cast<std::size_t>(position)];
}

void OfferWageTypes(HWND mainWindow, ChartState& state) {
    const std::optional<PayPeriod> selected = SelectedWageType(mainWindow, state);
    state.offeredTypes.clear();
    for (const PayPeriod period : kPayPeriods) {
        const bool chosen = std::find(state.columns.begin(), state.columns.end(), period) != state.columns.end();
        if (chosen && InfoOf(period).wageType) state.offeredTypes.push_back(period);
    }
    // Columns with no wage type (overtime alone) still leave one to type: the first of all.
    if (state.offeredTypes.empty()) state.offeredTypes.push_back(kPayPeriods.front());
    SendDlgItemMessage(mainWindow, IDC_WAGE_TYPE, CB_RESETCONTENT, 0, 0);
    for (const PayPeriod period : state.offeredTypes) {
        const std::string title(InfoOf(period).title);
        SendDlgItemMessage(mainWindow, IDC_WAGE_TYPE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(title.c_str()));
    }
    const auto kept = std::find(state.offeredTypes.begin(), state.offeredTypes.end(), selected);
    const bool stays = selected && kept != state.offeredTypes.end();
    const auto position = stays ? kept - state.offeredTypes.begin() : 0;
    SendDlgItemMessage(mainWindow, IDC_WAGE_TYPE, CB_SETCURSEL, static_cast<WPARAM>(position), 0);
    if (!stays) {
        const std::string increment(InfoOf(state.offeredTypes.front()).defaultIncrement);
        SetDlgItemText(mainWindow, IDC_INCREMENT, increment.c_str());
    }
}

int CalculateChart(HWND mainWindow, ChartState& state) {
    SendDlgItemMessage(mainWindow, ChartList, LB_RESETCONTENT, 0, 0);
    const std::string start = ReadField(mainWindow, IDC_START_WAGE, kWageFieldLength);
    const std::string end = ReadField(mainWindow, IDC_END_WAGE, kWageFieldLength);
    const std::string increment = ReadField(mainWindow, IDC_INCREMENT, kIncrementFieldLength);
    Chart& chart = state.chart;
    ComputeChart({start, end, increment, SelectedWageType(mainWindow, state), state.basis, state.columns}, chart);

    // Shown tidied before any check, so that refused figures appear tidied too.
    SetDlgItemText(mainWindow, IDC_START_WAGE, chart.startText.c_str());
    SetDlgItemText(mainWindow, IDC_END_WAGE, chart.endText.c_str());
    SetDlgItemText(mainWindow, IDC_INCREMENT, chart.incrementText.c_str());
    if (chart.refused()) {
        chart.rows.clear();
        ShowWarning(mainWindow, chart.refusal.c_str());
        return 0;
    }

    const HCURSOR previousCursor = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    bool cut = false;
    const std::string lastWage = ShowRows(mainWindow, chart, state.listCharWidth, cut);
    if (cut) ShowWarning(mainWindow, kTruncatedMessage);
    SetDlgItemText(mainWindow, IDC_END_WAGE, lastWage.c_str());
    SetFocus(GetDlgItem(mainWindow, ChartList));
    SendDlgItemMessage(mainWindow, ChartList, LB_SETCURSEL, 0, 0);
    SetCursor(previousCursor);
    return 1;
}

void RecalculateChart(HWND mainWindow, ChartState& state) {
    if (state.chart.rows.empty()) {
        ShowColumns(mainWindow, ColumnsOf(state.columns), 0, state.listCharWidth);
        return;
    }
    const Chart before = std::move(state.chart);
    ComputeChart(RequestOf(before, state.basis, state.columns), state.chart);
    if (state.chart.refused()) {
        SendDlgItemMessage(mainWindow, ChartList, LB_RESETCONTENT, 0, 0);
        state.chart.rows.clear();
        ShowWarning(mainWindow, state.chart.refusal.c_str());
        return;
    }
    const LRESULT selected = SendDlgItemMessage(mainWindow, ChartList, LB_GETCURSEL, 0, 0);
    bool cut = false;
    ShowRows(mainWindow, state.chart, state.listCharWidth, cut);
    if (cut) ShowWarning(mainWindow, kTruncatedMessage);
    SendDlgItemMessage(mainWindow, ChartList, LB_SETCURSEL, static_cast<WPARAM>(std::max<LRESULT>(0, selected)), 0);
}

}  // namespace stipendo
