#include "print/print_chart.h"

#include "engine/warning.h"
#include "res/ids.h"

namespace stipendo {

WORD PrintChart(HWND mainWindow) {
    if (SendDlgItemMessage(mainWindow, ChartList, LB_GETCOUNT, 0, 0) <= 0) {
        ShowWarning(mainWindow, "You must Calculate wages before\nyou can print a Wage Chart");
        return 0;
    }
    return 1;
}

}  // namespace stipendo
