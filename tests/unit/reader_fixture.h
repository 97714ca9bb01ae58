// Runs the reader headless on a virtual PC with a document of the test's own, keys scripted.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/virtual_pc.h"
#include "document/document_block.h"
#include "format/block_image.h"
#include "tests/support/test_text.h"

namespace selfdoc {

// Puts a document into the reader's block as the preparation tool would: the reader starts with
// it from then on, every run. The block it started with before comes back when the test ends.
class BlockSwap {
public:
    BlockSwap();
    ~BlockSwap();
    void Load(const DocumentBlock& block);
    void Load(const BlockContents& contents) { Load(BoundBlock(contents)); }
    void Load(const std::string& text) { Load(BlockContents{text}); }

    // The block the preparation tool makes of the contents, for a test that changes it further.
    static DocumentBlock BoundBlock(const BlockContents& contents);

private:
    DocumentBlock saved_;
};

struct RunResult {
    bool exited = false;  // the program ended; else it was waiting for a key when the keys ran out
    int code = -1;
};

RunResult RunWithKeys(VirtualPc& pc, const std::vector<std::string>& arguments,
                      const std::vector<int>& keys);

// A keyboard that is typed on while the program waits: each stroke (one key, or keys typed
// together) arrives only when the program sleeps for input, so a program that throws away the
// keys waiting sees only the current stroke. A stroke of one negative number, {-rows}, is the
// user resizing the window to that many rows (with no key). Keeps the screen as it was before
// each stroke, and the bottom row at each timed message.
class StrokeKeyboard : public PcHost {
public:
    explicit StrokeKeyboard(std::vector<std::vector<int>> strokes) : strokes_(std::move(strokes)) {}
    bool FetchKeys(VirtualPc& pc, int wait_ms) override;
    void Delay(VirtualPc& pc, int ms) override;
    // The bottom row's characters, and the attribute of one of its columns, at wait `wait`.
    std::string BottomRow(size_t wait) const;
    uint8_t BottomAttr(size_t wait, int col) const;

    // screens[i]: video memory when stroke i was typed; one more entry if the program waited
    // again after the last stroke.
    std::vector<std::vector<Cell>> screens;
    // The bottom row's text at each timed message, in order.
    std::vector<std::string> messages;

private:
    std::vector<std::vector<int>> strokes_;
    size_t next_ = 0;
};

// "Line 1\r" .. "Line n\r".
std::string NumberedLines(int n);

// The number shown at the end of the status row (LastShownLine), or -1.
int ShownLineNumber(const VirtualPc& pc);

namespace keys {
// The extended keys the scripts press.
constexpr int kUp = ExtendedKeyCode(pc_scan::kUp), kDown = ExtendedKeyCode(pc_scan::kDown),
              kPgUp = ExtendedKeyCode(pc_scan::kPgUp), kPgDn = ExtendedKeyCode(pc_scan::kPgDn),
              kHome = ExtendedKeyCode(pc_scan::kHome), kEnd = ExtendedKeyCode(pc_scan::kEnd),
              kCtrlPgUp = ExtendedKeyCode(pc_scan::kCtrlPgUp),
              kCtrlPgDn = ExtendedKeyCode(pc_scan::kCtrlPgDn), kF1 = ExtendedKeyCode(pc_scan::kF1),
              kLeft = ExtendedKeyCode(pc_scan::kLeft), kRight = ExtendedKeyCode(pc_scan::kRight),
              kIns = ExtendedKeyCode(pc_scan::kIns), kDel = ExtendedKeyCode(pc_scan::kDel);
constexpr int kBackspace = pc_char::kBackspace;
constexpr int kEnter = pc_char::kEnter;
constexpr int kEsc = pc_char::kEsc;
constexpr int Alt(int digit) {
    return ExtendedKeyCode(digit == 0 ? pc_scan::kAlt0 : pc_scan::kAlt1 + digit - 1);
}
}  // namespace keys

}  // namespace selfdoc
