// Markdown through the real selfdoc-bind: which files are read as Markdown, the options that
// go with it, and the messages an author sees for it.
#include <filesystem>
#include <string>

#include "tests/unit/bind_fixture.h"

namespace selfdoc {

namespace {

// Runs the selfdoc-bind tool on Markdown files and checks its exit code, its messages and what it
// bound. Each test writes a source into the work directory through BindFile, which leaves the
// result in "out"; the tests then inspect that file with further runs of the tool, using --extract
// or --show. This guide is the shared sample: it has a title, two sections and a link between
// them, enough to produce a contents list and a link with a line number. As "out" is reused, a
// look at it always concerns the latest BindFile call.
const std::string kGuide = "# Guide\n\n## Start\n\nRead [the end](#end).\n\n## End\n\nDone.\n";

class BindMarkdownTest : public BindFixture {
protected:
    // The options go in front and the source and target names last, which is the order of the
    // tool's command line here. `options` is taken by value because the two names are appended to
    // it.
    ToolRun BindFile(const std::string& name, const std::string& document,
                     std::vector<std::string> options) {
        WriteBytes(Work(name), document);
        // Without this a file left by an earlier call in the same test would pass for the result
        // of this one, and the checks that nothing was written would fail. Removing a file that
        // does not exist is no error.
        std::filesystem::remove(Work("out"));
        options.push_back(name);
        options.push_back("out");
        return RunBind(options);
    }
    // Reads "out", so a BindFile call that succeeded has to come first.
    std::string Extracted(const char* form = "--utf8") {
        return RunBind({"--extract", form, "out"}).out;
    }
};

// The same guide is bound under several names and options, and the visible text shows how it was
// read. As Markdown, "# Guide" becomes the header line "#Guide" and a contents list follows; as
// markup the text stays as typed and cannot equal the layout.
TEST_F(BindMarkdownTest, TheNameOrTheOptionSaysWhatIsMarkdown) {
    const std::string laid_out =
        "#Guide\nContents\n  1  Start\n  2  End\n\nStart\nRead the end [3].\n\nEnd\nDone.\n";
    const struct {
        const char* name;
        std::string file;
        std::vector<std::string> options;
        bool markdown;
    } kCases[] = {
        {".md", "guide.md", {}, true},
        {".markdown, in capitals", "GUIDE.MARKDOWN", {}, true},
        {"--markdown for any name", "guide.txt", {"--markdown"}, true},
        {"other names are the markup", "guide.txt", {}, false},
        {"a name that only ends in md", "guidemd", {}, false},
    };
    for (const auto& c : kCases) {
        const ToolRun run = BindFile(c.file, kGuide, c.options);
        EXPECT_EQ(run.exit_code, 0) << c.name << run.err;
        EXPECT_EQ(run.err, "") << c.name;
        // Without a form option the text comes with the reader's own codes and CR line ends, which
        // the loop below turns into something that can be compared.
        const ToolRun text = RunBind({"--extract", "out"});
        std::string shown;
        // The visible characters only: the codes and the hidden line numbers left out.
        for (size_t i = 0; i < text.out.size(); ++i) {
            const char ch = text.out[i];
            // Byte 15 introduces the line number of a link, which the reader does not show. The
            // digits after it are skipped up to the first other character, so the visible "[3]"
            // after a link is kept.
            if (ch == 15) {
                while (i + 1 < text.out.size() && std::isdigit(uint8_t(text.out[i + 1]))) ++i;
            } else if (ch == '\r') {
                shown += '\n';
            } else if (uint8_t(ch) >= 32) {
                // The cast keeps bytes from 128 up among the visible ones where char is signed;
                // without it they would be negative and be dropped.
                shown += ch;
            }
        }
        // Comparing two truth values checks both directions: Markdown rows must give the layout,
        // and the others must not.
        EXPECT_EQ(shown == laid_out, c.markdown) << c.name << "\n" << shown;
    }
}

// With both --allow-file and --allow-print the header mark is f. --raw wins over a .md name, so
// the guide is then taken as it is and fails for having a '#' line that ends in LF and not CR. An
// explicit --markdown beside --raw is a contradiction and is refused, and so is --no-contents
// whenever the source is not read as Markdown.
TEST_F(BindMarkdownTest, OptionsThatGoWithMarkdownAndThoseThatDoNot) {
    const struct {
        const char* name;
        std::string file;
        std::vector<std::string> options;
        int exit_code;
        std::string err;
        std::string header;  // the HeaderLine --show reports, when bound
    } kCases[] = {
        // clang-format off
        {"the header line offers nothing by default", "g.md", {}, 0, "", "HeaderLine: #"},
        {"--allow-print: a p header line", "g.md", {"--allow-print"}, 0, "", "HeaderLine: p"},
        {"--allow-file: an f header line", "g.md", {"--allow-file", "--allow-print"}, 0, "", "HeaderLine: f"},
        {"--raw takes a .md file's bytes as they are",
         "g.md",
         {"--raw"},
         1,
         "selfdoc-bind: g.md: line 1 is a header line (it starts with '#') but has no CR to end "
         "it\n",
         ""},
        {"--markdown with --raw",
         "g.md",
         {"--markdown", "--raw"},
         1,
         "selfdoc-bind: --markdown does not go with --raw, which takes the bytes as they are\n",
         ""},
        {"--no-contents for a text in the markup",
         "g.txt",
         {"--no-contents"},
         1,
         "selfdoc-bind: --no-contents goes with a Markdown DOCUMENT only (a .md or .markdown "
         "name, or --markdown)\n",
         ""},
        {"--no-contents with --raw",
         "g.md",
         {"--raw", "--no-contents"},
         1,
         "selfdoc-bind: --no-contents goes with a Markdown DOCUMENT only (a .md or .markdown "
         "name, or --markdown)\n",
         ""},
        // clang-format on
    };
    for (const auto& c : kCases) {
        const ToolRun run = BindFile(c.file, kGuide, c.options);
        EXPECT_EQ(run.exit_code, c.exit_code) << c.name;
        EXPECT_EQ(run.err, c.err) << c.name;
        if (c.exit_code != 0) {
            // BindFile removed any earlier "out", so its absence shows that the refused run wrote
            // nothing. There is then nothing for --show to read, hence the continue.
            EXPECT_FALSE(std::filesystem::exists(Work("out"))) << c.name;
            continue;
        }
        // The line feed makes the match run to the end of the line, so that a longer value
        // beginning with the same mark does not pass.
        EXPECT_NE(RunBind({"--show", "out"}).out.find(c.header + "\n"), std::string::npos)
            << c.name;
    }
}

TEST_F(BindMarkdownTest, NoContentsLeavesTheBlockOut) {
    ASSERT_EQ(BindFile("g.md", kGuide, {"--no-contents"}).exit_code, 0);
    EXPECT_EQ(Extracted().find("Contents"), std::string::npos);
    // The same source without the option has to contain the word, or the check above would pass
    // for a guide that never gets a contents list.
    ASSERT_EQ(BindFile("g.md", kGuide, {}).exit_code, 0);
    EXPECT_NE(Extracted().find("Contents"), std::string::npos);
}

// Positions are those in the Markdown source and not in the laid-out text: in "Text ☃ and
// [x](#gone)." the snowman is in column 6 and the link's bracket in column 12. A warning alone
// still binds with exit code 0; an error, or --strict with a warning, gives exit code 1 and no
// file.
TEST_F(BindMarkdownTest, MessagesNameTheMarkdownFileAndStrictStopsAtWarnings) {
    const std::string document = "# T\n\n<!-- a note -->\n\nText ☃ and [x](#gone).\n";
    const ToolRun errors = BindFile("g.md", document, {});
    EXPECT_EQ(errors.exit_code, 1);
    // The layout's warnings come with the errors, in the order of the source.
    EXPECT_EQ(errors.err,
              "selfdoc-bind: g.md: line 3, column 1: warning: raw HTML is left out (the reader "
              "shows text only): <!-- a note -->\n"
              "selfdoc-bind: g.md: line 5, column 6: ☃ (U+2603) is not in code page 437 (the "
              "reader can show only the characters of code page 437; iconv -f UTF-8 -t "
              "CP437//TRANSLIT DOC | iconv -f CP437 -t UTF-8 puts a near character in the place "
              "of some, but turns the letters of other scripts, such as Cyrillic or Japanese, "
              "into ?)\n"
              "selfdoc-bind: g.md: line 5, column 12: this link leads to #gone, but no heading is "
              "named so; a heading's name is its text in lower case, with '-' for each blank and "
              "no punctuation (here: #t)\n"
              "selfdoc-bind: 2 errors and 1 warning in g.md; nothing written\n");
    EXPECT_FALSE(std::filesystem::exists(Work("out")));

    const std::string warned = "# T\n\n<!-- a note -->\n\nText.\n";
    const std::string warning =
        "selfdoc-bind: g.md: line 3, column 1: warning: raw HTML is left out (the reader shows "
        "text only): <!-- a note -->\n";
    const ToolRun bound = BindFile("g.md", warned, {});
    EXPECT_EQ(bound.exit_code, 0);
    EXPECT_EQ(bound.err, warning);
    // BindFile first removes the "out" that the run without --strict has just made, so the last
    // check of this test speaks for the strict run.
    const ToolRun strict = BindFile("g.md", warned, {"--strict"});
    EXPECT_EQ(strict.exit_code, 1);
    EXPECT_EQ(strict.err,
              warning + "selfdoc-bind: 1 warning in g.md and --strict; nothing written\n");
    EXPECT_FALSE(std::filesystem::exists(Work("out")));
}

// The laid-out text is an ordinary document: its editable source, taken back out of the bound
// reader with the control characters or in the markup, binds to the same block.
TEST_F(BindMarkdownTest, TheBoundTextBindsAgainFromItsExtractedSource) {
    const struct {
        const char* name;
        std::string markdown;
        std::vector<std::string> options;
    } kCases[] = {
        // clang-format off
        {"tables, emphasis, code with braces and quotes, with a margin", kGuide + "\n| a | b |\n|-|-|\n| *x* | `{y}` |\n\n> quote\n", {"--margin", "4"}},
        {"the guide as the build binds it", ReadBytes(GUIDE_DOCUMENT_PATH), {"--allow-file"}},
        // clang-format on
    };
    for (const auto& c : kCases) {
        for (const char* form : {"--utf8", "--markup"}) {
            const ToolRun bound = BindFile("g.md", c.markdown, c.options);
            ASSERT_EQ(bound.exit_code, 0) << c.name << bound.err;
            EXPECT_EQ(bound.err, "") << c.name;
            // Read now, as the reference for the second binding, before the other runs of this
            // pass.
            const std::string first = ReadBytes(Work("out"));
            // The .txt name makes the tool read the extracted text as markup and not as Markdown;
            // laying it out a second time would change it.
            WriteBytes(Work("again.txt"), Extracted(form));
            std::filesystem::remove(Work("again"));
            // The second run gets the same options because settings such as the margin are stored
            // in the block too, and the comparison below covers every byte of the two files.
            std::vector<std::string> arguments = c.options;
            arguments.insert(arguments.end(), {"again.txt", "again"});
            const ToolRun again = RunBind(arguments);
            ASSERT_EQ(again.exit_code, 0) << c.name << " " << form << again.err;
            EXPECT_EQ(ReadBytes(Work("again")), first) << c.name << " " << form;
        }
    }
}

}  // namespace

}  // namespace selfdoc
