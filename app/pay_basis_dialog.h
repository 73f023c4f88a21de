// The Pay Basis dialog: hours per week, weeks per year, days per week and the overtime rate,
// each read as the wage fields are read and checked against its range when the user presses OK.
#pragma once

#include "engine/pay_basis.h"
#include "platform/win16.h"

namespace stipendo {

// Runs the dialog over the main window, starting from `basis`. True, with `basis` the one the
// user confirmed (its figures tidied as the dialog showed them), when the dialog ended with OK.
bool AskPayBasis(HWND mainWindow, HINSTANCE instance, PayBasis& basis);

// Its creation value is the PayBasis it starts from and ends with on OK.
LRESULT PAYBASISDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace stipendo
