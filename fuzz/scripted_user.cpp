#include "fuzz/scripted_user.h"

#include "app/program_state.h"
#include "console/console.h"
#include "console/screen.h"
#include "dialogs/line_editor.h"
#include "document/document_block.h"
#include "fuzz/fuzz_input.h"
#include "search/find.h"
#include "viewer/screen_values.h"

namespace selfdoc {

namespace {

// Each key causes at most one two-second message, and a print job polls the keyboard once for
// each character it sends: more than this means the program neither ends nor waits.
constexpr uint64_t kMsPerKey = 4000;
constexpr long kBusyPresentsPerKey = 100000;

std::string Upper(const std::string& text) {
    std::string upper = text;
    for (char& c : upper) c = char(UpperCaseChar(uint8_t(c)));
    return upper;
}

}  // namespace

void ScriptedUser::CheckMachine(const VirtualPc& pc) const {
    FUZZ_CHECK(pc.rows >= 1 && pc.rows <= kMaxScreenRows, std::to_string(pc.rows));
    FUZZ_CHECK(pc.video.size() == size_t(pc.rows) * kScreenColumns,
               "video memory is rows x 80 cells");
    FUZZ_CHECK(pc.cursor_col >= 1 && pc.cursor_col <= kScreenColumns,
               std::to_string(pc.cursor_col));
    FUZZ_CHECK(pc.cursor_row >= 1 && pc.cursor_row <= pc.rows, std::to_string(pc.cursor_row));
    FUZZ_CHECK(int(ScreenRows) == pc.rows, "the program's height is the screen's");
    FUZZ_CHECK(WindowBottom() <= pc.rows, "the window lies on the screen");
    FUZZ_CHECK(pc.clock_ms <= uint64_t(keys_typed_ + 1) * kMsPerKey,
               "time passes only for messages");
}

void ScriptedUser::CheckFirstPage(const VirtualPc& pc) const {
    for (size_t i = 0; i < first_page.size() && int(i) + 2 < pc.rows; ++i) {
        if (first_page[i].empty()) continue;
        std::string shown = pc.RowText(int(i) + 2);
        for (char& c : shown) c = c == '\0' ? ' ' : c;  // a NUL shows as a blank
        FUZZ_CHECK(shown == first_page[i], "row " + std::to_string(i + 2) + " shows '" + shown +
                                               "', the plain text '" + first_page[i] + "'");
    }
}

void ScriptedUser::Present(VirtualPc& pc) { CheckMachine(pc); }

void ScriptedUser::PresentWhileBusy(VirtualPc& pc) {
    ++busy_presents_;
    FUZZ_CHECK(busy_presents_ <= long(keys_typed_ + 1) * kBusyPresentsPerKey,
               "a busy program ends or waits");
    if (busy_presents_ % 4096 == 0) CheckMachine(pc);
}

void ScriptedUser::Delay(VirtualPc& pc, int ms) {
    PcHost::Delay(pc, ms);
    CheckMachine(pc);
}

bool ScriptedUser::FetchKeys(VirtualPc& pc, int wait_ms) {
    if (wait_ms >= 0 || !pc.keyboard.empty()) return !pc.keyboard.empty();
    CheckMachine(pc);
    if (!waited_) CheckFirstPage(pc);
    waited_ = true;
    while (next_ < events_.size()) {
        const UserEvent& event = events_[next_++];
        switch (event.kind) {
            case UserEvent::kStroke:
                // As a terminal types them: held while the keyboard buffer is full.
                for (int key : event.keys) pc.TypeKey(key);
                keys_typed_ += int(event.keys.size());
                return true;
            case UserEvent::kResize:
                pc.requested_rows = event.rows != pc.rows ? event.rows : 0;
                ++keys_typed_;
                return true;
            case UserEvent::kPrinterToggle:
                pc.captured_printer.status =
                    pc.captured_printer.status == printer_status::kReady
                        ? uint8_t(printer_status::kPaperOut | printer_status::kSelected)
                        : printer_status::kReady;
                break;
            case UserEvent::kFoundScreen: KeepFoundScreen(pc); break;
            case UserEvent::kRedrawnScreen: CompareRedrawnScreen(pc); break;
        }
    }
    return false;
}

// Kept only where a find has just ended at the command loop and found its text: the last command
// was F or R (LastKey), its search ran (a text, and Enter in its field), and the cursor is off,
// which it is at the command loop and never in a field.
void ScriptedUser::KeepFoundScreen(const VirtualPc& pc) {
    found_ = Found{};
    const ViewerState& state = ReaderState();
    const bool after_find = state.LastKey == 'F' || state.LastKey == 'R';
    if (!after_find || pc.CursorShown() || FindText.empty() || EditResult != 1 || Searching) return;
    if (pc.rows < 3 || pc.requested_rows != 0) return;
    found_.valid = true;
    found_.screen = pc.video;
    found_.attr = FoundTextColour(NormalColour, IsColourAdapter());
    found_.find_upper = Upper(FindText);
    // Where the page's own colours are the highlight's, a highlighted cell may look unchanged.
    found_.text_comparable =
        standard_sets_ && NormalColour != found_.attr && HighlightColour != found_.attr;
}

// F1 and a key later the help box has drawn the same page again, without the highlight: only the
// highlighted cells may differ, on one body row, with the characters the page shows there, and
// they read as the find text (or its start, where the row or the drawn text ends).
void ScriptedUser::CompareRedrawnScreen(const VirtualPc& pc) {
    if (!found_.valid) return;
    found_.valid = false;
    if (pc.video.size() != found_.screen.size()) return;
    ++finds_checked;
    int row = 0;
    std::string shown;
    for (size_t i = 0; i < pc.video.size(); ++i) {
        const Cell& lit = found_.screen[i];
        const Cell& page = pc.video[i];
        if (lit == page) continue;
        const int cell_row = int(i / kScreenColumns) + 1;
        FUZZ_CHECK(lit.ch == page.ch,
                   "the highlight shows the page's character at row " + std::to_string(cell_row));
        FUZZ_CHECK(lit.attr == found_.attr,
                   "only the highlight differs, at row " + std::to_string(cell_row));
        FUZZ_CHECK(row == 0 || row == cell_row, "the highlight lies on one row");
        FUZZ_CHECK(cell_row >= 2 && cell_row < pc.rows, "the highlight lies in the body");
        row = cell_row;
        shown += char(page.ch);
    }
    // A TAB among the highlighted positions keeps its blanks, so one position may take a TAB's
    // width of cells.
    FUZZ_CHECK(shown.size() <= found_.find_upper.size() * kTabWidth,
               "no more cells than the find text's positions can take");
    if (found_.text_comparable) {
        FUZZ_CHECK(found_.find_upper.compare(0, shown.size(), Upper(shown)) == 0,
                   "highlighted '" + shown + "' for the find '" + found_.find_upper + "'");
    }
}

}  // namespace selfdoc
