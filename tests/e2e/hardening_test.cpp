// The reader under abuse: a huge paste, and a stop from outside.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "tests/e2e/bound_reader.h"
#include "tests/e2e/launch.h"
#include "tests/e2e/reader_session.h"
#include "tests/e2e/screen_expectations.h"

namespace selfdoc {

namespace {

TEST(Hardening, AMegabyteOfKeysOrOfPasteLeavesTheReaderAnsweringEsc) {
    const NumberedDocument document;
    BoundReader reader(kShippedReader, BlockDocument{document.Text()});
    ASSERT_TRUE(reader.Ok()) << reader.Error();
    // Letters that no command uses, with a line down now and then: typed, the reader works
    // through them as they come; pasted, they are text, and no field is open.
    std::string keys;
    while (keys.size() < (1u << 20)) keys += "qqqqqqqqqqqqqqq\x1bOB";
    const struct {
        const char* name;
        std::string bytes;
    } kCases[] = {
        {"typed", keys},
        {"pasted", "\x1b[200~" + keys + "\x1b[201~"},
        {"pasted into the find field", "F\x1b[200~" + keys + "\x1b[201~"},
    };
    for (const auto& c : kCases) {
        PtyTerminal terminal(ReaderOn(reader.Path(), "xterm-256color"));
        ASSERT_EQ(FirstPageShown(terminal, document), "");
        ASSERT_TRUE(terminal.Send(c.bytes)) << c.name;
        terminal.WaitQuiet(300);
        ASSERT_TRUE(terminal.Send("\x1b"));
        if (std::string(c.name) == "pasted into the find field") {
            // The first Esc ends the field; the page never moved.
            ASSERT_EQ(WaitForFrame(terminal, Frame(document, 25, 1)), "") << c.name;
            ASSERT_TRUE(terminal.Send("\x1b"));
        }
        EXPECT_EQ(terminal.WaitExit(10000), 0) << c.name << ": Esc answered soon after";
    }
}

TEST(Hardening, AStopFromOutsideGivesTheTerminalBackAndAContinueRedraws) {
    const NumberedDocument document;
    ReaderSession session(document);
    ASSERT_EQ(session.Error(), "");
    PtyTerminal& terminal = session.Terminal();
    ASSERT_TRUE(terminal.SendKey("knp"));
    ASSERT_EQ(WaitForFrame(terminal, Frame(document, 25, 23)), "");
    const size_t before = terminal.Received().size();
    // The harness's reader leads its own session, so the stop itself is discarded by the system
    // (an orphaned process group): what shows is the terminal given back, then taken again.
    ASSERT_EQ(kill(terminal.Pid(), SIGTSTP), 0);
    ASSERT_TRUE(terminal.WaitFor([&] {
        const std::string since = terminal.Received().substr(before);
        const size_t left = since.find("\x1b[?1049l");
        return left != std::string::npos && since.find("\x1b[?1049h", left) != std::string::npos;
    })) << "left and entered the alternate screen again";
    kill(terminal.Pid(), SIGCONT);
    ASSERT_EQ(WaitForFrame(terminal, Frame(document, 25, 23)), "") << "the page drawn again";
    const std::optional<termios> modes = terminal.Modes();
    ASSERT_TRUE(modes.has_value());
    EXPECT_FALSE(modes->c_lflag & ICANON) << "raw again";
    ASSERT_TRUE(terminal.SendKey("kcud1"));
    ASSERT_EQ(WaitForFrame(terminal, Frame(document, 25, 24)), "") << "keys work again";
    ASSERT_TRUE(terminal.Send("\x1b"));
    EXPECT_EQ(terminal.WaitExit(), 0);
}

}  // namespace

}  // namespace selfdoc
