// The main window: the dialog procedure of the "STIPENDO" template, the state it owns, and the
// table of its commands.
#pragma once

#include <set>
#include <span>
#include <string>

#include "app/calculate_chart.h"
#include "platform/win16.h"

namespace stipendo {

// Everything the program keeps while the main window lives, owned by whoever runs the window
// and handed to it as its creation value; dialogs and the print job get what they need of it
// through their parameters.
struct MainWindowState {
    HINSTANCE instance = nullptr;
    int showCommand = SW_SHOWNORMAL;  // how start-up was asked to show the window first
    ChartState shown;                 // the chart shown, the basis and columns in force
    std::string lastFolder;           // where Save Chart As went last; the documents folder until then
    HFONT listFont = nullptr;         // the fixed-pitch font of the chart while the window lives
    HWND splashWindow = nullptr;      // the splash screen while it is open
    DLGPROC splashProcedure = nullptr;
    std::set<std::string> told;  // what the user was told of settings that cannot be kept, once each
};

// The main window's dialog procedure; the creation value of its dialog is its MainWindowState.
LRESULT MAINDLGPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// A fixed-pitch font at the dialog font's size for the column header and the chart; nullptr
// when none can be made. The caller owns it.
HFONT CreateListFont(HWND mainWindow);

// One command of the main window: its id (its button's, or its own for the keys and the system
// menu), the system menu's entry for it (id and text; none for Exit, which the menu's Close
// is), whether it starts a group in the menu, whether it needs a chart (greyed while the chart is
// empty), and what carries it out.
struct MenuCommand {
    int id;
    int systemId;  // 0: no entry in the system menu
    const char* menuText;
    bool startsGroup;
    bool needsChart;
    void (*run)(HWND mainWindow, MainWindowState& state);
};
std::span<const MenuCommand> MenuCommands();

// Timer 1 ends the splash phase after five seconds.
inline constexpr UINT kSplashTimer = 1;
inline constexpr UINT kSplashMilliseconds = 5000;

}  // namespace stipendo
