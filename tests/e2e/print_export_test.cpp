// Printing and export on the terminal: the questions on the bottom row in their colours over
// the status row, the printer stream as it reaches a file, a FIFO or a command that
// SELFDOC_LPT1 names, a printer that is not ready, and export files in the reader's current
// folder with their overwrite question and their failures.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/bound_reader.h"
#include "tests/e2e/launch.h"
#include "tests/e2e/screen_expectations.h"
#include "tests/support/temp_folder.h"

namespace selfdoc {

namespace {

constexpr int kBottomRow = 24;  // 0-based, on 25 rows

// The PC attributes of the bottom row.
constexpr int kPromptAttr = 30;    // yellow on blue
constexpr int kFieldAttr = 31;     // white on blue
constexpr int kStatusAttr = 79;    // the block's default status colour
constexpr int kMessageAttr = 240;  // black on bright white

// The first body lines of the test documents: style codes, a tab and a link, with what each
// destination gets of them (without the line end).
struct StyledLine {
    std::string bytes, shown;
    std::string epson;     // the printer, with Epson codes
    std::string plain;     // the printer without them, or an export file without styles
    std::string exported;  // an export file, style characters kept
};

const StyledLine kStyledLines[] = {
    // clang-format off
    {"Under \x03line\x04 here", "Under line here", "Under \x1B-\x01line\x1B-" + std::string(1, '\0') + " here", "Under line here", "Under \x03line\x04 here"},
    {"a\tb", "a        b", "a        b", "a        b", "a        b"},
    // The marker and the target's digits are never sent; the label digit is text.
    {Link("see 1", 3) + " link", "see 1 link", "see 1 link", "see 1 link", "see 1 link"},
    {"\x06" "bold\x05 \x10" "it\x11", "bold it", "\x1B" "Ebold\x1B" "F \x1B" "4it\x1B" "5", "bold it", "\x06" "bold\x05 \x10" "it\x11"},
    // clang-format on
};
constexpr int kStyledCount = int(std::size(kStyledLines));

// A document allowing print and export, titled "Title": the styled lines, then numbered ones.
NumberedDocument PrintableDocument(int line_count) {
    NumberedDocument document;
    document.header_mark = 'f';
    document.title = "Title";
    document.line_count = line_count;
    for (int i = 0; i < kStyledCount && i < line_count; ++i)
        document.special[i + 1] = {kStyledLines[i].bytes, kStyledLines[i].shown};
    return document;
}

// Which bytes of a styled line a destination gets.
enum class Sent { kEpson, kPlain, kExported };

// Body lines first..last as a destination gets them.
std::string SentLines(int first, int last, Sent sent) {
    std::string out;
    for (int line = first; line <= last; ++line) {
        if (line <= kStyledCount) {
            const StyledLine& styled = kStyledLines[line - 1];
            out += sent == Sent::kEpson   ? styled.epson
                   : sent == Sent::kPlain ? styled.plain
                                          : styled.exported;
        } else {
            out += LineLabel(line);
        }
        out += kCRLF;
    }
    return out;
}

// Whole document to the printer at 66 lines a page: 54 lines a page, a form feed and the next
// header only when more text follows, the last page filled to 60 lines after its header.
std::string WholePrinted(int line_count) {
    std::string out = PageLengthCommand(66);
    int page = 1, first = 1;
    for (;;) {
        out += PageHeader(page);
        const int last = std::min(first + 53, line_count);
        out += SentLines(first, last, Sent::kEpson);
        if (last == line_count) return out + Repeat(kCRLF, 60 - (last - first + 1));
        out += "\f";
        ++page;
        first = last + 1;
    }
}

// The screen only, from the top of the document, without Epson codes: the 23 body rows' lines.
std::string ScreenPrinted(int line_count) {
    const int last = std::min(23, line_count);
    return PageLengthCommand(66) + PageHeader(1) + SentLines(1, last, Sent::kPlain) +
           Repeat(kCRLF, 60 - last);
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Bytes as C escapes, so that a failure shows where two streams part.
std::string Escaped(const std::string& bytes) {
    std::string out;
    for (unsigned char c : bytes) {
        if (c >= 32 && c < 127 && c != '\\') {
            out += char(c);
        } else {
            char text[8];
            std::snprintf(text, sizeof text, "\\x%02X", c);
            out += text;
        }
    }
    return out;
}

// A question or message as it shows from column 1 of the bottom row; an edit field with its
// proposal is part of the text.
struct Prompt {
    std::u32string text;
    int attr = kPromptAttr;
    int field_column = 0;  // 1-based first column of the field; 0: no field
    int field_width = 0;
};

const Prompt kDestination{U"Send to <P>rinter or <F>ile ? "};
const Prompt kExtent{U"<S>creen only or <W>hole manuscript ? "};
const Prompt kPageLength{U"Printing page length:  66   ", kPromptAttr, 24, 5};
const Prompt kPause{U"Pause after each page ? (Y/N) "};
const Prompt kEpsonCodes{U"Send standard Epson printer codes ? (Y/N) "};
const Prompt kStyleCharacters{U"Send special style characters to file ? (Y/N) "};
const Prompt kFileName{U"Send to file: OUTFILE" + std::u32string(21, U' '), kPromptAttr, 15, 28};
const Prompt kOverwrite{U"File already exists.  Overwrite ? (Y/N) "};
// Messages carry a blank after their text.
const Prompt kNotReady{U"   PRINTER NOT READY    ", kMessageAttr};
const Prompt kFileNotFound{U"File not found ", kMessageAttr};
const Prompt kDiskFull{U"Out of disk space ", kMessageAttr};

// One key of a job, sent once the bottom row shows its question (none: the status row).
struct Step {
    const Prompt* question;
    std::string keys;
};
using Job = std::vector<Step>;

const Job kWholeToPrinter = {{nullptr, "P"},       {&kDestination, "P"}, {&kExtent, "W"},
                             {&kPageLength, "\r"}, {&kPause, "N"},       {&kEpsonCodes, "Y"}};
const Job kScreenToPrinter = {
    {nullptr, "P"}, {&kDestination, "P"}, {&kExtent, "S"}, {&kEpsonCodes, "N"}};
// Up to the name field, styles kept.
const Job kWholeToFileName = {
    {nullptr, "P"}, {&kDestination, "F"}, {&kExtent, "W"}, {&kStyleCharacters, "Y"}};

Job Then(Job job, const Job& more) {
    job.insert(job.end(), more.begin(), more.end());
    return job;
}

// Columns first..last (1-based) of the bottom row that do not show the attribute's colours; a
// blank shows no foreground.
std::string ColourMismatches(const PtyTerminal& terminal, int first, int last, int attr,
                             const char* what) {
    const int fg = Xterm256Entry(attr & 15), bg = Xterm256Entry((attr >> 4) & 15);
    std::string mismatches;
    for (int column = first; column <= last; ++column) {
        const ScreenCell cell = terminal.Cell(kBottomRow, column - 1);
        if ((cell.Blank() || cell.fg == fg) && cell.bg == bg && !cell.reverse) continue;
        char text[160];
        std::snprintf(text, sizeof text,
                      "%s: column %d shows fg %d bg %d, expected fg %d bg %d (attribute %d)\n",
                      what, column, cell.fg, cell.bg, fg, bg, attr);
        mismatches += text;
    }
    return mismatches;
}

// The status row as the job redraws it under its later questions and messages: without the
// position, so " End"/" More.." is blank and the "L:" that the line number covers shows.
std::u32string BareStatusRow(std::u32string status_row) {
    status_row.replace(0, 8, std::u32string(8, U' '));
    status_row.replace(75, 4, U"L:  ");
    return status_row;
}

// Empty when the bottom row shows the prompt at column 1 in its colours and, in the rest of the
// row, the status row in the status colour.
std::string PromptDifference(const PtyTerminal& terminal, const std::u32string& status_row,
                             const Prompt& prompt) {
    std::u32string expected = status_row;
    expected.replace(0, prompt.text.size(), prompt.text);
    const std::u32string shown = RowGlyphs(terminal, kBottomRow);
    if (shown != expected)
        return "bottom row: expected |" + ToUtf8(expected) + "|\n            shown    |" +
               ToUtf8(shown) + "|\n";
    const int end = int(prompt.text.size());
    std::string difference;
    if (prompt.field_column == 0) {
        difference += ColourMismatches(terminal, 1, end, prompt.attr, "prompt");
    } else {
        const int field_end = prompt.field_column + prompt.field_width - 1;
        difference += ColourMismatches(terminal, 1, prompt.field_column - 1, prompt.attr, "prompt");
        difference +=
            ColourMismatches(terminal, prompt.field_column, field_end, kFieldAttr, "field");
        difference += ColourMismatches(terminal, field_end + 1, end, prompt.attr, "prompt");
    }
    difference += ColourMismatches(terminal, end + 1, 80, kStatusAttr, "status row");
    return difference;
}

// True while the process runs: not gone, and not ended and waiting for its new parent (the
// system's first process) to reap it.
bool Runs(pid_t pid) {
    const std::string stat = ReadBytes("/proc/" + std::to_string(pid) + "/stat");
    const size_t name_end = stat.rfind(')');
    return !stat.empty() &&
           (name_end == std::string::npos || stat.compare(name_end, 3, ") Z") != 0);
}

std::vector<std::string> RowTexts(const PtyTerminal& terminal) {
    std::vector<std::string> rows;
    for (int row = 0; row < terminal.Rows(); ++row) rows.push_back(terminal.RowText(row));
    return rows;
}

// The reader with a document of the test's own, on a terminal, in a temporary folder of the
// test's own that is its current folder and holds the printer files.
class PrintExport : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(temp_.Path(), "") << "cannot make a temporary folder";
        folder_ = temp_.Path();
    }
    void TearDown() override {
        terminal_.reset();
        reader_.reset();
    }

