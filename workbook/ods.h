// The workbook as an OpenDocument spreadsheet (.ods), zipped in memory with libzip.
#pragma once

#include <string>

#include "engine/workbook.h"

namespace stipendo {

// Writes the workbook's ODS file into `bytes`: one sheet with the title rows, the bold header
// row frozen above the amounts, every amount a number (its plain text, exact to the cent) shown
// as "#,##0.00", the columns as wide as their widest text, the document's title and creator.
// On failure returns false with the reason in `failure` (bytes empty). Nothing touches the disk.
bool OdsBytes(const Workbook& workbook, std::string& bytes, std::string& failure);

}  // namespace stipendo
