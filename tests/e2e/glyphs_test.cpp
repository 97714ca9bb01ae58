// What the text bytes look like on the terminal: every byte as its code page 437 glyph (control
// characters included, which must neither act nor ring), and how tabs, the left margin, style
// codes and hidden link targets use the columns of a row.
#include <gtest/gtest.h>

#include "tests/e2e/bound_reader.h"
#include "tests/e2e/launch.h"
#include "tests/e2e/screen_expectations.h"

namespace selfdoc {

namespace {

TEST(Glyphs, TextBytesShowAsTheirPcGlyphs) {
    const struct {
        const char* name;
        uint8_t byte;
        char32_t glyph;
    } kCases[] = {
        {"NUL shows as a blank", 0x00, U' '},
        {"smiley", 0x01, U'☺'},
        {"BEL shows a bullet", 0x07, U'•'},
        {"backspace shows its picture", 0x08, U'◘'},
        {"LF shows its picture and moves nothing", 0x0A, U'◙'},
        {"arrow up", 0x18, U'↑'},
        {"ESC shows an arrow and starts no sequence", 0x1B, U'←'},
        {"house", 0x7F, U'⌂'},
        {"C cedilla", 0x80, U'Ç'},
        {"u umlaut", 0x81, U'ü'},
        {"light shade", 0xB0, U'░'},
        {"light vertical", 0xB3, U'│'},
        {"double down and right", 0xC9, U'╔'},
        {"full block", 0xDB, U'█'},
        {"sharp s", 0xE1, U'ß'},
        {"no-break space", 0xFF, U'\u00A0'},
    };
    // Line 1 holds the bytes, each followed by a '.', so a byte that acts on the terminal
    // shifts or breaks what follows it.
    std::string line;
    std::u32string shown;
    for (const auto& c : kCases) {
        line += char(c.byte);
        line += '.';
        shown += c.glyph;
        shown += U'.';
    }
    NumberedDocument document;
    document.title = "Glyphs";
    document.line_count = 30;
    document.special[1] = {line, ""};
    BoundReader reader(kShippedReader, BlockDocument{document.Text()});
    ASSERT_TRUE(reader.Ok()) << reader.Error();
    PtyTerminal terminal(ReaderOn(reader.Path(), "xterm-256color"));
    ASSERT_TRUE(terminal.Started()) << terminal.Error();

    std::vector<std::u32string> frame = Frame(document, 25, 1);
    frame[1] = shown;
    frame[1].resize(80, U' ');
    ASSERT_EQ(WaitForFrame(terminal, frame), "");
    for (size_t i = 0; i < std::size(kCases); ++i) {
        const ScreenCell cell = terminal.Cell(1, int(2 * i));
        const char32_t glyph = cell.Blank() ? U' ' : cell.glyph;
        EXPECT_EQ(uint32_t(glyph), uint32_t(kCases[i].glyph)) << kCases[i].name;
    }
    // The arrows of the status row are characters 24 and 25 too.
    EXPECT_EQ(uint32_t(terminal.Cell(24, 45).glyph), uint32_t(U'↑'));
    EXPECT_EQ(uint32_t(terminal.Cell(24, 47).glyph), uint32_t(U'↓'));
    EXPECT_EQ(terminal.Bells(), 0) << "a BEL in the text is shown, not rung";
}

TEST(Glyphs, TabsMarginStyleCodesAndLinkTargetsInTheColumns) {
    NumberedDocument document;
    document.title = "Columns";
    document.line_count = 20;
    document.special = {
        {1, {"ab\tcd", "ab        cd"}},
        // The digits after a link marker are hidden; a style code ends them.
        {2, {Link("see 1", 23) + " hidden", "see 1 hidden"}},
        {3,
         {Link("x", 12) + "\x10"
                          "34\x11",
          "x34"}},
        // Style codes and hidden digits take no columns: 77 visible characters fill the row.
        {4,
         {std::string(70, 'w') + "\x10" + Link("ABCDEFG\x11", 5),
          std::string(70, 'w') + "ABCDEFG"}},
        // Text past column 80 is not shown, and the next row shows the next line.
        {5, {std::string(75, 'a') + "bcdefghij", std::string(75, 'a') + "bc"}},
        // A tab starting at column 75 (margin included) ends the row.
        {6, {std::string(71, 'y') + "\tzz", std::string(71, 'y') + "      "}},
        {7, {"\xC9\xCD\xBB \x01", "╔═╗ ☺"}},
    };
    BlockDocument block{document.Text()};
    block.left_margin = 3;
    BoundReader reader(kShippedReader, block);
    ASSERT_TRUE(reader.Ok()) << reader.Error();
    PtyTerminal terminal(ReaderOn(reader.Path(), "xterm-256color"));
    ASSERT_TRUE(terminal.Started()) << terminal.Error();

    std::vector<std::u32string> frame = Frame(document, 25, 1);
    for (int row = 1; row <= 20; ++row) frame[size_t(row)] = ScreenRow("   " + document.Shown(row));
    EXPECT_EQ(WaitForFrame(terminal, frame), "");
}

// The emulator the tests read the screen with sees a character whose bytes come in two reads
// (a long frame written in pieces) as the character, not as replacement characters.
TEST(Glyphs, ACharacterSplitBetweenTwoWritesShowsWhole) {
    TerminalOptions options;
    options.program = "/bin/sh";
    // "│" split after its first byte and after its second, "é" after its first, with pauses
    // between the pieces.
    options.arguments = {"-c",
                         "printf 'a\\342'; sleep 0.2; printf '\\224\\202b\\303'; sleep 0.2; "
                         "printf '\\251c\\342\\224'; sleep 0.2; printf '\\202d'; sleep 5"};
    PtyTerminal terminal(options);
    ASSERT_TRUE(terminal.Started()) << terminal.Error();
    const bool shown = terminal.WaitFor([&] { return terminal.Cell(0, 6).glyph == U'd'; }, 5000);
    EXPECT_TRUE(shown) << terminal.Dump();
    const std::u32string expected = U"a│béc│d";
    for (size_t col = 0; col < expected.size(); ++col)
        EXPECT_EQ(terminal.Cell(0, int(col)).glyph, expected[col]) << "column " << col << "\n"
                                                                   << terminal.Dump();
}

}  // namespace

}  // namespace selfdoc
