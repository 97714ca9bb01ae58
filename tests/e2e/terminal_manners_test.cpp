// How the reader meets a real terminal: keys from the terminal whatever standard input is, the
// user's screen back afterwards, live resize, readable colours, the exact palette, the wheel.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <vector>

#include "tests/e2e/bound_reader.h"
#include "tests/e2e/launch.h"
#include "tests/e2e/reader_session.h"
#include "tests/e2e/screen_expectations.h"

namespace selfdoc {

namespace {

// The status row on `row`, showing `last_shown_line` as the bottom body line.
bool StatusRowShows(const PtyTerminal& terminal, int row, int last_shown_line) {
    // Accepts both "More" and "End", for callers that don't know how long the document is. The
    // print hint must be absent, so a document that allows printing never matches.
    const std::u32string glyphs = RowGlyphs(terminal, row);
    return glyphs.substr(0, 80) == StatusRow(false, last_shown_line, false).substr(0, 80) ||
           glyphs.substr(0, 80) == StatusRow(true, last_shown_line, false).substr(0, 80);
}

TEST(TerminalManners, KeysComeFromTheTerminalWhenStandardInputIsNot) {
    const NumberedDocument document;
    // The empty program is filled in by ReaderSession with the path of the bound copy.
    TerminalOptions options = ReaderOn("", "xterm-256color");
    options.stdin_from_null = true;
    ReaderSession session(document, options, {});
    ASSERT_EQ(session.Error(), "");
    PtyTerminal& terminal = session.Terminal();
    ASSERT_TRUE(terminal.SendKey("knp"));
    ASSERT_EQ(WaitForFrame(terminal, Frame(document, 25, 23)), "") << "PgDn read from the terminal";
    ASSERT_TRUE(terminal.Send("\x1b"));
    EXPECT_EQ(terminal.WaitExit(), 0);
}

// The shell writes two lines, then becomes the reader, as when it is started from a prompt.
TerminalOptions ReaderAfterShellText(const std::string& reader, const std::string& term) {
    // `exec` puts the reader in the shell's own process, so Pid() and WaitExit() of the terminal
    // refer to the reader itself. Without it the SIGTERM below would go to the shell. The path is
    // passed as $0, outside the script text, so it needs no quoting of its own.
    TerminalOptions options;
    options.program = "/bin/sh";
    options.arguments = {"-c", "printf 'text before the reader\\r\\nprompt$ '; exec \"$0\"",
                         reader};
    options.term = term;
    return options;
}

// The shell's text is the witness: it must be hidden while the reader runs and be back in place,
// with the cursor after the prompt, once the reader ends. Both ways out are tried because a signal
// ends the reader without the Esc key's path.
TEST(TerminalManners, TheUsersScreenComesBackOnTerminalsWithAnAlternateScreen) {
    const struct {
        const char* name;
        bool by_signal;
    } kCases[] = {{"after Esc", false}, {"after SIGTERM", true}};
    for (const auto& c : kCases) {
        PtyTerminal terminal(ReaderAfterShellText(kShippedReader, "xterm-256color"));
        ASSERT_TRUE(terminal.Started()) << terminal.Error();
        ASSERT_TRUE(terminal.WaitFor([&] { return StatusRowShows(terminal, 24, 23); }))
            << c.name << "\n"
            << terminal.Dump();
        EXPECT_EQ(terminal.RowText(0).find("text before"), std::string::npos)
            << c.name << ": drawn on the alternate screen";
        // The wheel mode leaves no trace on the screen, so the raw bytes received are searched for
        // the sequence that sets it, and after the exit for the one that resets it.
        EXPECT_NE(terminal.Received().find("\x1b[?1007h"), std::string::npos)
            << c.name << ": the wheel sends cursor keys";
        if (c.by_signal) {
            kill(terminal.Pid(), SIGTERM);
            // 128 + 15 = 143, the value a shell reports for a program ended by SIGTERM.
            EXPECT_EQ(terminal.WaitExit(), 128 + SIGTERM) << c.name;
        } else {
            ASSERT_TRUE(terminal.Send("\x1b"));
            EXPECT_EQ(terminal.WaitExit(), 0) << c.name;
        }
        EXPECT_EQ(terminal.RowText(0).rfind("text before the reader", 0), 0u) << c.name << "\n"
                                                                              << terminal.Dump();
        EXPECT_EQ(terminal.RowText(1).rfind("prompt$ ", 0), 0u) << c.name << "\n"
                                                                << terminal.Dump();
        for (int row = 2; row < 25; ++row)
            EXPECT_EQ(terminal.RowText(row), std::string(80, ' ')) << c.name << " row " << row;
        // The prompt "prompt$ " is eight characters long and stands on the second row, so the
        // cursor belongs at row 1, column 8.
        const CursorState cursor = terminal.Cursor();
        EXPECT_EQ(cursor.row, 1) << c.name;
        EXPECT_EQ(cursor.column, 8) << c.name;
        EXPECT_TRUE(cursor.visible) << c.name;
        EXPECT_NE(terminal.Received().find("\x1b[?1007l"), std::string::npos)
            << c.name << ": the wheel mode is reset";
        // -1 stands for the terminal's own colour, so the restored text must not have kept a
        // colour set by the reader.
        const ScreenCell cell = terminal.Cell(0, 0);
        EXPECT_EQ(cell.fg, -1) << c.name;
        EXPECT_EQ(cell.bg, -1) << c.name;
    }
}

// The "linux" terminal type has no alternate screen to switch back from, so the shell's earlier
// text cannot return. The reader must clear its page instead and leave the cursor in the top left
// corner.
TEST(TerminalManners, WithoutAnAlternateScreenTheScreenIsLeftBlank) {
    PtyTerminal terminal(ReaderAfterShellText(kShippedReader, "linux"));
    ASSERT_TRUE(terminal.Started()) << terminal.Error();
    ASSERT_TRUE(terminal.WaitFor([&] { return StatusRowShows(terminal, 24, 23); }))
        << terminal.Dump();
    ASSERT_TRUE(terminal.Send("\x1b"));
    EXPECT_EQ(terminal.WaitExit(), 0);
    for (int row = 0; row < 25; ++row)
        EXPECT_EQ(terminal.RowText(row), std::string(80, ' ')) << "row " << row;
    EXPECT_EQ(terminal.Cursor().row, 0);
    EXPECT_EQ(terminal.Cursor().column, 0);
}

// Where the reader's screen stays in the window after it ends, the window is left in the
// terminal's own colours, and so is what the shell writes next.
TEST(TerminalManners, WhereTheScreenStaysItIsLeftInTheTerminalsOwnColours) {
    const struct {
        const char* name;
        const char* term;
        bool alternate_screen;
        const char* scheme;
    } kCases[] = {
        {"GNU screen's defaults: the switch to the alternate screen ignored", "screen", false, ""},
        {"the same, a scheme with a coloured body", "screen", false, "14"},
        {"the Linux console: no alternate screen", "linux", true, "14"},
    };
    for (const auto& c : kCases) {
        TerminalOptions options;
        options.program = "/bin/sh";
        // There is no `exec` here: the shell has to outlive the reader to write its prompt. $1
        // stands without quotes so that an empty scheme gives the reader no argument at all, not
        // an empty one.
        options.arguments = {"-c", "\"$0\" $1; printf 'prompt$ '", kShippedReader, c.scheme};
        options.term = c.term;
        options.alternate_screen = c.alternate_screen;
        PtyTerminal terminal(options);
        ASSERT_TRUE(terminal.Started()) << terminal.Error();
        ASSERT_TRUE(WaitForStatusRow(terminal)) << c.name << "\n" << terminal.Dump();
        ASSERT_TRUE(terminal.Send("\x1b"));
        EXPECT_EQ(terminal.WaitExit(), 0) << c.name;
        // The prompt takes 8 columns and the other 72 are blank. It lands on the first row because
        // the reader leaves the cursor there.
        EXPECT_EQ(terminal.RowText(0), "prompt$ " + std::string(72, ' ')) << c.name << "\n"
                                                                          << terminal.Dump();
        for (int row = 0; row < 25; ++row) {
            for (int col = 0; col < 80; ++col) {
                const ScreenCell cell = terminal.Cell(row, col);
                // The background is checked on blank cells too, since a coloured blank is visible.
                // Palette index, direct colour and reverse video are tested separately because any
                // one of them can colour a cell.
                ASSERT_TRUE(cell.bg == -1 && cell.bg_rgb == -1 && !cell.reverse)
                    << c.name << ": row " << row << " column " << col << " has background "
                    << cell.bg << (cell.reverse ? ", reversed" : "");
                // The text colour of a blank cell cannot be seen, so it is checked only where
                // there is a glyph.
                if (!cell.Blank()) {
                    ASSERT_EQ(cell.fg, -1) << c.name << ": row " << row << " column " << col;
                }
            }
        }
        EXPECT_EQ(terminal.Cursor().row, 0) << c.name;
        EXPECT_EQ(terminal.Cursor().column, 8) << c.name;
        EXPECT_TRUE(terminal.Cursor().visible) << c.name;
    }
}

// Each step follows from the body height, rows less two, and from PgDn moving one line less than
// that height. The steps build on one another, as each starts from the top line the one before
// left.
TEST(TerminalManners, ResizeTakesTheNewHeightBetweenCommands) {
    const NumberedDocument document;
    ReaderSession session(document);
    ASSERT_EQ(session.Error(), "");
    PtyTerminal& terminal = session.Terminal();

    ASSERT_TRUE(terminal.SendKey("kcud1"));
    ASSERT_EQ(WaitForFrame(terminal, Frame(document, 25, 2)), "");
    ASSERT_TRUE(terminal.Resize(10, 80));
    ASSERT_EQ(WaitForFrame(terminal, Frame(document, 10, 2)), "")
        << "the page from the same top line, status row last";
    ASSERT_TRUE(terminal.SendKey("knp"));
    ASSERT_EQ(WaitForFrame(terminal, Frame(document, 10, 9)), "")
        << "PgDn moves by the new body height";
    ASSERT_TRUE(terminal.Resize(50, 80));
    ASSERT_EQ(WaitForFrame(terminal, Frame(document, 50, 9)), "");
    ASSERT_TRUE(terminal.SendKey("knp"));
    // Fifty rows give 48 body lines. A full step would go from 9 to 56, but the last full page of
    // 100 lines starts at 100 - 48 + 1 = 53.
    ASSERT_EQ(WaitForFrame(terminal, Frame(document, 50, 53)), "")
        << "PgDn near the end shows the last page";

    // A resize while the find field is open shows the screen as it stands; the new height is
    // taken when the field closes.
    ASSERT_TRUE(terminal.SendKey("khome"));
    ASSERT_EQ(WaitForFrame(terminal, Frame(document, 50, 1)), "");
    ASSERT_TRUE(terminal.Send("f"));
    ASSERT_TRUE(terminal.WaitFor([&] { return terminal.RowText(49).rfind("Find: ", 0) == 0; }))
        << terminal.Dump();
    ASSERT_TRUE(terminal.Resize(20, 80));
    ASSERT_TRUE(terminal.WaitFor(
        [&] { return terminal.RowText(5).find("Line 005") != std::string::npos; }));
    ASSERT_TRUE(terminal.Send("Line 030\r"));
    ASSERT_TRUE(terminal.WaitFor([&] { return StatusRowShows(terminal, 19, 37); }))
        << terminal.Dump();
    EXPECT_NE(terminal.RowText(11).find("Line 030"), std::string::npos)
        << "the found line, placed on the old height\n"
        << terminal.Dump();
    // One more line down moves the bottom line from 37 to 38, which shows that later commands work
    // with the new height.
    ASSERT_TRUE(terminal.SendKey("kcud1"));
    ASSERT_TRUE(terminal.WaitFor([&] { return StatusRowShows(terminal, 19, 38); }))
        << terminal.Dump();

    ASSERT_TRUE(terminal.Send("\x1b"));
    EXPECT_EQ(terminal.WaitExit(), 0);
}

TEST(TerminalManners, TheWheelScrollsAsTheCursorKeys) {
    const NumberedDocument document;
    ReaderSession session(document);
    ASSERT_EQ(session.Error(), "");
    PtyTerminal& terminal = session.Terminal();
    // In application mode the cursor keys are sent as ESC O and a letter, otherwise as ESC [ and a
    // letter. The bytes sent below are right only in the first mode, so it is checked before them.
    ASSERT_TRUE(terminal.CursorKeysInApplicationMode());
    // What xterm sends for three wheel steps down, then one up, in alternate scroll mode.
    ASSERT_TRUE(terminal.Send("\x1bOB\x1bOB\x1bOB"));
    ASSERT_EQ(WaitForFrame(terminal, Frame(document, 25, 4)), "");
    ASSERT_TRUE(terminal.Send("\x1bOA"));
    ASSERT_EQ(WaitForFrame(terminal, Frame(document, 25, 3)), "");
    ASSERT_TRUE(terminal.Send("\x1b"));
    EXPECT_EQ(terminal.WaitExit(), 0);
}

TEST(TerminalManners, EveryColourSchemeIsReadableOnEightAndSixteenColours) {
    for (const char* term : {"xterm", "xterm-256color", "screen"}) {
        // Each pair of terminal type and scheme gets a reader of its own, 3 x 19 = 57 runs,
        // because the scheme is given as a start argument.
        for (int scheme = 0; scheme <= 18; ++scheme) {
            const std::string name = std::string(term) + " scheme " + std::to_string(scheme);
            PtyTerminal terminal(ReaderOn(kShippedReader, term, 25, {std::to_string(scheme)}));
            ASSERT_TRUE(terminal.Started()) << terminal.Error();
            ASSERT_TRUE(terminal.WaitFor([&] { return StatusRowShows(terminal, 24, 23); }))
                << name << "\n"
                << terminal.Dump();
            // One row of each kind: the title, the first body line and the status row.
            for (int row : {0, 1, 24}) {
                for (int col = 0; col < 80; ++col) {
                    const ScreenCell cell = terminal.Cell(row, col);
                    if (cell.Blank()) continue;
                    // Equal palette indexes would make the glyph vanish into its background. Blank
                    // cells are skipped above, having nothing to read.
                    ASSERT_TRUE(cell.fg != cell.bg || cell.reverse)
                        << name << " row " << row << " column " << col << ": " << cell.fg << " on "
                        << cell.bg;
                }
            }
            ASSERT_TRUE(terminal.Send("\x1b"));
            EXPECT_EQ(terminal.WaitExit(), 0) << name;
        }
    }
}

// The shell reports each stage in text: "stopped" with the status when the reader is suspended,
// "ended" with its exit status after `fg`. `set -m` turns on the job control that a shell started
// with -c lacks, and which `fg` needs.
TEST(TerminalManners, CtrlZStopsTheReaderAsItStopsLessAndFgBringsItBack) {
    const NumberedDocument document;
    BoundReader reader(kShippedReader, BlockDocument{document.Text()});
    ASSERT_TRUE(reader.Ok()) << reader.Error();
    // A shell with job control runs the reader as its foreground job.
    TerminalOptions options;
    options.program = "/bin/bash";
    // The shell waits for a line before `fg`, so its message is on screen until the test has
    // seen it.
    options.arguments = {"-c",
                         "set -m; \"$0\"; echo \"stopped $?\"; read -r _; fg; echo \"ended $?\"",
                         reader.Path()};
    options.term = "xterm-256color";
    PtyTerminal terminal(options);
    ASSERT_TRUE(terminal.Started()) << terminal.Error();
    ASSERT_EQ(WaitForFrame(terminal, Frame(document, 25, 1)), "");
    // Leaves the first page, so that the page drawn after `fg` proves the reader kept its place
    // and did not start again.
    ASSERT_TRUE(terminal.SendKey("knp"));
    ASSERT_EQ(WaitForFrame(terminal, Frame(document, 25, 23)), "");
    // The effect shows later: had Ctrl-C ended the reader, the shell would not report 148 and `fg`
    // would find no job.
    ASSERT_TRUE(terminal.Send("\x03")) << "Ctrl-C does nothing";
    ASSERT_TRUE(terminal.Send("\x1a"));
    // Searches all rows, since where the shell's message lands depends on what the shell's screen
    // held before.
    const auto screen_shows = [&](const std::string& text) {
        for (int row = 0; row < 25; ++row) {
            if (terminal.RowText(row).find(text) != std::string::npos) return true;
        }
        return false;
    };
    // 128 + 20, the number of SIGTSTP on Linux.
    ASSERT_TRUE(terminal.WaitFor([&] { return screen_shows("stopped 148"); }))
        << "stopped by SIGTSTP, the shell's screen back\n"
        << terminal.Dump();
    // Ends the shell's `read`. The terminal must be back in its line mode for this, where Enter's
    // CR is turned into a newline.
    ASSERT_TRUE(terminal.Send("\r"));
    ASSERT_EQ(WaitForFrame(terminal, Frame(document, 25, 23)), "") << "fg: the page drawn again";
    ASSERT_TRUE(terminal.SendKey("kcud1"));
    ASSERT_EQ(WaitForFrame(terminal, Frame(document, 25, 24)), "") << "keys work again";
    ASSERT_TRUE(terminal.Send("\x1b"));
    // `fg` returns the reader's own exit status, so 0 here means that it ended normally after
    // having been stopped.
    ASSERT_TRUE(terminal.WaitFor([&] { return screen_shows("ended 0"); })) << terminal.Dump();
}

TEST(TerminalManners, AWindowShrunkDuringAFindStillShowsTheField) {
    const NumberedDocument document;
    ReaderSession session(document);
    ASSERT_EQ(session.Error(), "");
    PtyTerminal& terminal = session.Terminal();
    ASSERT_TRUE(terminal.Send("F"));
    ASSERT_TRUE(terminal.WaitFor([&] { return terminal.RowText(24).rfind("Find:", 0) == 0; }));
    // The reader keeps its 25 rows until the find ends; the window's last row shows the field.
    ASSERT_TRUE(terminal.Resize(12, 80));
    ASSERT_TRUE(terminal.Send("Line 0"));
    // Text and cursor are tested in one condition, as the field may be drawn before the cursor is
    // put back in it.
    ASSERT_TRUE(terminal.WaitFor([&] {
        return terminal.RowText(11).rfind("Find: Line 0", 0) == 0 && terminal.Cursor().row == 11;
    })) << terminal.Dump();
    EXPECT_EQ(terminal.RowText(0).rfind("Numbered test document", 0), 0u) << terminal.Dump();
    ASSERT_TRUE(terminal.Send("\x1b"));  // the find ends: the page takes the window's 12 rows
    ASSERT_EQ(WaitForFrame(terminal, Frame(document, 12, 1)), "");
    ASSERT_TRUE(terminal.Send("\x1b"));
    EXPECT_EQ(terminal.WaitExit(), 0);
}

// With 256 colours a PC colour is shown by the nearest palette entry; with COLORTERM set to
// truecolor the reader must send the exact values, which the terminal reports as RGB.
TEST(TerminalManners, DirectColourShowsThePcPalette) {
    const NumberedDocument document;
    // Scheme 6: green text, the status row black on dark grey.
    TerminalOptions options = ReaderOn("", "xterm-256color", 25, {"6"});
    options.environment = {"COLORTERM=truecolor"};
    ReaderSession session(document, options, {});
    ASSERT_EQ(session.Error(), "");
    PtyTerminal& terminal = session.Terminal();
    // ReaderSession returns once the first page is on screen, so the cells can be read without
    // another wait.
    const ScreenCell body = terminal.Cell(1, 0);
    EXPECT_EQ(body.fg_rgb, 0x00AA00);
    EXPECT_EQ(body.bg_rgb, 0x000000);
    // Column 1, because the status row begins with a blank and its first letter comes after it.
    const ScreenCell status = terminal.Cell(24, 1);
    EXPECT_EQ(status.fg_rgb, 0x000000);
    EXPECT_EQ(status.bg_rgb, 0x555555);
    ASSERT_TRUE(terminal.Send("\x1b"));
    EXPECT_EQ(terminal.WaitExit(), 0);
}

// Writing to /dev/full fails with "No space left on device". The order of the redirections
// matters: standard error is joined to the pipe first, and only then does standard output move to
// the device; the other way round both would go there and the message would be lost. The shell's
// echo passes on the reader's exit status as text, since pclose reports that of the shell.
TEST(TerminalManners, PlainOutputThatCannotBeWrittenSaysSo) {
    // Standard error into the pipe, standard output onto a full disk.
    FILE* pipe = popen((kShippedReader + " 2>&1 >/dev/full; echo \"exit $?\"").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[256];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    pclose(pipe);
    EXPECT_NE(output.find("selfdoc: cannot write to standard output: No space left on device"),
              std::string::npos)
        << output;
    EXPECT_NE(output.find("exit 1"), std::string::npos) << output;
}

}  // namespace

}  // namespace selfdoc
