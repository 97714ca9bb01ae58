// The first screen the reader shows: title row, body and status row, on several terminal types
// and sizes, for test documents and for the document the reader ships with.
#include <gtest/gtest.h>

#include "tests/e2e/bound_reader.h"
#include "tests/e2e/launch.h"
#include "tests/e2e/screen_expectations.h"

namespace selfdoc {

namespace {

// One bound document serves every case, and each case starts its own terminal on it, so no screen
// state carries over. A terminal that fails to start ends the test, while a wrong frame is only
// recorded and the remaining cases still run.
TEST(FirstFrame, ShowsTitleBodyAndStatusRow) {
    const NumberedDocument document;
    BoundReader reader(kShippedReader, BlockDocument{document.Text()});
    ASSERT_TRUE(reader.Ok()) << reader.Error();
    const struct {
        const char* name;
        const char* term;
        int rows, columns;
    } kCases[] = {
        {"xterm-256color 80x25", "xterm-256color", 25, 80},
        {"screen 80x25", "screen", 25, 80},
        {"linux 80x25", "linux", 25, 80},
        {"xterm-256color 80x43", "xterm-256color", 43, 80},
        {"linux 80x50", "linux", 50, 80},
        {"a wider terminal leaves the columns past 80 blank", "xterm-256color", 25, 100},
        {"a narrower terminal shows the left part", "xterm-256color", 25, 60},
    };
    for (const auto& c : kCases) {
        PtyTerminal terminal(ReaderOn(reader.Path(), c.term, c.rows, {}, c.columns));
        ASSERT_TRUE(terminal.Started()) << c.name << ": " << terminal.Error();
        EXPECT_EQ(WaitForFrame(terminal, Frame(document, c.rows, 1)), "") << c.name;
        // Read once without waiting, so it relies on the wait above having let the first screen
        // arrive.
        EXPECT_FALSE(terminal.Cursor().visible)
            << c.name << ": the cursor stays hidden while reading";
    }
}

// The expected rows are derived from the text read out of the reader's own block, so the test
// holds no copy of the wording and keeps working when the document is edited.
TEST(FirstFrame, ShowsTheShippedDocumentAsItsBlockHoldsIt) {
    std::string error;
    const std::optional<std::string> text = ReadDocumentText(kShippedReader, error);
    ASSERT_TRUE(text) << error;
    ASSERT_FALSE(text->empty()) << "the shipped document is empty";

    std::vector<std::string> lines;
    // Splits at each CR. "AB\rCD\r" gives "AB" and "CD" with no empty line after them, because
    // start then equals the size; two CRs in a row give an empty line, which takes up a row.
    for (size_t start = 0; start < text->size();) {
        size_t end = text->find('\r', start);
        if (end == std::string::npos) {
            // The byte at the text's end is never drawn: without a closing CR it is the last
            // line's last character.
            lines.push_back(text->substr(start, text->size() - start - 1));
            break;
        }
        lines.push_back(text->substr(start, end - start));
        start = end + 1;
    }
    // The check for empty text above makes this index valid and guarantees at least one entry in
    // lines.
    const char mark = (*text)[0];
    const bool has_header = mark == '#' || mark == 'f' || mark == 'p';
    std::vector<std::u32string> rows;
    if (has_header) {
        std::u32string title = PlainLineRow(lines.front().substr(1));
        // Column 80 of the title row is expected blank, even when the title is long enough to
        // reach it.
        title[79] = U' ';
        rows.push_back(title);
        lines.erase(lines.begin());
    } else {
        rows.push_back(ScreenRow(""));
    }
    constexpr int kRows = 25;
    for (int line = 1; line <= kRows - 2; ++line)
        rows.push_back(line <= int(lines.size()) ? PlainLineRow(lines[size_t(line - 1)])
                                                 : ScreenRow(""));
    // Exactly 23 body lines still count as fitting; from 24 on the first argument is true. The
    // number passed is 23 either way.
    rows.push_back(StatusRow(kRows - 2 < int(lines.size()), kRows - 2, mark == 'f' || mark == 'p'));

    PtyTerminal terminal(ReaderOn(kShippedReader, "xterm-256color", kRows));
    ASSERT_TRUE(terminal.Started()) << terminal.Error();
    EXPECT_EQ(WaitForFrame(terminal, rows), "");
}

// Without a header line either stored flag is enough for the offer; with one, its mark alone
// decides.
TEST(FirstFrame, StatusRowOffersPrintingOnlyWhenAllowed) {
    const struct {
        const char* name;
        bool has_header;
        char mark;
        bool stored_print, stored_file;
        bool offered;
    } kCases[] = {
        {"no header line, both stored flags clear", false, '#', false, false, false},
        {"no header line, PrintAllowed stored", false, '#', true, false, true},
        {"no header line, FileAllowed stored", false, '#', false, true, true},
        {"a '#' header line overrides the stored flags", true, '#', true, true, false},
        {"a 'p' header line allows printing", true, 'p', false, false, true},
        {"an 'f' header line allows export", true, 'f', false, false, true},
    };
    for (const auto& c : kCases) {
        NumberedDocument document;
        document.has_header = c.has_header;
        document.header_mark = c.mark;
        document.title = "Print hint";
        // Ten lines leave part of the 23 body rows empty.
        document.line_count = 10;
        BlockDocument block{document.Text()};
        // The flags are part of the block, so they are set before the reader is bound, and each
        // case binds its own.
        block.print_allowed = c.stored_print;
        block.file_allowed = c.stored_file;
        BoundReader reader(kShippedReader, block);
        ASSERT_TRUE(reader.Ok()) << c.name << ": " << reader.Error();
        PtyTerminal terminal(ReaderOn(reader.Path(), "xterm-256color"));
        ASSERT_TRUE(terminal.Started()) << c.name << ": " << terminal.Error();
        // A document that fits on the screen: " End   " from the start, and the number counts
        // the blank rows after the last line.
        EXPECT_EQ(WaitForFrame(terminal, Frame(document, 25, 1, c.offered)), "") << c.name;
    }
}

}  // namespace

}  // namespace selfdoc
