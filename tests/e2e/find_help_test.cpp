// Find, repeat and the help box on the terminal: the find field on the status row, where the
// page stands after a find and which cells the found text is redrawn in, R going on to the next
// occurrence until none is left, Esc giving up, and the help box drawn over the body and taken
// away again without touching the title and status rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/e2e/bound_reader.h"
#include "tests/e2e/launch.h"
#include "tests/e2e/reader_session.h"
#include "tests/e2e/screen_expectations.h"
#include "tests/e2e/terminfo_keys.h"

namespace selfdoc {

namespace {

// The PC attributes the reader uses here.
constexpr int kFindLabelAttr = 30;  // yellow on blue
constexpr int kFieldAttr = 31;      // white on blue
constexpr int kShadowAttr = 112;    // black on light grey
constexpr int kMessageAttr = 240;   // black on bright white

// A terminal type and the attributes the reader picks on it.
struct Palette {
    const char* term;
    bool colour;
    int normal, status, found, help_box;
};

// The block's default colours on a colour terminal; the monochrome scheme without colours.
const Palette kColourPalette{"xterm-256color", true, 15, 79, 26, 31};
const Palette kMonoPalette{"xterm-mono", false, 7, 112, 112, 15};

// Whether a cell shows PC attribute `attr`: on a colour terminal its palette colours with bright
// backgrounds (a blank shows no foreground); on a monochrome one as the presenter renders it:
// reverse video for a light grey background, underline for blue on black and for coloured
// text, bold for a bright foreground (which a blank does not show).
bool ShowsAttribute(const ScreenCell& cell, int attr, bool colour) {
    if (colour) {
        return (cell.Blank() || cell.fg == Xterm256Entry(attr & 15)) &&
               cell.bg == Xterm256Entry((attr >> 4) & 15) && !cell.reverse;
    }
    const bool reverse = (attr & 0x77) == 0x70;
    // Blue on black as on the monochrome adapter; and coloured text that brightness alone would
    // not tell apart: bright colours and dark ones with blue in them.
    const int hue = attr & 7;
    const bool underline = (hue == 1 && (attr & 0x70) == 0) ||
                           (hue != 0 && hue != 7 && ((attr & 8) != 0 || (attr & 1) != 0));
    const bool bold = (attr & 8) != 0;
    return cell.reverse == reverse && cell.underline == underline &&
           (cell.Blank() || cell.bold == bold);
}

// 0-based screen cells.
struct Span {
    int row, first, count;
    bool Holds(int r, int column) const {
        return r == row && column >= first && column < first + count;
    }
};

// Columns first..last of a row that do not show `attr`, one line each.
std::string AttributeMismatches(const PtyTerminal& terminal, int row, int first, int last, int attr,
                                bool colour, const char* what) {
    std::string mismatches;
    for (int column = first; column <= last; ++column) {
        const ScreenCell cell = terminal.Cell(row, column);
        if (ShowsAttribute(cell, attr, colour)) continue;
        char text[160];
        std::snprintf(text, sizeof text,
                      "%s: row %d column %d shows fg %d bg %d%s%s, expected attribute %d\n", what,
                      row, column, cell.fg, cell.bg, cell.reverse ? " reverse" : "",
                      cell.bold ? " bold" : "", attr);
        mismatches += text;
    }
    return mismatches;
}

// xterm-mono has no way to hide the cursor, so there it stays shown.
bool CanHideCursor(const PtyTerminal& terminal) {
    return TerminfoString(terminal.Term(), "civis").has_value();
}

// Empty when the screen shows `frame` with exactly the cells of `found` in the found colour,
// every other body cell and the status row in their usual colours, and the cursor hidden.
std::string FoundDifference(const PtyTerminal& terminal, const std::vector<std::u32string>& frame,
                            const Span& found, const Palette& palette) {
    std::string difference = FrameDifference(terminal, frame);
    const int status_row = terminal.Rows() - 1;
    for (int row = 1; row < status_row; ++row)
        for (int column = 0; column < 80; ++column) {
            const bool in_found = found.Holds(row, column);
            difference += AttributeMismatches(terminal, row, column, column,
                                              in_found ? palette.found : palette.normal,
                                              palette.colour, in_found ? "found text" : "body");
        }
    difference += AttributeMismatches(terminal, status_row, 0, 79, palette.status, palette.colour,
                                      "status row");
    if (terminal.Cursor().visible && CanHideCursor(terminal)) difference += "the cursor is shown\n";
    return difference;
}

std::string WaitForFound(PtyTerminal& terminal, const std::vector<std::u32string>& frame,
                         const Span& found, const Palette& palette) {
    if (terminal.WaitFor([&] { return FoundDifference(terminal, frame, found, palette).empty(); }))
        return "";
    return FoundDifference(terminal, frame, found, palette) + terminal.Dump();
}

constexpr int kFieldColumn = 6;  // 0-based: column 7 of the status row
constexpr int kFieldWidth = 28;

// Empty when the status row shows "Find: " and the open field holding `text` over the start of
// `status_row`, with the cursor shown after the text.
std::string FieldDifference(const PtyTerminal& terminal, std::u32string status_row,
                            const std::u32string& text, const Palette& palette) {
    const int row = terminal.Rows() - 1;
    std::u32string field = U"Find: " + text;
    field.resize(size_t(kFieldColumn + kFieldWidth), U' ');
    status_row.replace(0, field.size(), field);
    std::string difference;
    if (RowGlyphs(terminal, row) != status_row)
        difference += "status row: expected |" + ToUtf8(status_row) + "|\n           shown    |" +
                      ToUtf8(RowGlyphs(terminal, row)) + "|\n";
    difference += AttributeMismatches(terminal, row, 0, kFieldColumn - 1, kFindLabelAttr,
                                      palette.colour, "label");
    difference += AttributeMismatches(terminal, row, kFieldColumn, kFieldColumn + kFieldWidth - 1,
                                      kFieldAttr, palette.colour, "field");
    const CursorState cursor = terminal.Cursor();
    const int cursor_column = kFieldColumn + int(text.size());
    if (!cursor.visible || cursor.row != row || cursor.column != cursor_column)
        difference += "cursor at row " + std::to_string(cursor.row) + " column " +
                      std::to_string(cursor.column) + (cursor.visible ? " shown" : " hidden") +
                      ", expected shown at row " + std::to_string(row) + " column " +
                      std::to_string(cursor_column) + "\n";
    return difference;
}

std::string WaitForField(PtyTerminal& terminal, const std::u32string& status_row,
                         const std::u32string& text, const Palette& palette) {
    if (terminal.WaitFor(
            [&] { return FieldDifference(terminal, status_row, text, palette).empty(); }))
        return "";
    return FieldDifference(terminal, status_row, text, palette) + terminal.Dump();
}

// Every cell of the screen, to compare a later screen with.
using Snapshot = std::vector<std::vector<ScreenCell>>;

Snapshot TakeSnapshot(const PtyTerminal& terminal) {
    Snapshot snapshot(size_t(terminal.Rows()));
    for (int row = 0; row < terminal.Rows(); ++row)
        for (int column = 0; column < terminal.Columns(); ++column)
            snapshot[size_t(row)].push_back(terminal.Cell(row, column));
    return snapshot;
}

// Whether two cells look the same: a blank shows no foreground and no intensity.
bool LookAlike(const ScreenCell& a, const ScreenCell& b) {
    if (a.Blank() != b.Blank() || a.bg != b.bg || a.reverse != b.reverse ||
        a.underline != b.underline)
        return false;
    return a.Blank() || (a.glyph == b.glyph && a.fg == b.fg && a.bold == b.bold);
}

// The cells that differ from the snapshot, leaving out those `skip` names.
template <typename Skip>
std::string SnapshotDifference(const PtyTerminal& terminal, const Snapshot& snapshot, Skip skip) {
    std::string difference;
    for (int row = 0; row < terminal.Rows(); ++row)
        for (int column = 0; column < terminal.Columns(); ++column) {
            if (skip(row, column)) continue;
            const ScreenCell was = snapshot[size_t(row)][size_t(column)];
            const ScreenCell now = terminal.Cell(row, column);
            if (LookAlike(was, now)) continue;
            char text[160];
            std::snprintf(text, sizeof text,
                          "row %d column %d: was U+%04X fg %d bg %d, now U+%04X fg %d bg %d\n", row,
                          column, unsigned(was.glyph), was.fg, was.bg, unsigned(now.glyph), now.fg,
                          now.bg);
            difference += text;
        }
    return difference;
}

std::string SnapshotDifference(const PtyTerminal& terminal, const Snapshot& snapshot) {
    return SnapshotDifference(terminal, snapshot, [](int, int) { return false; });
}

std::string WaitForSnapshot(PtyTerminal& terminal, const Snapshot& snapshot) {
    if (terminal.WaitFor([&] { return SnapshotDifference(terminal, snapshot).empty(); })) return "";
    return SnapshotDifference(terminal, snapshot) + terminal.Dump();
}

// Three occurrences of "quick" in two lines, and words in line 12 (past the first ten lines),
// on a later page and close to the end.
NumberedDocument FindDocument() {
    NumberedDocument document;
    document.title = "Find test";
    const auto plain = [&](int line, const char* text) { document.special[line] = {text, text}; };
    plain(5, "Line 005 the Quick brown fox");
    plain(12, "Line 012 a zebra crossing");
    plain(40, "Line 040 a QUICK fox and a quick dog");
    plain(60, "Line 060 one lazy Dog");
    plain(95, "Line 095 the last walrus");
    return document;
}

// Opens the find field with F (or f), checks the field, types `text` and presses Enter.
void Find(PtyTerminal& terminal, const NumberedDocument& document, int top_line, char letter,
          const std::string& text, const std::u32string& proposal, const Palette& palette,
          const char* name) {
    const std::u32string status_row = Frame(document, terminal.Rows(), top_line).back();
    ASSERT_TRUE(terminal.Send(std::string(1, letter))) << name;
    ASSERT_EQ(WaitForField(terminal, status_row, proposal, palette), "")
        << name << ": the field opens";
    ASSERT_TRUE(terminal.Send(text)) << name;
    ASSERT_TRUE(terminal.Send("\r")) << name;
}

TEST(Find, FoundLineStandsOnItsRowWithOnlyTheFoundTextHighlighted) {
    const struct {
        const char* name;
        char letter;
        const char* text;
        const char32_t* proposal;  // the field's proposal: the text of the last find
        int top_line;
        Span found;
    } kSteps[] = {
        // clang-format off
        {"lower-case f, mixed case matches: line 5 stands on row 6", 'f', "qUiCk", U"", 1, {5, 13, 5}},
        {"line 12 stands on row 12; typing replaces the proposal", 'F', "ZEBRA", U"qUiCk", 2, {11, 11, 5}},
        {"two words, on a later page", 'F', "lazy dog", U"ZEBRA", 50, {11, 13, 8}},
        {"F starts over at the document's start", 'f', "quick", U"lazy dog", 1, {5, 13, 5}},
        {"close to the end: blank rows follow the last line", 'F', "walrus", U"quick", 85, {11, 18, 6}},
        // clang-format on
    };
    const NumberedDocument document = FindDocument();
    BoundReader reader(kShippedReader, BlockDocument{document.Text()});
    ASSERT_TRUE(reader.Ok()) << reader.Error();
    for (const Palette& palette : {kColourPalette, kMonoPalette}) {
        SCOPED_TRACE(palette.term);
        PtyTerminal terminal(ReaderOn(reader.Path(), palette.term));
        ASSERT_EQ(FirstPageShown(terminal, document), "") << "first page";
        int top_line = 1;
        for (const auto& step : kSteps) {
            Find(terminal, document, top_line, step.letter, step.text, step.proposal, palette,
                 step.name);
            if (testing::Test::HasFatalFailure()) return;
            ASSERT_EQ(
                WaitForFound(terminal, Frame(document, 25, step.top_line), step.found, palette), "")
                << step.name;
            top_line = step.top_line;
        }
        EXPECT_EQ(terminal.Bells(), 0);
    }
}

TEST(Find, RepeatGoesOnToTheNextOccurrenceUntilNoneIsLeft) {
    const Palette& palette = kColourPalette;
    const NumberedDocument document = FindDocument();
    ReaderSession session(document, palette.term);
    ASSERT_EQ(session.Error(), "") << "first page";
    PtyTerminal& terminal = session.Terminal();

    // Before any find R has nothing to repeat: the next key moves the first page.
    ASSERT_TRUE(terminal.Send("R"));
    ASSERT_TRUE(terminal.SendKey("kcud1"));
    ASSERT_EQ(WaitForFrame(terminal, Frame(document, 25, 2)), "")
        << "R before any find does nothing";
    ASSERT_TRUE(terminal.SendKey("kcuu1"));
    ASSERT_EQ(WaitForFrame(terminal, Frame(document, 25, 1)), "");

    Find(terminal, document, 1, 'F', "quick", U"", palette, "first find");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(WaitForFound(terminal, Frame(document, 25, 1), {5, 13, 5}, palette), "")
        << "first find";

    const struct {
        const char* name;
        const char* key;
        int top_line;
        Span found;
    } kRepeats[] = {
        {"R: the next line with it, on row 12", "R", 30, {11, 11, 5}},
        {"r: the next one in the same line", "r", 30, {11, 27, 5}},
    };
    for (const auto& step : kRepeats) {
        ASSERT_TRUE(terminal.Send(step.key)) << step.name;
        ASSERT_EQ(WaitForFound(terminal, Frame(document, 25, step.top_line), step.found, palette),
                  "")
            << step.name;
    }

    // After the last occurrence: the message over the start of the status row for two seconds,
    // the page (and its highlight) as it was, then the command summary again.
    const Snapshot before = TakeSnapshot(terminal);
    const std::u32string kNotFound = U"    NOT FOUND  ";
    const std::vector<std::u32string> page = Frame(document, 25, 30);
    std::vector<std::u32string> with_message = page;
    with_message[24].replace(0, kNotFound.size(), kNotFound);
    const auto status_row = [](int row, int) { return row == 24; };
    const auto sent = PtyTerminal::Clock::now();
    ASSERT_TRUE(terminal.Send("R"));
    const auto message_shows = [&] {
        return FrameDifference(terminal, with_message).empty() &&
               AttributeMismatches(terminal, 24, 0, int(kNotFound.size()) - 1, kMessageAttr, true,
                                   "message")
                   .empty();
    };
    ASSERT_TRUE(terminal.WaitFor(message_shows))
        << FrameDifference(terminal, with_message)
        << AttributeMismatches(terminal, 24, 0, int(kNotFound.size()) - 1, kMessageAttr, true,
                               "message")
        << terminal.Dump();
    EXPECT_EQ(SnapshotDifference(terminal, before, status_row), "")
        << "the page stays while the message shows";
    ASSERT_EQ(WaitForSnapshot(terminal, before), "")
        << "the command summary comes back, the page stays";
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(PtyTerminal::Clock::now() - sent);
    EXPECT_GE(elapsed.count(), 1900) << "the message stays for two seconds";
    EXPECT_FALSE(terminal.Cursor().visible);
}

TEST(Find, EscInTheFieldSearchesNothing) {
    const Palette& palette = kColourPalette;
    const struct {
        const char* name;
        const char* earlier_find;  // found before, on the page the case starts from; or nullptr
        int top_line;
        Span found;         // the earlier find's highlight, which stays
        const char* typed;  // typed into the field before Esc
    } kCases[] = {
        {"Esc on the empty field", nullptr, 1, {-1, 0, 0}, ""},
        {"Esc after typing over the proposal", "lazy dog", 50, {11, 13, 8}, "quick"},
    };
    const NumberedDocument document = FindDocument();
    BoundReader reader(kShippedReader, BlockDocument{document.Text()});
    ASSERT_TRUE(reader.Ok()) << reader.Error();
    for (const auto& c : kCases) {
        PtyTerminal terminal(ReaderOn(reader.Path(), palette.term));
        ASSERT_EQ(FirstPageShown(terminal, document), "") << c.name;
        std::u32string proposal;
        if (c.earlier_find) {
            Find(terminal, document, 1, 'F', c.earlier_find, U"", palette, c.name);
            ASSERT_FALSE(HasFatalFailure());
            ASSERT_EQ(WaitForFound(terminal, Frame(document, 25, c.top_line), c.found, palette), "")
                << c.name;
            for (const char* p = c.earlier_find; *p; ++p) proposal += char32_t(*p);
        }
        const Snapshot before = TakeSnapshot(terminal);
        const std::u32string status_row = Frame(document, 25, c.top_line).back();

        ASSERT_TRUE(terminal.Send("F")) << c.name;
        ASSERT_EQ(WaitForField(terminal, status_row, proposal, palette), "") << c.name;
        if (*c.typed) {
            std::u32string typed;
            for (const char* p = c.typed; *p; ++p) typed += char32_t(*p);
            ASSERT_TRUE(terminal.Send(c.typed)) << c.name;
            ASSERT_EQ(WaitForField(terminal, status_row, typed, palette), "")
                << c.name << ": the typed text shows";
        }
        ASSERT_TRUE(terminal.Send("\x1b")) << c.name;
        ASSERT_EQ(WaitForSnapshot(terminal, before), "")
            << c.name << ": the page and status row as before";
        EXPECT_FALSE(terminal.Cursor().visible) << c.name << ": the cursor is hidden again";

        // The field offers the last text found again, not what was typed before Esc.
        ASSERT_TRUE(terminal.Send("F")) << c.name;
        ASSERT_EQ(WaitForField(terminal, status_row, proposal, palette), "")
            << c.name << ": the proposal is kept";
        ASSERT_TRUE(terminal.Send("\x1b")) << c.name;
        ASSERT_EQ(WaitForSnapshot(terminal, before), "") << c.name;

        // No search is still under way: the next key moves the page from where it stood.
        ASSERT_TRUE(terminal.SendKey("kcud1")) << c.name;
        ASSERT_EQ(WaitForFrame(terminal, Frame(document, 25, c.top_line + 1)), "") << c.name;
        EXPECT_EQ(terminal.Bells(), 0) << c.name;
    }
}

// A text of the help box at a 1-based row and column.
struct BoxText {
    int row, col;
    std::u32string text;
};

constexpr int kBoxTop = 3, kBoxBottom = 22, kBoxLeft = 15, kBoxRight = 64;  // 1-based
constexpr int kShadowColumn = 14, kShadowRow = 23;

TEST(HelpBox, ShowsOverTheBodyAndAnyKeyBringsBackThePage) {
    const struct {
        const char* name;
        const Palette* palette;
        int rows;
        char header_mark;  // '#' allows neither printing nor a file, 'p' printing, 'f' a file
        bool menu_picks;
        int top_line;  // after PgDn from the first page
        const char32_t* print_line;
        const char32_t* row14_line;
        const char* close_capability;  // the key that closes the box: a terminfo key, or
        const char* close_bytes;       // these bytes
    } kCases[] = {
        // clang-format off
        {"PgDn closes the box without paging", &kColourPalette, 25, '#', false, 23,
         U"<P>rint : is Not Available now", U"Home    : go to start of document", "knp", nullptr},
        {"Esc closes the box and does not quit", &kColourPalette, 25, 'p', false, 23,
         U"<P>rint : print the document or the screen", U"Home    : go to start of document",
         nullptr, "\x1b"},
        {"a plain key closes it; printing to a file allowed", &kColourPalette, 25, 'f', false, 23,
         U"<P>rint : send to the printer or to a file", U"Home    : go to start of document",
         nullptr, "x"},
        {"a document with menu picks", &kColourPalette, 25, '#', true, 23, U"<P>rint : is Not Available now", U"Alt-0   : move to main menu", "kf1", nullptr},
        {"on a monochrome terminal", &kMonoPalette, 25, '#', false, 23,
         U"<P>rint : is Not Available now", U"Home    : go to start of document", "knp", nullptr},
        {"a short screen: the box stops above the status row", &kColourPalette, 20, '#', false, 18,
         U"<P>rint : is Not Available now", U"Home    : go to start of document", "knp", nullptr},
        // clang-format on
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const Palette& palette = *c.palette;
        NumberedDocument document;
        document.title = "Help test";
        document.header_mark = c.header_mark;
        if (c.menu_picks) document.special[3] = {Link("Line 003 see", 50), "Line 003 see"};
        BoundReader reader(kShippedReader, BlockDocument{document.Text()});
        ASSERT_TRUE(reader.Ok()) << reader.Error();
        PtyTerminal terminal(ReaderOn(reader.Path(), palette.term, c.rows));
        ASSERT_TRUE(terminal.Started()) << terminal.Error();
        const bool print_hint = c.header_mark != '#';
        ASSERT_EQ(WaitForFrame(terminal, Frame(document, c.rows, 1, print_hint)), "");
        ASSERT_TRUE(terminal.SendKey("knp"));
        ASSERT_EQ(WaitForFrame(terminal, Frame(document, c.rows, c.top_line, print_hint)), "");
        const Snapshot page = TakeSnapshot(terminal);

        // 0-based; the box and its shadow reach no lower than the last body row.
        const int last_body_row = c.rows - 2;
        const auto in_box = [&](int row, int column) {
            return row >= kBoxTop - 1 && row <= std::min(kBoxBottom - 1, last_body_row) &&
                   column >= kBoxLeft - 1 && column <= kBoxRight - 1;
        };
        const auto in_shadow = [&](int row, int column) {
            if (row > last_body_row) return false;
            return (column == kShadowColumn - 1 && row >= kBoxTop && row <= kBoxBottom - 1) ||
                   (row == kShadowRow - 1 && column >= kShadowColumn - 1 &&
                    column <= kBoxRight - 2);
        };
        const std::vector<BoxText> texts = {
            {4, 36, U"- Help -"},
            {8, 20, c.print_line},
            {10, 20, U"<F>ind  : find text within the document"},
            {14, 20, c.row14_line},
            {22, 26, U"- Press any key to exit help -"},
        };
        const auto box_difference = [&] {
            std::string difference = SnapshotDifference(terminal, page, [&](int row, int column) {
                return in_box(row, column) || in_shadow(row, column);
            });
            for (const BoxText& t : texts) {
                if (t.row - 1 > last_body_row) continue;
                const std::u32string shown =
                    RowGlyphs(terminal, t.row - 1).substr(size_t(t.col - 1), t.text.size());
                if (shown != t.text)
                    difference += "row " + std::to_string(t.row - 1) + ": expected |" +
                                  ToUtf8(t.text) + "|, shown |" + ToUtf8(shown) + "|\n";
            }
            for (int row = 0; row <= last_body_row; ++row)
                for (int column = 0; column < 80; ++column) {
                    if (in_shadow(row, column)) {
                        const ScreenCell cell = terminal.Cell(row, column);
                        if (cell.glyph != U'▓')
                            difference += "shadow at row " + std::to_string(row) + " column " +
                                          std::to_string(column) + " shows U+" +
                                          std::to_string(unsigned(cell.glyph)) + "\n";
                        difference += AttributeMismatches(terminal, row, column, column,
                                                          kShadowAttr, palette.colour, "shadow");
                    } else if (in_box(row, column)) {
                        // The box's texts stand on its background; only blanks at its edges and
                        // on its empty first row.
                        const ScreenCell cell = terminal.Cell(row, column);
                        const bool edge = column < 17 || column > 60 || row == kBoxTop - 1;
                        if (edge && !cell.Blank())
                            difference += "box row " + std::to_string(row) + " column " +
                                          std::to_string(column) + " is not blank\n";
                        if (palette.colour ? cell.bg != Xterm256Entry(palette.help_box >> 4)
                                           : cell.reverse)
                            difference += "box row " + std::to_string(row) + " column " +
                                          std::to_string(column) +
                                          " is not on the box's background\n";
                        if (edge)
                            difference +=
                                AttributeMismatches(terminal, row, column, column, palette.help_box,
                                                    palette.colour, "box");
                    }
                }
            return difference;
        };

        ASSERT_TRUE(terminal.SendKey("kf1"));
        ASSERT_TRUE(terminal.WaitFor([&] { return box_difference().empty(); }))
            << box_difference() << terminal.Dump();

        ASSERT_TRUE(c.close_capability ? terminal.SendKey(c.close_capability)
                                       : terminal.Send(c.close_bytes));
        ASSERT_EQ(WaitForSnapshot(terminal, page), "") << "the same page, cell for cell";
        EXPECT_FALSE(terminal.Exited());

        // The closing key did nothing else: the next key moves on from the same page.
        ASSERT_TRUE(terminal.SendKey("kcud1"));
        ASSERT_EQ(WaitForFrame(terminal, Frame(document, c.rows, c.top_line + 1, print_hint)), "");
        EXPECT_EQ(terminal.Bells(), 0);
    }
}

}  // namespace

}  // namespace selfdoc
