// The workbook as an Office Open XML spreadsheet (.xlsx), written with libxlsxwriter.
#pragma once

#include <string>

#include "engine/workbook.h"

namespace stipendo {

// Writes the workbook's XLSX file into `bytes`: one sheet with the title rows, the bold header
// row frozen above the amounts, every amount a number shown as "#,##0.00", the columns as wide
// as their widest text, the document's title and creator. On failure returns false with the
// reason in `failure` (bytes empty). The file is made in a private folder under $TMPDIR, which
// is removed again whatever happens.
bool XlsxBytes(const Workbook& workbook, std::string& bytes, std::string& failure);

}  // namespace stipendo
