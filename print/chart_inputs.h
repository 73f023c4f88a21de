// The figures of the last Calculate, as parsed: the Calculate command writes them before any
// check and never corrects them afterwards, so after a truncated run they still hold the end
// that was asked for. The printed title shows them.
#pragma once

#include "engine/chart.h"

namespace stipendo {

extern ChartFigures ChartInputs;

}  // namespace stipendo
