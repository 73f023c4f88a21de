// Numbers shared between the dialog templates and the code that drives them.
#pragma once

namespace stipendo {

// Main window controls.
inline constexpr int IDC_INCREMENT = 104;
inline constexpr int IDC_WAGE_TYPE = 105;
inline constexpr int IDC_START_WAGE = 106;
inline constexpr int IDC_END_WAGE = 107;
inline constexpr int IDC_COLUMN_HEADER = 108;
inline constexpr int ChartList = 109;

// Main window commands (buttons).
inline constexpr int IDM_ABOUT = 802;
inline constexpr int IDM_CALCULATE = 803;
inline constexpr int IDM_HELP = 804;
inline constexpr int IDM_EXIT = 805;
inline constexpr int IDM_PRINT = 806;

// String table: the wage type names, in the order of WageType.
inline constexpr int IDS_HOURLY = 1;
inline constexpr int IDS_WEEKLY = 2;
inline constexpr int IDS_MONTHLY = 3;
inline constexpr int IDS_YEARLY = 4;

}  // namespace stipendo
