#include "print/print_progress.h"

#include "res/ids.h"
#include "ui/center_window.h"

namespace stipendo {

LRESULT PRINTDLGPROC(HWND dialog, UINT message, WPARAM /*wParam*/, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            SetWindowLongPtr(dialog, DWLP_USER, lParam);
            CenterWindow(dialog, false);
            ShowWindow(dialog, SW_SHOWNORMAL);
            return 1;  // the focus goes to Cancel
        case WM_COMMAND: {
            // Cancel, or Enter or Escape in the box: the job stops after the page in progress.
            auto* job = reinterpret_cast<PrintJobState*>(GetWindowLongPtr(dialog, DWLP_USER));
            if (job) job->aborted = 1;
            EnableWindow(GetParent(dialog), TRUE);
            DestroyWindow(dialog);
            if (job) job->progressDialog = nullptr;
            return 1;
        }
        default: return 0;
    }
}

BOOL PRINTABORTPROC(HDC /*printer*/, LPARAM data) {
    auto* job = reinterpret_cast<PrintJobState*>(data);
    if (job == nullptr) return TRUE;
    // Never waits: handles what is queued, then lets the job go on unless it was cancelled.
    MSG message;
    while (!job->aborted && PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (job->progressDialog == nullptr || !IsDialogMessage(job->progressDialog, &message)) {
            TranslateMessage(&message);
            DispatchMessage(&message);
        }
    }
    return !job->aborted;
}

void ShowPrintProgress(HWND dialog, std::int16_t percent) {
    if (dialog == nullptr || !IsWindow(dialog)) return;
    char text[8];
    wsprintf(text, "%d", percent);
    SetDlgItemText(dialog, IDC_PROGRESS_PERCENT, text);
}

}  // namespace stipendo
