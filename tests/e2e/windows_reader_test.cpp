// The Windows reader under Wine: a .exe bound on Linux by selfdoc-bind, run by wine64 on a
// pseudo-terminal (Wine's console draws the console buffer on the Unix terminal and turns the
// terminal's keys into console key events). What it shows must be what the Linux reader shows.
// Wine and the reader come from the environment: SELFDOC_WINE64, SELFDOC_WINDOWS_READER, and a
// WINEPREFIX that the tests share (made before them; a fresh one takes seconds to start).
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/e2e/launch.h"
#include "tests/e2e/screen_expectations.h"
#include "tests/support/temp_folder.h"

namespace selfdoc {

namespace {

namespace fs = std::filesystem;

std::string Setting(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

const std::string kBind = SELFDOC_BIND_PATH;
// Under Wine a frame can take longer than natively; the first start of a process more so.
constexpr int kWineWaitMs = 60000;

// Wine's console shows the first frame a moment before it takes the terminal out of line mode;
// a key sent in between would be echoed by the line discipline. A user cannot type that fast.
bool WaitForKeyMode(PtyTerminal& terminal) {
    return terminal.WaitFor(
        [&] {
            const std::optional<termios> modes = terminal.Modes();
            return modes && (modes->c_lflag & (ECHO | ICANON)) == 0;
        },
        kWineWaitMs);
}

// One key of a print or export job, sent once the bottom row shows its question (none: at once).
struct Step {
    const char32_t* question;
    std::string keys;
};

class WindowsReader : public testing::Test {
protected:
    void SetUp() override {
        wine_ = Setting("SELFDOC_WINE64");
        reader_ = Setting("SELFDOC_WINDOWS_READER");
        ASSERT_FALSE(wine_.empty() || reader_.empty())
            << "SELFDOC_WINE64 and SELFDOC_WINDOWS_READER must be set";
        ASSERT_FALSE(Setting("WINEPREFIX").empty()) << "WINEPREFIX must be set";
        ASSERT_NE(temp_.Path(), "") << "cannot make a temporary folder";
        folder_ = temp_.Path();
    }

    // Binds `text` (code page 437, CR line ends) into a copy of the Windows reader with the Linux
    // selfdoc-bind; the .exe's path.
    std::string Bind(const std::string& text) {
        const std::string document = folder_ + "/document.txt";
        std::ofstream(document, std::ios::binary) << text;
        const std::string exe = folder_ + "/guide.exe";
        const PipeResult bound =
            RunWithOutputToPipe(kBind, {"--raw", "--viewer", reader_, document, exe});
        EXPECT_EQ(bound.exit_code, 0) << bound.output;
        return exe;
    }

    TerminalOptions UnderWine(const std::string& exe, std::vector<std::string> arguments = {}) {
        TerminalOptions options = ReaderOn(wine_, "xterm-256color", 25);
        options.arguments = {exe};
        options.arguments.insert(options.arguments.end(), arguments.begin(), arguments.end());
        options.working_directory = folder_;
        return options;
    }

    // Runs one print or export job in the reader on `terminal`: each key once the bottom row
    // shows its question (none: at once), then waits until the status row is back.
    static std::string RunJob(PtyTerminal& terminal, const std::vector<Step>& steps, int wait_ms) {
        const int bottom = terminal.Rows() - 1;
        for (const Step& step : steps) {
            if (step.question != nullptr &&
                !terminal.WaitFor(
                    [&] {
                        return RowGlyphs(terminal, bottom).find(step.question) !=
                               std::u32string::npos;
                    },
                    wait_ms)) {
                return "no question " + ToUtf8(step.question) + "\n" + terminal.Dump();
            }
            if (!terminal.Send(step.keys)) return "cannot send " + step.keys;
        }
        if (!terminal.WaitFor(
                [&] {
                    return RowGlyphs(terminal, bottom).find(U"Esc: quit") != std::u32string::npos;
                },
                wait_ms))
            return "the status row is not back\n" + terminal.Dump();
        return "";
    }

    // A document that allows printing and export, with a tab and code page 437 letters and box
    // drawing, bound into the Windows reader (guide.exe) and the Linux one (guide).
    NumberedDocument Printable() {
        NumberedDocument document;
        document.header_mark = 'f';
        document.title = "Title";
        document.line_count = 40;
        document.special[2] = {"Tab\there, box \xC9\xCD\xBB, e acute \x82",
                               "Tab        here, box ╔═╗, e acute é"};
        return document;
    }

    std::string BindLinux() {
        const std::string linux_copy = folder_ + "/guide";
        const PipeResult bound = RunWithOutputToPipe(
            kBind, {"--raw", "--viewer", SELFDOC_PATH, folder_ + "/document.txt", linux_copy});
        EXPECT_EQ(bound.exit_code, 0) << bound.output;
        return linux_copy;
    }

    TempFolder temp_{"selfdoc-windows-"};
    std::string wine_, reader_, folder_;
};

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(WindowsReader, FirstPageDownAndPgDnShowWhatTheLinuxReaderShows) {
    const NumberedDocument document;
    const std::string exe = Bind(document.Text());
    PtyTerminal terminal(UnderWine(exe));
    ASSERT_TRUE(terminal.Started()) << terminal.Error();
    ASSERT_EQ(WaitForFrame(terminal, Frame(document, 25, 1), kWineWaitMs), "") << "first page";
    ASSERT_TRUE(WaitForKeyMode(terminal));

    // The block's colours: the status row white on red (79), the body bright white on black (15),
    // as the console's colour bits show them.
    const ScreenCell status = terminal.Cell(24, 1);
    EXPECT_EQ(status.fg, PcToAnsi(15));
    EXPECT_EQ(status.bg, PcToAnsi(4));
    const ScreenCell body = terminal.Cell(1, 0);
    EXPECT_EQ(body.fg, PcToAnsi(15));
    EXPECT_TRUE(body.bg == PcToAnsi(0) || body.bg == -1) << body.bg;

    const struct {
        const char* name;
        const char* key;
        int top_line;
    } steps[] = {
        {"Down", "kcud1", 2},       {"PgDn", "knp", 24},       {"PgUp", "kpp", 2},
        {"Up", "kcuu1", 1},         {"End", "kend", 78},       {"Home", "khome", 1},
        {"Ctrl-PgDn", "kNXT5", 78}, {"Ctrl-PgUp", "kPRV5", 1},
    };
    for (const auto& step : steps) {
        ASSERT_TRUE(terminal.SendKey(step.key)) << step.name;
        ASSERT_EQ(WaitForFrame(terminal, Frame(document, 25, step.top_line), kWineWaitMs), "")
            << step.name;
    }
    ASSERT_TRUE(terminal.Send("\x1b"));
    EXPECT_EQ(terminal.WaitExit(kWineWaitMs), 0);
}

// Every cell as a user sees it: the glyph, and its colours where they show. The Linux reader's
// 256-colour entries count as the PC colours they stand for, which the console shows.
std::string ScreenDifference(const PtyTerminal& expected, const PtyTerminal& shown) {
    std::string difference;
    for (int row = 0; row < expected.Rows(); ++row) {
        for (int column = 0; column < expected.Columns(); ++column) {
            const ScreenCell a = expected.Cell(row, column), b = shown.Cell(row, column);
            const bool same_fg = SixteenColourIndex(a.fg) == SixteenColourIndex(b.fg);
            const bool same_bg = SixteenColourIndex(a.bg) == SixteenColourIndex(b.bg);
            const bool same =
                a.Blank() == b.Blank() && (a.Blank() || (a.glyph == b.glyph && same_fg)) && same_bg;
            if (!same) {
                difference +=
                    "row " + std::to_string(row) + " column " + std::to_string(column) + "\n";
                if (difference.size() > 400) return difference;
            }
        }
    }
    return difference;
}

TEST_F(WindowsReader, FindF1AndEscShowEveryCellAsTheLinuxReaderDoes) {
    NumberedDocument document;
    document.special[60] = {"Line 060 holds the needle", "Line 060 holds the needle"};
    const std::string exe = Bind(document.Text());
    const std::string linux_copy = folder_ + "/guide";
    const PipeResult bound = RunWithOutputToPipe(
        kBind, {"--raw", "--viewer", SELFDOC_PATH, folder_ + "/document.txt", linux_copy});
    ASSERT_EQ(bound.exit_code, 0) << bound.output;

    PtyTerminal native(ReaderOn(linux_copy, "xterm-256color", 25));
    PtyTerminal wine(UnderWine(exe));
    ASSERT_TRUE(native.Started() && wine.Started()) << native.Error() << wine.Error();
    ASSERT_EQ(WaitForFrame(native, Frame(document, 25, 1)), "");
    ASSERT_EQ(WaitForFrame(wine, Frame(document, 25, 1), kWineWaitMs), "");
    ASSERT_TRUE(WaitForKeyMode(wine));

    const struct {
        const char* name;
        const char* key;        // a terminfo key, or
        const char* bytes;      // these bytes
        const char32_t* shows;  // on some row once the step is done
    } steps[] = {
        {"F asks for the text", nullptr, "f", U"Find:"},
        {"the text and Enter find it", nullptr, "NEEDLE\r", U"Line 060 holds the needle"},
        {"F1 opens the help box", "kf1", nullptr, U"- Press any key to exit help -"},
        {"Esc closes it and does not quit", nullptr, "\x1b", U"Line 060 holds the needle"},
        {"Down moves on from the found line", "kcud1", nullptr, U"Line 061"},
    };
    for (const auto& step : steps) {
        for (PtyTerminal* terminal : {&native, &wine}) {
            ASSERT_TRUE(step.key ? terminal->SendKey(step.key) : terminal->Send(step.bytes))
                << step.name;
        }
        const auto shows = [&](const PtyTerminal& terminal) {
            for (int row = 0; row < 25; ++row)
                if (RowGlyphs(terminal, row).find(step.shows) != std::u32string::npos) return true;
            return false;
        };
        ASSERT_TRUE(native.WaitFor([&] { return shows(native); })) << step.name << native.Dump();
        native.WaitQuiet(200);
        ASSERT_TRUE(
            wine.WaitFor([&] { return ScreenDifference(native, wine).empty(); }, kWineWaitMs))
            << step.name << "\n"
            << ScreenDifference(native, wine) << "Linux:\n"
            << native.Dump() << "Wine:\n"
            << wine.Dump();
    }
    EXPECT_FALSE(wine.Exited());
    ASSERT_TRUE(wine.Send("\x1b"));
    EXPECT_EQ(wine.WaitExit(kWineWaitMs), 0);
}

TEST_F(WindowsReader, EscEndsWithExitCodeZeroAndGivesTheConsoleBack) {
    const NumberedDocument document;
    const std::string exe = Bind(document.Text());
    PtyTerminal terminal(UnderWine(exe));
    ASSERT_TRUE(terminal.Started()) << terminal.Error();
    ASSERT_EQ(WaitForFrame(terminal, Frame(document, 25, 1), kWineWaitMs), "");
    ASSERT_TRUE(WaitForKeyMode(terminal));
    ASSERT_TRUE(terminal.Send("\x1b"));
    EXPECT_EQ(terminal.WaitExit(kWineWaitMs), 0);
    // The user's screen buffer is active again: nothing of the reader's screen is left.
    for (int row = 0; row < 25; ++row) {
        EXPECT_EQ(RowGlyphs(terminal, row).find(U"Line 0"), std::u32string::npos)
            << terminal.Dump();
        EXPECT_EQ(RowGlyphs(terminal, row).find(U"Esc: quit"), std::u32string::npos)
            << terminal.Dump();
    }
    EXPECT_TRUE(terminal.Cursor().visible);
}

// Wine's console draws the active buffer's cursor wherever it stands. The reader's buffer has it
// hidden before the buffer is shown, so no cursor shows at the top left while the first frame
// is drawn, and none after it (the reader's screen has no cursor).
TEST_F(WindowsReader, NoCursorShowsWhileOrAfterTheFirstFrameIsDrawn) {
    const NumberedDocument document;
    const std::string exe = Bind(document.Text());
    PtyTerminal terminal(UnderWine(exe));
    ASSERT_TRUE(terminal.Started()) << terminal.Error();
    ASSERT_EQ(WaitForFrame(terminal, Frame(document, 25, 1), kWineWaitMs), "");
    const std::string& bytes = terminal.Received();
    const size_t frame_drawn = bytes.find("Esc: quit");
    const size_t first_hidden = bytes.find("\x1b[?25l");
    ASSERT_LT(first_hidden, frame_drawn) << "the console hides the cursor while it draws";
    const std::string drawing = bytes.substr(first_hidden, frame_drawn - first_hidden);
    EXPECT_EQ(drawing.find("\x1b[?25h"), std::string::npos) << testing::PrintToString(drawing);
    EXPECT_FALSE(terminal.Cursor().visible);
    ASSERT_TRUE(WaitForKeyMode(terminal));
    ASSERT_TRUE(terminal.Send("\x1b"));
    EXPECT_EQ(terminal.WaitExit(kWineWaitMs), 0);
    EXPECT_TRUE(terminal.Cursor().visible) << "the user's cursor is back";
}

// A console wider than the screen: the reader's 80 columns, every row of the window, nothing
// drawn beside them, PgDn by the window's height, and the console back after Esc.
TEST_F(WindowsReader, AWideConsoleShowsThe80ColumnsAndEveryRowOfTheWindow) {
    const NumberedDocument document;
    const std::string exe = Bind(document.Text());
    TerminalOptions options = UnderWine(exe);
    options.rows = 30;
    options.columns = 120;
    PtyTerminal terminal(options);
    ASSERT_TRUE(terminal.Started()) << terminal.Error();
    ASSERT_EQ(WaitForFrame(terminal, Frame(document, 30, 1), kWineWaitMs), "") << terminal.Dump();
    ASSERT_TRUE(WaitForKeyMode(terminal));
    ASSERT_TRUE(terminal.SendKey("knp"));
    ASSERT_EQ(WaitForFrame(terminal, Frame(document, 30, 28), kWineWaitMs), "") << terminal.Dump();
    for (int row = 0; row < 30; ++row) {
        for (int column = 80; column < 120; ++column)
            ASSERT_TRUE(terminal.Cell(row, column).Blank()) << row << "," << column << "\n"
                                                            << terminal.Dump();
    }
    ASSERT_TRUE(terminal.Send("\x1b"));
    EXPECT_EQ(terminal.WaitExit(kWineWaitMs), 0);
    for (int row = 0; row < 30; ++row)
        EXPECT_EQ(RowGlyphs(terminal, row).find(U"Line 0"), std::u32string::npos)
            << terminal.Dump();
}

TEST_F(WindowsReader, ABadColourArgumentPrintsTheValidRangeAndExitsWithZero) {
    const std::string exe = Bind(NumberedDocument{}.Text());
    PtyTerminal terminal(UnderWine(exe, {"19"}));
    ASSERT_TRUE(terminal.Started()) << terminal.Error();
    EXPECT_EQ(terminal.WaitExit(kWineWaitMs), 0);
    std::string screen;
    for (int row = 0; row < 25; ++row) screen += terminal.RowText(row) + "\n";
    EXPECT_NE(screen.find("Valid colours 0..18"), std::string::npos) << terminal.Dump();
}

// --help, --version and --licence, into a pipe and on the console: the usage names the .exe as
// it was started (without ".exe"), and the licence the MinGW-w64 runtime linked into it.
TEST_F(WindowsReader, HelpVersionAndLicenceAnswerWithTheNameStartedBy) {
    const std::string exe = Bind(NumberedDocument{}.Text());
    const struct {
        const char* argument;
        std::vector<std::string> parts;
    } kCases[] = {
        {"--help", {"Usage: guide [SCHEME]\n", "\nValid colours 0..18\n", "  --licence "}},
        {"--version", {"selfdoc 1."}},
        {"--licence",
         {" is free software under the zlib licence:\n", "The MinGW-w64 runtime",
          "the mingw-w64 project (Zope Public License 2.1)", "Lucent Technologies",
          "winpthreads:", "Lockless Inc.", "GCC Runtime Library Exception"}},
    };
    for (const auto& c : kCases) {
        const PipeResult piped = RunWithOutputToPipe(wine_, {exe, c.argument}, kWineWaitMs);
        EXPECT_EQ(piped.exit_code, 0) << c.argument;
        size_t at = 0;
        for (const std::string& part : c.parts) {
            const size_t found = piped.output.find(part, at);
            EXPECT_NE(found, std::string::npos) << c.argument << ": " << part << "\n"
                                                << piped.output;
            if (found == std::string::npos) break;
            at = found + part.size();
        }
        EXPECT_EQ(piped.output.find('\r'), std::string::npos) << c.argument;
        EXPECT_EQ(piped.output.find("ZZZZ"
                                    "Z"),
                  std::string::npos)
            << c.argument;
    }
    PtyTerminal terminal(UnderWine(exe, {"--help"}));
    ASSERT_TRUE(terminal.Started()) << terminal.Error();
    EXPECT_EQ(terminal.WaitExit(kWineWaitMs), 0);
    std::string screen;
    for (int row = 0; row < 25; ++row) screen += terminal.RowText(row) + "\n";
    EXPECT_NE(screen.find("Usage: guide [SCHEME]"), std::string::npos) << terminal.Dump();
    EXPECT_NE(screen.find("Valid colours 0..18"), std::string::npos) << terminal.Dump();
}

TEST_F(WindowsReader, OutputToAFileIsThePlainTextTheLinuxReaderWrites) {
    NumberedDocument document;
    document.line_count = 30;
    document.special[5] = {"Tab\there, box \xC9\xCD\xBB, e acute \x82", "unused"};
    const std::string exe = Bind(document.Text());
    const PipeResult windows = RunWithOutputToPipe(wine_, {exe}, kWineWaitMs);
    ASSERT_EQ(windows.exit_code, 0);

    const std::string linux_copy = folder_ + "/guide";
    const PipeResult bound = RunWithOutputToPipe(
        kBind, {"--raw", "--viewer", SELFDOC_PATH, folder_ + "/document.txt", linux_copy});
    ASSERT_EQ(bound.exit_code, 0) << bound.output;
    const PipeResult linux_output = RunWithOutputToPipe(linux_copy, {});
    ASSERT_EQ(linux_output.exit_code, 0);
    EXPECT_EQ(windows.output, linux_output.output);
    EXPECT_NE(windows.output.find("Tab        here, box ╔═╗, e acute é\n"), std::string::npos)
        << windows.output;
    EXPECT_EQ(windows.output.find('\r'), std::string::npos) << "LF line ends, as on Linux";
}

// selfdoc-bind.exe in a Wine console (code page 437) on a UTF-8 terminal: accented and non-Latin
// file names reach it whole, and its messages show é, ♪ and the names as typed.
TEST_F(WindowsReader, TheWindowsToolTakesAndShowsAccentedAndNonLatinNames) {
    const std::string bind_exe = Setting("SELFDOC_WINDOWS_BIND");
    ASSERT_FALSE(bind_exe.empty()) << "SELFDOC_WINDOWS_BIND must be set";
    const auto run_tool = [&](std::vector<std::string> arguments, std::string& screen) {
        TerminalOptions options = UnderWine(bind_exe);
        options.arguments.insert(options.arguments.end(), arguments.begin(), arguments.end());
        options.environment = {"LANG=C.UTF-8"};
        PtyTerminal terminal(options);
        EXPECT_TRUE(terminal.Started()) << terminal.Error();
        const std::optional<int> code = terminal.WaitExit(kWineWaitMs);
        terminal.WaitQuiet(200);
        screen.clear();
        for (int row = 0; row < terminal.Rows(); ++row) screen += terminal.RowText(row) + "\n";
        return code;
    };
    std::string screen;

    std::ofstream(folder_ + "/Été ♪ Δοκιμή.txt", std::ios::binary) << "fÉté δ\nBonjour é\n";
    EXPECT_EQ(run_tool({"--viewer", reader_, "Été ♪ Δοκιμή.txt", "Sortie ♪.exe"}, screen), 0)
        << screen;
    ASSERT_TRUE(fs::exists(folder_ + "/Sortie ♪.exe")) << screen;
    const PipeResult shown = RunWithOutputToPipe(wine_, {folder_ + "/Sortie ♪.exe"}, kWineWaitMs);
    EXPECT_EQ(shown.output, "Bonjour é\n");
    EXPECT_EQ(run_tool({"--show", "Sortie ♪.exe"}, screen), 0) << screen;
    EXPECT_NE(screen.find("Title: Été δ"), std::string::npos) << screen;

    std::ofstream(folder_ + "/écrit ♪.txt", std::ios::binary) << "note ♪ here\n";
    EXPECT_EQ(run_tool({"--viewer", reader_, "écrit ♪.txt", "out.exe"}, screen), 1) << screen;
    EXPECT_NE(screen.find("selfdoc-bind: écrit ♪.txt: line 1, column 6: ♪ (U+266A) would become"),
              std::string::npos)
        << screen;
    EXPECT_EQ(run_tool({"--viewer", reader_, "absent é Ж.txt", "out.exe"}, screen), 1) << screen;
    EXPECT_NE(screen.find("selfdoc-bind: cannot read absent é Ж.txt: "), std::string::npos)
        << screen;
    EXPECT_FALSE(fs::exists(folder_ + "/out.exe"));

    // A Windows author has no iconv: the hints say how to save the file as UTF-8 instead.
    std::ofstream(folder_ + "/latin.txt", std::ios::binary) << "caf\xE9 \xE0 \xE2\n€\n";
    EXPECT_EQ(run_tool({"--viewer", reader_, "latin.txt", "out.exe"}, screen), 1) << screen;
    // The console wraps a long message at its width: the rows are joined, and words looked for.
    std::string flat;
    for (size_t at = 0, end; (end = screen.find('\n', at)) != std::string::npos; at = end + 1)
        flat += screen.substr(at, end - at);
    for (const char* word : {"0xE9", "Notepad", "U+20AC", "leave"})
        EXPECT_NE(flat.find(word), std::string::npos) << word << "\n" << screen;
    EXPECT_EQ(flat.find("iconv"), std::string::npos) << screen;
    EXPECT_FALSE(fs::exists(folder_ + "/out.exe"));
}

// Printing and export as a Windows user meets them, the Linux reader's files the reference: the
// reader runs in a folder of its own for each destination, with the printer SELFDOC_LPT1 names.
class WindowsPrintExport : public WindowsReader {
protected:
    // Runs `job` in the Linux copy, then in the .exe, each in folder/linux or folder/windows,
    // where MakeFolders has put what the job needs. The job has ended when the Linux reader's
    // `result` file holds still, and when the .exe's holds the same bytes (or the time is up);
    // then Esc.
    void RunInBoth(const std::string& linux_copy, const std::string& exe,
                   const std::string& linux_printer, const std::string& windows_printer,
                   const std::vector<Step>& job, const std::string& result) {
        const NumberedDocument document = Printable();
        for (const bool windows : {false, true}) {
            const char* name = windows ? "Windows" : "Linux";
            const std::string folder = In(windows);
            TerminalOptions options =
                windows ? UnderWine(exe) : ReaderOn(linux_copy, "xterm-256color", 25);
            options.working_directory = folder;
            options.environment = {"SELFDOC_LPT1=" + (windows ? windows_printer : linux_printer)};
            PtyTerminal terminal(options);
            ASSERT_TRUE(terminal.Started()) << terminal.Error();
            ASSERT_EQ(WaitForFrame(terminal, Frame(document, 25, 1, true), kWineWaitMs), "")
                << name;
            if (windows) {
                ASSERT_TRUE(WaitForKeyMode(terminal));
            }
            ASSERT_EQ(RunJob(terminal, job, kWineWaitMs), "") << name;
            if (windows) {
                const std::string expected = ReadBytes(In(false) + "/" + result);
                terminal.WaitFor([&] { return ReadBytes(folder + "/" + result) == expected; },
                                 kWineWaitMs);
            } else {
                std::string before;
                do {
                    before = ReadBytes(folder + "/" + result);
                    terminal.WaitQuiet(500);
                } while (ReadBytes(folder + "/" + result) != before);
            }
            terminal.WaitQuiet(300, kWineWaitMs);
            ASSERT_TRUE(terminal.Send("\x1b"));
            EXPECT_EQ(terminal.WaitExit(kWineWaitMs), 0) << name << "\n" << terminal.Dump();
        }
    }
    std::string In(bool windows) const { return folder_ + (windows ? "/windows" : "/linux"); }
    void MakeFolders(const std::string& file = "", const std::string& bytes = "") {
        for (const bool windows : {false, true}) {
            fs::create_directories(In(windows));
            if (!file.empty()) std::ofstream(In(windows) + "/" + file, std::ios::binary) << bytes;
        }
    }
};

const std::vector<Step> kWholeToPrinter = {{nullptr, "P"},
                                           {U"Send to <P>rinter or <F>ile ?", "P"},
                                           {U"<S>creen only or <W>hole manuscript ?", "W"},
                                           {U"Printing page length:", "\r"},
                                           {U"Pause after each page ?", "N"},
                                           {U"Send standard Epson printer codes ?", "Y"}};

// Wine's drive Z: is the Unix root.
std::string WindowsPath(std::string path) {
    std::replace(path.begin(), path.end(), '/', '\\');
    return "Z:" + path;
}

TEST_F(WindowsPrintExport, PrintingToAFilePathAndToACommandSendsWhatTheLinuxReaderSends) {
    const std::string copy_stdin = Setting("SELFDOC_WINDOWS_COPY_STDIN");
    ASSERT_FALSE(copy_stdin.empty()) << "SELFDOC_WINDOWS_COPY_STDIN must be set";
    const std::string exe = Bind(Printable().Text());
    const std::string linux_copy = BindLinux();
    const struct {
        const char* name;
        std::string linux_printer, windows_printer;
        bool file_exists = true;
    } cases[] = {
        // Each job appends to a printer file.
        {"a file path", "printed.prn", "printed.prn"},
        // One that does not exist yet, in a folder that does, is made by the job.
        {"a file yet to be made", "printed.prn", "printed.prn", false},
        // cmd.exe runs the command with the printer's stream on its standard input.
        {"a command", "|cat > printed.prn", "|" + WindowsPath(copy_stdin) + " printed.prn"},
    };
    for (const auto& c : cases) {
        fs::remove_all(In(false));
        fs::remove_all(In(true));
        if (c.file_exists) {
            MakeFolders("printed.prn", c.linux_printer[0] == '|' ? "" : "kept\r\n");
        } else {
            MakeFolders();
        }
        RunInBoth(linux_copy, exe, c.linux_printer, c.windows_printer, kWholeToPrinter,
                  "printed.prn");
        const std::string linux_bytes = ReadBytes(In(false) + "/printed.prn");
        const std::string windows_bytes = ReadBytes(In(true) + "/printed.prn");
        ASSERT_GT(linux_bytes.size(), 40u * 10) << c.name;
        EXPECT_EQ(windows_bytes, linux_bytes) << c.name;
        EXPECT_NE(windows_bytes.find("Line 040\r\n"), std::string::npos) << c.name;
        EXPECT_NE(windows_bytes.find("\xC9\xCD\xBB"), std::string::npos)
            << c.name << ": code page 437";
    }
}

// A printer command that cannot run or that fails: the printer's message says that nothing was
// printed, before anything is sent where the program is missing, else once the job has gone out,
// and the reader goes on.
TEST_F(WindowsPrintExport, APrinterCommandThatFailsShowsThePrintersMessage) {
    const std::string exe = Bind(Printable().Text());
    const std::vector<Step> up_to_the_check(kWholeToPrinter.begin(), kWholeToPrinter.begin() + 3);
    const struct {
        const char* printer;
        const std::vector<Step>* steps;
    } kCases[] = {
        {"|exit 1", &kWholeToPrinter},
        {"|cmd /d /c no-such-command-xyz", &kWholeToPrinter},
        {"|no-such-command-xyz /x", &up_to_the_check},
    };
    for (const auto& c : kCases) {
        const char* printer = c.printer;
        TerminalOptions options = UnderWine(exe);
        options.environment = {std::string("SELFDOC_LPT1=") + printer};
        PtyTerminal terminal(options);
        ASSERT_TRUE(terminal.Started()) << terminal.Error();
        ASSERT_EQ(WaitForFrame(terminal, Frame(Printable(), 25, 1, true), kWineWaitMs), "")
            << printer;
        ASSERT_TRUE(WaitForKeyMode(terminal));
        ASSERT_EQ(RunJob(terminal, *c.steps, kWineWaitMs), "") << printer;
        const auto shows = [&](const char32_t* text) {
            return RowGlyphs(terminal, 24).rfind(text, 0) == 0;
        };
        EXPECT_TRUE(
            terminal.WaitFor([&] { return shows(U"   PRINTER NOT READY    "); }, kWineWaitMs))
            << printer << "\n"
            << terminal.Dump();
        EXPECT_TRUE(terminal.WaitFor([&] { return !shows(U"   PRINTER NOT READY"); }, kWineWaitMs))
            << printer << ": the message stays\n"
            << terminal.Dump();
        terminal.WaitQuiet(300, kWineWaitMs);
        ASSERT_TRUE(terminal.Send("\x1b"));
        EXPECT_EQ(terminal.WaitExit(kWineWaitMs), 0) << printer << "\n" << terminal.Dump();
    }
}

// How many of the Linux processes that Wine runs Windows programs in hold `marker` in their
// command line and have not ended.
int ProcessesRunning(const std::string& marker) {
    int running = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        const std::string command_line = ReadBytes(entry.path().string() + "/cmdline");
        if (command_line.find(marker) == std::string::npos) continue;
        const std::string stat = ReadBytes(entry.path().string() + "/stat");
        const size_t name_end = stat.rfind(')');
        if (!stat.empty() &&
            (name_end == std::string::npos || stat.compare(name_end, 3, ") Z") != 0))
            ++running;
    }
    return running;
}

// A printer command that neither reads nor ends: the job gives up on it at its timeout, or at
// once at Esc, and ends it with the program it started, while the reader goes on. Only a job
// that timed out says that nothing was printed; Esc was the user's.
TEST_F(WindowsPrintExport, APrinterCommandTheJobGivesUpOnEndsWithWhatItStarted) {
    const std::string exe = Bind(Printable().Text());
    for (const bool esc : {false, true}) {
        const char* name = esc ? "Esc while the job waits" : "the job's timeout";
        // A count of pings no other test uses, to find the program by.
        const std::string marker =
            "-n " + std::to_string(40000 + getpid() % 20000 + esc) + " 127.0.0.1";
        TerminalOptions options = UnderWine(exe);
        options.environment = {"SELFDOC_LPT1=|ping " + marker + " >NUL"};
        PtyTerminal terminal(options);
        ASSERT_TRUE(terminal.Started()) << terminal.Error();
        ASSERT_EQ(WaitForFrame(terminal, Frame(Printable(), 25, 1, true), kWineWaitMs), "") << name;
        ASSERT_TRUE(WaitForKeyMode(terminal));
        ASSERT_EQ(RunJob(terminal, kWholeToPrinter, kWineWaitMs), "") << name;
        EXPECT_TRUE(terminal.WaitFor([&] { return ProcessesRunning(marker) > 0; }, kWineWaitMs))
            << name << ": the command's program never ran";
        if (esc) {
            ASSERT_TRUE(terminal.Send("\x1b"));
        } else {
            EXPECT_TRUE(terminal.WaitFor(
                [&] { return RowGlyphs(terminal, 24).rfind(U"   PRINTER NOT READY", 0) == 0; },
                kWineWaitMs))
                << name << "\n"
                << terminal.Dump();
        }
        EXPECT_TRUE(terminal.WaitFor([&] { return ProcessesRunning(marker) == 0; }, kWineWaitMs))
            << name << ": the program outlived the job that gave up on it";
        EXPECT_TRUE(terminal.WaitFor(
            [&] {
                return RowGlyphs(terminal, 24).find(U"Esc: quit") != std::u32string::npos &&
                       RowGlyphs(terminal, 24).find(U"PRINTER") == std::u32string::npos;
            },
            kWineWaitMs))
            << name << "\n"
            << terminal.Dump();
        EXPECT_FALSE(terminal.WaitExit(300).has_value())
            << name << ": the job's Esc ended the reader";
        ASSERT_TRUE(terminal.Send("\x1b"));
        EXPECT_EQ(terminal.WaitExit(kWineWaitMs), 0) << name << "\n" << terminal.Dump();
    }
}

TEST_F(WindowsPrintExport, ExportWritesCrLfAndCodePage437AndAsksBeforeReplacingAFile) {
    const std::string exe = Bind(Printable().Text());
    const std::string linux_copy = BindLinux();
    const std::vector<Step> to_outfile = {{nullptr, "P"},
                                          {U"Send to <P>rinter or <F>ile ?", "F"},
                                          {U"<S>creen only or <W>hole manuscript ?", "W"},
                                          {U"Send special style characters to file ?", "N"},
                                          {U"Send to file: OUTFILE", "\r"}};
    MakeFolders();
    RunInBoth(linux_copy, exe, "no-printer", "no-printer", to_outfile, "OUTFILE");
    const std::string exported = ReadBytes(In(true) + "/OUTFILE");
    EXPECT_EQ(exported, ReadBytes(In(false) + "/OUTFILE"));
    EXPECT_EQ(exported.rfind("Line 001\r\nTab        here", 0), 0u) << exported;
    EXPECT_NE(exported.find("box \xC9\xCD\xBB, e acute \x82\r\n"), std::string::npos);

    // An existing file: no keeps it, yes replaces it.
    const std::string old_contents = "old contents\r\n";
    for (const char* answer : {"N", "Y"}) {
        MakeFolders("OUTFILE", old_contents);
        std::vector<Step> job = to_outfile;
        job.push_back({U"File already exists.  Overwrite ? (Y/N)", answer});
        RunInBoth(linux_copy, exe, "no-printer", "no-printer", job, "OUTFILE");
        EXPECT_EQ(ReadBytes(In(true) + "/OUTFILE"), answer[0] == 'N' ? old_contents : exported)
            << answer;
    }
}

}  // namespace

}  // namespace selfdoc