    std::string In(const std::string& name) const { return folder_ + "/" + name; }
    // The process id a printer command wrote to `pid_file` once it started; 0 if it never did.
    pid_t CommandPid(const std::string& pid_file) {
        if (!Terminal().WaitFor([&] { return !ReadBytes(pid_file).empty(); })) return 0;
        return pid_t(std::atol(ReadBytes(pid_file).c_str()));
    }

    // Starts the reader with a printer command that never reads nor ends, writing its process id
    // to `pid_file`, and prints the whole document to it: the command's process id, 0 if the
    // reader or the command did not start.
    pid_t PrintToACommandThatNeverEnds(const std::string& pid_file) {
        const std::string started =
            Start(PrintableDocument(6), "|echo $$ > '" + pid_file + "'; exec sleep 777");
        if (!started.empty()) {
            ADD_FAILURE() << started;
            return 0;
        }
        if (const std::string ran = Run(kWholeToPrinter); !ran.empty()) {
            ADD_FAILURE() << ran;
            return 0;
        }
        return CommandPid(pid_file);
    }

    // Starts the reader on the document with SELFDOC_LPT1 set to `printer` and waits for its
    // first page. Empty on success.
    std::string Start(const NumberedDocument& document, const std::string& printer) {
        terminal_.reset();
        document_ = document;
        top_line_ = 1;
        reader_ = std::make_unique<BoundReader>(kShippedReader, BlockDocument{document.Text()});
        if (!reader_->Ok()) return reader_->Error();
        TerminalOptions options = ReaderOn(reader_->Path(), "xterm-256color");
        options.environment = {"SELFDOC_LPT1=" + printer};
        options.working_directory = folder_;
        terminal_ = std::make_unique<PtyTerminal>(options);
        if (!terminal_->Started()) return terminal_->Error();
        return WaitForPage(1);
    }

