// The reader's own run of terminal parameter strings must give what the terminfo library gives,
// byte for byte, and decline what it does not cover.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "hosts/terminal/builtin_terminfo.h"
#include "hosts/terminal/parameter_string.h"
#include "hosts/terminal/terminal_caps.h"
#include "tests/support/test_text.h"

namespace selfdoc {

namespace {

constexpr int kValues[] = {0, 1, 7, 8, 9, 15, 16, 79, 99, 100, 231, 232, 255, 999};

// The expansion where the reader runs the string itself; the library's otherwise.
std::string Expanded(std::string_view cap, int p1, int p2, bool& ran) {
    std::string out = "before:";
    ran = ExpandParameters(cap, p1, p2, out);
    if (!ran) {
        EXPECT_EQ(out, "before:") << "a declined string leaves the output alone";
        return ExpandCap(std::string(cap), p1, p2);
    }
    return out.substr(7);
}

// Every parameterised string of the descriptions the reader carries (the same on every machine).
TEST(ParameterString, ExpandsTheCarriedDescriptionsStringsAsTheLibraryDoes) {
    int run = 0;
    for (const BuiltinTerminal& terminal : BuiltinTerminals()) {
        std::string_view fields = terminal.strings;
        while (!fields.empty()) {
            const std::string_view name = fields.substr(0, fields.find('\0'));
            fields.remove_prefix(name.size() + 1);
            const std::string_view value = fields.substr(0, fields.find('\0'));
            fields.remove_prefix(value.size() + 1);
            if (value.find('%') == std::string_view::npos) continue;
            for (int p1 : kValues) {
                for (int p2 : {0, 1, 24, 79, 254}) {
                    bool ran = false;
                    ASSERT_EQ(Visible(Expanded(value, p1, p2, ran)),
                              Visible(ExpandCap(std::string(value), p1, p2)))
                        << terminal.name << " " << name << " " << Visible(std::string(value))
                        << " with " << p1 << ", " << p2;
                    run += ran;
                }
            }
        }
    }
    EXPECT_GT(run, 0);
}

TEST(ParameterString, RunsEachOperatorAsTheLibraryDoesAndDeclinesTheRest) {
    const struct {
        const char* cap;
        bool runs;
    } kCases[] = {
        // xterm-256color's colours: nested conditions, comparisons, subtraction
        {"\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m", true},
        {"\x1b[%?%p1%{8}%<%t4%p1%d%e%p1%{16}%<%t10%p1%{8}%-%d%e48;5;%p1%d%;m", true},
        // the Linux console's: bright colours as bold
        {"\x1b[3%p1%{8}%m%d%?%p1%{7}%>%t;1%e;22%;m", true},
        {"\x1b[%i%p1%d;%p2%dH", true},
        {"%p1%p2%+%p1%p2%-%p1%p2%*%d%d%d", true},
        {"%p1%{3}%/%d,%p1%{3}%m%d", true},
        {"%p1%{6}%&%d %p1%{6}%|%d %p1%{6}%^%d", true},
        {"%p1%p2%=%d%p1%p2%>%d%p1%p2%<%d", true},
        {"%p1%p2%A%d%p1%p2%O%d%p1%!%d%p1%~%d", true},
        {"%?%p1%t%?%p2%tboth%eone%;%eneither%;!", true},
        {"%?%p1%{1}%=%tone%e%p1%{2}%=%ttwo%eother%;", true},
        {"\x1b=%p1%' '%+%c%p2%' '%+%c", true},  // characters
        {"%p1%'%'%+%d", true},                  // a quoted % is a character, not a command
        {"100%%%p1%d", true},
        {"%p1%{0}%/%d", false},    // division by zero: the library's business
        {"%p1%c", false},          // a NUL for 0
        {"\x1b[%p1%02dG", false},  // a width
        {"%p1%x", false},          // another number format
        {"%p1%Pa%ga%d", false},    // variables
        {"%p3%d", false},          // parameters the caller does not give
        {"\x1b[%d;%dH", false},    // no %p: the parameters are pushed for it
        {"%p1%d%d", false},        // popping more than was pushed
        {"%p1%l%d", false},        // a string's length
    };
    for (const auto& c : kCases) {
        for (int p1 : kValues) {
            for (int p2 : {0, 5, 200}) {
                // A NUL from %c declines for 0 only; other values run.
                const bool runs =
                    c.runs || (std::string_view(c.cap) == "%p1%c" && (p1 & 0xFF) != 0);
                std::string out;
                EXPECT_EQ(ExpandParameters(c.cap, p1, p2, out), runs)
                    << Visible(c.cap) << " with " << p1 << ", " << p2;
                if (runs) {
                    EXPECT_EQ(Visible(out), Visible(ExpandCap(c.cap, p1, p2)))
                        << Visible(c.cap) << " with " << p1 << ", " << p2;
                }
            }
        }
    }
}

}  // namespace

}  // namespace selfdoc
