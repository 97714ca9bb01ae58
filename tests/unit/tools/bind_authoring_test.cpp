// selfdoc-bind as an author meets it: warnings that leave the copy written, --strict that
// stops at them, a bound copy's text taken back out to edit, and damaged blocks that the
// read-only forms refuse to pass off as sound.
#include <filesystem>
#include <regex>
#include <string>

#include "format/text_encoding.h"
#include "tests/unit/bind_fixture.h"

namespace selfdoc {

namespace {

// Runs selfdoc-bind on small documents in a work directory and compares its exit code, both output
// streams and the files it leaves. BindFile stores the text as document.txt and puts that name and
// the output name after the options, while BindText makes the copy "bound" that later --show and
// --extract runs read. Most checks go round in a circle: bind, take the text back out, and compare
// it with the source or with a second binding. Diagnostics are matched word for word or by the
// start of each line, so the order of messages matters as much as their text. A failed ASSERT ends
// the whole test, because later steps read files that earlier ones wrote.
class BindAuthoringTest : public BindFixture {
protected:
    ToolRun BindFile(const std::string& document, std::vector<std::string> options,
                     const std::string& output) {
        // Each call overwrites document.txt, so a test can bind several sources one after the
        // other; the messages then name the same file whatever the source was.
        WriteBytes(Work("document.txt"), document);
        options.push_back("document.txt");
        options.push_back(output);
        return RunBind(options);
    }
};

// Both runs print the same two warnings; --strict differs in the exit code, the closing count and
// the absent copy. The second warning stands at column 81 because that is the first character past
// the 80 the screen shows.
TEST_F(BindAuthoringTest, WarningsLeaveTheCopyWrittenAndStrictStopsAtThem) {
    const std::string document = "{b}on\n" + std::string(81, 'w') + "\n";
    const std::string warnings =
        "selfdoc-bind: document.txt: line 1, column 1: warning: bold switched on here is still on "
        "at the end of the "
        "line; switch it off with {/b} (byte 5) before the line ends\n"
        "selfdoc-bind: document.txt: line 2, column 81: warning: the line is 81 columns wide: the "
        "screen shows 80 and "
        "cuts it from here\n";
    const struct {
        const char* name;
        std::vector<std::string> options;
        int exit_code;
        std::string err;
        bool written;
    } kCases[] = {
        // clang-format off
        {"warnings", {}, 0, warnings, true},
        {"--strict", {"--strict"}, 1, warnings + "selfdoc-bind: 2 warnings in document.txt and --strict; nothing written\n", false},
        // clang-format on
    };
    for (const auto& c : kCases) {
        // The copy of the case before must go first, or the exists() check below would find that
        // one and say nothing about this run.
        std::filesystem::remove(Work("out"));
        const ToolRun run = BindFile(document, c.options, "out");
        EXPECT_EQ(run.exit_code, c.exit_code) << c.name;
        EXPECT_EQ(run.err, c.err) << c.name;
        EXPECT_EQ(std::filesystem::exists(Work("out")), c.written) << c.name;
    }
}

TEST_F(BindAuthoringTest, OneRunListsEveryErrorAndWarningInSourceOrderAndCountsThem) {
    const struct {
        const char* name;
        std::string document;
        std::vector<std::string> lines;  // the start of each line of standard error, in order
    } kCases[] = {
        {"a markup error and a line too wide",
         "{oops}\n" + std::string(81, 'w') + "\n",
         {"selfdoc-bind: document.txt: line 1, column 1: unknown markup {oops}",
          "selfdoc-bind: document.txt: line 2, column 81: warning: the line is 81 columns wide",
          "selfdoc-bind: 1 error and 1 warning in document.txt; nothing written"}},
        {"a warning before the error that is no UTF-8, and one after it",
         "{b}x\n{zz}\n\xFF\n" + std::string(81, 'w') + "\n",
         {"selfdoc-bind: document.txt: line 1, column 1: warning: bold switched on",
          "selfdoc-bind: document.txt: line 2, column 1: unknown markup {zz}",
          "selfdoc-bind: document.txt: line 3, column 1: not valid UTF-8 (byte 0xFF)",
          "selfdoc-bind: document.txt: line 4, column 81: warning: the line is 81 columns wide",
          "selfdoc-bind: 2 errors and 2 warnings in document.txt; nothing written"}},
        {"the size of the whole text comes first",
         std::string(9000, '\n') + "{b}x\n",
         {"selfdoc-bind: document.txt: the text has 9001 body lines; a document holds at most "
          "6999",
          "selfdoc-bind: document.txt: line 9001, column 1: warning: bold switched on",
          "selfdoc-bind: 1 error and 1 warning in document.txt; nothing written"}},
    };
    for (const auto& c : kCases) {
        const ToolRun run = BindFile(c.document, {}, "out");
        EXPECT_EQ(run.exit_code, 1) << c.name;
        std::vector<std::string> lines;
        // Cuts standard error at its line feeds. Text after the last line feed would not be
        // collected, so each message has to end its line to be counted.
        for (size_t at = 0, end; (end = run.err.find('\n', at)) != std::string::npos; at = end + 1)
            lines.push_back(run.err.substr(at, end - at));
        // The counts must agree before the loop below indexes both lists with the same i.
        // Comparing them also catches a message too many, which matching starts of lines would let
        // through.
        ASSERT_EQ(lines.size(), c.lines.size()) << c.name << ":\n" << run.err;
        for (size_t i = 0; i < lines.size(); ++i)
            EXPECT_EQ(lines[i].rfind(c.lines[i], 0), 0u) << c.name << ":\n" << lines[i];
        // No case here may write a copy, so "out" needs no removal between them: a file left by an
        // earlier case would already have failed the test.
        EXPECT_FALSE(std::filesystem::exists(Work("out"))) << c.name;
    }

    // A source full of mistakes lists the first 50; the count says how many of each there are.
    std::string many;
    // Each round adds one error, {x}, and one warning, the bold left on, so 30 rounds give 60
    // messages. With 50 listed, 10 remain for the "more not listed" line, while the closing count
    // still covers all 60.
    for (int i = 0; i < 30; ++i) many += "{x}\n{b}y\n";
    const ToolRun run = BindFile(many, {}, "out");
    EXPECT_NE(run.err.find("selfdoc-bind: document.txt: 10 more not listed\n"
                           "selfdoc-bind: 30 errors and 30 warnings in document.txt; nothing "
                           "written\n"),
              std::string::npos)
        << run.err;
}

// Even with --force, a failed binding must leave the older output as it was, and the directory
// listing shows that no temporary file stays either. The columns count markup as typed: "1" is
// column 1, {link gone} fills 2 to 12, the blank is 13 and the note is 14.
TEST_F(BindAuthoringTest, ErrorsInTheDocumentLeaveNothingBehind) {
    WriteBytes(Work("out"), "an older file");
    const ToolRun run = BindFile("1{link gone} ♪\n{b}x\n", {"--force"}, "out");
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.err,
              "selfdoc-bind: document.txt: line 1, column 2: {link gone}: there is no {anchor "
              "gone} in the document\n"
              "selfdoc-bind: document.txt: line 1, column 14: ♪ (U+266A) would become byte 13, a "
              "line end: the reader "
              "cannot show this symbol\n"
              "selfdoc-bind: document.txt: line 2, column 1: warning: bold switched on here is "
              "still on at the end of the document; switch it off with {/b} (byte 5) before the "
              "line ends\n"
              "selfdoc-bind: 2 errors and 1 warning in document.txt; nothing written\n");
    EXPECT_EQ(ReadBytes(Work("out")), "an older file");
    EXPECT_EQ(WorkEntries(), (std::vector<std::string>{"document.txt", "out"}));
}

TEST_F(BindAuthoringTest, TheShippedIntroductionBindsAsTheBuildBindsIt) {
    const std::string intro = ReadBytes(SHIPPED_DOCUMENT_PATH);
    const ToolRun bound = BindFile(intro, {}, "intro");
    EXPECT_EQ(bound.exit_code, 0);
    EXPECT_EQ(bound.err, "") << "no warnings on the shipped text";
    const ToolRun text = RunBind({"--extract", "intro"});
    // A plain --extract gives the bytes of the encoded text, so it is compared with the encoder's
    // result and not with the UTF-8 source.
    EXPECT_EQ(text.out, EncodeDocumentText(intro).bytes);
    // Its source comes back from the shipped reader byte for byte.
    const ToolRun source = RunBind({"--extract", "--utf8", SELFDOC_READER_PATH});
    EXPECT_EQ(source.exit_code, 0) << source.err;
    EXPECT_TRUE(source.out == intro)
        << "--extract --utf8 of the shipped reader differs from " << SHIPPED_DOCUMENT_PATH;
}

// Both bindings need the same options, since the margin is stored in the block and another value
// would make the files differ. With --strict, a warning on the sample or on its extracted source
// fails the test as well.
TEST_F(BindAuthoringTest, TheSampleBoundFromItsExtractedSourceIsTheSameCopy) {
    const ToolRun first =
        BindFile(ReadBytes(SAMPLE_DOCUMENT_PATH), {"--strict", "--margin", "1"}, "first");
    ASSERT_EQ(first.exit_code, 0) << first.err;
    const ToolRun source = RunBind({"--utf8", "--extract", "first"});
    ASSERT_EQ(source.exit_code, 0) << source.err;
    const ToolRun second = BindFile(source.out, {"--strict", "--margin", "1"}, "second");
    ASSERT_EQ(second.exit_code, 0) << second.err;
    // Compares whole files inside EXPECT_TRUE, so a failure does not print two binaries as
    // EXPECT_EQ would.
    EXPECT_TRUE(ReadBytes(Work("first")) == ReadBytes(Work("second")));
}

TEST_F(BindAuthoringTest, EachExtractedSourceBindsBackToTheSameBlock) {
    const struct {
        const char* document;
        std::string path;
    } kDocuments[] = {{"the sample", SAMPLE_DOCUMENT_PATH},
                      {"the introduction", SHIPPED_DOCUMENT_PATH}};
    for (const auto& d : kDocuments) {
        // "first" is written once for each document and "second" once for each form, so later
        // rounds meet outputs that already exist; --force lets them be replaced.
        const ToolRun first = BindFile(ReadBytes(d.path), {"--force", "--margin", "2"}, "first");
        ASSERT_EQ(first.exit_code, 0) << d.document << ": " << first.err;
        for (const char* form : {"--utf8", "--markup"}) {
            const ToolRun source = RunBind({"--extract", form, "first"});
            ASSERT_EQ(source.exit_code, 0) << d.document << form << ": " << source.err;
            EXPECT_EQ(source.err, "") << d.document << form;
            const ToolRun second = BindFile(source.out, {"--force", "--margin", "2"}, "second");
            ASSERT_EQ(second.exit_code, 0) << d.document << form << ": " << second.err;
            EXPECT_TRUE(ReadBytes(Work("first")) == ReadBytes(Work("second")))
                << d.document << " " << form;
        }
    }
    // The markup form writes marks, not control characters.
    BindText("1{link end} {b}x{/b}\n{anchor end}{u}y{/u}\n", {});
    const ToolRun markup = RunBind({"--markup", "--extract", "bound"});
    EXPECT_EQ(markup.exit_code, 0) << markup.err;
    EXPECT_EQ(markup.out, "1{link line2} {b}x{/b}\n{anchor line2}{u}y{/u}\n");
}

TEST_F(BindAuthoringTest, ShowEscapesWhatTheTitleRowWouldLayOutOrHide) {
    // The literal is split after \x03 because a hex escape takes in every hex digit that follows:
    // "\x03D" would be the one character 0x3D. The tab, the backslash and byte 3 must come out
    // escaped, while the é stays readable.
    BindText(
        "#A\tB\\C\x03"
        "D é\nbody\n",
        {});
    const ToolRun run = RunBind({"--show", "bound"});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_NE(run.out.find("\nTitle: A\\tB\\\\C\\x03D é\n"), std::string::npos) << run.out;
}

// The cases patch fields that lie just before the marker: LeftMargin is the byte at -4, and
// DocLength the two bytes at -3 and -2, low byte first, so "\1\0" is 1. Strings holding a zero
// byte are built with an explicit length, since a plain literal would end at the zero.
TEST_F(BindAuthoringTest, ReadOnlyFormsRefuseABlockWhoseFieldsAreOutOfRange) {
    const struct {
        const char* name;
        long offset;        // from the marker
        std::string bytes;  // written there
        std::string field;  // the --show line
        std::string problem;
    } kCases[] = {
        // clang-format off
        {"DocLength 0", -3, std::string("\0\0", 2), "DocLength: 0 (outside 2..10000)", "DocLength 0 is outside 2..10000"},
        {"DocLength 1", -3, std::string("\1\0", 2), "DocLength: 1 (outside 2..10000)", "DocLength 1 is outside 2..10000"},
        {"DocLength 65535", -3, "\xFF\xFF", "DocLength: 65535 (outside 2..10000)", "DocLength 65535 is outside 2..10000"},
        {"a margin of 80", -4, "\x50", "LeftMargin: 80 (outside 0..79)", "LeftMargin 80 is outside 0..79"},
        {"a margin of 255", -4, "\xFF", "LeftMargin: 255 (outside 0..79)", "LeftMargin 255 is outside 0..79"},
        // clang-format on
    };
    const std::string sound = BindText("text\n", {});
    const size_t marker = MarkerOffsetsIn(sound).at(0);
    for (const auto& c : kCases) {
        std::string damaged = sound;
        // The offsets are negative, so the sum is made in signed arithmetic before it becomes an
        // index. Replacing as many bytes as are written keeps the file's size and the marker's
        // place.
        damaged.replace(size_t(long(marker) + c.offset), c.bytes.size(), c.bytes);
        WriteBytes(Work("damaged"), damaged);
        const std::string message =
            "selfdoc-bind: damaged: the block is damaged: " + c.problem + "\n";
        // --show still prints the damaged field with its allowed range and then fails, which helps
        // an author see what is wrong. The extracting forms below fail with the same message but
        // must print no text at all.
        const ToolRun show = RunBind({"--show", "damaged"});
        EXPECT_EQ(show.exit_code, 1) << c.name;
        EXPECT_NE(show.out.find("\n" + c.field + "\n"), std::string::npos)
            << c.name << ": " << show.out;
        EXPECT_EQ(show.err, message) << c.name;
        for (const std::vector<std::string>& extract :
             {std::vector<std::string>{"--extract", "damaged"},
              std::vector<std::string>{"--extract", "--utf8", "damaged"}}) {
            const ToolRun run = RunBind(extract);
            EXPECT_EQ(run.exit_code, 1) << c.name << ", " << extract[1];
            EXPECT_EQ(run.out, "") << c.name << ", " << extract[1];
            EXPECT_EQ(run.err, message) << c.name << ", " << extract[1];
        }
    }
}

TEST_F(BindAuthoringTest, HelpAndVersion) {
    for (const char* option : {"-h", "--help"}) {
        const ToolRun run = RunBind({option});
        EXPECT_EQ(run.exit_code, 0) << option;
        EXPECT_EQ(run.out.rfind("Usage: selfdoc-bind [OPTIONS] DOCUMENT OUTPUT\n", 0), 0u)
            << option;
        for (const char* word :
             {"--strict", "--utf8", "--version", "{anchor NAME}", "{link NAME}", "{{"}) {
            EXPECT_NE(run.out.find(word), std::string::npos) << option << ": " << word;
        }
    }
    const ToolRun version = RunBind({"--version"});
    EXPECT_EQ(version.exit_code, 0);
    // regex_match has to cover the whole output, so extra text before or after the one line fails
    // the test.
    EXPECT_TRUE(
        std::regex_match(version.out, std::regex("selfdoc-bind [0-9]+\\.[0-9]+\\.[0-9]+\n")))
        << version.out;
}

}  // namespace

}  // namespace selfdoc
