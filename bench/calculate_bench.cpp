// The window's Calculate of a 200-row chart, as the user has it: the fields read and written back,
// the chart computed, the column header and the 200 rows put into the chart list. All nine columns
// against the default four, in the same run: at most 1.6 times. (engine_bench measures the
// engine's part of it alone.)
#include <QApplication>

#include "app/calculate_chart.h"
#include "app/main_window.h"
#include "bench/ratio_report.h"
#include "platform/win16.h"
#include "res/ids.h"

namespace {

using namespace stipendo;

// A main window of its own, past its splash phase, with the given columns chosen.
HWND MainWindow(MainWindowState& state, std::span<const PayPeriod> columns) {
    const HWND main = CreateDialogParam(nullptr, "Stipendo", nullptr, MAINDLGPROC, reinterpret_cast<LPARAM>(&state));
    SendMessage(main, WM_TIMER, kSplashTimer, 0);
    state.shown.columns.assign(columns.begin(), columns.end());
    OfferWageTypes(main, state.shown);
    return main;
}

void Calculate(benchmark::State& state, std::span<const PayPeriod> columns) {
    MainWindowState window;
    const HWND main = MainWindow(window, columns);
    for (auto _ : state) {
        SetDlgItemText(main, IDC_START_WAGE, "0");
        SetDlgItemText(main, IDC_END_WAGE, "199");
        SetDlgItemText(main, IDC_INCREMENT, "1");
        if (CalculateChart(main, window.shown) != 1) state.SkipWithError("Calculate refused the chart");
    }
    if (SendDlgItemMessage(main, ChartList, LB_GETCOUNT, 0, 0) != 200) state.SkipWithError("the list has not 200 rows");
    DestroyWindow(main);
}

void BM_WindowCalculate200Rows(benchmark::State& state) { Calculate(state, kDefaultColumns); }
void BM_WindowCalculate200RowsAllColumns(benchmark::State& state) { Calculate(state, kPayPeriods); }

BENCHMARK(BM_WindowCalculate200Rows)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_WindowCalculate200RowsAllColumns)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    return stipendo::bench::RunWithRatios(argc, argv,
                                          {{"BM_WindowCalculate200RowsAllColumns", "BM_WindowCalculate200Rows", 1.6}});
}
