// Start-up: the version test, one running copy, the window class, the 3D look, then the main
// window until it closes.
#include <algorithm>

#include "app/app.h"
#include "app/main_window.h"
#include "app/settings.h"
#include "platform/services.h"
#include "res/identity.h"

namespace stipendo {
namespace {

bool IsWindowsTooOld() {
    const WORD version = LOWORD(GetVersion());
    const BYTE major = LOBYTE(version);
    const BYTE minor = HIBYTE(version);
    return major < 3 || (major == 3 && minor < 10);
}

// Brings a running copy's main window forward, with the pop-up it last had active above it.
bool BringRunningCopyForward() {
    const HWND running = FindWindow(kMainWindowClass, nullptr);
    if (running == nullptr) return false;
    const HWND popup = GetLastActivePopup(running);
    BringWindowToTop(running);
    ShowWindow(running, SW_SHOWNORMAL);
    if (popup != running) BringWindowToTop(popup);
    return true;
}

bool RegisterMainWindowClass(HINSTANCE instance) {
    WNDCLASS windowClass{};
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = DefDlgProc;
    windowClass.cbClsExtra = 0;
    windowClass.cbWndExtra = DLGWINDOWEXTRA;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIcon(instance, kMainWindowClass);
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    windowClass.lpszMenuName = nullptr;
    windowClass.lpszClassName = kMainWindowClass;
    return RegisterClass(&windowClass) != FALSE;
}

}  // namespace
}  // namespace stipendo

int WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR /*commandLine*/, int showCommand) {
    using namespace stipendo;

    // The platform reports a version that passes; the test stays so that a platform reporting
    // an older system is refused with the program's own message, as the program always did.
    if (IsWindowsTooOld()) {
        MessageBox(nullptr, kOldWindowsMessage, kProgramName, MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    if (BringRunningCopyForward()) return 0;
    if (previousInstance == nullptr && !RegisterMainWindowClass(instance)) return 0;

    Ctl3dRegister(instance);
    Ctl3dAutoSubclass(instance);

    // What the window keeps while it lives, starting with what the user set in an earlier run
    // (the pay basis, the chart's columns); a file that cannot be read says so once.
    MainWindowState state;
    state.instance = instance;
    state.showCommand = showCommand;
    RememberedSettings settings = LoadSettings();
    for (const std::string& warning : settings.warnings) {
        MessageBox(nullptr, warning.c_str(), kProgramName, MB_OK | MB_ICONEXCLAMATION);
    }
    state.shown.basis = settings.basis;
    // The window shows its columns in the calendar's order, however the file lists them.
    state.shown.columns = std::move(settings.columns);
    std::sort(state.shown.columns.begin(), state.shown.columns.end());

    const DLGPROC procedure = MakeProcInstance(MAINDLGPROC, instance);
    const LRESULT result =
        DialogBoxParam(instance, kMainWindowClass, nullptr, procedure, reinterpret_cast<LPARAM>(&state));
    FreeProcInstance(procedure);
    Ctl3dUnregister(instance);
    // A window that could not be made is a failed start, not a finished run: said, and not 0.
    if (result == -1) {
        MessageBox(nullptr, kNoMainWindowMessage, kProgramName, MB_OK | MB_ICONEXCLAMATION);
        return 1;
    }
    return 0;
}
