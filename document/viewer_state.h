// The command loop's record, alive for the whole run and passed by reference to every routine
// that reads or moves the view. The line index fills its document fields at start-up.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace selfdoc {

// Every document that fits the block fits the line table: 9,999 bytes of text can hold at most
// 9,999 line ends, and the table uses entries 1..LineCount + 1.
constexpr int kLineTableEntries = 10001;
constexpr int kMenuPickEntries = 9;

struct ViewerState {
    uint16_t FoundPos = 0;
    uint16_t MatchIndex = 0;
    uint8_t FindLength = 0;
    bool MidLine = false;
    uint8_t StartAttr = 7;
    uint16_t PageNumber = 0;
    uint16_t TextStart = 1;
    uint16_t DrawColumn = 1;
    uint16_t LineCounter = 0;
    uint16_t LastShownLine = 0;
    uint16_t ScanPos = 0;
    uint16_t LineCount = 0;
    uint16_t TextPos = 1;
    uint16_t TextEnd = 0;
    std::string ArgText;
    uint8_t LastKey = 0;
    std::array<uint16_t, kLineTableEntries + 1> LineStart{};  // indexed 1..kLineTableEntries
    bool Searching = false;
    uint8_t PageLength = 66;
    std::array<uint16_t, kMenuPickEntries + 1> MenuPicks{};  // indexed 1..9
};

}  // namespace selfdoc
