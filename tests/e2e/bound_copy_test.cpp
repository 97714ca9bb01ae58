// A copy bound with the real preparation tool starts with its own document, margin and colours,
// and the tool's --show reports the same fields.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tests/e2e/launch.h"
#include "tests/e2e/screen_expectations.h"

namespace selfdoc {

namespace {

// Runs a command line and returns its standard output, or "" when it failed.
std::string Output(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    // Output already read is dropped when the command exits with anything but 0.
    return pclose(pipe) == 0 ? out : "";
}

TEST(BoundCopy, StartsWithTheDocumentMarginAndColoursItWasBoundWith) {
    // The process id keeps test runs at the same time out of each other's folder.
    const auto folder =
        std::filesystem::temp_directory_path() / ("selfdoc-bound-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string document = (folder / "doc.txt").string();
    const std::string copy = (folder / "doc").string();
    // Codes 3 and 4 switch the highlight on and off and take no column, so the line shows as
    // "first lit line".
    std::ofstream(document) << "#Bound ╔═╗\nfirst \x03lit\x04 line\nsecond line\n";
    const std::string bind =
        std::string(SELFDOC_BIND_PATH) + " --margin 3 --colours 31,14,12 " + document + " " + copy;
    ASSERT_EQ(std::system(bind.c_str()), 0);

    const std::string shown = Output(std::string(SELFDOC_BIND_PATH) + " --show " + copy);
    EXPECT_NE(shown.find("LeftMargin: 3"), std::string::npos) << shown;
    EXPECT_NE(shown.find("SavedColours: 31,14,12"), std::string::npos) << shown;
    EXPECT_NE(shown.find("BodyLines: 2"), std::string::npos) << shown;

    PtyTerminal terminal(ReaderOn(copy, "xterm-256color"));
    ASSERT_TRUE(terminal.Started()) << terminal.Error();
    ASSERT_TRUE(terminal.WaitFor([&] {
        return terminal.RowText(2).rfind("   second line", 0) == 0;
    })) << terminal.Dump();
    // Three margin blanks and the 15 characters of "first lit line " make 18.
    EXPECT_EQ(terminal.RowText(1).substr(0, 18), "   first lit line ");
    const ScreenCell title = terminal.Cell(0, 0);
    // Attribute 31 is 1 * 16 + 15: foreground 15 in the low four bits, background 1 above them.
    EXPECT_EQ(title.fg, Xterm256Entry(31 & 15));
    EXPECT_EQ(title.bg, Xterm256Entry(31 >> 4));
    // The # is not shown, so "Bound " fills columns 0 to 5 and the box character follows at 6.
    EXPECT_EQ(terminal.Cell(0, 6).glyph, U'╔');
    const ScreenCell normal = terminal.Cell(1, 3);
    EXPECT_EQ(normal.fg, Xterm256Entry(14));
    // Margin 3 plus the six characters of "first " put the l of "lit" at column 9.
    const ScreenCell highlight = terminal.Cell(1, 9);
    EXPECT_EQ(highlight.fg, Xterm256Entry(12));
    const ScreenCell status = terminal.Cell(24, 20);
    EXPECT_EQ(status.bg, Xterm256Entry(31 >> 4));
    terminal.Send("\x1b");
    EXPECT_EQ(terminal.WaitExit(), 0);
    std::filesystem::remove_all(folder);
}

}  // namespace

}  // namespace selfdoc
