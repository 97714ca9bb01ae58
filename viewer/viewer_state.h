// The command loop's record, alive for the whole run and passed by reference to every routine
// that reads or moves the view. Its line table (the LineTable part) is filled at start-up by
// BuildLineIndex; ResetProgramState makes a fresh record for every run.
#pragma once

#include <cstdint>
#include <string>

#include "document/line_index.h"

namespace selfdoc {

// The printer's page length in lines until the user gives another.
constexpr uint8_t kDefaultPageLength = 66;

struct ViewerState : LineTable {
    uint16_t FoundPos = 0;       // last character of the latest successful find; R goes on after
    uint8_t FindLength = 0;      // the find text's length when its search started
    uint8_t StartAttr = 7;       // the console's attribute at start-up, given back at shutdown
    uint16_t PageNumber = 0;     // the page being printed
    uint16_t DrawColumn = 1;     // column of the next cell while a body row or the title is drawn
    uint16_t LastShownLine = 0;  // line in the bottom body row; rows past the end count as lines
    uint16_t ScanPos = 0;        // where a search or the title row is; a find ends on its match
    uint16_t TextPos = 1;        // text position of the next character to draw
    std::string ArgText;         // the one command-line argument as typed
    uint8_t LastKey = 0;         // the last command key, upper-cased; 0 before the first
    uint8_t PageLength = kDefaultPageLength;  // printer page length in lines
};

}  // namespace selfdoc
