#include "document/document_block.h"

#include "console/run_values.h"

namespace selfdoc {

// Defined by the build from the shipped document (or by the preparation tool's rewrite of the
// executable file).
extern DocumentBlock SelfdocDocumentBlock;

DocumentBlock& Block() {
    DocumentBlock* block = &SelfdocDocumentBlock;
    // Hide where the pointer comes from, so every field is read from memory at run time.
    asm volatile("" : "+r"(block));
    return *block;
}

namespace {

// Copied at run time, before main, from the block's bytes as they stand in the executable file:
// the block is initialised statically, so it is complete before any dynamic initialisation. The
// copy lives in zeroed memory, so the reader's file still holds the block marker only once.
DocumentBlock CopyOfBlock() { return Block(); }
DocumentBlock startup_block = CopyOfBlock();
// Made after the copy: a run starts from the block the executable carried.
const RunReset block_reset{ResetDocumentBlock};

}  // namespace

void ResetDocumentBlock() { Block() = startup_block; }

const DocumentBlock& StartupBlock() { return startup_block; }

void ReplaceStartupBlock(const DocumentBlock& block) {
    startup_block = block;
    ResetDocumentBlock();
}

uint16_t StoredDocLength() {
    const DocumentBlock& block = Block();
    return uint16_t(block.DocLengthBytes[0] | (block.DocLengthBytes[1] << 8));
}

uint16_t DocLength() {
    uint16_t stored = StoredDocLength();
    if (stored < 1) return 1;
    if (stored > kTextAreaSize) return kTextAreaSize;
    return stored;
}

uint8_t TextAt(long p) {
    if (p < 1 || p > kTextAreaSize) return ' ';
    return Block().TextArea[p - 1];
}

bool IsStyleCode(uint8_t c) { return InCharSet(Block().StyleCodes, c); }

bool IsDigit(uint8_t c) { return InCharSet(Block().Digits, c); }

bool IsPrintableChar(uint8_t c) {
    if (c < 32 || c > 127) return false;
    return InCharSet(Block().PrintableChars, uint8_t(c - 32));
}

uint16_t DetectHeaderLine() {
    DocumentBlock& block = Block();
    const long text_end = long(DocLength()) - 1;
    const uint8_t mark = TextAt(1);
    if (text_end < 1 || (mark != '#' && mark != 'f' && mark != 'p')) return 1;
    long text_start = 1;
    while (text_start <= text_end && TextAt(text_start) != kCarriageReturn) ++text_start;
    // Without a CR in the text the header line runs to the closing byte and takes the whole
    // text; the position after it is one past the closing byte.
    if (text_start > text_end) text_start = text_end + 1;
    ++text_start;
    block.FileAllowed = mark == 'f' ? 1 : 0;
    block.PrintAllowed = mark == 'p' ? 1 : 0;
    return uint16_t(text_start);
}

}  // namespace selfdoc
