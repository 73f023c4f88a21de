// The entry of the workbooks' module (stipendo-workbook.so): the writers, with the libraries they
// are written with, loaded by the program at its first workbook.
#include <type_traits>

#include "workbook/workbook_writer.h"

extern "C" __attribute__((visibility("default"))) bool StipendoWorkbookBytes(int kind,
                                                                             const stipendo::Workbook* workbook,
                                                                             std::string* bytes, std::string* failure) {
    return stipendo::WorkbookBytesOfKind(static_cast<stipendo::WorkbookKind>(kind), *workbook, *bytes, *failure);
}

// The entry has the type the program calls it by.
static_assert(std::is_same_v<decltype(&StipendoWorkbookBytes), stipendo::WorkbookModuleEntry>);
