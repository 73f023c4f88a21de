#include "workbook/workbook_writer.h"

#include "workbook/ods.h"
#include "workbook/xlsx.h"

namespace stipendo {

bool WorkbookBytesOfKind(WorkbookKind kind, const Workbook& workbook, std::string& bytes, std::string& failure) {
    switch (kind) {
        case WorkbookKind::kXlsx: return XlsxBytes(workbook, bytes, failure);
        case WorkbookKind::kOds: return OdsBytes(workbook, bytes, failure);
    }
    failure = "no writer writes a workbook of kind " + std::to_string(static_cast<int>(kind));
    return false;
}

// Where the writers are linked in, the outputs call them directly (the program itself reaches
// them in their module instead: app/workbook_module.cpp).
bool WriteWorkbookBytes(WorkbookKind kind, const Workbook& workbook, std::string& bytes, std::string& failure) {
    return WorkbookBytesOfKind(kind, workbook, bytes, failure);
}

}  // namespace stipendo
