#include "app/program_state.h"

#include <optional>

#include "console/console.h"
#include "console/screen.h"
#include "console/text_file.h"
#include "dialogs/line_editor.h"
#include "document/document_block.h"
#include "document/program_values.h"
#include "print/printer_codes.h"
#include "search/find.h"
#include "viewer/key_reader.h"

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
    // From the top layer down: closing a job the print layer left open may leave an I/O result,
    // which the console layer's reset then forgets.
    reader_state.emplace();  // a fresh record, made in place: no second one to copy from
    ResetPrintOutput();
    ResetFind();
    ResetLineEditor();
    ResetKeyReader();
    ResetProgramValues();
    ResetDocumentBlock();
    ResetScreenLayer();
    ResetConsoleState();
    ResetTextFileState();
}

}  // namespace selfdoc
