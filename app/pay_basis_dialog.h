// The Pay Basis dialog: hours per week, weeks per year and days per week, each read as the wage
// fields are read and checked against its range when the user presses OK.
#pragma once

#include "engine/pay_basis.h"
#include "platform/win16.h"

namespace stipendo {

// Runs the dialog over the main window, starting from `basis`. True, with `basis` the one the
// user confirmed, when the dialog ended with OK.
bool AskPayBasis(HWND mainWindow, PayBasis& basis);

LRESULT PAYBASISDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace stipendo