    PtyTerminal& Terminal() { return *terminal_; }
    std::vector<std::u32string> Page(int top_line) const {
        return Frame(document_, 25, top_line, true);
    }

    // Waits for the page with body line `top_line` in row 2 and the status row under it.
    std::string WaitForPage(int top_line) {
        top_line_ = top_line;
        return WaitForFrame(*terminal_, Page(top_line));
    }

    // Waits until the bottom row shows the prompt over the status row: the one with the
    // position for the job's first question, else the bare one.
    std::string WaitForPrompt(const Prompt& prompt, bool first_question = false) {
        const std::u32string with_position = Page(top_line_).back();
        const std::u32string status_row =
            first_question ? with_position : BareStatusRow(with_position);
        if (terminal_->WaitFor(
                [&] { return PromptDifference(*terminal_, status_row, prompt).empty(); }))
            return "";
        return PromptDifference(*terminal_, status_row, prompt) + terminal_->Dump();
    }

    // Answers each question once it shows. Empty on success.
    std::string Run(const Job& job) {
        for (size_t i = 0; i < job.size(); ++i) {
            const Step& step = job[i];
            const bool first_question = i > 0 && job[i - 1].question == nullptr;
            const std::string difference = step.question
                                               ? WaitForPrompt(*step.question, first_question)
                                               : WaitForPage(top_line_);
            if (!difference.empty()) return "before \"" + Escaped(step.keys) + "\": " + difference;
            if (!terminal_->Send(step.keys)) return "cannot send \"" + Escaped(step.keys) + "\"";
        }
        return "";
    }

