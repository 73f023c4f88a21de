// The Chart Columns dialog: a check box for every column the chart can show, in the table's
// order, with OK, Cancel and Defaults.
#pragma once

#include <vector>

#include "engine/pay_period.h"
#include "platform/win16.h"

namespace stipendo {

inline constexpr const char* kNoColumnMessage = "Choose at least one column.";

// Runs the dialog over the main window, starting from `columns`. True, with `columns` the
// periods checked, in the table's order, when the dialog ended with OK.
bool AskColumns(HWND mainWindow, HINSTANCE instance, std::vector<PayPeriod>& columns);

// Its creation value is the std::vector<PayPeriod> it starts from and ends with on OK.
LRESULT COLUMNSDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace stipendo
