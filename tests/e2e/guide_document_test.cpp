// The guide, written in Markdown and bound at build time: its contents lead to the sections,
// a numbered link in its text follows, and find reaches the words inside its tables.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/launch.h"

namespace selfdoc {

namespace {

std::string TrimRight(std::string text) {
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

class GuideDocument : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(terminal_.Started()) << terminal_.Error();
        ASSERT_TRUE(terminal_.WaitFor([&] { return Row(2) == "  1  Reading"; }))
            << "the contents under the title: " << terminal_.Dump();
    }
    std::string Row(int row) const { return TrimRight(terminal_.RowText(row)); }
    // Waits until a section's heading stands in the top body row.
    std::string WaitForSection(const std::string& heading) {
        return terminal_.WaitFor([&] { return Row(1) == heading; })
                   ? ""
                   : heading + " is not at the top:\n" + terminal_.Dump();
    }
    // The row that shows `text`, or -1.
    int RowWith(const std::string& text) const {
        for (int row = 1; row < terminal_.Rows() - 1; ++row) {
            if (terminal_.RowText(row).find(text) != std::string::npos) return row;
        }
        return -1;
    }

    PtyTerminal terminal_{ReaderOn(GUIDE_READER_PATH, "xterm-256color")};
};

TEST_F(GuideDocument, TheTitleRowAndTheMenuPicksReachTheSections) {
    EXPECT_EQ(Row(0), "The selfdoc guide");
    EXPECT_NE(terminal_.RowText(terminal_.Rows() - 1).find("<P>rint"), std::string::npos)
        << "bound to allow printing and export: " << terminal_.Dump();
    // Alt-1 and Alt-3, as a terminal sends them: ESC and the digit in one write.
    ASSERT_TRUE(
        terminal_.Send("\x1b"
                       "1"));
    ASSERT_EQ(WaitForSection("Reading"), "");
    ASSERT_TRUE(
        terminal_.Send("\x1b"
                       "3"));
    ASSERT_EQ(WaitForSection("Markdown"), "");
    ASSERT_TRUE(terminal_.Send("\x1b"));
    EXPECT_EQ(terminal_.WaitExit(), 0);
}

TEST_F(GuideDocument, ANumberedLinkInTheTextLeadsToItsHeading) {
    ASSERT_TRUE(
        terminal_.Send("\x1b"
                       "1"));
    ASSERT_EQ(WaitForSection("Reading"), "");
    const std::string before = "after binding [";
    ASSERT_TRUE(terminal_.WaitFor([&] { return RowWith(before) > 0; })) << terminal_.Dump();
    const std::string row = terminal_.RowText(RowWith(before));
    const char label = row[row.find(before) + before.size()];
    ASSERT_TRUE(label >= '1' && label <= '9') << row;
    ASSERT_TRUE(terminal_.Send(std::string(1, label)));
    EXPECT_EQ(WaitForSection("Binding a document"), "");
}

TEST_F(GuideDocument, FindReachesAWordInATable) {
    ASSERT_TRUE(terminal_.Send("F"));
    ASSERT_TRUE(terminal_.WaitFor([&] {
        return terminal_.RowText(terminal_.Rows() - 1).find("Find") != std::string::npos;
    })) << terminal_.Dump();
    ASSERT_TRUE(terminal_.Send("TAB STOPS\r"));
    // The line found stands on row 12, inside the options table's frame.
    ASSERT_TRUE(terminal_.WaitFor([&] { return RowWith("tab stops") == 11; })) << terminal_.Dump();
    const std::string found = Row(11);
    EXPECT_EQ(found.rfind("│ --expand-tabs[=N]", 0), 0u) << found;
    EXPECT_EQ(found.substr(found.size() - 3), "│") << found;
}

}  // namespace

}  // namespace selfdoc
