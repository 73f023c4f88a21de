#include "app/calculate_chart.h"

#include <string>

#include "engine/chart.h"
#include "res/ids.h"
#include "ui/warning.h"

namespace stipendo {
namespace {

Chart& CurrentChart() {
    static Chart chart;
    return chart;
}

// A field's text as Calculate reads it: cut to `length` characters.
std::string ReadField(HWND window, int id, std::size_t length) {
    std::string text(length + 1, '\0');
    const UINT read = GetDlgItemText(window, id, text.data(), static_cast<int>(text.size()));
    text.resize(read);
    return text;
}

PayBasis& BasisInForce() {
    static PayBasis basis;
    return basis;
}

}  // namespace

const Chart& ShownChart() { return CurrentChart(); }

const PayBasis& PayBasisInForce() { return BasisInForce(); }

void SetPayBasisInForce(const PayBasis& basis) { BasisInForce() = basis; }

void ClearShownChart() { CurrentChart() = Chart{}; }

int CalculateChart(HWND mainWindow) {
    SendDlgItemMessage(mainWindow, ChartList, LB_RESETCONTENT, 0, 0);
    const std::string start = ReadField(mainWindow, IDC_START_WAGE, kWageFieldLength);
    const std::string end = ReadField(mainWindow, IDC_END_WAGE, kWageFieldLength);
    const std::string increment = ReadField(mainWindow, IDC_INCREMENT, kIncrementFieldLength);
    const std::string typeName = ReadField(mainWindow, IDC_WAGE_TYPE, kTypeNameLength);
    Chart& chart = CurrentChart();
    ComputeChart({start, end, increment, typeName, PayBasisInForce()}, chart);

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
    std::string lastWage = chart.lastWageText;
    bool cut = chart.truncated;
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
    if (cut) ShowWarning(mainWindow, kTruncatedMessage);
    SetDlgItemText(mainWindow, IDC_END_WAGE, lastWage.c_str());
    SetFocus(GetDlgItem(mainWindow, ChartList));
    SendDlgItemMessage(mainWindow, ChartList, LB_SETCURSEL, 0, 0);
    SetCursor(previousCursor);
    return 1;
}

}  // namespace stipendo