    // Waits until the file holds at least `size` bytes.
    bool WaitForSize(const std::string& path, size_t size) {
        return terminal_->WaitFor([&] { return ReadBytes(path).size() >= size; });
    }

    // Esc at the status row: the reader ends with code 0 and everything it wrote is read.
    std::string Quit() {
        const std::string difference = WaitForPage(top_line_);
        if (!difference.empty()) return difference;
        if (!terminal_->Send("\x1b")) return "cannot send Esc";
        const std::optional<int> code = terminal_->WaitExit();
        if (code != 0)
            return code ? "exit code " + std::to_string(*code) : std::string("still running");
        return "";
    }

    TempFolder temp_{"selfdoc-print-e2e-"};
    std::string folder_;
    NumberedDocument document_;
    int top_line_ = 1;
    std::unique_ptr<BoundReader> reader_;
    std::unique_ptr<PtyTerminal> terminal_;
};

TEST_F(PrintExport, PrinterStreamReachesAFileOrACommandTranslated) {
    const struct {
        const char* name;
        int line_count;
        bool through_command;  // "|cat > FILE" instead of the file itself
        std::vector<const Job*> jobs;
        std::string expected;
        bool file_exists = true;  // the printer file is there before the reader starts
    } kCases[] = {
        // clang-format off
        {"a short document: style codes as Epson codes, the tab as blanks, no link marker", 6, false, {&kWholeToPrinter}, WholePrinted(6)},
        {"60 lines: a form feed and the second page's header after 54 lines", 60, false, {&kWholeToPrinter}, WholePrinted(60)},
        {"a second job, screen only, is appended", 60, false, {&kWholeToPrinter, &kScreenToPrinter}, WholePrinted(60) + ScreenPrinted(60)},
        {"a command gets the stream on its standard input", 60, true, {&kWholeToPrinter}, WholePrinted(60)},
        {"a file yet to be made, in a folder that exists, is made by the first job",
         60,
         false,
         {&kWholeToPrinter, &kScreenToPrinter},
         WholePrinted(60) + ScreenPrinted(60),
         false},
        // clang-format on
    };
    int case_number = 0;
    for (const auto& c : kCases) {
        const std::string output = In("printer-" + std::to_string(++case_number));
        std::string setting = output;
        if (c.through_command) {
            setting = "|cat > '" + output + "'";
        } else if (c.file_exists) {
            WriteBytes(output, "");
        }
        const NumberedDocument document = PrintableDocument(c.line_count);
        ASSERT_EQ(Start(document, setting), "") << c.name;

        size_t expected_size = 0;
        for (const Job* job : c.jobs) {
            ASSERT_EQ(Run(*job), "") << c.name;
            expected_size += job == &kWholeToPrinter ? WholePrinted(c.line_count).size()
                                                     : ScreenPrinted(c.line_count).size();
            ASSERT_TRUE(WaitForSize(output, expected_size))
                << c.name << ": " << ReadBytes(output).size() << " of " << expected_size
                << " bytes";
            // The page and the status row are as they were before the job.
            ASSERT_EQ(WaitForPage(1), "") << c.name;
        }
        EXPECT_EQ(Terminal().Bells(), 0) << c.name;
        ASSERT_EQ(Quit(), "") << c.name;
        EXPECT_EQ(Escaped(ReadBytes(output)), Escaped(c.expected)) << c.name;
    }
}

TEST_F(PrintExport, PrinterNotReadyBeepsShowsTheMessageAndTheReaderGoesOn) {
    enum Kind { kFifo, kMissingFolder, kCommand };
    const struct {
        const char* name;
        const char* printer;  // in the test's folder, or a command
        Kind kind;
    } kCases[] = {
        {"a FIFO that nobody reads", "fifo", kFifo},
        {"a path in a folder that does not exist", "missing/lpt1", kMissingFolder},
        {"a printer command that cannot start", "|no-such-command -o raw", kCommand},
    };
    const NumberedDocument document = PrintableDocument(40);
    for (const auto& c : kCases) {
        const std::string printer = c.kind == kCommand ? c.printer : In(c.printer);
        if (c.kind == kFifo) {
            ASSERT_EQ(mkfifo(printer.c_str(), 0600), 0) << c.name;
        }
        ASSERT_EQ(Start(document, printer), "") << c.name;
        ASSERT_EQ(Run({{nullptr, "P"}, {&kDestination, "P"}, {&kExtent, "S"}}), "") << c.name;
        const auto answered = PtyTerminal::Clock::now();
        ASSERT_EQ(WaitForPrompt(kNotReady), "") << c.name;
        EXPECT_TRUE(Terminal().WaitFor([&] { return Terminal().Bells() == 1; }))
            << c.name << ": one bell, " << Terminal().Bells() << " rung";
        // The message goes by itself and no question follows.
        ASSERT_EQ(WaitForPage(1), "") << c.name;
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
                                 PtyTerminal::Clock::now() - answered)
                                 .count();
        EXPECT_GE(elapsed, 1900) << c.name << ": the message stays for two seconds";
        ASSERT_TRUE(Terminal().SendKey("kcud1")) << c.name;
        ASSERT_EQ(WaitForPage(2), "") << c.name << ": Down after the message";
        ASSERT_EQ(Quit(), "") << c.name;
        EXPECT_EQ(Terminal().Bells(), 1) << c.name;

        struct stat info {};
        if (c.kind == kFifo) {
            EXPECT_TRUE(lstat(printer.c_str(), &info) == 0 && S_ISFIFO(info.st_mode))
                << c.name << ": still a FIFO";
            std::filesystem::remove(printer);
        } else if (c.kind == kMissingFolder) {
            EXPECT_NE(lstat(In("missing").c_str(), &info), 0)
                << c.name << ": the printer's folder was created";
        }
    }
}

