// The workbooks' writers as the program reaches them: in their module, loaded at the first
// workbook written (workbook/workbook_writer.h).
#include <dlfcn.h>

#include "app/program_module.h"
#include "workbook/workbook_writer.h"

namespace stipendo {

bool WriteWorkbookBytes(WorkbookKind kind, const Workbook& workbook, std::string& bytes, std::string& failure) {
    std::string reason;
    void* const module = LoadProgramModule(kWorkbookModule, reason);
    const auto entry =
        module ? reinterpret_cast<WorkbookModuleEntry>(dlsym(module, kWorkbookModuleEntry)) : WorkbookModuleEntry{};
    if (entry == nullptr) {
        failure = "the workbook writers cannot be loaded: " +
                  (module ? std::string(kWorkbookModule) + " has no " + kWorkbookModuleEntry : reason);
        return false;
    }
    return entry(static_cast<int>(kind), &workbook, &bytes, &failure);
}

}  // namespace stipendo
