/*
 * Checks that the reader takes a new screen height while it runs, using a keyboard host that mixes
 * key presses with resizes. The rule under test is that the top line stays and the page is drawn
 * again around it for the new height. A resize is acted on between commands, so one that arrives
 * during a dialog waits until the dialog ends.
 */
#include <gtest/gtest.h>

#include "console/console.h"
#include "tests/unit/reader_fixture.h"
#include "viewer/screen_values.h"

namespace selfdoc {

namespace {

using namespace keys;

class ResizeTest : public testing::Test {
protected:
    // A negative stroke sets the screen to that many rows: -10 means 10 rows. The machine holds a
    // plain pointer to the keyboard, so the user field keeps it alive, and host is set after pc is
    // assigned because the new machine would replace it.
    void Run(std::vector<std::vector<int>> strokes,
             const std::string& text = "#Title\r" + NumberedLines(100)) {
        block.Load(text);
        user = std::make_unique<StrokeKeyboard>(std::move(strokes));
        pc = VirtualPc(AdapterKind::Vga, 25);
        pc.host = user.get();
        RunWithKeys(pc, {}, {});
    }
    int TopLine() const {
        const std::string row = pc.RowText(2);
        return row.rfind("Line ", 0) == 0 ? std::stoi(row.substr(5)) : 0;
    }
    BlockSwap block;
    VirtualPc pc;
    std::unique_ptr<StrokeKeyboard> user;
};

// The last line shown is worked out anew as top + rows - 3. After Down and a change to 10 rows,
// page down moves by 7, from 2 to 9, and shows up to 16. After End, 40 rows keep top 78 and count
// to 78 + 37 = 115, past the 100 lines.
TEST_F(ResizeTest, TheNewHeightIsTakenBetweenCommands) {
    const struct {
        const char* name;
        std::vector<std::vector<int>> strokes;
        int rows, top_line, last_shown;
    } kCases[] = {
        // clang-format off
        {"smaller: same top line, status row last", {{kDown}, {-10}}, 10, 2, 9},
        {"page down by the new body height", {{kDown}, {-10}, {kPgDn}}, 10, 9, 16},
        {"larger", {{kPgDn}, {-50}}, 50, 23, 70},
        {"larger at the end: rows past the end are blank", {{kEnd}, {-40}}, 40, 78, 115},
        {"two resizes before a key: the last counts", {{-12}, {-30}}, 30, 1, 28},
        {"back to the same height", {{-25}}, 25, 1, 23},
        {"after a command that changed nothing", {{'9'}, {-12}}, 12, 1, 10},
        {"down to three rows, one body row", {{kDown}, {-3}}, 3, 2, 2},
        {"two rows: no body, and growing again keeps the top line", {{kPgDn}, {-2}, {-25}}, 25, 23, 45},
        {"one row, then two, then back", {{kPgDn}, {-1}, {-2}, {-25}}, 25, 23, 45},
        {"three rows keep it too", {{kPgDn}, {-3}, {-25}}, 25, 23, 45},
        // clang-format on
    };
    for (const auto& c : kCases) {
        Run(c.strokes);
        EXPECT_EQ(pc.rows, c.rows) << c.name;
        // pc.rows is the machine's height and ScreenRows the program's own; drawing goes wrong if
        // they differ.
        EXPECT_EQ(int(ScreenRows), c.rows) << c.name;
        if (c.rows >= 3) {
            EXPECT_EQ(TopLine(), c.top_line) << c.name;
        }
        EXPECT_EQ(ShownLineNumber(pc), c.last_shown) << c.name;
        EXPECT_EQ(pc.RowText(1).substr(0, 6), "Title ")
            << c.name << ": the title row is drawn again";
        if (c.rows > 1) {
            EXPECT_EQ(pc.RowText(c.rows).substr(0, 7), c.last_shown < 101 ? " More.." : " End   ")
                << c.name;
        }
    }
}

TEST_F(ResizeTest, ADialogKeepsTheOldHeightUntilItEnds) {
    // The find field opens on row 25; the resize comes while it is open.
    Run({{'F'}, {-12}, {'L', 'i', 'n', 'e', ' ', '5', '0', kEnter}});
    EXPECT_EQ(pc.rows, 12);
    // Found on row 12 of the 25-row page (top line 40), then the page from that top line.
    EXPECT_EQ(TopLine(), 40);
    EXPECT_EQ(ShownLineNumber(pc), 49);
}

}  // namespace

}  // namespace selfdoc