// A printer command that runs but fails: the job goes out, and at its end the beep and the
// printer's message say that it was not printed.
TEST_F(PrintExport, APrinterCommandThatFailsIsReportedWhenItEnds) {
    const struct {
        const char* name;
        const char* printer;
    } kCases[] = {
        {"a command that reads it all and exits 1", "|cat >/dev/null; exit 1"},
        {"a command that exits 1 at once", "|exit 1"},
        {"a program only the shell finds missing", "|LANG=C no-such-command -o raw"},
    };
    for (const auto& c : kCases) {
        ASSERT_EQ(Start(PrintableDocument(60), c.printer), "") << c.name;
        ASSERT_EQ(Run(kWholeToPrinter), "") << c.name;
        ASSERT_EQ(WaitForPrompt(kNotReady), "") << c.name;
        EXPECT_TRUE(Terminal().WaitFor([&] { return Terminal().Bells() == 1; }))
            << c.name << ": one bell, " << Terminal().Bells() << " rung";
        ASSERT_EQ(WaitForPage(1), "") << c.name;
        ASSERT_EQ(Quit(), "") << c.name;
        EXPECT_EQ(Terminal().Bells(), 1) << c.name;
    }
}

TEST_F(PrintExport, WhatAPrinterCommandWritesNeverReachesTheScreen) {
    const NumberedDocument document = PrintableDocument(60);
    ASSERT_EQ(Start(document, "|echo SHOULD-NOT-SHOW; echo NOR-THIS >&2; cat >/dev/null"), "");
    const std::vector<std::string> before = RowTexts(Terminal());
    ASSERT_EQ(Run(kWholeToPrinter), "");

    const auto same_as_before = [&] { return RowTexts(Terminal()) == before; };
    const auto leaked = [&] {
        std::string rows;
        for (const std::string& row : RowTexts(Terminal()))
            if (row.find("SHOULD-NOT-SHOW") != std::string::npos ||
                row.find("NOR-THIS") != std::string::npos)
                rows += "|" + row + "|\n";
        return rows;
    };
    EXPECT_TRUE(Terminal().WaitFor(same_as_before)) << "after the job\n" << Terminal().Dump();
    // Down and Up again: by then the job and the command have ended, and whatever the command
    // wrote would have gone to the terminal before the page moved.
    ASSERT_TRUE(Terminal().SendKey("kcud1"));
    ASSERT_EQ(WaitForPage(2), "");
    ASSERT_TRUE(Terminal().SendKey("kcuu1"));
    ASSERT_EQ(WaitForPage(1), "");
    EXPECT_TRUE(same_as_before()) << Terminal().Dump();
    EXPECT_EQ(leaked(), "");
    EXPECT_EQ(Terminal().Bells(), 0);
    EXPECT_EQ(Quit(), "");
}

