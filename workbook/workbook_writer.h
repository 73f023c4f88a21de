// The workbooks' writers as the program's outputs reach them. In the program they are a module of
// their own, stipendo-workbook.so, which links libxlsxwriter and libzip and is loaded at the first
// workbook written (app/workbook_module.cpp), so that no start of the program pays for loading
// them; where the writers are linked in (tests, benchmarks), workbook_writer.cpp calls them.
#pragma once

#include <string>

#include "engine/workbook.h"

namespace stipendo {

enum class WorkbookKind { kXlsx, kOds };

// The workbook's file of that kind into `bytes`; false with the reason in `failure` otherwise
// (including a module that cannot be loaded).
bool WriteWorkbookBytes(WorkbookKind kind, const Workbook& workbook, std::string& bytes, std::string& failure);

// The writers themselves, by kind: what the module's entry and, where the writers are linked in,
// WriteWorkbookBytes call.
bool WorkbookBytesOfKind(WorkbookKind kind, const Workbook& workbook, std::string& bytes, std::string& failure);

// The module's one entry, by which the program calls the writers in it.
inline constexpr const char* kWorkbookModule = "stipendo-workbook.so";
inline constexpr const char* kWorkbookModuleEntry = "StipendoWorkbookBytes";
using WorkbookModuleEntry = bool (*)(int kind, const Workbook* workbook, std::string* bytes, std::string* failure);

}  // namespace stipendo
