#include "app/main_window.h"

#include "app/app.h"
#include "app/calculate_chart.h"
#include "app/chart_commands.h"
#include "app/pay_basis_dialog.h"
#include "app/settings.h"
#include "engine/chart.h"
#include "print/print_chart.h"
#include "res/chart_header.h"
#include "res/ids.h"
#include "ui/about.h"
#include "ui/center_window.h"
#include "ui/splash.h"
#include "ui/warning.h"

namespace stipendo {

static_assert(std::string_view(kTemplateColumnHeader) == kChartColumnHeader,
              "the main window's template shows the chart's own column header");

HFONT ListFont = nullptr;
HWND SplashWindow = nullptr;

namespace {

DLGPROC SplashProcedure = nullptr;

// The caption: the program's name, and the pay week the chart is on when it is not the
// default, where the user sees it over the chart: "Stipendo - 37.5 hours a week, 52 weeks a year".
void ShowPayBasisInCaption(HWND window) {
    const PayBasis& basis = PayBasisInForce();
    const std::string caption =
        basis.isDefault() ? std::string(kProgramName) : std::string(kProgramName) + " - " + PayBasisLine(basis);
    SetWindowText(window, caption.c_str());
}

void EditSystemMenu(HWND window) {
    const HMENU menu = GetSystemMenu(window, FALSE);
    DeleteMenu(menu, SC_SIZE, MF_BYCOMMAND);
    DeleteMenu(menu, SC_MAXIMIZE, MF_BYCOMMAND);
    ModifyMenu(menu, SC_CLOSE, MF_BYCOMMAND | MF_STRING, SC_CLOSE, "Close/&Exit\tAlt+F4");
    AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenu(menu, MF_STRING, IDM_SYSTEM_CALCULATE, "&Calculate!");
    AppendMenu(menu, MF_STRING, IDM_SYSTEM_PRINT, "&Print...");
    AppendMenu(menu, MF_STRING, IDM_SYSTEM_HELP, "Stipendo &Help...");
    AppendMenu(menu, MF_STRING, IDM_SYSTEM_ABOUT, "&About Stipendo...");
    AppendMenu(menu, MF_STRING, IDM_SYSTEM_BASIS, "Pay &Basis...");
    // The chart out of the window: greyed while it is empty (WM_INITMENU).
    AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenu(menu, MF_STRING, IDM_SYSTEM_COPY, "Cop&y Chart\tCtrl+C");
    AppendMenu(menu, MF_STRING, IDM_SYSTEM_SAVE, "&Save Chart As...\tCtrl+S");
    AppendMenu(menu, MF_STRING, IDM_SYSTEM_PREVIEW, "Print Pre&view...");
}

void InitializeMainWindow(HWND window) {
    EditSystemMenu(window);
    ClearShownChart();
    ListFont = CreateListFont(window);
    for (UINT id = IDS_HOURLY; id <= IDS_YEARLY; ++id) {
        SendDlgItemMessage(window, IDC_WAGE_TYPE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(LoadTableString(id)));
    }
    SendDlgItemMessage(window, IDC_WAGE_TYPE, CB_SETCURSEL, 0, 0);
    SetDlgItemText(window, IDC_INCREMENT, std::string(DefaultIncrement(1)).c_str());
    // The user can type or paste no more than Calculate reads of each field.
    SendDlgItemMessage(window, IDC_START_WAGE, EM_LIMITTEXT, kWageFieldLength, 0);
    SendDlgItemMessage(window, IDC_END_WAGE, EM_LIMITTEXT, kWageFieldLength, 0);
    SendDlgItemMessage(window, IDC_INCREMENT, EM_LIMITTEXT, kIncrementFieldLength, 0);
    Ctl3dSubclassDlg(window, CTL3D_ALL);
    CenterWindow(window, false);
    ShowPayBasisInCaption(window);

    // The splash screen stands over the main window until timer 1 ends it; the timer runs
    // before the splash screen exists.
    SplashProcedure = MakeProcInstance(SPLASHDLGPROC, ApplicationInstance);
    SetTimer(window, kSplashTimer, kSplashMilliseconds, nullptr);
    SplashWindow = CreateDialogParam(ApplicationInstance, "SplashScreen", window, SplashProcedure, 0);

    ShowWindow(window, StartupShowCommand);
}

void ChooseWageType(HWND window, LPARAM lParam) {
    if (HIWORD(static_cast<std::uintptr_t>(lParam)) != CBN_SELCHANGE) return;
    const LRESULT position = SendDlgItemMessage(window, IDC_WAGE_TYPE, CB_GETCURSEL, 0, 0);
    if (position >= 0 && position < kWageTypeCount) {
        SetDlgItemText(window, IDC_INCREMENT, std::string(DefaultIncrement(static_cast<int>(position) + 1)).c_str());
    }
}

// Asks for another pay basis; a new one is kept, and the chart shown is calculated again on it.
void ChangePayBasis(HWND window) {
    PayBasis basis = PayBasisInForce();
    if (!AskPayBasis(window, basis) || basis == PayBasisInForce()) return;
    const std::string failure = KeepPayBasis(basis);
    if (!failure.empty()) ShowWarning(window, failure.c_str());
    ShowPayBasisInCaption(window);
    if (!ShownChart().rows.empty()) CalculateChart(window);
}

void ShowAboutBox(HWND window) {
    const DLGPROC procedure = MakeProcInstance(ABOUTDLGPROC, ApplicationInstance);
    DialogBox(ApplicationInstance, MAKEINTRESOURCE(IDD_ABOUT), window, procedure);
    FreeProcInstance(procedure);
}

void EndSplashPhase(HWND window) {
    DestroyWindow(SplashWindow);
    DeleteSplashFont();
    FreeProcInstance(SplashProcedure);
    SplashWindow = nullptr;
    KillTimer(window, kSplashTimer);
    SetFocus(window);
}

void CloseMainWindow(HWND window) {
    WinHelp(window, kHelpFile, HELP_QUIT, 0);
    if (ListFont) DeleteObject(AsObject(ListFont));
    ListFont = nullptr;
    EndDialog(window, 0);
}

}  // namespace

LRESULT MAINDLGPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG: InitializeMainWindow(window); return TRUE;

