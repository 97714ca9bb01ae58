// The reader's own arguments and the name its messages begin with.
#include <gtest/gtest.h>

#include "app/command_line.h"
#include "app/licence_text.h"

namespace selfdoc {

namespace {

// A path ending in a slash has no last part, so "folder/" falls back to "selfdoc", as the empty
// and null paths do.
TEST(CommandLine, TheNameIsTheLastPartOfThePathStartedBy) {
    const struct {
        const char* path;
        const char* name;
    } kCases[] = {
        {"selfdoc", "selfdoc"},
        {"guide", "guide"},
        {"./guide", "guide"},
        {"/home/ann/bin/guide", "guide"},
        {"docs/my reader", "my reader"},
        {"guide.exe", "guide.exe"},  // only Windows leaves its program suffix out
        {"folder/", "selfdoc"},
        {"", "selfdoc"},
        {nullptr, "selfdoc"},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(ProgramName(c.path), c.name) << (c.path ? c.path : "(no path)");
}

// An answer needs exactly one argument, spelled exactly: "--help" beside "7" in either order,
// another letter case or a trailing "=" gives none.
TEST(CommandLine, OnlyTheOneArgumentOfThreeIsAnswered) {
    const std::string licence(LicenceText());
    const struct {
        std::vector<std::string> arguments;
        const char* starts;  // null: not answered
    } kCases[] = {
        {{"--help"}, "Usage: guide [SCHEME]\n"},
        {{"--version"}, "selfdoc "},
        {{"--licence"}, "selfdoc "},
        {{}, nullptr},
        {{"7"}, nullptr},
        {{"--help", "7"}, nullptr},
        {{"7", "--help"}, nullptr},
        {{"--Help"}, nullptr},
        {{"--license"}, nullptr},
        {{"-h"}, nullptr},
        {{"--help="}, nullptr},
    };
    for (const auto& c : kCases) {
        const std::optional<std::string> answer = ArgumentAnswer(c.arguments, "guide");
        const std::string what = c.arguments.empty() ? "(none)" : c.arguments[0];
        // This must stop the test on a mismatch: an unexpected answer would otherwise reach rfind
        // with a null `starts`.
        ASSERT_EQ(answer.has_value(), c.starts != nullptr) << what;
        if (answer) {
            // Searching backwards from position 0 can match only there, so 0 means the answer
            // begins with `starts`.
            EXPECT_EQ(answer->rfind(c.starts, 0), 0u) << what << ":\n" << *answer;
        }
    }
    // Dereferencing is sound here because the loop has already asserted that "--help" is answered.
    // The line ends on both sides require a whole line.
    EXPECT_NE(ArgumentAnswer({"--help"}, "guide")->find("\nValid colours 0..18\n"),
              std::string::npos);
    // The table checks only the opening "selfdoc ", which "--version" shares; this compares the
    // full text.
    EXPECT_EQ(*ArgumentAnswer({"--licence"}, "guide"), licence);
    EXPECT_NE(licence.find("zlib licence"), std::string::npos);
}

}  // namespace

}  // namespace selfdoc
