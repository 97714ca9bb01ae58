/*
 * Swaps the startup document for a test's own, runs the reader on a virtual PC and reads results
 * back from video memory. A script is either queued whole before the start or handed over by
 * StrokeKeyboard, stroke by stroke, once that queue is empty. Load must come before the run that
 * is to use the document.
 */
#include "tests/unit/reader_fixture.h"

#include <cstring>

#include "app/startup.h"
#include "console/console.h"

namespace selfdoc {

BlockSwap::BlockSwap() : saved_(StartupBlock()) {}

BlockSwap::~BlockSwap() { ReplaceStartupBlock(saved_); }

void BlockSwap::Load(const DocumentBlock& block) { ReplaceStartupBlock(block); }

DocumentBlock BlockSwap::BoundBlock(const BlockContents& contents) {
    const BlockImage image = MakeBlockImage(contents);
    DocumentBlock block;
    std::memcpy(&block, image.data(), sizeof block);
    return block;
}

RunResult RunWithKeys(VirtualPc& pc, const std::vector<std::string>& arguments,
                      const std::vector<int>& keys) {
    for (int key : keys) pc.PushKey(key);
    RunResult result;
    // Running out of keys is a normal end of a script: code stays -1 and exited false.
    try {
        result.code = RunReader(pc, arguments);
        result.exited = true;
    } catch (const KeyboardExhausted&) {
    }
    return result;
}

bool StrokeKeyboard::FetchKeys(VirtualPc& pc, int wait_ms) {
    // Only an open-ended wait (negative wait_ms) on an empty queue takes a stroke; polls and timed
    // waits just report what is queued.
    if (wait_ms >= 0 || !pc.keyboard.empty()) return !pc.keyboard.empty();
    // Saved before the check for remaining strokes, so n strokes can leave n + 1 screens.
    screens.push_back(pc.video);
    if (next_ >= strokes_.size()) return false;
    const std::vector<int>& stroke = strokes_[next_++];
    if (stroke.size() == 1 && stroke[0] < 0) {
        pc.requested_rows = -stroke[0];
        return true;
    }
    for (int key : stroke) pc.PushKey(key);
    return true;
}

void StrokeKeyboard::Delay(VirtualPc& pc, int ms) {
    messages.push_back(pc.RowText(pc.rows));
    PcHost::Delay(pc, ms);
}

std::string StrokeKeyboard::BottomRow(size_t wait) const {
    const std::vector<Cell>& screen = screens.at(wait);
    std::string text;
    for (size_t i = screen.size() - kScreenColumns; i < screen.size(); ++i)
        text += char(screen[i].ch);
    return text;
}

uint8_t StrokeKeyboard::BottomAttr(size_t wait, int col) const {
    const std::vector<Cell>& screen = screens.at(wait);
    // col counts from 1.
    return screen.at(screen.size() - kScreenColumns + size_t(col) - 1).attr;
}

std::string NumberedLines(int n) {
    std::string text;
    for (int i = 1; i <= n; ++i) text += "Line " + std::to_string(i) + "\r";
    return text;
}

int ShownLineNumber(const VirtualPc& pc) {
    std::string digits;
    for (int c = 75; c <= 79; ++c) {
        char ch = char(pc.At(c, pc.rows).ch);
        if (ch >= '0' && ch <= '9') digits += ch;
    }
    return digits.empty() ? -1 : std::stoi(digits);
}

}  // namespace selfdoc
