#include "app/program_state.h"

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
ViewerState reader_state;
}

ViewerState& ReaderState() { return reader_state; }

void ResetProgramState() {
    // From the top layer down: closing a job the print layer left open may leave an I/O result,
    // which the console layer's reset then forgets.
    reader_state = ViewerState{};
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
