/*
 * Shows one check box per pay period, checked for the periods in a column list, and hands back the
 * checked periods in table order. AskColumns passes a copy of the caller's list as the dialog's
 * creation value. The dialog procedure keeps that pointer in the window's DWLP_USER slot and
 * Confirm writes through it, so the caller's list changes only when the dialog ends with OK.
 */
#include "app/columns_dialog.h"

#include <algorithm>

#include "res/ids.h"
#include "ui/center_window.h"
#include "ui/warning.h"

namespace stipendo {
namespace {

// The check box of each period: the template numbers them in the table's order.
int BoxOf(std::size_t period) { return IDC_COLUMN_FIRST + static_cast<int>(period); }

void ShowColumns(HWND dialog, const std::vector<PayPeriod>& columns) {
    for (const PayPeriod period : kPayPeriods) {
        const bool chosen = std::find(columns.begin(), columns.end(), period) != columns.end();
        CheckDlgButton(dialog, BoxOf(static_cast<std::size_t>(period)), chosen ? BST_CHECKED : BST_UNCHECKED);
    }
}

void Confirm(HWND dialog) {
    std::vector<PayPeriod> columns;
    for (const PayPeriod period : kPayPeriods) {
        if (IsDlgButtonChecked(dialog, BoxOf(static_cast<std::size_t>(period))) == BST_CHECKED) {
            columns.push_back(period);
        }
    }
    // With nothing checked the warning shows and the dialog stays open, so OK never hands back an
    // empty list.
    if (columns.empty()) {
        ShowWarning(dialog, kNoColumnMessage);
        return;
    }
    if (auto* kept = reinterpret_cast<std::vector<PayPeriod>*>(GetWindowLongPtr(dialog, DWLP_USER))) *kept = columns;
    EndDialog(dialog, 1);
}

}  // namespace

LRESULT COLUMNSDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            SetWindowLongPtr(dialog, DWLP_USER, lParam);
            // A null creation value starts the boxes from the default columns.
            ShowColumns(dialog, lParam ? *reinterpret_cast<const std::vector<PayPeriod>*>(lParam)
                                       : std::vector<PayPeriod>(kDefaultColumns.begin(), kDefaultColumns.end()));
            CenterWindow(dialog, false);
            ShowWindow(dialog, SW_SHOWNORMAL);
            return TRUE;  // the focus goes to the first check box
        case WM_COMMAND:
            switch (static_cast<int>(wParam)) {
                case IDC_COLUMNS_OK: Confirm(dialog); break;
                case IDC_COLUMNS_CANCEL: EndDialog(dialog, 0); break;
                // Defaults only re-checks the boxes; nothing is kept until OK.
                case IDC_COLUMNS_DEFAULTS:
                    ShowColumns(dialog, std::vector<PayPeriod>(kDefaultColumns.begin(), kDefaultColumns.end()));
                    break;
                default: return FALSE;
            }
            return TRUE;
        default: return FALSE;
    }
}

bool AskColumns(HWND mainWindow, HINSTANCE instance, std::vector<PayPeriod>& columns) {
    std::vector<PayPeriod> chosen = columns;
    const DLGPROC procedure = MakeProcInstance(COLUMNSDLGPROC, instance);
    const LRESULT result =
        DialogBoxParam(instance, IDD_COLUMNS, mainWindow, procedure, reinterpret_cast<LPARAM>(&chosen));
    FreeProcInstance(procedure);
    // Only Confirm ends the dialog with 1; Cancel ends it with 0, and a failed DialogBoxParam
    // answers -1, so `columns` stays as it was in both cases.
    if (result != 1) return false;
    columns = chosen;
    return true;
}

}  // namespace stipendo
