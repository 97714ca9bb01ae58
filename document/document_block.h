// The document block carried inside the reader's executable. A bound copy of the reader differs
// from the shipped one only in these 10,100 bytes, which the preparation tool finds by the
// marker "ZZZZZ" and rewrites. Every field keeps its byte offset from the marker.
#pragma once

#include <cstddef>
#include <cstdint>

namespace selfdoc {

constexpr int kTextAreaSize = 10000;
constexpr uint8_t kCarriageReturn = 13;
constexpr uint8_t kTab = 9;
constexpr uint8_t kLinkMarker = 15;
constexpr int kTabWidth = 8;  // a TAB shows, prints and exports as this many blanks

struct DocumentBlock {
    uint8_t PrintAllowed;             // -89
    uint8_t FileAllowed;              // -88
    uint8_t OutputError;              // -87
    uint8_t EpsonCodes;               // -86
    uint8_t StyleToFile;              // -85
    uint8_t Unused84;                 // -84
    uint8_t PickCount;                // -83
    uint8_t ScreenOnly;               // -82
    uint8_t StyleCodes[32];           // -81: bit (c mod 8) of byte (c div 8)
    uint8_t Digits[32];               // -49
    uint8_t PrintableChars[12];       // -17: characters 32..127, byte (c div 8 - 4)
    uint8_t Unused5;                  // -5
    uint8_t LeftMargin;               // -4
    uint8_t DocLengthBytes[2];        // -3: little-endian
    uint8_t MarkerLength;             // -1: 5
    char BlockMarker[5];              // 0: "ZZZZZ"
    uint8_t TextArea[kTextAreaSize];  // 5: text position p is TextArea[p - 1]
    uint8_t SavedColours[3];          // 10005: status, normal, highlight (default_colours)
    uint8_t Unused10008[3];           // 10008
};

// The colours a block carries unless its author chose others: the status and title rows white
// on red, the body bright white on black, emphasis yellow.
namespace default_colours {
constexpr uint8_t kStatus = 79;
constexpr uint8_t kNormal = 15;
constexpr uint8_t kHighlight = 14;
}  // namespace default_colours

// Offsets from the first "Z" of the marker, for tools that work on the executable file.
namespace block_layout {
constexpr long kStart = -89;
constexpr long kSize = 10100;
constexpr long kPrintAllowed = -89;
constexpr long kFileAllowed = -88;
constexpr long kLeftMargin = -4;
constexpr long kDocLength = -3;
constexpr long kMarkerLength = -1;
constexpr long kTextArea = 5;
constexpr long kSavedColours = 10005;
// Inline, so that only a file that uses it holds it: a constant of its own in every file that
// includes this header would put the marker's text into the reader's debug information once per
// file, and the block would no longer be the one place it occurs.
inline constexpr char kMarker[] = "ZZZZZ";
constexpr int kMarkerSize = 5;
}  // namespace block_layout

static_assert(sizeof(DocumentBlock) == block_layout::kSize);
static_assert(offsetof(DocumentBlock, BlockMarker) - offsetof(DocumentBlock, PrintAllowed) == 89);
static_assert(offsetof(DocumentBlock, SavedColours) - offsetof(DocumentBlock, BlockMarker) ==
              10005);

// The block in this program's memory. Reached through an opaque pointer, so that the compiler
// never folds the shipped values into the code: a bound copy must see its own bytes.
DocumentBlock& Block();

// A run writes into the block (PickCount, the print job's working flags OutputError, EpsonCodes,
// StyleToFile and ScreenOnly, the permissions a header line gives), in memory only. The block as
// the executable carried it is copied before main; ResetDocumentBlock, which ResetRunValues
// calls, puts those bytes back, so that every run starts from the block as it was at start-up.
void ResetDocumentBlock();
const DocumentBlock& StartupBlock();
// Makes `block` the one the program starts with, as a copy of the reader bound with it would
// carry it: both the start-up copy and Block() take it. For tests and fuzzing, which run the
// reader on documents of their own.
void ReplaceStartupBlock(const DocumentBlock& block);

// DocLength as stored: the bytes of TextArea that belong to the document, closing byte included.
uint16_t StoredDocLength();
// DocLength as the viewer uses it: 0 or 1 is an empty document (nothing but the closing byte),
// above kTextAreaSize counts as kTextAreaSize (9,999 bytes of text and the closing byte).
uint16_t DocLength();
// The byte at text position p (1-based). Positions outside TextArea read as a blank.
uint8_t TextAt(long p);

// Inline: the page renderer asks it for most characters of a page.
inline bool InCharSet(const uint8_t* set, uint8_t c) { return (set[c / 8] >> (c % 8)) & 1; }
bool IsStyleCode(uint8_t c);
bool IsDigit(uint8_t c);
bool IsPrintableChar(uint8_t c);

// Header-line detection: returns TextStart and sets the permission flags from the header mark.
// A header line whose CR is missing takes the whole text.
uint16_t DetectHeaderLine();

}  // namespace selfdoc
