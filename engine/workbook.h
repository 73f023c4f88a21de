// A wage chart as a spreadsheet workbook: one sheet with the chart's title lines, its column
// header and one row of amounts per chart row, and the document's title and creator. The
// workbook writers (workbook/) turn this value into XLSX and ODS files.
//
// Text only: no window, no file.
#pragma once

#include <string>
#include <vector>

namespace stipendo {

// One amount cell: the amount to the cent as a number, and its texts ("1733.33" plain, "1,733.33"
// as the chart shows it).
struct WorkbookAmount {
    double value;
    std::string plain;
    std::string shown;
};

struct Workbook {
    std::string sheetName = "Wage Chart";
    // The printed title, "(All amounts are approximate)", and the basis line when the pages print one.
    std::vector<std::string> titleRows;
    std::vector<std::string> columnNames;           // the header row, bold ("Hourly", "Weekly", ...)
    std::vector<std::vector<WorkbookAmount>> rows;  // one per chart row, one amount per column
    std::string title = "Wage Chart";               // the document's title property
    std::string creator;                            // the document's creator property, "Stipendo 1.0a"
};

}  // namespace stipendo