TEST_F(PrintExport, TheBannerShowsWhileAJobWaitsForTheDevice) {
    // The command takes two seconds before it reads: the job's end waits for it, with the banner
    // on the bottom row, and the status row comes back when it is done.
    ASSERT_EQ(Start(PrintableDocument(6), "|sleep 2; cat >/dev/null"), "");
    ASSERT_EQ(Run(kWholeToPrinter), "");
    const std::string banner = "  PRINTING (press Esc to cancel)  ";
    EXPECT_TRUE(Terminal().WaitFor(
        [&] { return Terminal().RowText(kBottomRow).rfind(banner, 0) == 0; }, 1500))
        << Terminal().Dump();
    EXPECT_EQ(WaitForPage(1), "");
    EXPECT_EQ(Quit(), "");
}

TEST_F(PrintExport, ExportWritesOutfileInTheCurrentFolder) {
    const struct {
        const char* name;
        int line_count;
    } kCases[] = {
        {"a short document, style characters kept", 6},
        {"60 lines: no page headers or form feeds", 60},
    };
    for (const auto& c : kCases) {
        const std::string outfile = In("OUTFILE");
        std::filesystem::remove(outfile);
        const std::string expected = SentLines(1, c.line_count, Sent::kExported);
        ASSERT_EQ(Start(PrintableDocument(c.line_count), In("no-printer")), "") << c.name;
        ASSERT_EQ(Run(Then(kWholeToFileName, {{&kFileName, "\r"}})), "") << c.name;
        ASSERT_TRUE(Terminal().WaitFor([&] { return ReadBytes(outfile) == expected; }))
            << c.name << ": OUTFILE holds\n"
            << Escaped(ReadBytes(outfile)) << "\nexpected\n"
            << Escaped(expected);
        ASSERT_EQ(WaitForPage(1), "") << c.name;
        EXPECT_EQ(Terminal().Bells(), 0) << c.name;
        ASSERT_EQ(Quit(), "") << c.name;
        EXPECT_EQ(Escaped(ReadBytes(outfile)), Escaped(expected)) << c.name;
    }
}

TEST_F(PrintExport, AnExistingOutfileIsReplacedOnlyAfterYes) {
    const std::string outfile = In("OUTFILE");
    const std::string old_contents = "old contents\r\n";
    WriteBytes(outfile, old_contents);
    const NumberedDocument document = PrintableDocument(40);
    ASSERT_EQ(Start(document, In("no-printer")), "");
    const Job to_outfile = Then(kWholeToFileName, {{&kFileName, "\r"}});

    ASSERT_EQ(Run(Then(to_outfile, {{&kOverwrite, "N"}})), "");
    ASSERT_EQ(WaitForPage(1), "");
    // A later key is carried out, so the job is over.
    ASSERT_TRUE(Terminal().SendKey("kcud1"));
    ASSERT_EQ(WaitForPage(2), "");
    EXPECT_EQ(ReadBytes(outfile), old_contents) << "no leaves the file untouched";

    ASSERT_EQ(Run(Then(to_outfile, {{&kOverwrite, "Y"}})), "");
    const std::string expected = SentLines(1, 40, Sent::kExported);
    EXPECT_TRUE(Terminal().WaitFor([&] { return ReadBytes(outfile) == expected; }))
        << "yes replaces it; OUTFILE holds\n"
        << Escaped(ReadBytes(outfile));
    ASSERT_EQ(WaitForPage(2), "");
    EXPECT_EQ(Terminal().Bells(), 0);
    ASSERT_EQ(Quit(), "");
    EXPECT_EQ(Escaped(ReadBytes(outfile)), Escaped(expected));
}

