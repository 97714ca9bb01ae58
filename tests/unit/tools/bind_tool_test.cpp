// selfdoc-bind run as an author runs it: what the bound copy carries, and what --show and
// --extract read back from it.
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>

#include "document/document_block.h"
#include "tests/support/test_text.h"
#include "tests/unit/bind_fixture.h"

namespace selfdoc {

namespace {

// Helpers that read the bound file's bytes themselves, at fixed offsets from the marker, so that a
// test can check what the tool wrote without relying on the tool's own --show or --extract.
// Extract goes the other way, through the tool. A typical test binds with BindText, finds the
// marker with MarkerOnce and passes both the file and the marker on to the other helpers.
class BindToolTest : public BindFixture {
protected:
    // The bound copy's marker, which must stand there exactly once.
    static size_t MarkerOnce(const std::string& file) {
        // ASSERT_EQ needs a function that returns void, so a wrong count is recorded with
        // EXPECT_EQ and the test goes on: with the first marker if there are several, with 0 if
        // there is none.
        const std::vector<size_t> markers = MarkerOffsetsIn(file);
        EXPECT_EQ(markers.size(), 1u);
        return markers.empty() ? 0 : markers[0];
    }
    static unsigned DocLengthIn(const std::string& file, size_t marker) {
        // DocLength is 16 bits with the low byte first: 10000 is 0x2710, so 0x10 stands at -3 and
        // 0x27 at -2.
        return ByteFromMarker(file, marker, -3) | (ByteFromMarker(file, marker, -2) << 8);
    }
    static std::string TextIn(const std::string& file, size_t marker) {
        // The text starts right after the five marker bytes, and DocLength is one more than its
        // length: "third\r" has 6 bytes and a DocLength of 7. A DocLength of 0 would wrap round
        // here and take the rest of the file.
        return file.substr(marker + 5, DocLengthIn(file, marker) - 1);
    }
    std::string Extract(const std::string& bound_name) const {
        // The name is relative to the test's work directory, where BindText leaves its output. On
        // a failed run the expectation is recorded and whatever the tool printed is still
        // returned.
        const ToolRun run = RunBind({"--extract", bound_name});
        EXPECT_EQ(run.exit_code, 0) << run.err;
        return run.out;
    }
};

TEST_F(BindToolTest, UtfTextRoundTripsAsCodePage437WithCarriageReturns) {
    // Holds all three line ends, CR LF, a lone CR and a lone LF, and a last line with none. Each
    // becomes a single CR, and the last line gets one added.
    const std::string document = "┌─┐ Ça va, café\r\nlone CR\rLF line\nlast line";
    // The literal is split after \x80 because the next letter, a, is a hex digit and would be read
    // as part of the escape.
    const std::string expected =
        "\xDA\xC4\xBF \x80"
        "a va, caf\x82\rlone CR\rLF line\rlast line\r";
    const std::string bound = BindText(document, {});
    // Compared twice: the bytes in the file show that binding converted the text, and the
    // extraction shows that the tool hands those bytes back unconverted, still in code page 437.
    EXPECT_EQ(TextIn(bound, MarkerOnce(bound)), expected);
    EXPECT_EQ(Extract("bound"), expected);
}

TEST_F(BindToolTest, TheBoundCopyRunsAndShowsItsOwnDocument) {
    // The first line starts with '#' and so is a header line: its title must not turn up in the
    // plain output below, which holds body lines alone.
    BindText("#A title\n┌─┐ Ça va\n\tcafé\nlast", {});
    // With standard output not a terminal the reader writes its body as plain text.
    const ToolRun run = Run(Work("bound"), {});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    // Code page 437 comes back as UTF-8 and CR as LF, and the tab is laid out to column 8 as
    // blanks.
    EXPECT_EQ(run.out, "┌─┐ Ça va\n        café\nlast\n");
}

TEST_F(BindToolTest, RawKeepsEveryByteAsItIs) {
    // The explicit length is needed because of the zero byte in the middle: built from the bare
    // literal, the string would end there. The pieces are split where a hex digit follows an
    // escape, as the b of "bold" does after \x03.
    const std::string raw = std::string(
        "\x82\x03"
        "bold\x04 1\x0f"
        "12\n\x00\x7f\xff\rno line end",
        26);
    const std::string bound = BindText(raw, {"--raw"});
    const size_t marker = MarkerOnce(bound);
    // 26 bytes give a DocLength of 27. A CR added at the end, or a conversion that changed the
    // length, would show here.
    EXPECT_EQ(DocLengthIn(bound, marker), raw.size() + 1);
    EXPECT_EQ(TextIn(bound, marker), raw);
    EXPECT_EQ(Extract("bound"), raw);
}

TEST_F(BindToolTest, TheLargestDocumentsFit) {
    // Each case sits at or near a limit. 124 lines of 80 bytes and one of 79 make 9999, for a
    // DocLength of 10000. In the second, 100 lines of 100 bytes and a CR LF are 10002 bytes of
    // UTF-8, but 50 bytes a line and one CR, 5001, once converted, so the limit must apply after
    // conversion. In the third, the header line does not count towards the 6999 body lines.
    const struct {
        const char* name;
        std::string document;
        size_t text_length;
    } kCases[] = {
        // clang-format off
        // In lines that fit the screen, so that the tool has nothing to warn about.
        {"9999 bytes", Repeat(std::string(79, 'a') + "\n", 124) + std::string(78, 'a') + "\n", 9999},
        {"UTF-8 longer than the block that converts to less", Repeat(Repeat("é", 49) + "\r\n", 100) + "\r\n", 5001},
        {"6999 lines after a header line", "#Title\n" + std::string(6999, '\n'), 7 + 6999},
        // clang-format on
    };
    for (const auto& c : kCases) {
        // The cases share one output name, so from the second on the file exists and has to be
        // replaced.
        const std::string bound = BindText(c.document, {"--force"});
        const size_t marker = MarkerOnce(bound);
        EXPECT_EQ(DocLengthIn(bound, marker), c.text_length + 1) << c.name;
        EXPECT_EQ(Extract("bound").size(), c.text_length) << c.name;
    }
}

TEST_F(BindToolTest, TheBlockFieldsStandAtTheirOffsetsAndNothingElseChanges) {
    const std::string reader = ReadBytes(SELFDOC_READER_PATH);
    // The unbound reader already carries a block with its marker. Binding overwrites that block in
    // place, so this offset must hold for the copies too.
    const size_t reader_marker = MarkerOnce(reader);
    const struct {
        const char* name;
        std::vector<std::string> options;
        uint8_t margin, status, normal, highlight, print, file;
    } kCases[] = {
        // clang-format off
        {"defaults", {}, 0, 79, 15, 14, 0, 0},
        {"every option", {"--margin", "7", "--colours", "31,112,10", "--allow-print", "--allow-file"}, 7, 31, 112, 10, 1, 1},
        {"in another order, ended by --", {"--allow-file", "--colours", "16,1,32", "--margin", "79", "--"}, 79, 16, 1, 32, 0, 1},
        {"high values (each visible)", {"--colours", "254,239,253", "--allow-print"}, 0, 254, 239, 253, 1, 0},
        // clang-format on
    };
    // Lines of one character: with the margin of 79 a longer one would be cut, and warned about.
    const std::string text = "A\rB\r";
    for (const auto& c : kCases) {
        std::vector<std::string> options = c.options;
        // Put first, not last: one case ends with "--", and after that "--force" would be taken
        // for an operand.
        options.insert(options.begin(), "--force");
        const std::string bound = BindText("A\nB\n", options);
        const size_t marker = MarkerOnce(bound);
        // Asserted, not just expected: the comparisons below use one set of offsets for both files
        // and mean nothing if the marker or the size has moved.
        ASSERT_EQ(marker, reader_marker) << c.name;
        ASSERT_EQ(bound.size(), reader.size()) << c.name;
        const auto at = [&](long offset) { return int(ByteFromMarker(bound, marker, offset)); };
        EXPECT_EQ(DocLengthIn(bound, marker), text.size() + 1) << c.name;
        EXPECT_EQ(at(-4), c.margin) << c.name;
        // The colours follow the text area. Text position p is at marker + 4 + p, so position 1 is
        // at offset 5 and the saved colours begin at 10005.
        EXPECT_EQ(at(10005), c.status) << c.name;
        EXPECT_EQ(at(10006), c.normal) << c.name;
        EXPECT_EQ(at(10007), c.highlight) << c.name;
        EXPECT_EQ(at(-89), c.print) << c.name;
        EXPECT_EQ(at(-88), c.file) << c.name;
        // The OR is 0 only if all three bytes are 0.
        EXPECT_EQ(at(10008) | at(10009) | at(10010), 0) << c.name;
        EXPECT_EQ(TextIn(bound, marker), text) << c.name;
        // The rest of the text area must be blanks, so nothing of an earlier text can remain
        // behind a shorter one. For the 4 bytes of text here the check starts at position 5,
        // offset 9. It stops at the first wrong byte, which keeps one fault from printing
        // thousands of failures.
        for (long p = long(text.size()) + 1; p <= kTextAreaSize; ++p) {
            ASSERT_EQ(at(4 + p), ' ') << c.name << ": text position " << p;
        }
        // The working flags and character sets, the marker length and every byte outside the
        // block are the reader's own.
        for (long offset = -87; offset <= -5; ++offset) {
            EXPECT_EQ(at(offset), int(ByteFromMarker(reader, marker, offset)))
                << c.name << ": offset " << offset;
        }
        EXPECT_EQ(at(-1), 5) << c.name;
        // Computed in signed numbers because the block starts before the marker: the two flags
        // checked above are at -89 and -88.
        const size_t start = size_t(long(marker) + block_layout::kStart);
        const size_t end = start + size_t(block_layout::kSize);
        // Compared as a truth value, so that a difference prints the label and not two whole
        // executables.
        EXPECT_TRUE(bound.compare(0, start, reader, 0, start) == 0)
            << c.name << ": bytes before the block";
        EXPECT_TRUE(bound.compare(end, std::string::npos, reader, end, std::string::npos) == 0)
            << c.name << ": bytes after the block";
    }
}

TEST_F(BindToolTest, ShowReportsTheBlocksFields) {
    const struct {
        const char* name;
        std::string document;
        std::vector<std::string> options;
        // Empty in most cases. A patch must keep the file's length, since the marker offset taken
        // before it is used again afterwards.
        std::function<void(std::string&, size_t)> patch;  // changes the bound file before --show
        std::string fields;                               // every line after MarkerOffset
        bool damaged = false;                             // a field is out of range: exit code 1
    } kCases[] = {
        {"no header line, every option",
         "one\ntwo\nthree",
         {"--margin", "12", "--colours", "30,7,112", "--allow-file"},
         nullptr,
         "DocLength: 15\nTextLength: 14\nLeftMargin: 12\nSavedColours: 30,7,112\nPrintAllowed: "
         "0\nFileAllowed: 1\n"
         "HeaderLine: none\nTitle: \nBodyLines: 3\n"
         "Offers: printing and export (no header line: FileAllowed is 1 and PrintAllowed 0)\n"},
        {"a header line that offers nothing overrides both flags",
         "#T\nx\n",
         {"--allow-print", "--allow-file"},
         nullptr,
         "DocLength: 6\nTextLength: 5\nLeftMargin: 0\nSavedColours: 79,15,14\nPrintAllowed: "
         "1\nFileAllowed: 1\n"
         "HeaderLine: #\nTitle: T\nBodyLines: 1\n"
         "Offers: neither printing nor export (the header line starts with '#', which decides it "
         "whatever PrintAllowed and FileAllowed say)\n"},
        {"a printer header line with a title in code page 437",
         "pTítulo ┤\nbody\n",
         {"--allow-file"},
         nullptr,
         "DocLength: 16\nTextLength: 15\nLeftMargin: 0\nSavedColours: 79,15,14\nPrintAllowed: "
         "0\nFileAllowed: 1\n"
         "HeaderLine: p\nTitle: Título ┤\nBodyLines: 1\n"
         "Offers: printing (the header line starts with 'p', which decides it whatever "
         "PrintAllowed and FileAllowed say)\n"},
        {"a header line without its CR, written by another tool",
         "x\n",
         {},
         [](std::string& file, size_t marker) {
             // Sets DocLength to 4, a text of 3 bytes, and writes "#ab" over "x\r" and the first
             // blank of the padding. No CR is left inside the text, so the header line runs to its
             // end. The length of 2 is passed because the second byte is zero.
             file.replace(marker - 3, 2, "\x04\x00", 2);
             file.replace(marker + 5, 3, "#ab");
         },
         "DocLength: 4\nTextLength: 3\nLeftMargin: 0\nSavedColours: 79,15,14\nPrintAllowed: "
         "0\nFileAllowed: 0\n"
         "HeaderLine: # (without its CR: it takes the whole text)\nTitle: ab\nBodyLines: 0\n"
         "Offers: neither printing nor export (the header line starts with '#', which decides it "
         "whatever PrintAllowed and FileAllowed say)\n"},
        {"a DocLength beyond the text area",
         "x\n",
         {},
         [](std::string& file, size_t marker) {
             // 0x2710, the highest DocLength in range, so the block does not count as damaged. The
             // text then takes in the padding: "x", its CR and 9997 blanks, which count as a
             // second body line.
             file.replace(marker - 3, 2, "\x10\x27", 2);
         },  // 10000
         "DocLength: 10000\nTextLength: 9999\nLeftMargin: 0\nSavedColours: 79,15,14\nPrintAllowed: "
         "0\nFileAllowed: 0\n"
         "HeaderLine: none\nTitle: \nBodyLines: 2\n"
         "Offers: neither printing nor export (no header line: FileAllowed is 0 and PrintAllowed "
         "0)\n"},
        {"a DocLength out of range",
         "x\n",
         {},
         [](std::string& file, size_t marker) {
             // 0x2EE0, above the range. The fields are still printed, with TextLength held to
             // 9999, and the run ends with exit code 1.
             file.replace(marker - 3, 2, "\xE0\x2E", 2);
         },  // 12000
         "DocLength: 12000 (outside 2..10000)\nTextLength: 9999\nLeftMargin: 0\nSavedColours: "
         "79,15,14\n"
         "PrintAllowed: 0\nFileAllowed: 0\nHeaderLine: none\nTitle: \nBodyLines: 2\n"
         "Offers: neither printing nor export (no header line: FileAllowed is 0 and PrintAllowed "
         "0)\n",
         true},
    };
    for (const auto& c : kCases) {
        std::vector<std::string> options = c.options;
        options.insert(options.begin(), "--force");
        // Bound with whatever warnings the flags draw (a header line overrides them).
        WriteBytes(Work("document.txt"), c.document);
        // The operands come last, the document before the output.
        options.push_back("document.txt");
        options.push_back("bound");
        const ToolRun bind = RunBind(options);
        ASSERT_EQ(bind.exit_code, 0) << c.name << ": " << bind.err;
        std::string bound = ReadBytes(Work("bound"));
        const size_t marker = MarkerOnce(bound);
        if (c.patch) {
            c.patch(bound, marker);
            WriteBytes(Work("bound"), bound);
        }
        const ToolRun run = RunBind({"--show", "bound"});
        EXPECT_EQ(run.exit_code, c.damaged ? 1 : 0) << c.name << ": " << run.err;
        // Checks both ways: the message must be there for a damaged block and must be absent for a
        // sound one.
        EXPECT_EQ(run.err.find("the block is damaged") != std::string::npos, c.damaged)
            << c.name << ": " << run.err;
        EXPECT_EQ(run.out, "MarkerOffset: " + std::to_string(marker) + "\n" + c.fields) << c.name;
    }
}

TEST_F(BindToolTest, OptionsAfterTheOperandsAndTabStopsAsGnuToolsTakeThem) {
    WriteBytes(Work("doc.txt"), "a\tb\n");
    // The output exists beforehand, so this run succeeds only if the --force after the operands is
    // taken as an option.
    WriteBytes(Work("out"), "an older file");
    const ToolRun late = RunBind({"doc.txt", "out", "--force", "--expand-tabs=4"});
    EXPECT_EQ(late.exit_code, 0) << late.err;
    EXPECT_EQ(late.err, "");
    EXPECT_EQ(Extract("out"), "a   b\r") << "the tab laid out to the stop at column 4";

    // The option takes its number only after '='. Without one, "doc.txt" must stay an operand and
    // not be read as the width. The exit code is asserted because otherwise Extract could read the
    // file of the run before.
    ASSERT_EQ(RunBind({"--force", "--expand-tabs", "doc.txt", "out"}).exit_code, 0);
    EXPECT_EQ(Extract("out"), "a       b\r") << "stops every 8 columns by default";
    ASSERT_EQ(RunBind({"--force", "doc.txt", "out"}).exit_code, 0);
    EXPECT_EQ(Extract("out"), "a\tb\r") << "without the option the tab stays";

    // After "--" a word that looks like an option is an operand.
    WriteBytes(Work("-doc"), "x\n");
    const ToolRun ended = RunBind({"--force", "--", "-doc", "out"});
    EXPECT_EQ(ended.exit_code, 0) << ended.err;
}

TEST_F(BindToolTest, ColoursThatHideTheirTextAreWarnedAboutAndRefusedUnderStrict) {
    WriteBytes(Work("doc.txt"), "x\n");
    // A colour is 16 times the background plus the foreground: 119 is 7 * 16 + 7, the same colour
    // twice, while 79 is 4 * 16 + 15 and can be read.
    const ToolRun hidden = RunBind({"--colours", "79,119,14", "doc.txt", "out"});
    EXPECT_EQ(hidden.exit_code, 0) << hidden.err;
    EXPECT_EQ(hidden.err,
              "selfdoc-bind: warning: --colours: 119 for the body text is colour 7 on the same "
              "background: its text would be invisible\n");
    // Here the status colour is the hidden one, 0 on 0. The warning is now an error, and it has to
    // come before the output is created.
    const ToolRun strict = RunBind({"--strict", "--colours", "0,15,14", "doc.txt", "strict-out"});
    EXPECT_EQ(strict.exit_code, 1);
    EXPECT_NE(strict.err.find("0 for the status row is colour 0 on the same background"),
              std::string::npos)
        << strict.err;
    EXPECT_FALSE(std::filesystem::exists(Work("strict-out"))) << "nothing written under --strict";

    // A header line that overrides a flag: a warning, and under --strict an error.
    WriteBytes(Work("headed.txt"), "#Title\nx\n");
    const ToolRun flag = RunBind({"--strict", "--allow-print", "headed.txt", "flag-out"});
    EXPECT_EQ(flag.exit_code, 1);
    EXPECT_NE(flag.err.find("--allow-print has no effect"), std::string::npos) << flag.err;
    EXPECT_FALSE(std::filesystem::exists(Work("flag-out")));
}

TEST_F(BindToolTest, TheCopyIsExecutableWithTheReadersMode) {
    const struct {
        const char* name;
        mode_t reader_mode, output_mode;
    } kCases[] = {
        {"the usual mode", 0755, 0755},
        {"kept as it is", 0750, 0750},
        {"made executable for its owner", 0644, 0744},
        {"without setuid", 04755, 0755},
    };
    // A copy in the work directory, so that chmod does not change the mode of the built reader
    // that other tests use.
    std::filesystem::copy_file(SELFDOC_READER_PATH, Work("reader"));
    for (const auto& c : kCases) {
        // The second case gains no rights for others, the third gains execution for the owner
        // alone, and the last loses the setuid bit.
        ASSERT_EQ(chmod(Work("reader").c_str(), c.reader_mode), 0);
        BindText("text\n", {"--force", "--viewer", "reader"});
        struct stat info;
        ASSERT_EQ(stat(Work("bound").c_str(), &info), 0);
        // The mask drops the file type but keeps the setuid, setgid and sticky bits, so a setuid
        // bit carried over would be seen.
        EXPECT_EQ(info.st_mode & 07777, c.output_mode) << c.name;
    }
}

TEST_F(BindToolTest, ForceReplacesAnExistingOutputWholeAndLeavesNoTemporaryFile) {
    WriteBytes(Work("bound"), "an older file");
    struct stat before;
    // Takes the inode number before the bind. A file written in place keeps its number, while one
    // renamed over the old name brings its own.
    ASSERT_EQ(stat(Work("bound").c_str(), &before), 0);
    BindText("new text\n", {"--force"});
    EXPECT_EQ(Extract("bound"), "new text\r");
    struct stat after;
    ASSERT_EQ(stat(Work("bound").c_str(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino) << "replaced by a rename, not rewritten in place";
    // The whole directory: the output and the source text BindText wrote. A temporary file left
    // behind would be a third entry.
    EXPECT_EQ(WorkEntries(), (std::vector<std::string>{"bound", "document.txt"}));
}

TEST_F(BindToolTest, ABoundCopyCanBeBoundAgain) {
    // Zs right next to the marker and at the end of the text do not make it a second marker.
    BindText("ZZZZ first\nends with ZZZZ", {}, "first");
    // The first copy now serves as the reader. Its text follows the marker directly, which makes
    // nine Zs in a row, and five Zs fit in there at five places; the tool must settle on the real
    // one.
    BindText("ZZZZ second\n", {"--viewer", "first"}, "second");
    BindText("third\n", {"--viewer", "second", "--margin", "2"}, "third");
    EXPECT_EQ(Extract("second"), "ZZZZ second\r");
    EXPECT_EQ(Extract("third"), "third\r");
    // Three binds in a row leave the size as it was, because each overwrites the block and appends
    // nothing.
    EXPECT_EQ(ReadBytes(Work("third")).size(), ReadBytes(SELFDOC_READER_PATH).size());
}

TEST_F(BindToolTest, HelpNamesTheOptionsAndTheShowFields) {
    const ToolRun run = RunBind({"--help"});
    EXPECT_EQ(run.exit_code, 0);
    // Looks for the words alone, so the help can be reworded freely as long as these names stay in
    // it.
    for (const char* word :
         {"--viewer", "--raw", "--margin", "--colours", "--allow-print", "--allow-file", "--force",
          "--show", "--extract", "DocLength", "LeftMargin", "SavedColours", "PrintAllowed",
          "FileAllowed", "HeaderLine", "Title", "BodyLines"}) {
        EXPECT_NE(run.out.find(word), std::string::npos) << word;
    }
}

}  // namespace

}  // namespace selfdoc
