// Runs the reader headless on a virtual PC with a document of the test's own, keys scripted.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/virtual_pc.h"
#include "document/block_image.h"
#include "document/document_block.h"

// Puts a document into the reader's block as the preparation tool would, and puts the shipped
// block back when the test ends.
class BlockSwap {
public:
    BlockSwap();
    ~BlockSwap();
    void Load(const BlockContents& contents);
    void Load(const std::string& text) { Load(BlockContents{text}); }

private:
    DocumentBlock saved_;
};

struct RunResult {
    bool exited = false;  // the program ended; else it was waiting for a key when the keys ran out
    int code = -1;
};

RunResult RunWithKeys(VirtualPc& pc, const std::vector<std::string>& arguments, const std::vector<int>& keys);

// "Line 1\r" .. "Line n\r".
std::string NumberedLines(int n);

// The number shown at the end of the status row (LastShownLine), or -1.
int ShownLineNumber(const VirtualPc& pc);

namespace keys {
constexpr int kUp = ExtendedKeyCode(72);
constexpr int kDown = ExtendedKeyCode(80);
constexpr int kPgUp = ExtendedKeyCode(73);
constexpr int kPgDn = ExtendedKeyCode(81);
constexpr int kHome = ExtendedKeyCode(71);
constexpr int kEnd = ExtendedKeyCode(79);
constexpr int kCtrlPgUp = ExtendedKeyCode(132);
constexpr int kCtrlPgDn = ExtendedKeyCode(118);
constexpr int kF1 = ExtendedKeyCode(59);
constexpr int kEsc = 27;
constexpr int Alt(int digit) { return ExtendedKeyCode(digit == 0 ? 129 : 119 + digit); }
}  // namespace keys
