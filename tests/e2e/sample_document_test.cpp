// The sample document bound with the real selfdoc-bind: a link by anchor and a menu pick lead
// the real reader to the lines that carry the anchors in the sample's source.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "tests/e2e/launch.h"

namespace selfdoc {

namespace {

// What the test needs to know of the sample's source: the body line of each anchor and the
// anchor of each link in order, with its label digit. Escaped marks ("{{link") are text.
struct SampleOutline {
    std::map<std::string, int> anchor_lines;
    std::vector<std::pair<char, std::string>> links;
};

std::string MarkArgument(const std::string& line, size_t at) {
    const size_t start = line.find(' ', at) + 1;
    return line.substr(start, line.find('}', start) - start);
}

SampleOutline ReadOutline(const std::string& path) {
    SampleOutline outline;
    std::ifstream in(path);
    std::string line;
    // The first line is the header line; body lines count from the one after it.
    for (int source_line = 1; std::getline(in, line); ++source_line) {
        for (size_t at = line.find('{'); at != std::string::npos; at = line.find('{', at + 1)) {
            if (line.compare(at, 2, "{{") == 0) {
                ++at;
            } else if (line.compare(at, 8, "{anchor ") == 0) {
                outline.anchor_lines[MarkArgument(line, at)] = source_line - 1;
            } else if (line.compare(at, 6, "{link ") == 0) {
                outline.links.push_back({at > 0 ? line[at - 1] : ' ', MarkArgument(line, at)});
            }
        }
    }
    return outline;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string TrimRight(std::string text) {
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// The bottom body line's number, which the status row ends with.
std::string StatusNumber(const PtyTerminal& terminal) {
    const std::string row = TrimRight(terminal.RowText(terminal.Rows() - 1));
    return row.substr(row.find_last_of(' ') + 1);
}

class SampleDocument : public testing::Test {
protected:
    void SetUp() override {
        folder_ =
            std::filesystem::temp_directory_path() / ("selfdoc-sample-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder_);
        copy_ = (folder_ / "sample").string();
        const PipeResult bind = RunWithOutputToPipe(
            SELFDOC_BIND_PATH,
            {"--strict", "--viewer", kShippedReader, SAMPLE_DOCUMENT_PATH, copy_});
        ASSERT_EQ(bind.exit_code, 0) << "the sample binds without an error or warning";
        // With its output not a terminal the reader writes the body as the screen shows it.
        body_ = Lines(RunWithOutputToPipe(copy_, {}).output);
        outline_ = ReadOutline(SAMPLE_DOCUMENT_PATH);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // Waits until body line `line` is the top row of the page, with the rows below it.
    std::string WaitForTopLine(PtyTerminal& terminal, int line) {
        const int last_shown = std::min<int>(line + terminal.Rows() - 3, int(body_.size()));
        const bool shown = terminal.WaitFor([&] {
            return TrimRight(terminal.RowText(1)) == body_.at(size_t(line - 1)) &&
                   StatusNumber(terminal) == std::to_string(last_shown);
        });
        return shown ? ""
                     : "line " + std::to_string(line) + " is not at the top:\n" + terminal.Dump();
    }

    std::filesystem::path folder_;
    std::string copy_;
    std::vector<std::string> body_;
    SampleOutline outline_;
};

TEST_F(SampleDocument, ALinkByAnchorAndAMenuPickLeadToTheAnchorsLines) {
    ASSERT_GE(outline_.links.size(), 2u);
    ASSERT_EQ(outline_.links[0].first, '1') << "the README says: press 1 to follow a link";
    const int first_target = outline_.anchor_lines.at(outline_.links[0].second);
    const int second_target = outline_.anchor_lines.at(outline_.links[1].second);
    ASSERT_NE(first_target, second_target);

    PtyTerminal terminal(ReaderOn(copy_, "xterm-256color"));
    ASSERT_TRUE(terminal.Started()) << terminal.Error();
    ASSERT_EQ(WaitForTopLine(terminal, 1), "") << "the first page";
    EXPECT_NE(terminal.RowText(0).find("A tour of selfdoc"), std::string::npos)
        << "the title row: " << terminal.Dump();
    EXPECT_NE(terminal.RowText(terminal.Rows() - 1).find("<P>rint"), std::string::npos)
        << "the header line allows printing: " << terminal.Dump();

    ASSERT_TRUE(terminal.Send("1"));
    ASSERT_EQ(WaitForTopLine(terminal, first_target), "")
        << "1 follows {link " << outline_.links[0].second << "}";
    // Alt-2, as a terminal sends it: ESC and the digit in one write.
    ASSERT_TRUE(
        terminal.Send("\x1b"
                      "2"));
    ASSERT_EQ(WaitForTopLine(terminal, second_target), "")
        << "Alt-2 follows {link " << outline_.links[1].second << "}";

    ASSERT_TRUE(terminal.Send("\x1b"));
    EXPECT_EQ(terminal.WaitExit(), 0);
}

}  // namespace

}  // namespace selfdoc
