#include "app/program_state.h"

#include <optional>

#include "console/run_values.h"
#include "print/printer_codes.h"

namespace selfdoc {

namespace {
// Made by the first reset (or the first look at it): the record is 20 KB, and a static object
// would be cleared before main and again at the reset.
std::optional<ViewerState> reader_state;
}  // namespace

ViewerState& ReaderState() {
    if (!reader_state) reader_state.emplace();
    return *reader_state;
}

void ResetProgramState() {
    // Closing a job left open may leave an I/O result, which the reset of the values forgets.
    CloseJobLeftOpen();
    ResetRunValues();
    reader_state.emplace();  // a fresh record, made in place: no second one to copy from
}

}  // namespace selfdoc