        case WM_COMMAND:
            switch (static_cast<int>(wParam)) {
                case IDC_WAGE_TYPE: ChooseWageType(window, lParam); break;
                case IDM_ABOUT: ShowAboutBox(window); break;
                case IDM_CALCULATE: CalculateChart(window); break;
                case IDM_HELP: WinHelp(window, kHelpFile, HELP_INDEX, 0); break;
                case IDM_EXIT: SendMessage(window, WM_CLOSE, 0, 0); break;
                case IDM_PRINT: PrintChart(window, ShownChart()); break;
                case IDM_COPY: CopyChart(window); break;
                case IDM_SAVE: SaveChartAs(window); break;
                case IDM_PREVIEW: PreviewChart(window); break;
                case IDM_BASIS: ChangePayBasis(window); break;
                default: break;  // Escape's IDCANCEL and control notifications do nothing
            }
            return TRUE;

        case WM_SYSCOMMAND: {
            int command = 0;
            switch (wParam) {
                case IDM_SYSTEM_ABOUT: command = IDM_ABOUT; break;
                case IDM_SYSTEM_CALCULATE: command = IDM_CALCULATE; break;
                case IDM_SYSTEM_HELP: command = IDM_HELP; break;
                case IDM_SYSTEM_PRINT: command = IDM_PRINT; break;
                case IDM_SYSTEM_COPY: command = IDM_COPY; break;
                case IDM_SYSTEM_SAVE: command = IDM_SAVE; break;
                case IDM_SYSTEM_PREVIEW: command = IDM_PREVIEW; break;
                case IDM_SYSTEM_BASIS: command = IDM_BASIS; break;
                default: return FALSE;  // restore, move, minimize, close: the default handling
            }
            SendMessage(window, WM_COMMAND, static_cast<WPARAM>(command), 0);
            return TRUE;
        }

        case WM_INITMENU: {
            const bool empty = ShownChart().rows.empty();
            const auto menu = reinterpret_cast<HMENU>(wParam);
            for (const int entry : {IDM_SYSTEM_COPY, IDM_SYSTEM_SAVE, IDM_SYSTEM_PREVIEW}) {
                EnableMenuItem(menu, static_cast<UINT>(entry), MF_BYCOMMAND | (empty ? MF_GRAYED : MF_ENABLED));
            }
            return TRUE;
        }

        case WM_TIMER: EndSplashPhase(window); return TRUE;

        case WM_CLOSE: CloseMainWindow(window); return TRUE;

        case WM_CTLCOLOR: return reinterpret_cast<LRESULT>(Ctl3dCtlColorEx(message, wParam, lParam));

        case WM_SYSCOLORCHANGE: Ctl3dColorChange(); return TRUE;

        default: return FALSE;
    }
}

const char* LoadTableString(UINT id) {
    static char buffer[256];
    buffer[0] = '\0';
    LoadString(ApplicationInstance, id, buffer, sizeof buffer);
    return buffer;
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