TEST_F(PrintExport, ExportFailuresShowTheirMessageForTwoSeconds) {
    const struct {
        const char* name;
        std::string typed;  // replaces the proposal OUTFILE
        bool asks_overwrite;
        const Prompt* message;
        int bells;
    } kCases[] = {
        // clang-format off
        {"a name in a folder that does not exist", "no-such-dir/out", false, &kFileNotFound, 0},
        {"a full disk: /dev/full exists, and yes writes to it", "/dev/full", true, &kDiskFull, 1},
        {"a folder is refused at once, without the overwrite question", ".", false, &kFileNotFound, 0},
        {"the folder above", "..", false, &kFileNotFound, 0},
        // clang-format on
    };
    const NumberedDocument document = PrintableDocument(6);
    for (const auto& c : kCases) {
        ASSERT_EQ(Start(document, In("no-printer")), "") << c.name;
        Job job = Then(kWholeToFileName, {{&kFileName, c.typed}});
        std::u32string typed_field(c.typed.begin(), c.typed.end());
        typed_field.resize(28, U' ');
        const Prompt typed{U"Send to file: " + typed_field, kPromptAttr, 15, 28};
        job.push_back({&typed, "\r"});
        if (c.asks_overwrite) job.push_back({&kOverwrite, "Y"});
        ASSERT_EQ(Run(job), "") << c.name;
        const auto answered = PtyTerminal::Clock::now();

        ASSERT_EQ(WaitForPrompt(*c.message), "") << c.name;
        if (c.bells > 0) {
            EXPECT_TRUE(Terminal().WaitFor([&] { return Terminal().Bells() >= c.bells; }))
                << c.name;
        }
        ASSERT_EQ(WaitForPage(1), "") << c.name << ": the status row comes back";
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
                                 PtyTerminal::Clock::now() - answered)
                                 .count();
        EXPECT_GE(elapsed, 1900) << c.name << ": the message stays for two seconds";
        ASSERT_EQ(Quit(), "") << c.name;
        EXPECT_EQ(Terminal().Bells(), c.bells) << c.name;
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder_)) << "nothing was made in the current folder";
}

// A FIFO whose reader stops reading: the export waits no longer than the stall rule allows, and
// Esc ends it at once.
TEST_F(PrintExport, AnExportToAStalledFifoNeverHangsTheReader) {
    const struct {
        const char* name;
        bool esc;
    } kCases[] = {
        {"the stall rule fails the write: the full-disk message and its beep", false},
        {"Esc while the write waits ends the export at once, without a message", true},
    };
    for (const auto& c : kCases) {
        const std::string fifo = In("pipe");
        std::filesystem::remove(fifo);
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0) << c.name;
        const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(reader, 0) << c.name;
        ASSERT_GE(fcntl(reader, F_SETPIPE_SZ, 4096), 0) << c.name;
        ASSERT_EQ(Start(PrintableDocument(600), In("no-printer")), "") << c.name;
        // The FIFO exists, so the overwrite question comes first.
        Job job = Then(kWholeToFileName, {{&kFileName, "pipe\r"}, {&kOverwrite, "Y"}});
        ASSERT_EQ(Run(job), "") << c.name;
        ASSERT_TRUE(Terminal().WaitFor([&] {
            return Terminal().RowText(kBottomRow).find("SENDING TO FILE") != std::string::npos;
        })) << c.name
            << Terminal().Dump();
        if (c.esc) {
            const auto pressed = PtyTerminal::Clock::now();
            ASSERT_TRUE(Terminal().Send("\x1b")) << c.name;
            ASSERT_EQ(WaitForPage(1), "") << c.name;
            const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
                                     PtyTerminal::Clock::now() - pressed)
                                     .count();
            EXPECT_LT(elapsed, 2500) << c.name << ": Esc waited for the stall timeout";
            EXPECT_EQ(Terminal().Bells(), 0) << c.name;
        } else {
            ASSERT_EQ(WaitForPrompt(kDiskFull), "") << c.name;
            EXPECT_TRUE(Terminal().WaitFor([&] { return Terminal().Bells() >= 1; })) << c.name;
            ASSERT_EQ(WaitForPage(1), "") << c.name;
        }
        EXPECT_EQ(Quit(), "") << c.name;
        close(reader);
    }
}

