// The limits a reader of the README, the manual pages, the shipped introduction and the package's
// description is told are the ones the tool enforces: each says the size and line limits as the
// tool's constants make them, and none states another figure for them.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>

#include "tools/bind_document.h"

namespace selfdoc {

namespace {

std::string ReadSource(const std::string& relative) {
    std::ifstream in(std::string(SELFDOC_SOURCE_DIR) + "/" + relative, std::ios::binary);
    EXPECT_TRUE(in) << "cannot read " << relative;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// 9999 -> "9,999", as the prose writes it.
std::string Grouped(size_t n) {
    const std::string digits = std::to_string(n);
    std::string grouped;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
        grouped += digits[i];
    }
    return grouped;
}

// The man pages write their dashes and spaces as roff escapes.
std::string Plain(std::string text) {
    text = std::regex_replace(text, std::regex(R"(\\-)"), "-");
    return std::regex_replace(text, std::regex(R"(\s+)"), " ");
}

// Digits written with or without the thousands comma, as a number.
size_t Number(std::string written) {
    written.erase(std::remove(written.begin(), written.end(), ','), written.end());
    return std::stoul(written);
}

}  // namespace

TEST(StatedLimits, EveryDocumentStatesTheToolsLimitsAndNoOther) {
    const std::string text = Grouped(kMaxTextLength), lines = Grouped(kMaxBodyLines);
    const std::string plain_text = std::to_string(kMaxTextLength);
    const std::string plain_lines = std::to_string(kMaxBodyLines);
    const std::string doc_length = std::to_string(kTextAreaSize);
    // clang-format off
    const struct {
        const char* file;
        std::vector<std::string> stated;  // each must be there, as written
    } cases[] = {
        {"README.md",                  {"up to " + text + " bytes", "2.." + doc_length}},
        {"docs/man/selfdoc-bind.1",    {plain_text + " bytes", plain_lines + " body lines", "2 to " + doc_length}},
        {"docs/selfdoc-intro.txt",     {text + " bytes of text and " + lines + " lines"}},
        {"cmake/packaging.cmake",      {"up to " + text + " bytes"}},
    };
    // clang-format on
    // "up to / at most N bytes" and "N (body) lines" as a limit: every such figure must be the
    // tool's.
    const std::regex bytes_limit(R"((?:up to|at most) ([0-9][0-9,]*) bytes)");
    const std::regex lines_limit(R"((?:up to|at most) ([0-9][0-9,]*) (?:body )?lines)");
    for (const auto& c : cases) {
        const std::string source = Plain(ReadSource(c.file));
        for (const std::string& stated : c.stated)
            EXPECT_NE(source.find(stated), std::string::npos) << c.file << " lacks \"" << stated << '"';
        for (std::sregex_iterator m(source.begin(), source.end(), bytes_limit), end; m != end; ++m)
            EXPECT_EQ(Number((*m)[1]), kMaxTextLength) << c.file << ": \"" << m->str() << '"';
        for (std::sregex_iterator m(source.begin(), source.end(), lines_limit), end; m != end; ++m)
            EXPECT_EQ(Number((*m)[1]), kMaxBodyLines) << c.file << ": \"" << m->str() << '"';
    }
}

}  // namespace selfdoc
