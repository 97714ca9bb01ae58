// Colours on the terminal: the status, normal and highlight colours from the block or from a
// colour scheme argument, shown as exact palette indices on a 256-colour terminal, and the
// monochrome scheme on a terminal without colours.
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/e2e/bound_reader.h"
#include "tests/e2e/launch.h"
#include "tests/e2e/reader_session.h"
#include "tests/e2e/screen_expectations.h"

namespace selfdoc {

namespace {

// The cells of columns first..last of a row whose colours are not those of the PC attribute
// (bit 7 selecting a bright background, as the reader sets it up on a colour terminal). A
// blank shows no foreground, so only its background counts.
std::string ColourMismatches(const PtyTerminal& terminal, int row, int first, int last,
                             int attribute) {
    const int fg = Xterm256Entry(attribute & 15), bg = Xterm256Entry((attribute >> 4) & 15);
    std::string mismatches;
    for (int column = first; column <= last; ++column) {
        const ScreenCell cell = terminal.Cell(row, column);
        if ((cell.fg == fg || cell.Blank()) && cell.bg == bg) continue;
        char text[96];
        std::snprintf(text, sizeof text,
                      "row %d column %d: fg %d bg %d, expected fg %d bg %d (attribute %d)\n", row,
                      column, cell.fg, cell.bg, fg, bg, attribute);
        mismatches += text;
    }
    return mismatches;
}

// Line 1 switches the highlight on and off inside the line; line 2 switches it on and leaves
// it on, so it runs on into line 3 until the style-off code there.
NumberedDocument StyledDocument() {
    NumberedDocument document;
    document.title = "Colour test";
    document.line_count = 40;
    document.special[1] = {
        "plain \x10"
        "bright\x11 plain again",
        "plain bright plain again"};
    document.special[2] = {
        "\x06"
        "carried",
        "carried"};
    document.special[3] = {"over\x05 off", "over off"};
    return document;
}

TEST(Colours, StyleCodesStatusRowAndTitleInTheirColours) {
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        uint8_t stored_status, stored_normal, stored_highlight;
        int status, normal, highlight;  // the attributes expected on screen
    } kCases[] = {
        // clang-format off
        {"the block's default colours", {}, 79, 15, 14, 79, 15, 14},
        {"colours stored in the block, bright highlight background", {}, 30, 113, 228, 30, 113, 228},
        {"scheme 4", {"4"}, 79, 15, 14, 30, 7, 15},
        {"scheme 15: bright backgrounds", {"15"}, 79, 15, 14, 112, 159, 158},
        {"scheme $12 is scheme 18", {"$12"}, 79, 15, 14, 64, 110, 111},
        {"two arguments are ignored", {"19", "20"}, 30, 113, 228, 30, 113, 228},
        // clang-format on
    };
    const NumberedDocument document = StyledDocument();
    for (const auto& c : kCases) {
        BlockDocument block{document.Text()};
        block.status_colour = c.stored_status;
        block.normal_colour = c.stored_normal;
        block.highlight_colour = c.stored_highlight;
        BoundReader reader(kShippedReader, block);
        ASSERT_TRUE(reader.Ok()) << c.name << ": " << reader.Error();
        PtyTerminal terminal(ReaderOn(reader.Path(), "xterm-256color", 25, c.arguments));
        ASSERT_EQ(FirstPageShown(terminal, document), "") << c.name;

        std::string wrong;
        wrong += ColourMismatches(terminal, 0, 0, 79, c.status);     // title row
        wrong += ColourMismatches(terminal, 1, 0, 5, c.normal);      // "plain "
        wrong += ColourMismatches(terminal, 1, 6, 11, c.highlight);  // "bright"
        wrong += ColourMismatches(terminal, 1, 12, 79, c.normal);    // " plain again" and blanks
        wrong += ColourMismatches(terminal, 2, 0, 79, c.highlight);  // still on to the row's end
        wrong += ColourMismatches(terminal, 3, 0, 3, c.highlight);   // carried into the next row
        wrong += ColourMismatches(terminal, 3, 4, 79, c.normal);
        for (int row = 4; row <= 23; ++row)
            wrong += ColourMismatches(terminal, row, 0, 79, c.normal);
        wrong += ColourMismatches(terminal, 24, 0, 79, c.status);  // status row
        EXPECT_EQ(wrong, "") << c.name;
    }
}

TEST(Colours, TerminalWithoutColoursUsesTheMonochromeScheme) {
    const NumberedDocument document = StyledDocument();
    BlockDocument block{document.Text()};
    // Stored colours are for colour adapters; without colours scheme 0 applies.
    block.status_colour = 30;
    block.normal_colour = 113;
    block.highlight_colour = 228;
    BoundReader reader(kShippedReader, block);
    ASSERT_TRUE(reader.Ok()) << reader.Error();
    PtyTerminal terminal(ReaderOn(reader.Path(), "xterm-mono"));
    ASSERT_EQ(FirstPageShown(terminal, document), "");

    // Scheme 0: status 112 (black on light grey: reverse video), normal 7 (plain),
    // highlight 14 (yellow, high intensity: bold, and underlined as coloured text, so that it
    // differs from white text too).
    const struct {
        const char* name;
        int row, first, last;
        bool reverse, bold, underline;
    } kSpans[] = {
        {"title row", 0, 0, 79, true, false, false},
        {"normal text", 1, 0, 5, false, false, false},
        {"highlighted text", 1, 6, 11, false, true, true},
        {"normal text after the highlight", 1, 12, 23, false, false, false},
        {"a normal body row", 10, 0, 79, false, false, false},
        {"status row", 24, 0, 79, true, false, false},
    };
    // Intensity does not show on a blank; reverse video and underline do.
    for (const auto& span : kSpans)
        for (int column = span.first; column <= span.last; ++column) {
            const ScreenCell cell = terminal.Cell(span.row, column);
            EXPECT_EQ(cell.reverse, span.reverse) << span.name << ", column " << column;
            EXPECT_EQ(cell.underline, span.underline) << span.name << ", column " << column;
            if (!cell.Blank()) {
                EXPECT_EQ(cell.bold, span.bold) << span.name << ", column " << column;
            }
        }
}

}  // namespace

}  // namespace selfdoc
