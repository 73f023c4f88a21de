// The chart list's column header as the main window's template shows it (the resource script
// names it from here). The chart's row layout makes the same text from its columns
// (engine/chart_row.h); the program does not build unless the two agree.
#pragma once

namespace stipendo {

inline constexpr const char* kTemplateColumnHeader = "   Hourly          Weekly         Monthly           Yearly";

}  // namespace stipendo
