// Moving through a document with the keys a terminal of each type sends: the screen after
// every key of a walk through a 100-line document, on three terminal types and three heights.
#include <gtest/gtest.h>

#include <vector>

#include "tests/e2e/bound_reader.h"
#include "tests/e2e/launch.h"
#include "tests/e2e/reader_session.h"
#include "tests/e2e/screen_expectations.h"

namespace selfdoc {

namespace {

struct Step {
    const char* name;
    const char* key;  // a terminfo key capability; or nullptr to send `bytes`
    int top_line;     // the body line expected in row 2 afterwards
    const char* bytes = nullptr;
};

// 25 rows: a body of 23 rows; page down keeps the old bottom line as the new top line, page up
// the old top line as the new bottom line. Steps that change nothing are followed by one that
// does, which shows that nothing had moved.
const std::vector<Step> kWalk25 = {
    {"Down scrolls one line", "kcud1", 2},
    {"Up scrolls back", "kcuu1", 1},
    {"Up on the first page does nothing", "kcuu1", 1},
    {"Space scrolls one line", nullptr, 2, " "},
    {"Up again", "kcuu1", 1},
    {"PgUp on the first page stays there", "kpp", 1},
    {"PgDn: the bottom line becomes the top line", "knp", 23},
    {"PgDn again", "knp", 45},
    {"PgUp: the top line becomes the bottom line", "kpp", 23},
    {"PgUp from the second page shows the first", "kpp", 1},
    {"End shows the last line in the bottom row", "kend", 78},
    {"Down at the end does nothing", "kcud1", 78},
    {"PgDn at the end does nothing", "knp", 78},
    {"Up from the last page", "kcuu1", 77},
    {"PgDn close to the end shows the last page", "knp", 78},
    {"Home", "khome", 1},
    {"Ctrl-PgDn shows the last page", "kNXT5", 78},
    {"Ctrl-PgUp shows the first page", "kPRV5", 1},
    {"Down once more", "kcud1", 2},
};

// 43 rows: a body of 41.
const std::vector<Step> kWalk43 = {
    {"PgDn", "knp", 41},  {"PgDn past the end shows the last page", "knp", 60},
    {"PgUp", "kpp", 20},  {"End", "kend", 60},
    {"Up", "kcuu1", 59},  {"Home", "khome", 1},
    {"Down", "kcud1", 2},
};

// 50 rows: a body of 48.
const std::vector<Step> kWalk50 = {
    {"PgDn", "knp", 48},  {"PgDn past the end shows the last page", "knp", 53},
    {"PgUp", "kpp", 6},   {"End", "kend", 53},
    {"Home", "khome", 1}, {"Down", "kcud1", 2},
};

struct Walk {
    const char* name;
    const char* term;
    int rows;
    const std::vector<Step>* steps;
};

// Names the walk in test listings instead of its bytes.
void PrintTo(const Walk& walk, std::ostream* out) { *out << walk.name; }

class Navigation : public testing::TestWithParam<Walk> {};

TEST_P(Navigation, EveryKeyShowsTheExpectedPage) {
    const Walk& walk = GetParam();
    const NumberedDocument document;
    ReaderSession session(document, walk.term, walk.rows);
    ASSERT_EQ(session.Error(), "") << "first page";
    PtyTerminal& terminal = session.Terminal();

    int skipped = 0;
    for (const Step& step : *walk.steps) {
        if (!step.key) {
            ASSERT_TRUE(terminal.Send(step.bytes)) << step.name;
        } else if (!terminal.SendKey(step.key)) {
            // Keys this terminal type has no string for come in pairs that undo each other.
            ++skipped;
            continue;
        }
        ASSERT_EQ(WaitForFrame(terminal, Frame(document, walk.rows, step.top_line)), "")
            << step.name;
    }
    if (std::string(walk.term) == "xterm-256color") {
        EXPECT_EQ(skipped, 0) << "xterm-256color has every key";
    }

    ASSERT_TRUE(terminal.Send("\x1b"));
    EXPECT_EQ(terminal.WaitExit(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Walks, Navigation,
    testing::Values(Walk{"xterm_256color_25_rows", "xterm-256color", 25, &kWalk25},
                    Walk{"screen_25_rows", "screen", 25, &kWalk25},
                    Walk{"linux_25_rows", "linux", 25, &kWalk25},
                    Walk{"xterm_256color_43_rows", "xterm-256color", 43, &kWalk43},
                    Walk{"screen_50_rows", "screen", 50, &kWalk50},
                    Walk{"linux_50_rows", "linux", 50, &kWalk50}),
    [](const testing::TestParamInfo<Walk>& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace selfdoc
