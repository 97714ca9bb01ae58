// Shared pieces of the presenter tests: an installed terminal's capabilities, a readable form of PC
// keys for failure messages (terminal bytes have Visible in tests/support/test_text.h), and a
// body scroll made by the console as the page renderer makes it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "console/cp437.h"
#include "hosts/terminal/key_decoder.h"
#include "hosts/terminal/pen.h"
#include "hosts/terminal/terminal_caps.h"
#include "hosts/terminal/terminal_family.h"
#include "console/virtual_pc.h"
#include "tests/support/test_text.h"

namespace selfdoc {

// The capabilities of the loaded terminfo description, read through ncurses' own lookups (the
// reader reads them from its copy of the tables, see DescriptionFromTerminfo).
inline TerminalCaps CapsFromTerminfo() {
    return CapsFromDescription(TerminfoString, TerminfoNumber, TerminfoFlag);
}

// The glyph a cell shows, as the frame writer chooses it: its code page 437 character; blank
// where a monochrome screen shows nothing (black on black).
inline char32_t GlyphForCell(uint8_t ch, uint8_t attr, ColourMode mode) {
    return TextHidden(attr, mode) ? U' ' : Cp437ToUnicode(ch);
}

// The capabilities of an installed terminal description, with the modes of its family as the
// presenter adds them; a test fails where it is missing.
inline TerminalCaps CapsFor(const char* term) {
    std::string error;
    EXPECT_TRUE(LoadTerminfo(term, -1, error)) << error;
    TerminalCaps caps = CapsFromTerminfo();
    AddFamilyModes(term, caps);
    return caps;
}

// PC keys as their codes: "0 72" for an extended key, "27" for a character.
inline std::string Show(const std::vector<int>& keys) {
    std::string s;
    for (int k : keys) {
        if (!s.empty()) s += ' ';
        if (k == kPanLeft || k == kPanRight) {
            s += k == kPanLeft ? "pan-left" : "pan-right";
            continue;
        }
        if (k & 0x100) s += "0 ";
        s += std::to_string(k & 0xFF);
    }
    return s;
}

// Moves body rows 2..rows-1 of `pc` one row up (a line down) or down, through the console's
// DeleteLine/InsertLine, which blank the freed row in attribute 7 and record the scroll.
inline void ScrollBodyRows(VirtualPc& pc, bool up) {
    const int col = pc.cursor_col, row = pc.cursor_row;  // the scroll leaves the cursor alone
    SetMachine(&pc);
    InitConsole({});
    pc.record_scrolls = true;
    CurrentAttr = 0x07;
    SetWindow(1, 2, kScreenColumns, pc.rows - 1);
    MoveCursor(1, 1);
    if (up) {
        DeleteLine();
    } else {
        InsertLine();
    }
    SetWindow(1, 1, kScreenColumns, pc.rows);
    pc.cursor_col = col;
    pc.cursor_row = row;
}

}  // namespace selfdoc
