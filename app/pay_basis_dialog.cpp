#include "app/pay_basis_dialog.h"

#include <string>

#include "app/app.h"
#include "engine/amount.h"
#include "res/ids.h"
#include "ui/center_window.h"
#include "ui/warning.h"

namespace stipendo {
namespace {

// The basis the dialog starts from, and the one it ends with on OK.
PayBasis DialogBasis;

// The field of each figure of the basis, in the order of kPayBasisFigures.
constexpr int kBasisFields[] = {IDC_BASIS_HOURS, IDC_BASIS_WEEKS, IDC_BASIS_DAYS};

// The fields take what a figure needs and no more.
constexpr std::size_t kBasisFieldLength = 9;

void ShowBasis(HWND dialog, const PayBasis& basis) {
    for (std::size_t i = 0; i < std::size(kBasisFields); ++i) {
        SetDlgItemText(dialog, kBasisFields[i], FormatAmount(basis.*kPayBasisFigures[i].field).c_str());
    }
}

// Reads the three figures, shows them tidied, and checks them in order: the first out of its
// range gets its warning and the focus, and the dialog stays open.
void Confirm(HWND dialog) {
    PayBasis basis;
    for (std::size_t i = 0; i < std::size(kBasisFields); ++i) {
        char text[kBasisFieldLength + 1] = {};
        GetDlgItemText(dialog, kBasisFields[i], text, sizeof text);
        basis.*kPayBasisFigures[i].field = ParseAmount(text);
    }
    ShowBasis(dialog, basis);
    for (std::size_t i = 0; i < std::size(kBasisFields); ++i) {
        const std::string refusal = PayBasisFigureRefusal(kPayBasisFigures[i], basis.*kPayBasisFigures[i].field);
        if (!refusal.empty()) {
            ShowWarning(dialog, refusal.c_str());
            SetFocus(GetDlgItem(dialog, kBasisFields[i]));
            return;
        }
    }
    DialogBasis = basis;
    EndDialog(dialog, 1);
}

}  // namespace

LRESULT PAYBASISDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM /*lParam*/) {
    switch (message) {
        case WM_INITDIALOG:
            for (const int field : kBasisFields) {
                SendDlgItemMessage(dialog, field, EM_LIMITTEXT, kBasisFieldLength, 0);
            }
            ShowBasis(dialog, DialogBasis);
            CenterWindow(dialog, false);
            ShowWindow(dialog, SW_SHOWNORMAL);  // shown and active, as every box of the program
            return TRUE;                        // the focus goes to the first field
        case WM_COMMAND:
            switch (static_cast<int>(wParam)) {
                case IDC_BASIS_OK: Confirm(dialog); break;
                case IDC_BASIS_CANCEL: EndDialog(dialog, 0); break;
                case IDC_BASIS_DEFAULTS: ShowBasis(dialog, PayBasis{}); break;
                default: return FALSE;
            }
            return TRUE;
        default: return FALSE;
    }
}

bool AskPayBasis(HWND mainWindow, PayBasis& basis) {
    DialogBasis = basis;
    const DLGPROC procedure = MakeProcInstance(PAYBASISDLGPROC, ApplicationInstance);
    const LRESULT result = DialogBox(ApplicationInstance, "PayBasis", mainWindow, procedure);
    FreeProcInstance(procedure);
    if (result != 1) return false;
    basis = DialogBasis;
    return true;
}

}  // namespace stipendo