// A printer command that never reads nor ends: the job gives up after its stall timeout and
// ends the command, which would otherwise outlive the reader in its own session.
TEST_F(PrintExport, APrinterCommandIsNotLeftRunning) {
    const std::string pid_file = In("pid");
    const pid_t pid = PrintToACommandThatNeverEnds(pid_file);
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(Terminal().WaitFor([&] { return kill(pid, 0) != 0; }, 9000))
        << "the command still runs after the job gave up";
    // Nothing of it was printed.
    ASSERT_EQ(WaitForPrompt(kNotReady), "");
    ASSERT_EQ(WaitForPage(1), "");

    // Esc while the job waits for the command to end: the job ends at once, the command with
    // it, and the reader goes on (the Esc was the job's).
    std::filesystem::remove(pid_file);
    ASSERT_EQ(Run(kWholeToPrinter), "");
    const pid_t second = CommandPid(pid_file);
    ASSERT_GT(second, 0);
    ASSERT_TRUE(Terminal().Send("\x1b"));
    EXPECT_TRUE(Terminal().WaitFor([&] { return kill(second, 0) != 0; }, 2500))
        << "Esc left the command running";
    ASSERT_EQ(WaitForPage(1), "");
    ASSERT_FALSE(Terminal().WaitExit(500).has_value()) << "the job's Esc ended the reader";
    EXPECT_EQ(Quit(), "");
    for (const pid_t p : {pid, second})
        if (kill(p, 0) == 0) kill(p, SIGKILL);
}

// A printer command that leaves work in the background: the job is printed, the work may go on
// while the reader runs, and it ends when the reader ends, however the reader ends.
TEST_F(PrintExport, WhatAPrinterCommandLeftRunningEndsWithTheReader) {
    const struct {
        const char* name;
        bool by_signal;  // a terminate instead of Esc
    } kCases[] = {
        {"the reader ends with Esc", false},
        {"the reader ends at a terminate", true},
    };
    for (const auto& c : kCases) {
        const std::string pid_file = In("pid");
        std::filesystem::remove(pid_file);
        ASSERT_EQ(Start(PrintableDocument(6),
                        "|cat >/dev/null; sleep 1001 & echo $! > '" + pid_file + "'"),
                  "")
            << c.name;
        ASSERT_EQ(Run(kWholeToPrinter), "") << c.name;
        const pid_t pid = CommandPid(pid_file);
        ASSERT_GT(pid, 0) << c.name;
        ASSERT_EQ(WaitForPage(1), "") << c.name;
        EXPECT_EQ(kill(pid, 0), 0) << c.name << ": the work ended with the job";
        if (c.by_signal) {
            ASSERT_EQ(kill(Terminal().Pid(), SIGTERM), 0) << c.name;
            Terminal().WaitExit();
        } else {
            ASSERT_EQ(Quit(), "") << c.name;
        }
        EXPECT_EQ(Terminal().Bells(), 0) << c.name;
        EXPECT_TRUE(Terminal().WaitFor([&] { return !Runs(pid); }, 2500))
            << c.name << ": the printer command's work outlived the reader";
        if (Runs(pid)) kill(pid, SIGKILL);
    }
}

// A signal that ends the reader while a job waits for its command ends the command too.
TEST_F(PrintExport, APrinterCommandEndsWithTheReaderAtASignal) {
    const std::string pid_file = In("pid");
    const pid_t pid = PrintToACommandThatNeverEnds(pid_file);
    ASSERT_GT(pid, 0);
    ASSERT_EQ(kill(Terminal().Pid(), SIGTERM), 0);
    Terminal().WaitExit();
    EXPECT_TRUE(Terminal().WaitFor([&] { return kill(pid, 0) != 0; }, 2500))
        << "the command outlived the reader";
    if (kill(pid, 0) == 0) kill(pid, SIGKILL);
}

}  // namespace

}  // namespace selfdoc
