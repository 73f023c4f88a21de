// Every number shared by the resource script (stipendo.rc) and the code that drives its
// dialogs, in one place. The script includes this file and names these ids instead of
// repeating the numbers.
#pragma once

namespace stipendo {

// The dialog templates by name, as the script names them (names ignore case); the About box's
// is a number, IDD_ABOUT below.
inline constexpr const char* IDD_SPLASH = "SplashScreen";
inline constexpr const char* IDD_PAY_BASIS = "PayBasis";
inline constexpr const char* IDD_COLUMNS = "ChartColumns";
inline constexpr const char* IDD_PRINT_PROGRESS = "PrinterAbort";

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
inline constexpr int IDM_COLUMNS = 811;
// (The system menu's entries for the commands have ids of their own, in the main window's table
// of commands, app/main_window.cpp.)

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
inline constexpr int IDC_BASIS_OVERTIME = 405;

// Chart Columns dialog ("ChartColumns"): a check box a pay period, numbered in the order of the
// pay periods' table from IDC_COLUMN_FIRST. OK and Cancel have the ids Enter and Escape send.
inline constexpr int IDC_COLUMNS_OK = 1;
inline constexpr int IDC_COLUMNS_CANCEL = 2;
inline constexpr int IDC_COLUMN_FIRST = 501;
inline constexpr int IDC_COLUMNS_DEFAULTS = 520;

// Print progress box ("PrinterAbort").
inline constexpr int IDC_PROGRESS_CANCEL = 801;
inline constexpr int IDC_PROGRESS_PERCENT = 301;

}  // namespace stipendo
