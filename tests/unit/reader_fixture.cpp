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
    try {
        result.code = RunReader(pc, arguments);
        result.exited = true;
    } catch (const KeyboardExhausted&) {
    }
    return result;
}

bool StrokeKeyboard::FetchKeys(VirtualPc& pc, int wait_ms) {
    if (wait_ms >= 0 || !pc.keyboard.empty()) return !pc.keyboard.empty();
    screens.push_back(pc.video);
    if (next_ >= strokes_.size()) return false;
    for (int key : strokes_[next_++]) pc.PushKey(key);
    return true;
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
