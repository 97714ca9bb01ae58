// What selfdoc-bind tells an author to do about a file it cannot take as it is, and the traps it
// warns about that bind without a word otherwise: each message's text, place and count.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/test_text.h"
#include "tools/bind_encoding.h"
#include "tools/bind_source.h"

namespace selfdoc {

namespace {

// Compares the messages an author gets for a source with the exact wording expected. Sources go
// either through EncodeSource alone, for characters and encodings, or through the whole
// PrepareDocumentText, for links, printing, line ends and size. Formatted and Messages turn the
// results into plain strings, a Case pairs them with the expected ones, and ExpectMessages checks
// their number, order and text. A change to a message's wording, position or count therefore has
// to be made in these tables too.
std::vector<std::string> Formatted(const Diagnostics& diagnostics) {
    std::vector<std::string> all;
    for (const Diagnostic& d : diagnostics) all.push_back(FormatDiagnostic(d));
    return all;
}

// Every message of a prepared source: a problem of the whole text first.
std::vector<std::string> Messages(const PreparedText& prepared) {
    // `error` is kept apart from the diagnostics and concerns the whole text, so it is put in
    // front when there is one. An empty `error` adds nothing, and a clean source gives an empty
    // list.
    std::vector<std::string> all = Formatted(prepared.diagnostics);
    if (!prepared.error.empty()) all.insert(all.begin(), prepared.error);
    return all;
}

// `got` is filled while a table is being built, so the tool code for all its rows has run before
// the first row is checked.
struct Case {
    const char* name;
    std::vector<std::string> got;
    std::vector<std::string> expected;  // each the whole message, or its start ending in "..."
};

// Order matters: message i is held against expectation i. The listing of all the messages goes
// into each failure, because a wrong count says little without the messages themselves.
void ExpectMessages(const Case& c) {
    std::string listing;
    for (const std::string& m : c.got) listing += "\n  " + m;
    // A failed ASSERT leaves this helper only, so the loop below never indexes past the shorter
    // list, while the caller goes on with its next row.
    ASSERT_EQ(c.got.size(), c.expected.size()) << c.name << ":" << listing;
    for (size_t i = 0; i < c.got.size(); ++i) {
        const std::string& want = c.expected[i];
        // The length test comes first because compare would throw on a start position past the
        // end, which size() - 3 becomes for a shorter string.
        const bool prefix = want.size() >= 3 && want.compare(want.size() - 3, 3, "...") == 0;
        if (prefix) {
            // rfind with position 0 can match at the very start only, so this is a test for a
            // prefix. The three dots are cut off first and are not looked for in the message.
            EXPECT_EQ(c.got[i].rfind(want.substr(0, want.size() - 3), 0), 0u)
                << c.name << ":" << listing;
        } else {
            EXPECT_EQ(c.got[i], want) << c.name << ":" << listing;
        }
    }
}

// The hint begins with a blank so that it can be joined straight to a message. In the tables below
// it follows the first message about such a character, and later messages of the same source come
// without it.
const std::string kIconvHint =
    " (the reader can show only the characters of code page 437; iconv -f UTF-8 -t "
    "CP437//TRANSLIT DOC | iconv -f CP437 -t UTF-8 puts a near character in the place of some, "
    "but turns the letters of other scripts, such as Cyrillic or Japanese, into ?)";
// Takes the place of the iconv hint under HintStyle::SaveAsUtf8.
const std::string kPlainHint =
    " (the reader can show only the characters of code page 437: write such characters another "
    "way or leave them out)";
// Expected in two situations: under HintStyle::SaveAsUtf8, and under HintStyle::Iconv when the
// file is damaged UTF-8, for which no source encoding can be named.
const std::string kSaveAs = "save the file as UTF-8 (in Notepad: File, Save as, Encoding UTF-8)";

// A line gets one summary when more than half of its characters are outside the code page,
// counting blanks as characters: "Привет мир" has 9 of 10. Exactly half is not enough, so "ab€∑",
// with 2 of 4, gets a message for each. Columns count characters and not bytes: € is in column 3
// and ∑ in column 11, although € takes three bytes in UTF-8.
TEST(BindHintsTest, CharactersOutsideCodePage437AreSaidOnceALineWhereTheyAreMostOfIt) {
    const Case kCases[] = {
        {"three lines of other scripts: one message each",
         Formatted(EncodeSource("Привет мир\nこんにちは\nΚαλημέρα κόσμε\n", HintStyle::Iconv)
                       .diagnostics),
         {"line 1, column 1: 9 of the 10 characters of this line are not in code page 437, the "
          "first П (U+041F)" +
              kIconvHint,
          "line 2, column 1: 5 of the 5 characters of this line are not in code page 437, the "
          "first こ (U+3053)",
          // Greek letters that code page 437 has (α, σ, ε) are counted as its own.
          "line 3, column 1: 9 of the 14 characters of this line are not in code page 437, the "
          "first Κ (U+039A)"}},
        {"a few in a line of Latin text: each at its place",
         Formatted(EncodeSource("a € and a ∑ here\n", HintStyle::Iconv).diagnostics),
         {"line 1, column 3: € (U+20AC) is not in code page 437" + kIconvHint,
          "line 1, column 11: ∑ (U+2211) is not in code page 437"}},
        {"half a line is not most of it",
         Formatted(EncodeSource("ab€∑\n", HintStyle::Iconv).diagnostics),
         {"line 1, column 3: € (U+20AC) is not in code page 437...",
          "line 1, column 4: ∑ (U+2211) is not in code page 437"}},
        {"the Windows tool has no iconv to offer",
         Formatted(EncodeSource("x €\n", HintStyle::SaveAsUtf8).diagnostics),
         {"line 1, column 3: € (U+20AC) is not in code page 437" + kPlainHint}},
    };
    for (const Case& c : kCases) ExpectMessages(c);
}

// The message stands at the first bad byte and counts the others: the Latin-1 row has 0xE9, 0xEF
// and 0xE0, hence "2 more". Bytes such as 0x93 are quotation marks in Windows-1252 but control
// codes in ISO-8859-1, which tells the two apart. A valid "é" elsewhere in the file speaks for
// UTF-8, so no conversion is offered. In the last row each bad byte takes one column, which puts €
// in column 4, and the message about the file comes after the one about the character.
TEST(BindHintsTest, AFileThatIsNotUtf8IsSaidOnceWithWhatItMostLikelyIs) {
    const Case kCases[] = {
        {"Latin-1",
         Formatted(EncodeSource("caf\xE9\nna\xEFve \xE0 la\n", HintStyle::Iconv).diagnostics),
         {"line 1, column 4: not valid UTF-8 (byte 0xE9, and 2 more such bytes in the file); the "
          "file reads as ISO-8859-1: iconv -f ISO-8859-1 -t UTF-8 DOC > DOC.utf8 makes a UTF-8 "
          "copy to bind"}},
        {"Windows-1252, with its quotation marks",
         Formatted(EncodeSource("\x93quoted\x94\n", HintStyle::Iconv).diagnostics),
         {"line 1, column 1: not valid UTF-8 (byte 0x93, and 1 more such byte in the file); the "
          "file reads as WINDOWS-1252: iconv -f WINDOWS-1252 -t UTF-8 DOC > DOC.utf8 makes a "
          "UTF-8 copy to bind"}},
        {"UTF-8 that is broken in one place is no 8-bit file",
         Formatted(EncodeSource("café\n\xFF\n", HintStyle::Iconv).diagnostics),
         {"line 2, column 1: not valid UTF-8 (byte 0xFF); " + kSaveAs}},
        {"the Windows tool says how to save it",
         Formatted(EncodeSource("caf\xE9\n", HintStyle::SaveAsUtf8).diagnostics),
         {"line 1, column 4: not valid UTF-8 (byte 0xE9); the file reads as ISO-8859-1: " +
          kSaveAs}},
        {"the places after it stay true",
         Formatted(EncodeSource("\xE9\xE9 €\n", HintStyle::Iconv).diagnostics),
         {"line 1, column 4: € (U+20AC) is not in code page 437...",
          "line 1, column 1: not valid UTF-8 (byte 0xE9, and 1 more such byte in the file)..."}},
    };
    for (const Case& c : kCases) ExpectMessages(c);
}

// Goes through Messages and not Formatted, so that an error of the whole text, such as the size
// limit, shows up in the list as well.
std::vector<std::string> Prepared(const std::string& source, const PrepareSettings& settings) {
    return Messages(PrepareDocumentText(source, settings));
}

TEST(BindHintsTest, TrapsThatWouldBindWithoutAWord) {
    PrepareSettings plain;
    PrepareSettings raw;
    raw.raw = true;
    PrepareSettings tabs;
    tabs.expand_tabs = 8;
    // Each line is 3 bytes as it stands, 3600 in all. With the tab laid out as 8 blanks it is 8 +
    // 1 + 1 = 10 bytes, so 1200 lines make 12000 and pass the limit of 9999. The same text is
    // bound with both settings to show that only the expansion makes it too large.
    const std::string kTabbedLines = Repeat("\tx\n", 1200);
    const Case kCases[] = {
        // clang-format off
        {"two links labelled 1 on one line",
         Prepared("See 1{link 2} or 1{link 2}.\nend\n", plain),
         {"line 1, column 19: warning: the key 1 goes to the link labelled 1 in column 5 of this "
          "line, not to this one; only Alt-2 (menu pick 2) reaches it"}},
        {"past the menu picks no key reaches the second",
         Prepared(Repeat("\n", 99) + "1{link 1} 1{link 2}\n", plain),
         {"line 100, column 12: warning: the key 1 goes to the link labelled 1 in column 1 of "
          "this line, not to this one; no key reaches it"}},
        {"another way in to the same line is named",
         Prepared(Repeat("\n", 99) + "1{link 1} 1{link 2} 1{link 1}\n2{link 2}\n", plain),
         {"line 100, column 12: warning: the key 1 goes to the link labelled 1 in column 1 of "
          "this line, not to this one; no key reaches it, but the link labelled 2 in line 101 "
          "leads to the same line",
          "line 100, column 22: warning: the key 1 goes to the link labelled 1 in column 1 of "
          "this line, not to this one; no key reaches it, but the link labelled 1 in line 100 "
          "leads to the same line"}},
        {"or the menu pick that leads there",
         Prepared("1{link 2} a{link 2}\nx\n", plain),
         {"line 1, column 12: warning: this link's label is 'a', not a digit 1..9; only Alt-2 "
          "(menu pick 2) reaches it"}},
        {"a way in further down counts too",
         Prepared(std::string(101, '\n') + "{link 2}\n" + "1{link 2}\n", plain),
         {"line 102, column 1: warning: this link has no label digit before it; no key reaches "
          "it, but the link labelled 1 in line 103 leads to the same line"}},
        {"labels that differ, or stand on different lines, are no trap", Prepared("1{link 2} 2{link 2}\n1{link 1}\n", plain), {}},
        {"a printer control with a near glyph that prints",
         Prepared("pT\n• item\n", plain),
         {"line 2, column 1: warning: • (U+2022) is byte 7, which a printer takes as the bell: "
          "the printer beeps and prints nothing; the document can be printed; ∙ (U+2219) looks "
          "like it and prints"}},
        {"one without",
         Prepared("pT\n☺\n", plain),
         {"line 2, column 1: warning: ☺ (U+263A) is byte 1, which a printer takes as a control "
          "code, which the printer does not print; the document can be printed; no character of "
          "code page 437 that looks like it prints"}},
        {"arrows",
         Prepared("pT\n← →\n", plain),
         {"line 2, column 1: warning: ← (U+2190) is byte 27, which a printer takes as ESC: the "
          "printer takes it and the characters after it as a command; the document can be "
          "printed; < (U+003C) looks like it and prints",
          "line 2, column 3: warning: → (U+2192) is byte 26, which a printer takes as a control "
          "code, which the printer does not print; the document can be printed; > (U+003E) "
          "looks like it and prints"}},
        {"a raw text with CR LF line ends",
         Prepared("one\r\ntwo\r\n", raw),
         {"line 2, column 1: warning: the raw text has CR LF line ends: the reader ends lines at "
          "the CR and shows each LF as ◙ at the start of the next line; bind it without --raw, "
          "which makes every line end one CR"}},
        {"a size that tabs laid out make too large",
         Prepared(kTabbedLines, tabs),
         {"the text is 12000 bytes long with its tabs laid out as blanks by --expand-tabs (3600 "
          "with the tabs as they are); a document holds at most 9999"}},
        {"the same text fits with its tabs", Prepared(kTabbedLines, plain), {}},
        // clang-format on
    };
    for (const Case& c : kCases) ExpectMessages(c);
}

}  // namespace

}  // namespace selfdoc
