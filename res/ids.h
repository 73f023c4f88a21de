// Every number shared by the resource script (stipendo.rc) and the code that drives its
// dialogs, in one place. The script includes this file and names these ids instead of
// repeating the numbers.
#pragma once

namespace stipendo {

// Main window ("STIPENDO") controls.
inline constexpr int IDC_INCREMENT = 104;
inline constexpr int IDC_WAGE_TYPE = 105;
inline constexpr int IDC_START_WAGE = 106;
inline constexpr int IDC_END_WAGE = 107;
inline constexpr int IDC_COLUMN_HEADER = 108;
// The chart list: named as the program has always named it, not IDC_ like its neighbours.
inline constexpr int ChartList = 109;

// Main window commands: its buttons.
inline constexpr int IDM_ABOUT = 802;
inline constexpr int IDM_CALCULATE = 803;
inline constexpr int IDM_HELP = 804;
inline constexpr int IDM_EXIT = 805;
inline constexpr int IDM_PRINT = 806;
// Main window commands with no button: the system menu's entries and their keys.
inline constexpr int IDM_COPY = 807;
inline constexpr int IDM_SAVE = 808;
inline constexpr int IDM_PREVIEW = 809;
inline constexpr int IDM_BASIS = 810;

// The entries the main window appends to its system menu.
inline constexpr int IDM_SYSTEM_ABOUT = 902;
inline constexpr int IDM_SYSTEM_CALCULATE = 903;
inline constexpr int IDM_SYSTEM_HELP = 904;
inline constexpr int IDM_SYSTEM_PRINT = 905;
inline constexpr int IDM_SYSTEM_COPY = 906;
inline constexpr int IDM_SYSTEM_SAVE = 907;
inline constexpr int IDM_SYSTEM_PREVIEW = 908;
inline constexpr int IDM_SYSTEM_BASIS = 909;

// String table: the wage type names, in the order of WageType.
inline constexpr int IDS_HOURLY = 1;
inline constexpr int IDS_WEEKLY = 2;
inline constexpr int IDS_MONTHLY = 3;
inline constexpr int IDS_YEARLY = 4;

// Splash screen ("SplashScreen") lines.
inline constexpr int IDC_SPLASH_VERSION = 774;
inline constexpr int IDC_SPLASH_COPYRIGHT = 775;
inline constexpr int IDC_SPLASH_PUBLISHER = 776;

// About box (template 200).
inline constexpr int IDD_ABOUT = 200;
inline constexpr int IDC_ABOUT_OK = 801;
inline constexpr int IDC_ABOUT_PRODUCT = 106;
inline constexpr int IDC_ABOUT_COPYRIGHT = 101;
inline constexpr int IDC_ABOUT_MAIL = 104;

// Pay Basis dialog ("PayBasis"). OK and Cancel have the ids Enter and Escape send.
inline constexpr int IDC_BASIS_OK = 1;
inline constexpr int IDC_BASIS_CANCEL = 2;
inline constexpr int IDC_BASIS_HOURS = 401;
inline constexpr int IDC_BASIS_WEEKS = 402;
inline constexpr int IDC_BASIS_DAYS = 403;
inline constexpr int IDC_BASIS_DEFAULTS = 404;

// Print progress box ("PrinterAbort").
inline constexpr int IDC_PROGRESS_CANCEL = 801;
inline constexpr int IDC_PROGRESS_PERCENT = 301;

}  // namespace stipendo
