// The entry of the workbooks' module (stipendo-workbook.so): the writers, with the libraries they
// are written with, loaded by the program at its first workbook.
#include <type_traits>

#include "workbook/ods.h"
#include "workbook/workbook_writer.h"
#include "workbook/xlsx.h"

extern "C" __attribute__((visibility("default"))) bool StipendoWorkbookBytes(int kind,
                                                                             const stipendo::Workbook* workbook,
                                                                             std::string* bytes, std::string* failure) {
    using stipendo::WorkbookKind;
    switch (static_cast<WorkbookKind>(kind)) {
        case WorkbookKind::kXlsx: return stipendo::XlsxBytes(*workbook, *bytes, *failure);
        case WorkbookKind::kOds: return stipendo::OdsBytes(*workbook, *bytes, *failure);
    }
    *failure = "the workbook module writes no workbook of kind " + std::to_string(kind);
    return false;
}

// The entry has the type the program calls it by.
static_assert(std::is_same_v<decltype(&StipendoWorkbookBytes), stipendo::WorkbookModuleEntry>);
