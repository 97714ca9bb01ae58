#include "print/printer_codes.h"

#include "document/document_block.h"
#include "document/style_codes.h"

namespace selfdoc {

RunObject<TextFile> PrintFile;
RunValue<bool> ToFile{false};

void CloseJobLeftOpen() {
    if (IsOpen(PrintFile)) CloseFile(PrintFile);
}

namespace {

constexpr char kEsc = 27;
constexpr char kLineFeed = 10;

// Sequences as stored: a length, then that many bytes after the ESC.
constexpr uint8_t kStyleSequences[4][3] = {
    {2, '-', 1},  // underline on
    {2, '-', 0},  // underline off
    {1, 'E', 0},  // emphasized on
    {1, 'F', 0},  // emphasized off
};

// Italic on and off are ESC followed by the digit 4 or 5 as text.
std::string ItalicBytes(bool on, bool epson_codes) {
    if (!epson_codes) return "";
    return std::string{kEsc, on ? '4' : '5'};
}

}  // namespace

std::string EscapeBytes(int sequence, bool epson_codes) {
    if (!epson_codes || sequence < 1 || sequence > 4) return "";
    const uint8_t* stored = kStyleSequences[sequence - 1];
    std::string bytes(1, kEsc);
    bytes.append(reinterpret_cast<const char*>(stored + 1), stored[0]);
    return bytes;
}

std::string CharacterBytes(uint8_t ch, bool to_file, bool epson_codes, bool style_to_file) {
    if (ch == kCarriageReturn) return std::string{char(kCarriageReturn), kLineFeed};
    if (ch == kTab) return std::string(kTabWidth, ' ');
    if (!IsStyleCode(ch)) return std::string(1, char(ch));
    if (to_file) return style_to_file ? std::string(1, char(ch)) : "";
    switch (ch) {
        case kUnderline.on: return EscapeBytes(1, epson_codes);
        case kUnderline.off: return EscapeBytes(2, epson_codes);
        case kBold.on: return EscapeBytes(3, epson_codes);
        case kBold.off: return EscapeBytes(4, epson_codes);
        case kItalic.on: return ItalicBytes(true, epson_codes);
        case kItalic.off: return ItalicBytes(false, epson_codes);
        default: return "";
    }
}

void EmitChar(uint8_t ch) {
    WriteString(PrintFile,
                CharacterBytes(ch, ToFile, Block().EpsonCodes != 0, Block().StyleToFile != 0));
    // Reading the result clears it, so the flag tells of this character's writes only.
    Block().OutputError = LastIOResult() != 0 ? 1 : 0;
}

}  // namespace selfdoc
