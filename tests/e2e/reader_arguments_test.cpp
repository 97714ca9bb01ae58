// The reader's own arguments (--help, --version, --licence) on a terminal and into a pipe, and
// the name its messages begin with: the one it was started by, so that a copy called guide
// says "guide: ...".
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

#include "tests/e2e/launch.h"
#include "tests/support/temp_folder.h"

namespace selfdoc {

namespace {

namespace fs = std::filesystem;

// The reader copied into a folder of its own under `name`.
class NamedCopy {
public:
    NamedCopy(const std::string& reader, const std::string& name) : folder_("selfdoc-name-") {
        path_ = folder_.Path() + "/" + name;
        std::error_code failure;
        fs::copy_file(reader, path_, failure);
        if (failure) path_.clear();
    }
    const std::string& Path() const { return path_; }

private:
    TempFolder folder_;
    std::string path_;
};

// Everything the terminal shows, its rows joined by line ends with their trailing blanks cut.
std::string ShownText(PtyTerminal& terminal, int rows) {
    std::string shown;
    for (int row = 0; row < rows; ++row) {
        std::string text = terminal.RowText(row);
        text.erase(text.find_last_not_of(' ') + 1);
        shown += text + "\n";
    }
    return shown;
}

std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

size_t Occurrences(const std::string& text, const std::string& what) {
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

// Each answer as the parts it holds, in their order, from its start on; NAME stands for the
// name started by.
struct AnswerCase {
    const char* argument;
    std::vector<std::string> parts;
};
const AnswerCase kAnswers[] = {
    // clang-format off
    {"--help", {"Usage: NAME [SCHEME]\n", "\nValid colours 0..18\n", "  --help ", "\n  --version ", "\n  --licence "}},
    {"--version", {"selfdoc 1."}},
    {"--licence",
     {"selfdoc 1.", " is free software under the zlib licence:\n",
      "ncurses (its terminfo library, libtinfo)\n",
      "The above copyright notice and this permission notice shall be included\n",
      "GCC Runtime Library Exception"}},
    // clang-format on
};

// Empty when `text` starts with the case's first part and holds the others after it in order;
// else the first part that is not there.
std::string MissingPart(const std::string& text, const AnswerCase& c, const std::string& name) {
    size_t at = 0;
    for (size_t i = 0; i < c.parts.size(); ++i) {
        const std::string part = std::regex_replace(c.parts[i], std::regex("NAME"), name);
        const size_t found = text.find(part, at);
        if (found == std::string::npos || (i == 0 && found != 0)) return part;
        at = found + part.size();
    }
    return "";
}

TEST(ReaderArguments, HelpVersionAndLicenceAreWrittenAndEndTheReader) {
    for (const char* name : {"selfdoc", "guide"}) {
        const NamedCopy reader(kShippedReader, name);
        ASSERT_FALSE(reader.Path().empty());
        for (const AnswerCase& c : kAnswers) {
            const PipeResult piped = RunWithOutputToPipe(reader.Path(), {c.argument});
            EXPECT_EQ(piped.exit_code, 0) << name << " " << c.argument;
            EXPECT_EQ(MissingPart(piped.output, c, name), "")
                << name << " " << c.argument << " into a pipe:\n"
                << piped.output;
            EXPECT_EQ(piped.output.back(), '\n') << name << " " << c.argument;
        }
        // On a terminal: the text stands there, and the screen is not taken over.
        for (const AnswerCase& c : {kAnswers[0], kAnswers[1]}) {
            PtyTerminal terminal(ReaderOn(reader.Path(), "xterm-256color", 25, {c.argument}));
            ASSERT_TRUE(terminal.Started()) << terminal.Error();
            EXPECT_EQ(terminal.WaitExit(), 0) << name << " " << c.argument;
            EXPECT_EQ(MissingPart(ShownText(terminal, 25), c, name), "")
                << name << " " << c.argument << " on a terminal\n"
                << terminal.Dump();
        }
    }
}

// Only the one argument, exactly so, is an answer: the rest keep the start-up rules.
TEST(ReaderArguments, OtherArgumentsKeepTheStartUpRules) {
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        bool valid_colours;  // the scheme message, else the reader shows its screen
    } kCases[] = {
        {"another case", {"--HELP"}, true},
        {"a short form", {"-h"}, true},
        {"a misspelling", {"--licenc"}, true},
        {"with a second argument", {"--help", "x"}, false},
        {"after a scheme", {"7", "--version"}, false},
    };
    for (const auto& c : kCases) {
        PtyTerminal terminal(ReaderOn(kShippedReader, "xterm-256color", 25, c.arguments));
        ASSERT_TRUE(terminal.Started()) << c.name << ": " << terminal.Error();
        if (c.valid_colours) {
            EXPECT_EQ(terminal.WaitExit(), 0) << c.name;
            EXPECT_NE(ShownText(terminal, 25).find("\nValid colours 0..18\n"), std::string::npos)
                << c.name << "\n"
                << terminal.Dump();
            continue;
        }
        ASSERT_TRUE(terminal.WaitFor([&] {
            return terminal.RowText(24).find("Esc") != std::string::npos;
        })) << c.name
            << "\n"
            << terminal.Dump();
        ASSERT_TRUE(terminal.Send("\x1b"));
        EXPECT_EQ(terminal.WaitExit(), 0) << c.name;
    }
    // Into a pipe, two arguments still give the document as plain text.
    const PipeResult piped = RunWithOutputToPipe(kShippedReader, {"--help", "x"});
    EXPECT_EQ(piped.exit_code, 0);
    EXPECT_EQ(piped.output.find("Usage:"), std::string::npos);
    EXPECT_NE(piped.output.find("s e l f d o c"), std::string::npos);
}

TEST(ReaderArguments, MessagesBeginWithTheNameStartedBy) {
    for (const char* name : {"selfdoc", "guide", "my reader"}) {
        const NamedCopy reader(kShippedReader, name);
        ASSERT_FALSE(reader.Path().empty());
        PtyTerminal terminal(ReaderOn(reader.Path(), "no-such-terminal-kind"));
        ASSERT_TRUE(terminal.Started()) << terminal.Error();
        EXPECT_EQ(terminal.WaitExit(), 1) << name;
        const std::string expected = std::string(name) + ": unknown terminal type";
        EXPECT_EQ(terminal.RowText(0).substr(0, expected.size()), expected) << name << "\n"
                                                                            << terminal.Dump();

        // Standard error into the pipe, standard output onto a full disk.
        const std::string command = "'" + reader.Path() + "' 2>&1 >/dev/full; echo \"exit $?\"";
        FILE* pipe = popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string output;
        char buffer[256];
        while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
        pclose(pipe);
        EXPECT_EQ(output, std::string(name) +
                              ": cannot write to standard output: No space left on device\n"
                              "exit 1\n");
    }
}

// The licence text is in the reader's file, beside its block, whose marker stays the only one.
TEST(ReaderArguments, TheLicenceLeavesTheBlockMarkerOnce) {
    std::vector<std::string> readers = {kShippedReader};
#ifdef SELFDOC_STATIC_PATH
    readers.push_back(SELFDOC_STATIC_PATH);
#endif
    for (const std::string& reader : readers) {
        const std::string bytes = FileBytes(reader);
        ASSERT_FALSE(bytes.empty()) << reader;
        EXPECT_EQ(Occurrences(bytes,
                              "ZZZZ"
                              "Z"),
                  1u)
            << reader;
        EXPECT_NE(bytes.find("under the zlib licence"), std::string::npos) << reader;
    }
}

#ifdef SELFDOC_STATIC_PATH
// The static reader carries the C library too, under its licence, with that licence's text.
TEST(ReaderArguments, TheStaticReadersLicenceNamesTheCLibrary) {
    const PipeResult piped = RunWithOutputToPipe(SELFDOC_STATIC_PATH, {"--licence"});
    EXPECT_EQ(piped.exit_code, 0);
    for (const char* part : {"under the zlib licence", "ncurses (its terminfo library",
                             "GCC Runtime Library Exception", "The GNU C Library (glibc)",
                             "GNU LESSER GENERAL PUBLIC LICENSE", "Version 2.1, February 1999"}) {
        EXPECT_NE(piped.output.find(part), std::string::npos) << part;
    }
}
#endif

}  // namespace

}  // namespace selfdoc
