#include "app/pay_basis_dialog.h"

#include <string>

#include "engine/amount.h"
#include "platform/services.h"
#include "res/ids.h"
#include "ui/center_window.h"
#include "ui/warning.h"

namespace stipendo {
namespace {

// The field of each figure of the basis, in the order of kPayBasisFigures.
constexpr int kBasisFields[] = {IDC_BASIS_HOURS, IDC_BASIS_WEEKS, IDC_BASIS_DAYS, IDC_BASIS_OVERTIME};
static_assert(std::size(kBasisFields) == std::size(kPayBasisFigures), "a field for every figure of the basis");

// The fields take what a figure needs and no more.
constexpr std::size_t kBasisFieldLength = 9;

void ShowBasis(HWND dialog, const PayBasis& basis) {
    for (std::size_t i = 0; i < std::size(kBasisFields); ++i) {
        SetDlgItemText(dialog, kBasisFields[i], FormatAmount(basis.*kPayBasisFigures[i].field).c_str());
    }
}

std::string Lowered(std::string_view name) {
    std::string lower(name);
    lower[0] = static_cast<char>(lower[0] - 'A' + 'a');
    return lower;
}

// Reads the figures. A field with text that is no figure is refused before anything is
// tidied, naming its figure, so that the user sees what was typed; then the figures are shown
// tidied and checked in order: the first out of its range gets its warning and the focus, and
// the dialog stays open. OK keeps the figures as tidied.
void Confirm(HWND dialog) {
    PayBasis basis;
    for (std::size_t i = 0; i < std::size(kBasisFields); ++i) {
        char text[kBasisFieldLength + 1] = {};
        GetDlgItemText(dialog, kBasisFields[i], text, sizeof text);
        const PayBasisFigure& figure = kPayBasisFigures[i];
        if (!IsWholeFigure(text)) {
            const std::string refusal = std::string(figure.name) + " cannot be read from " + QuotedText(text) +
                                        ": it is not a figure.\n\nPlease re-enter " + Lowered(figure.name) + ".";
            ShowWarning(dialog, refusal.c_str());
            SetFocus(GetDlgItem(dialog, kBasisFields[i]));
            return;
        }
        basis.*figure.field = TidiedFigure(ParseAmount(text));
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
    if (auto* kept = reinterpret_cast<PayBasis*>(GetWindowLongPtr(dialog, DWLP_USER))) *kept = basis;
    EndDialog(dialog, 1);
}

}  // namespace

LRESULT PAYBASISDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            SetWindowLongPtr(dialog, DWLP_USER, lParam);
            for (const int field : kBasisFields) SendDlgItemMessage(dialog, field, EM_LIMITTEXT, kBasisFieldLength, 0);
            ShowBasis(dialog, lParam ? *reinterpret_cast<const PayBasis*>(lParam) : PayBasis{});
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

bool AskPayBasis(HWND mainWindow, HINSTANCE instance, PayBasis& basis) {
    PayBasis chosen = basis;
    const DLGPROC procedure = MakeProcInstance(PAYBASISDLGPROC, instance);
    const LRESULT result =
        DialogBoxParam(instance, IDD_PAY_BASIS, mainWindow, procedure, reinterpret_cast<LPARAM>(&chosen));
    FreeProcInstance(procedure);
    if (result != 1) return false;
    basis = chosen;
    return true;
}

}  // namespace stipendo
