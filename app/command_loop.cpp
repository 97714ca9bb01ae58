#include "app/command_loop.h"

#include "app/screen_resize.h"
#include "app/startup.h"
#include "console/console.h"
#include "dialogs/help_box.h"
#include "document/document_block.h"
#include "print/print_job.h"
#include "search/find.h"
#include "viewer/key_codes.h"
#include "viewer/key_reader.h"
#include "viewer/links.h"
#include "viewer/movements.h"
#include "viewer/page_renderer.h"
#include "viewer/screen_values.h"
#include "viewer/status_row.h"

namespace selfdoc {

namespace {

using namespace key_code;

// The command loop upper-cases every code, extended ones too: Ctrl-PgDn (118, "v") arrives as 86,
// Alt-1..Alt-3 (120..122, "x".."z") as 88..90, Alt-4..Alt-9 unchanged.
constexpr uint8_t kCtrlPgDnUpper = kCtrlPgDn - 32;
constexpr uint8_t kAlt1Upper = kAlt1 - 32;
constexpr uint8_t kAlt3Upper = kAlt1Upper + 2;
constexpr uint8_t kAlt4 = kAlt1 + 3;

void ExtendedCommand(ViewerState& state, uint8_t code) {
    switch (code) {
        case kSpace:
        case kDown: return LineDown(state);
        case kUp: return LineUp(state);
        case kPgDn: return PageDown(state);
        case kPgUp: return PageUp(state);
        case kHome:
        case kCtrlPgUp: return FirstPage(state);
        case kEnd:
        case kCtrlPgDnUpper: return LastPage(state);
        case kF1: return ShowHelp(state);
        case kAlt0: return MenuPick(state, 0);
        default:
            if (code >= kAlt1Upper && code <= kAlt3Upper)
                return MenuPick(state, code - kAlt1Upper + 1);
            if (code >= kAlt4 && code <= kAlt9) return MenuPick(state, code - kAlt4 + 4);
            return;
    }
}

void PlainCommand(ViewerState& state, uint8_t code) {
    if (code == kEsc) Shutdown(state);
    if (code == kCtrlE) return LineDown(state);
    if (code == kCtrlY) return LineUp(state);
    if (code >= '1' && code <= '9') return FollowLink(state);
    if (code == 'F' || code == 'R') return FindCommand(state, code);
    if (code == 'P' && (Block().PrintAllowed || Block().FileAllowed)) {
        PrintDocument(state);
        ShowStatusBar();
    }
}

}  // namespace

void CommandLoop(ViewerState& state) {
    ShowStatusBar();
    state.LastShownLine = 0;
    DrawPage(state);
    for (;;) {
        if (ScreenResizePending()) TakeNewScreenHeight(state);
        ShowPosition(state);
        // A resize while the reader waits is taken at once; one during a command, when it ends.
        // This is the loop's wait: ReadCommandKey below finds the key already here. Its own wait
        // serves the dialogs and the line editor, which leave a resize to this loop.
        if (!WaitForKeyOrResize()) continue;
        // Without at least three rows there is no body: nothing can move, but Esc still ends.
        const bool has_body = BodyRows() > 0;
        const uint8_t code = UpperCaseChar(ReadCommandKey());
        // LastKey keeps the code without ExtendedKey, so an extended key and a character share
        // a value: Up and "H" are both 72, Down and "P" 80. Its readers need no more: "H" draws
        // nothing, so the renderer's test for Up meets only Up, and FollowLink runs only for a
        // digit typed as a character. Space goes to the extended table: it moves a line down.
        state.LastKey = code;
        if (ExtendedKey || code == kSpace) {
            if (has_body) ExtendedCommand(state, code);
        } else if (has_body || code == kEsc) {
            PlainCommand(state, code);
        }
    }
}

}  // namespace selfdoc
