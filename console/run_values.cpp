#include "console/run_values.h"

#include <vector>

namespace selfdoc {

namespace {
// Made on first use, so that an entry made before main in any file finds it.
std::vector<RunResetEntry*>& ResetList() {
    static std::vector<RunResetEntry*> list;
    return list;
}
}  // namespace

RunResetEntry::RunResetEntry() { ResetList().push_back(this); }

void ResetRunValues() {
    for (RunResetEntry* entry : ResetList()) entry->Reset();
}

}  // namespace selfdoc
