#include "engine/chart.h"

#include <cmath>
#include <cstring>

#include "engine/amount.h"
#include "engine/extended.h"
#include "engine/warning.h"
#include "res/ids.h"

namespace stipendo {

ChartFigures ChartInputs{0.0, 0.0, 0.0};

namespace {

// Figures that no amount text can show (10^38 and more, infinities, NaN) are refused before
// any check: the checks and the step loop are not made for them.
bool IsAmountFigure(double value) { return std::fabs(value) < 1e38; }

char TypeLetter(std::string_view typeName) { return typeName.empty() ? '\0' : typeName.front(); }

void ShowRangeMessage(HWND window, std::string_view typeName) {
    ShowWarning(window, WageRangeMessage(typeName).c_str());
}

// Writes the grouped amount right-aligned in `width` columns after `blanks` blanks; a longer
// text is kept whole and pushes what follows to the right.
char* WriteColumn(char* out, std::size_t blanks, std::size_t width, double amount) {
    char text[kMaxAmountTextLength];
    const auto length = static_cast<std::size_t>(WriteAmountGrouped(text, amount) - text);
    if (length < width) blanks += width - length;
    std::memset(out, ' ', blanks);
    std::memcpy(out + blanks, text, length);
    return out + blanks + length;
}

}  // namespace

std::string WageRangeMessage(std::string_view typeName) {
    const WageRange* range = FindWageRange(TypeLetter(typeName));
    // A name that stands for no type is only refused for figures no type accepts; show the
    // widest bounds any type has.
    const std::string_view minimum = range ? range->minimumText : "0.00";
    const std::string_view maximum = range ? range->maximumText : "99,999,999.00";
    std::string message = "Start and/or End Wage out of range.\n\n1) ";
    message.append(typeName).append(" Wage range is ");
    message.append(minimum).append(" to ").append(maximum);
    message.append("\n2) Start wage must be less than end wage\n\nPlease re-enter wages.");
    return message;
}

char* WriteChartRow(char* out, const WageAmounts& amounts) {
    out = WriteColumn(out, 2, 9, amounts.hourly);
    out = WriteColumn(out, 4, 12, amounts.weekly);
    out = WriteColumn(out, 4, 12, amounts.monthly);
    return WriteColumn(out, 4, 13, amounts.yearly);
}

std::string FormatChartRow(const WageAmounts& amounts) {
    char row[kMaxChartRowLength];
    return std::string(row, WriteChartRow(row, amounts));
}

int CheckWageRange(HWND window, double start, double end, std::string_view typeName) {
    if (start == 0.0 && end == 0.0) return 1;
    const WageRange* range = FindWageRange(TypeLetter(typeName));
    if (range == nullptr) return 1;
    // Written so that NaN fails every comparison and is refused.
    const bool accepted =
        start >= range->lowestStart && end >= start && end <= range->highestEnd;
    if (accepted) return 1;
    ShowRangeMessage(window, typeName);
    return -1;
}

int CheckIncrement(HWND window, double start, double end, double increment) {
    if (start == 0.0 && end == 0.0 && increment == 0.0) {
        ShowWarning(window, kAllZeroMessage);
        return -1;
    }
    if (!(increment >= kMinimumIncrement && increment <= kMaximumIncrement)) {
        ShowWarning(window, kIncrementRangeMessage);
        return -1;
    }
    return 1;
}

int CalculateChart(HWND mainWindow) {
    SendDlgItemMessage(mainWindow, ChartList, LB_RESETCONTENT, 0, 0);

    char startText[kWageFieldBufferSize] = {};
    char endText[kWageFieldBufferSize] = {};
    char incrementText[kIncrementFieldBufferSize] = {};
    GetDlgItemText(mainWindow, IDC_START_WAGE, startText, sizeof startText);
    GetDlgItemText(mainWindow, IDC_END_WAGE, endText, sizeof endText);
    GetDlgItemText(mainWindow, IDC_INCREMENT, incrementText, sizeof incrementText);

    const double start = ParseAmount(startText);
    double end = endText[0] == '\0' ? start : ParseAmount(endText);
    const double increment = ParseAmount(incrementText);
    if (end == 0.0) end = start;  // a blank or zero end asks for one row at the start wage

    ChartInputs = {start, end, increment};

    // Show what was understood before any check, so refused figures appear tidied too.
    SetDlgItemText(mainWindow, IDC_START_WAGE, FormatAmount(start).c_str());
    SetDlgItemText(mainWindow, IDC_END_WAGE, FormatAmount(end).c_str());
    SetDlgItemText(mainWindow, IDC_INCREMENT, FormatAmount(increment).c_str());

    char typeName[kTypeFieldBufferSize] = {};
    GetDlgItemText(mainWindow, IDC_WAGE_TYPE, typeName, sizeof typeName);
    if (!IsAmountFigure(start) || !IsAmountFigure(end)) {
        ShowRangeMessage(mainWindow, typeName);
        return 0;
    }
    if (!IsAmountFigure(increment)) {
        ShowWarning(mainWindow, kIncrementRangeMessage);  // what is wrong is the increment
        return 0;
    }
    if (CheckWageRange(mainWindow, start, end, typeName) < 0) return 0;
    if (CheckIncrement(mainWindow, start, end, increment) < 0) return 0;

    const HCURSOR previousCursor = SetCursor(LoadCursor(nullptr, IDC_WAIT));

    const char letter = TypeLetter(typeName);
    const Extended limit = static_cast<Extended>(end) + static_cast<Extended>(kStepTolerance);
    double lastWage = end;  // the wage the end field shows afterwards
    double current = start;
    int rows = 0;
    char row[kMaxChartRowLength + 1];
    while (!(static_cast<Extended>(current) > limit)) {
        *WriteChartRow(row, ConvertWage(current, letter)) = '\0';
        const LRESULT added = SendDlgItemMessage(mainWindow, ChartList, LB_ADDSTRING, 0,
                                                 reinterpret_cast<LPARAM>(row));
        const bool listFull = added < 0;  // out of space (or any other refusal to add)
        if (!listFull) ++rows;
        if (listFull || rows > kMaxChartRows) {
            // Keep the wage of the last row the list holds. With no row at all there is none,
            // and the end field keeps the tidied end.
            if (!listFull || rows > 0) {
                lastWage = static_cast<double>(static_cast<Extended>(current) - increment);
            }
            if (!listFull) {
                SendDlgItemMessage(mainWindow, ChartList, LB_DELETESTRING, kMaxChartRows, 0);
            }
            ShowWarning(mainWindow, kTruncatedMessage);
            break;
        }
        lastWage = current;
        current = static_cast<double>(static_cast<Extended>(increment) + current);
    }

    const std::string lastWageText = FormatAmount(lastWage);
    SetDlgItemText(mainWindow, IDC_END_WAGE, lastWageText.c_str());
    SetFocus(GetDlgItem(mainWindow, ChartList));
    SendDlgItemMessage(mainWindow, ChartList, LB_SETCURSEL, 0, 0);
    SetCursor(previousCursor);
    return 1;
}

}  // namespace stipendo
