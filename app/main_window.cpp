#include "app/main_window.h"

#include "app/app.h"
#include "app/chart_commands.h"
#include "app/columns_dialog.h"
#include "app/pay_basis_dialog.h"
#include "app/print_command.h"
#include "app/settings.h"
#include "platform/services.h"
#include "res/ids.h"
#include "ui/about.h"
#include "ui/center_window.h"
#include "ui/splash.h"
#include "ui/warning.h"

namespace stipendo {
namespace {

MainWindowState& StateOf(HWND window) {
    return *reinterpret_cast<MainWindowState*>(GetWindowLongPtr(window, DWLP_USER));
}

// The caption: the program's name, and the pay week the chart is on when it is not the
// default, where the user sees it over the chart: "Stipendo - 37.5 hours a week, 52 weeks a year".
void ShowPayBasisInCaption(HWND window, const ChartState& shown) {
    const std::string line = BasisLine(shown.basis, shown.columns);
    const std::string caption = line.empty() ? std::string(kProgramName) : std::string(kProgramName) + " - " + line;
    SetWindowText(window, caption.c_str());
}

// Tells the user why a choice could not be remembered: once for each reason in a session.
void TellOnce(HWND window, MainWindowState& state, const std::string& failure) {
    if (failure.empty() || !state.told.insert(failure).second) return;
    ShowWarning(window, failure.c_str());
}

void ShowAboutBox(HWND window, MainWindowState& state) {
    const DLGPROC procedure = MakeProcInstance(ABOUTDLGPROC, state.instance);
    DialogBox(state.instance, MAKEINTRESOURCE(IDD_ABOUT), window, procedure);
    FreeProcInstance(procedure);
}

void Calculate(HWND window, MainWindowState& state) { CalculateChart(window, state.shown); }
void OpenHelp(HWND window, MainWindowState&) { WinHelp(window, kHelpFile, HELP_INDEX, 0); }
void Exit(HWND window, MainWindowState&) { SendMessage(window, WM_CLOSE, 0, 0); }
void Print(HWND window, MainWindowState& state) { PrintChart(window, state.shown.chart); }

// Asks for another pay basis; the one confirmed is kept, and the chart shown is calculated again
// on it from its own inputs.
void ChangePayBasis(HWND window, MainWindowState& state) {
    PayBasis basis = state.shown.basis;
    if (!AskPayBasis(window, state.instance, basis)) return;
    TellOnce(window, state, KeepPayBasis(basis));
    if (basis == state.shown.basis) return;
    state.shown.basis = basis;
    ShowPayBasisInCaption(window, state.shown);
    RecalculateChart(window, state.shown);
}

// Asks for other columns; the choice confirmed is kept, offered as wage types, and the chart
// shown is calculated again with it.
void ChangeColumns(HWND window, MainWindowState& state) {
    std::vector<PayPeriod> columns = state.shown.columns;
    if (!AskColumns(window, state.instance, columns)) return;
    TellOnce(window, state, KeepColumns(columns));
    if (columns == state.shown.columns) return;
    state.shown.columns = columns;
    OfferWageTypes(window, state.shown);
    ShowPayBasisInCaption(window, state.shown);
    RecalculateChart(window, state.shown);
}

// The commands in the order of the system menu.
constexpr MenuCommand kCommands[] = {
    {IDM_CALCULATE, 903, "&Calculate!", true, false, Calculate},
    {IDM_PRINT, 905, "&Print...", false, false, Print},
    {IDM_HELP, 904, "Stipendo &Help...", false, false, OpenHelp},
    {IDM_ABOUT, 902, "&About Stipendo...", false, false, ShowAboutBox},
    {IDM_BASIS, 909, "Pay &Basis...", false, false, ChangePayBasis},
    {IDM_COLUMNS, 910, "Co&lumns...", false, false, ChangeColumns},
    {IDM_COPY, 906, "Cop&y Chart\tCtrl+C", true, true, CopyChart},
    {IDM_SAVE, 907, "&Save Chart As...\tCtrl+S", false, true, SaveChartAs},
    {IDM_PREVIEW, 908, "Print Pre&view...", false, true, PreviewChart},
    {IDM_EXIT, 0, nullptr, false, false, Exit},
};

void EditSystemMenu(HWND window) {
    const HMENU menu = GetSystemMenu(window, FALSE);
    DeleteMenu(menu, SC_SIZE, MF_BYCOMMAND);
    DeleteMenu(menu, SC_MAXIMIZE, MF_BYCOMMAND);
    ModifyMenu(menu, SC_CLOSE, MF_BYCOMMAND | MF_STRING, SC_CLOSE, "Close/&Exit\tAlt+F4");
    for (const MenuCommand& command : kCommands) {
        if (command.systemId == 0) continue;
        if (command.startsGroup) AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
        AppendMenu(menu, MF_STRING, static_cast<UINT>(command.systemId), command.menuText);
    }
}

// The chart list's character width, for how far the list scrolls sideways.
int ListCharWidth(HFONT font) {
    TEXTMETRIC metrics{};
    if (const HDC measuring = CreateCompatibleDC(nullptr)) {
        if (font) SelectObject(measuring, AsObject(font));
        GetTextMetrics(measuring, &metrics);
        DeleteDC(measuring);
    }
    return metrics.tmAveCharWidth;
}

void InitializeMainWindow(HWND window, MainWindowState& state) {
    EditSystemMenu(window);
    state.listFont = CreateListFont(window);
    state.shown.listCharWidth = ListCharWidth(state.listFont);
    OfferWageTypes(window, state.shown);
    // The user can type or paste no more than Calculate reads of each field.
    SendDlgItemMessage(window, IDC_START_WAGE, EM_LIMITTEXT, kWageFieldLength, 0);
    SendDlgItemMessage(window, IDC_END_WAGE, EM_LIMITTEXT, kWageFieldLength, 0);
    SendDlgItemMessage(window, IDC_INCREMENT, EM_LIMITTEXT, kIncrementFieldLength, 0);
    // The column header follows the list when it scrolls sideways.
    SendDlgItemMessage(window, ChartList, LB_SETCOLUMNHEADER,
                       reinterpret_cast<WPARAM>(GetDlgItem(window, IDC_COLUMN_HEADER)), 0);
    Ctl3dSubclassDlg(window, CTL3D_ALL);
    CenterWindow(window, false);
    ShowPayBasisInCaption(window, state.shown);
    RecalculateChart(window, state.shown);  // no chart yet: the header names the chosen columns

    // The splash screen stands over the main window until timer 1 ends it; the timer runs
    // before the splash screen exists.
    state.splashProcedure = MakeProcInstance(SPLASHDLGPROC, state.instance);
    SetTimer(window, kSplashTimer, kSplashMilliseconds, nullptr);
    state.splashWindow = CreateDialogParam(state.instance, IDD_SPLASH, window, state.splashProcedure, 0);

    ShowWindow(window, state.showCommand);
}

void ChooseWageType(HWND window, MainWindowState& state, LPARAM lParam) {
    if (HIWORD(static_cast<std::uintptr_t>(lParam)) != CBN_SELCHANGE) return;
    if (const auto type = SelectedWageType(window, state.shown)) {
        SetDlgItemText(window, IDC_INCREMENT, std::string(InfoOf(*type).defaultIncrement).c_str());
    }
}

void EndSplashPhase(HWND window, MainWindowState& state) {
    DestroySplashScreen(state.splashWindow);
    FreeProcInstance(state.splashProcedure);
    state.splashWindow = nullptr;
    KillTimer(window, kSplashTimer);
    SetFocus(window);
}

void CloseMainWindow(HWND window, MainWindowState& state) {
    WinHelp(window, kHelpFile, HELP_QUIT, 0);
    if (state.listFont) DeleteObject(AsObject(state.listFont));
    state.listFont = nullptr;
    // A splash screen still open goes with the main window; its font goes with it here.
    if (state.splashWindow) DestroySplashScreen(state.splashWindow);
    state.splashWindow = nullptr;
    EndDialog(window, 0);
}

}  // namespace

std::span<const MenuCommand> MenuCommands() { return kCommands; }

LRESULT MAINDLGPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtr(window, DWLP_USER, lParam);
        InitializeMainWindow(window, StateOf(window));
        return TRUE;
    }
    if (GetWindowLongPtr(window, DWLP_USER) == 0) return FALSE;
    MainWindowState& state = StateOf(window);
    switch (message) {
        case WM_COMMAND: {
            const int id = static_cast<int>(wParam);
            if (id == IDC_WAGE_TYPE) ChooseWageType(window, state, lParam);
            for (const MenuCommand& command : kCommands) {
                if (command.id == id) command.run(window, state);
            }
            return TRUE;  // Escape's IDCANCEL and control notifications do nothing
        }

        case WM_SYSCOMMAND:
            for (const MenuCommand& command : kCommands) {
                if (command.systemId != 0 && static_cast<WPARAM>(command.systemId) == wParam) {
                    SendMessage(window, WM_COMMAND, static_cast<WPARAM>(command.id), 0);
                    return TRUE;
                }
            }
            return FALSE;  // restore, move, minimize, close: the default handling

        case WM_INITMENU: {
            const bool empty = state.shown.chart.rows.empty();
            const auto menu = reinterpret_cast<HMENU>(wParam);
            for (const MenuCommand& command : kCommands) {
                if (command.systemId == 0 || !command.needsChart) continue;
                EnableMenuItem(menu, static_cast<UINT>(command.systemId),
                               MF_BYCOMMAND | (empty ? MF_GRAYED : MF_ENABLED));
            }
            return TRUE;
        }

        case WM_TIMER: EndSplashPhase(window, state); return TRUE;

        case WM_CLOSE: CloseMainWindow(window, state); return TRUE;

        case WM_CTLCOLOR: return reinterpret_cast<LRESULT>(Ctl3dCtlColorEx(message, wParam, lParam));

        case WM_SYSCOLORCHANGE: Ctl3dColorChange(); return TRUE;

        default: return FALSE;
    }
}

HFONT CreateListFont(HWND mainWindow) {
    const auto dialogFont = reinterpret_cast<HFONT>(SendMessage(mainWindow, WM_GETFONT, 0, 0));
    if (dialogFont == nullptr) return nullptr;
    LOGFONT description;
    if (GetObject(AsObject(dialogFont), sizeof description, &description) == 0) return nullptr;
    // Fixed pitch, modern family; height, weight and face stay as read: the font mapper picks
    // a fixed-pitch face at the dialog font's size.
    description.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
    const HFONT font = CreateFontIndirect(&description);
    if (font == nullptr) return nullptr;
    SendDlgItemMessage(mainWindow, IDC_COLUMN_HEADER, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    SendDlgItemMessage(mainWindow, ChartList, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return font;
}

}  // namespace stipendo
