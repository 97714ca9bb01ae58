// What selfdoc-bind finds wrong in a source, and where: errors that stop the binding and
// warnings that let it go on, each with its line and column in the source.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/test_text.h"
#include "tools/bind_source.h"

namespace selfdoc {

namespace {

// Every message, one a line; a problem without a place of its own comes first.
std::vector<std::string> Messages(const std::string& source, uint8_t margin = 0) {
    // Works on the source in memory, without the command line, so the messages begin at "line N"
    // and lack the program and file names that the tool puts in front.
    const PreparedText prepared = PrepareDocumentText(source, false, margin);
    std::vector<std::string> all;
    if (!prepared.error.empty()) all.push_back(prepared.error);
    for (const Diagnostic& d : prepared.diagnostics) all.push_back(FormatDiagnostic(d));
    return all;
}

// One source and the messages it must give. An empty expected list means that the source must pass
// without an error or a warning. The margin comes last and has a default, so that a table row can
// leave it out.
struct Case {
    const char* name;
    std::string source;
    std::vector<std::string> expected;  // each the start of a message, in order
    uint8_t margin = 0;
};

// Compares the number of messages first, then the start of each one. The ASSERT leaves just this
// helper and not the test that called it, so the remaining rows of a table are still checked after
// a row with a wrong count.
void ExpectMessages(const Case& c) {
    const std::vector<std::string> got = Messages(c.source, c.margin);
    std::string listing;
    for (const std::string& m : got) listing += "\n  " + m;
    ASSERT_EQ(got.size(), c.expected.size()) << c.name << ":" << listing;
    for (size_t i = 0; i < got.size(); ++i) {
        // rfind with position 0 can match nowhere but at the start, which makes it a "starts with"
        // test. A table row may thus give as much of a message as matters to it.
        EXPECT_EQ(got[i].rfind(c.expected[i], 0), 0u)
            << c.name << ": expected \"" << c.expected[i] << "\"" << listing;
    }
}

// These symbols share their byte in code page 437 with a code that the document itself uses, so
// converting them would silently change the layout or the emphasis. The tests expect an error
// naming the symbol, its code point, its byte and the effect.
TEST(BindChecksTest, SymbolsThatWouldBecomeTheDocumentsCodesAreErrors) {
    const struct {
        const char* symbol;
        const char* code;
        int byte;
        const char* becomes;
    } kSymbols[] = {
        {"♥", "U+2665", 3, "which switches emphasis on"},
        {"♦", "U+2666", 4, "which switches emphasis off"},
        {"♣", "U+2663", 5, "which switches emphasis off"},
        {"♠", "U+2660", 6, "which switches emphasis on"},
        {"○", "U+25CB", 9, "a tab (8 blanks)"},
        {"◙", "U+25D9", 10, "a line feed when printed or exported"},
        {"♪", "U+266A", 13, "a line end"},
        {"☼", "U+263C", 15, "the link marker, which hides the digits after it"},
        {"►", "U+25BA", 16, "which switches emphasis on"},
        {"◄", "U+25C4", 17, "which switches emphasis off"},
    };
    for (const auto& s : kSymbols) {
        // The é takes two bytes in UTF-8 but one column, so the symbol must be reported at column
        // 3. The digits after it check the link marker: were ☼ taken as byte 15, "12" would be a
        // link to a line the body does not have, and a second message would come. Exactly one is
        // allowed, which also rules out a warning about emphasis left on by the refused symbols.
        const std::vector<std::string> got = Messages(std::string("é ") + s.symbol + "12\n");
        ASSERT_EQ(got.size(), 1u) << s.symbol;
        EXPECT_EQ(got[0], std::string("line 1, column 3: ") + s.symbol + " (" + s.code +
                              ") would become byte " + std::to_string(s.byte) + ", " + s.becomes +
                              ": the reader cannot show this symbol");
    }
    ExpectMessages(
        {"places count characters and line ends, after a byte-order mark",
         "\xEF\xBB\xBF"
         "ab\r\ncd\r\rxy♪z ☼\n",
         {"line 4, column 3: ♪ (U+266A) would become byte 13", "line 4, column 6: ☼ (U+263C)"}});
    ExpectMessages({"the control characters themselves are what the author meant",
                    Link("1", 1) + " \x03x\x04 a\tb\n",
                    {}});
}

// Columns refer to the source as typed, braces included, even where markup vanishes from the bound
// text. In "1{link t}{anchor h}7" the link fills columns 2 to 9 and the anchor 10 to 19, so the
// digit is at 20. Since the anchor leaves no byte behind, that 7 would run into the hidden number;
// an emphasis code in between keeps the two apart and gives no message.
TEST(BindChecksTest, MarkupAndLinkErrors) {
    const Case kCases[] = {
        // clang-format off
        {"an anchor that is not defined", "1{link nowhere}\n", {"line 1, column 2: {link nowhere}: there is no {anchor nowhere} in the document"}},
        {"a name that differs only in case",
         "{anchor Install}x\n1{link install}\n",
         {"line 2, column 2: {link install}: there is no {anchor install} in the document (there "
          "is {anchor Install}"}},
        {"an anchor defined twice", "{anchor a}x\ny {anchor a}\n", {"line 2, column 3: anchor 'a' is defined twice; the first is on line 1"}},
        {"a line number past the last line", "1{link 3}\nb\n", {"line 1, column 2: this link leads to line 3, but the body has lines 1..2"}},
        {"line 0", "x 1{link 0}\n", {"line 1, column 4: this link leads to line 0, but the body has lines 1..1"}},
        {"the header line is no body line", "#T\n1{link 2}\n", {"line 2, column 2: this link leads to line 2, but the body has lines 1..1"}},
        {"a line number of six digits", "1{link 123456}\n", {"line 1, column 2: {link 123456}: there is no line 123456"}},
        {"a typed link marker past the last line", Link("ab 1", 9) + "\n", {"line 1, column 5: this link leads to line 9, but the body has lines 1..1"}},
        {"a typed link marker: the reader reads five digits",
         Link("1", "0000200") + "\n",
         {"line 1, column 2: this link leads to line 2, but the body has lines 1..1"}},
        {"a typed link marker without digits", "1\x0Fx\n", {"line 1, column 2: a link marker (byte 15) without a line number after it"}},
        {"a digit right after a link", "1{link 1}2\n", {"line 1, column 10: this digit after {link 1} would join the link's hidden line " "number"}},
        {"a digit after a link and an anchor, which takes no column",
         "1{link t}{anchor h}7 items\n\n\n{anchor t}x\n",
         {"line 1, column 20: this digit after {link t} would join the link's hidden line "
          "number"}},
        {"a digit after a link and emphasis is no part of the number", "1{link 1}{b}7{/b}\n", {}},
        {"a refused symbol shifts no later place",
         "a\n\u266A\nb\n1{link nowhere}\n",
         {"line 2, column 1: \u266A (U+266A) would become byte 13, a line end",
          "line 4, column 2: {link nowhere}: there is no {anchor nowhere}"}},
        {"a refused symbol inside braces ends no line",
         "a {link \u266A}\n",
         {"line 1, column 3: {link ?}: '?' is not an anchor name",
          "line 1, column 9: \u266A (U+266A) would become byte 13"}},
        {"markup is echoed as typed, in UTF-8", "{b\u00E9}\n", {"line 1, column 1: unknown markup {b\u00E9};"}},
        {"a control character code page 437 lacks is named by its code",
         std::string("a\xC2\x9B") + "b\n",
         {"line 1, column 2: a control character (U+009B) is not in code page 437"}},
        {"control bytes in an echo are escaped", "{b\x01}\n", {"line 1, column 1: unknown markup {b\\x01};"}},
        {"every error in one run, the conversion said once",
         "\u20AC x\n\u2211\n1{link nowhere}\n",
         {"line 1, column 1: \u20AC (U+20AC) is not in code page 437 (the reader can show only "
          "the characters of code page 437; iconv -f UTF-8 -t CP437//TRANSLIT",
          "line 2, column 1: \u2211 (U+2211) is not in code page 437",
          "line 3, column 2: {link nowhere}: there is no {anchor nowhere}"}},
        {"unknown markup", "ab {bold}x\n", {"line 1, column 4: unknown markup {bold}; the markup is {b} {/b}"}},
        {"empty braces", "{}\n", {"line 1, column 1: unknown markup {}"}},
        {"a brace not closed on its line", "a {b\n}\n", {"line 1, column 3: '{' starts markup, but no '}' closes it"}},
        {"a link without a target", "1{link}\n", {"line 1, column 2: {link}: write {link NAME} or {link LINE}"}},
        {"a link with two targets", "1{link a b}\n", {"line 1, column 2: {link a b}: write {link NAME} or {link LINE}"}},
        {"a bad anchor name", "{anchor a!}\n", {"line 1, column 1: {anchor a!}: 'a!' is not an anchor name"}},
        {"a name starting with a digit", "{anchor 1a}\n", {"line 1, column 1: {anchor 1a}: '1a' is not an anchor name"}},
        {"an anchor that is a number", "{anchor 12}\n", {"line 1, column 1: {anchor 12}: an anchor name starts with a letter"}},
        {"markup in the header line",
         "#T {b}x{/b}\nbody\n",
         {"line 1, column 4: {b} in the header line: line 1 starts with '#' and is the title",
          "line 1, column 8: {/b} in the header line"}},
        {"an anchor in the header line", "pT{anchor a}\n1{link a}\n", {"line 1, column 3: {anchor a} in the header line"}},
        {"the block marker made of text and markup", "xy\nZZ{anchor a}ZZZ\n", {"line 2, column 1: the text contains \"ZZZZZ\""}},
        {"every error is listed, in source order",
         "☼ {x}\n1{link y}\n",
         {"line 1, column 1: ☼", "line 1, column 3: unknown markup {x}",
          "line 2, column 2: {link y}"}},
        // clang-format on
    };
    for (const Case& c : kCases) ExpectMessages(c);
}

// A warning is about text that binds but reads badly: cut lines, emphasis left on, a sentence
// taken for a header line, or a link its label cannot reach. The rows with an empty list mark the
// borders where no warning may come.
TEST(BindChecksTest, WarningsAboutWhatTheReaderWouldShow) {
    const std::string k80 = std::string(80, 'a');
    // Widths are those on the screen, while the column reported is that of the first source
    // character cut off. With a margin of 5, 76 characters make 81 columns, and the 76th is the
    // one lost. Ten tabs count 80, so the x after them is column 81 on the screen but character 11
    // in the source. A tab that starts in column 80 runs past the edge too, but loses nothing
    // except blanks. For a title the leading '#' is not counted: 80 letters are one too many, and
    // the last is character 81.
    const Case kCases[] = {
        // clang-format off
        {"80 columns fit", k80 + "\n", {}},
        {"81 columns", k80 + "b\n", {"line 1, column 81: warning: the line is 81 columns wide: the screen shows 80"}},
        {"a tab takes 8 columns", Repeat("\t", 10) + "x\n", {"line 1, column 11: warning: the line is 81 columns wide"}},
        {"a tab that starts in column 80 only loses blanks", std::string(79, 'a') + "\t\n", {}},
        {"codes and hidden line numbers take no column", "{b}" + std::string(79, 'a') + "{/b}1{link 1}\n", {}},
        {"the margin counts", std::string(76, 'a') + "\n", {"line 1, column 76: warning: the line is 81 columns wide with the left margin of 5"}, 5},
        {"a title of 79 columns fits", std::string(1, '#') + std::string(79, 't') + "\nbody\n", {}},
        {"a title of 80 columns",
         std::string(1, '#') + std::string(80, 't') + "\nbody\n",
         {"line 1, column 81: warning: the title is 80 columns wide; the title row shows 79"}},
        {"emphasis on at a line end",
         "{b}bold\nnext\n",
         {"line 1, column 1: warning: bold switched on here is still on at the end of the line; "
          "switch it off with {/b}"}},
        {"emphasis on at the document's end",
         "x\nend {i}y\n",
         {"line 2, column 5: warning: italic switched on here is still on at the end of the "
          "document"}},
        {"switched off by another kind: on paper it stays on", "{u}x{/b}\n", {"line 1, column 1: warning: underline switched on here"}},
        {"typed codes count too", "\x10x\n", {"line 1, column 1: warning: italic switched on here"}},
        {"emphasis switched off in time", "{b}x{/b} {u}y{/u} \x06z\x05\n", {}},
        {"a first line that reads as text",
         "please read this\n",
         {"line 1, column 1: warning: the first line starts with 'p', so it is a header line: the "
          "rest of it becomes the "
          "title, and printing is allowed",
          "line 1, column 1: warning: the document has no body lines"}},
        {"the same with f",
         "for a start\n",
         {"line 1, column 1: warning: the first line starts with 'f', so it is a "
          "header line: the rest of it becomes the title, and printing and export",
          "line 1, column 1: warning: the document has no body lines"}},
        {"a capital after the mark is a title", "pTitle\nbody\n", {}},
        {"so is a blank", "f my notes\nbody\n", {}},
        {"a link labelled with a letter",
         "x{link 1}\n",
         {"line 1, column 2: warning: this link's label is 'x', not a digit 1..9; only Alt-1 (menu "
          "pick 1) reaches it"}},
        {"a link labelled 0", "a 1{link 1} 0{link 1}\n", {"line 1, column 14: warning: this link's label is '0', not a digit 1..9; only Alt-2"}},
        {"a link at the line start", "{link 1}\n", {"line 1, column 1: warning: this link has no label digit before it"}},
        {"a label hidden in the link before",
         "1{link 1}{link 1}\n",
         {"line 1, column 10: warning: this link's label is a digit of the hidden line number "
          "before it"}},
        {"beyond the nine picks no key reaches it",
         "1{link 1} 2{link 1} 3{link 1} 4{link 1} 5{link 1} 6{link 1} 7{link 1} 8{link 1} "
         "9{link 1} a{link 1}\n",
         {"line 1, column 92: warning: this link's label is 'a', not a digit 1..9; no key reaches "
          "it"}},
        {"errors and warnings together, in order", "{b}x\n1{link 9}\n", {"line 1, column 1: warning: bold", "line 2, column 2: this link leads to line 9"}},
        // clang-format on
    };
    // The later rows deal with link labels. The label is the character before the link, and Alt
    // with a digit picks a link by its order instead: the second link of "a 1{link 1} 0{link 1}"
    // is labelled 0, yet Alt-2 reaches it. The tenth link has neither a digit as its label nor a
    // pick, so no key is left for it; nine groups of ten characters and the label "a" put it at
    // column 92.
    for (const Case& c : kCases) ExpectMessages(c);
}

TEST(BindChecksTest, TabsThatWidenALineAndADocumentWithoutBodyLines) {
    // Ten tabs of 8 blanks and one letter give 81 columns. The tables match this message by its
    // opening words; here the part in brackets counts as well, since a source with tabs must be
    // told how they are measured and which option changes that.
    ExpectMessages({"a line wide by its tabs says how tabs count",
                    "\t\t\t\t\t\t\t\t\t\tx\n",
                    {"line 1, column 11: warning: the line is 81 columns wide (a tab counts 8 "
                     "blanks wherever it stands; --expand-tabs lays tabs out at tab stops)"}});
    ExpectMessages({"a header line alone has no body lines",
                    "#Title\n",
                    {"line 1, column 1: warning: the document has no body lines: the reader "
                     "shows an empty page"}});
}

// Messages of a source bound with these settings.
std::vector<std::string> MessagesWith(const std::string& source, const PrepareSettings& settings) {
    // Takes the full settings, so tests can set permissions and tab stops, which Messages does not
    // offer. With default settings neither printing nor export is allowed, and the order of
    // messages is the same as there.
    const PreparedText prepared = PrepareDocumentText(source, settings);
    std::vector<std::string> all;
    if (!prepared.error.empty()) all.push_back(prepared.error);
    for (const Diagnostic& d : prepared.diagnostics) all.push_back(FormatDiagnostic(d));
    return all;
}

// The reader can show these symbols, so they are no errors; the trouble begins when the same byte
// is sent to a printer. The warning therefore depends on whether the document may be printed, and
// the test goes through both ways of allowing it and two of not allowing it.
TEST(BindChecksTest, SymbolsThatArePrinterControlsAreWarnedAboutWhereTheDocumentCanBePrinted) {
    const struct {
        const char* symbol;
        const char* code;
        int byte;
        const char* printer;
    } kSymbols[] = {
        {"☺", "U+263A", 1, "a control code"},
        {"☻", "U+263B", 2, "a control code"},
        {"•", "U+2022", 7, "the bell"},
        {"◘", "U+25D8", 8, "a backspace"},
        {"♂", "U+2642", 11, "a vertical tab"},
        {"♀", "U+2640", 12, "a form feed"},
        {"♫", "U+266B", 14, "double width on"},
        {"↑", "U+2191", 24, "cancel"},
        {"↓", "U+2193", 25, "a control code"},
        {"→", "U+2192", 26, "a control code"},
        {"←", "U+2190", 27, "ESC"},
    };
    for (const auto& s : kSymbols) {
        const auto with_first_line = [&](const char* first_line) {
            std::string source = first_line;
            source.append("\nab ").append(s.symbol).append("\n");
            return source;
        };
        const std::string expected = std::string("line 2, column 4: warning: ") + s.symbol + " (" +
                                     s.code + ") is byte " + std::to_string(s.byte) +
                                     ", which a printer takes as " + s.printer;
        // Both header marks allow printing: 'p' offers just that, and 'f' offers export as well.
        for (const char* header : {"pT", "fT"}) {
            const std::vector<std::string> got = MessagesWith(with_first_line(header), {});
            ASSERT_EQ(got.size(), 1u) << header << s.symbol;
            EXPECT_EQ(got[0].rfind(expected, 0), 0u) << got[0];
        }
        PrepareSettings allowed;
        allowed.allow_print = true;
        // The first line "x" starts with none of the header marks, so it is body text and the
        // permission comes from the flag alone.
        const std::vector<std::string> flagged = MessagesWith(with_first_line("x"), allowed);
        ASSERT_EQ(flagged.size(), 1u) << "--allow-print " << s.symbol;
        EXPECT_EQ(flagged[0].rfind(std::string("line 2, column 4: warning: ") + s.symbol, 0), 0u);
        // Two ways of not being printable: the '#' header rules printing out, and a source without
        // a header line stays closed as long as no flag opens it. Neither may bring a warning
        // about a printer.
        EXPECT_TRUE(MessagesWith(with_first_line("#T"), {}).empty())
            << "cannot be printed: " << s.symbol;
        EXPECT_TRUE(MessagesWith(with_first_line("x"), {}).empty())
            << "cannot be printed: " << s.symbol;
    }
    // The control character itself is what the author meant.
    EXPECT_TRUE(MessagesWith("pT\na\x0C"
                             "b\n",
                             {})
                    .empty());
}

// A header line decides the permissions by its first character, and a flag asking for more than it
// offers is reported instead of being dropped in silence. With "pT" and both flags, printing is
// offered anyway, so just --allow-file draws a warning; "#T" draws one for each flag, printing
// first. Under 'f', or without a header line, neither flag is idle.
TEST(BindChecksTest, PermissionFlagsThatAHeaderLineOverridesAreSaidToHaveNoEffect) {
    const struct {
        const char* name;
        const char* source;
        bool print, file;
        std::vector<std::string> expected;
    } kCases[] = {
        {"# offers nothing",
         "#T\nx\n",
         true,
         true,
         {"line 1, column 1: warning: --allow-print has no effect: the header line starts with "
          "'#', which decides what the reader offers (neither printing nor export), not printing",
          "line 1, column 1: warning: --allow-file has no effect"}},
        {"p offers no export",
         "pT\nx\n",
         true,
         true,
         {"line 1, column 1: warning: --allow-file has no effect: the header line starts with "
          "'p', which decides what the reader offers (printing), not export"}},
        {"f offers both", "fT\nx\n", true, true, {}},
        {"no header line: the flags decide", "x\n", true, true, {}},
    };
    for (const auto& c : kCases) {
        PrepareSettings settings;
        settings.allow_print = c.print;
        settings.allow_file = c.file;
        const std::vector<std::string> got = MessagesWith(c.source, settings);
        ASSERT_EQ(got.size(), c.expected.size()) << c.name;
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_EQ(got[i].rfind(c.expected[i], 0), 0u) << c.name << ": " << got[i];
    }
}

// A tab runs to the next stop and takes at least one blank. With stops of 8, "a" needs 7 blanks,
// but "abcdefgh" already ends at a stop, so its tab takes the full 8. With stops of 4, "ab" gets 2
// blanks and the c after it 3. Emphasis codes and hidden line numbers have no width, so "1{link
// 1}" counts as one column and gets 3. In a header line the '#' does count: "#a" is two columns
// and gets 6.
TEST(BindChecksTest, ExpandTabsLaysTabsOutAtTabStops) {
    const struct {
        const char* name;
        std::string source;
        unsigned every;
        std::string text;
    } kCases[] = {
        // clang-format off
        {"to the next stop of 8", "a\tb\nabcdefgh\tc\n", 8, "a       b\rabcdefgh        c\r"},
        {"stops of 4", "ab\tc\td\n", 4, "ab  c   d\r"},
        {"marks take no column", "{b}ab{/b}\tc\n", 4, "\x06" "ab\x05  c\r"},
        {"a link's hidden number takes none", "1{link 1}\tx\n", 4, Link("1", 1) + "   x\r"},
        {"the header line's title too", "#a\tb\nx\n", 8, "#a      b\rx\r"},
        // clang-format on
    };
    for (const auto& c : kCases) {
        PrepareSettings settings;
        settings.expand_tabs = c.every;
        const PreparedText prepared = PrepareDocumentText(c.source, settings);
        EXPECT_EQ(prepared.error, "") << c.name;
        EXPECT_FALSE(HasErrors(prepared.diagnostics)) << c.name;
        // The prepared text is compared byte for byte: line ends have become CR, and {b} and {/b}
        // bytes 6 and 5.
        EXPECT_EQ(prepared.text, c.text) << c.name;
    }
    // The places of later mistakes are the source's.
    PrepareSettings settings;
    settings.expand_tabs = 8;
    // The two tabs are two characters in the source, so the brace is at column 5; counted in the
    // expanded text it would be at 19, where the author's editor shows nothing. The whole message
    // is compared here and not just its start, which pins the list of known markup.
    EXPECT_EQ(MessagesWith("\t\tx {nope}\n", settings),
              std::vector<std::string>{"line 1, column 5: unknown markup {nope}; the markup is "
                                       "{b} {/b} {u} {/u} {i} {/i} {anchor NAME} {link NAME} {link "
                                       "LINE}, and {{ for a literal {"});
}

}  // namespace

}  // namespace selfdoc
