#include "workbook/workbook_writer.h"

#include "workbook/ods.h"
#include "workbook/xlsx.h"

namespace stipendo {

bool WriteWorkbookBytes(WorkbookKind kind, const Workbook& workbook, std::string& bytes, std::string& failure) {
    return kind == WorkbookKind::kXlsx ? XlsxBytes(workbook, bytes, failure) : OdsBytes(workbook, bytes, failure);
}

}  // namespace stipendo
