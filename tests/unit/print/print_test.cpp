/*
 * Runs the reader on small documents with scripted keys and compares what its print command sends
 * to a captured printer or an export file, along with the questions and messages on the bottom
 * row. The fixture loads the document, builds a new VirtualPc, attaches the disk and perhaps a
 * keyboard, and runs; tests then read the results from that pc, the disk, or the screens the
 * keyboard kept at its waits. The disk lives on between runs in one test, while the printer's
 * record starts anew with each pc. The last tests call the character conversion and output
 * routines directly.
 */
#include <gtest/gtest.h>

#include "console/console.h"
#include "console/memory_files.h"
#include "console/text_file.h"
#include "document/document_block.h"
#include "print/print_job.h"
#include "print/printer_codes.h"
#include "tests/unit/reader_fixture.h"

namespace selfdoc {

namespace {

using namespace keys;

// "Line a\r\n" .. "Line b\r\n", as the printer gets NumberedLines.
std::string PrintedLines(int first, int last) {
    // Both ends count, so PrintedLines(1, 54) is 54 lines. A first above last gives an empty
    // string.
    std::string out;
    for (int i = first; i <= last; ++i) out += "Line " + std::to_string(i) + kCRLF;
    return out;
}

// The reader's runs share one disk, kept in memory, as runs in one folder would.
class PrintTest : public testing::Test {
protected:
    // Runs the reader on the document with every key typed ahead.
    void Run(const std::string& text, const std::vector<int>& keys, int rows = 25) {
        // The disk is attached after the new VirtualPc is assigned, because the assignment
        // replaces the whole object, pointers included. No host is set and user stays as it was,
        // so a run made this way cannot be checked with MessageShown or BottomRow.
        block.Load(text);
        pc = VirtualPc(AdapterKind::Vga, rows);
        pc.files = &disk;
        RunWithKeys(pc, {}, keys);
    }
    // Runs the reader with the keys typed stroke by stroke, as a user would.
    void RunStrokes(const std::string& text, std::vector<std::vector<int>> strokes) {
        // Each inner vector is what one wait receives. Wait n, counted from 0, therefore shows the
        // screen as it was before stroke n was typed, and the tests use that number with BottomRow
        // and BottomAttr.
        RunAs(std::make_unique<StrokeKeyboard>(std::move(strokes)), text);
    }
    // The keyboard moves into user and pc gets only a plain pointer to it, so it stays alive for
    // the run and for the checks on its screens afterwards.
    void RunAs(std::unique_ptr<StrokeKeyboard> host, const std::string& text) {
        block.Load(text);
        user = std::move(host);
        pc = VirtualPc(AdapterKind::Vga, 25);
        pc.host = user.get();
        pc.files = &disk;
        RunWithKeys(pc, {}, {});
    }
    // A reference into pc: the next run replaces what it refers to, so a test reads it before
    // running again.
    const std::string& Printed() const { return pc.captured_printer.received; }
    // The bottom row as the command loop leaves it when no job ran: the status row with the
    // position.
    std::string StatusRowOf(const std::string& text, const std::vector<int>& keys = {}) {
        // The comparison run has a machine of its own, so pc keeps the job's results for the
        // checks that follow.
        BlockSwap keep;
        keep.Load(text);
        VirtualPc plain(AdapterKind::Vga, 25);
        RunWithKeys(plain, {}, keys);
        return plain.RowText(25);
    }
    // Searching backwards from position 0 makes this a starts-with test: the text must begin in
    // column 1, which is why the printer's message is passed with its leading blanks. The added
    // space stops a match with a longer word. It needs an earlier run with a StrokeKeyboard, as
    // user is null until then.
    bool MessageShown(const std::string& text) const {
        for (const std::string& row : user->messages)
            if (row.rfind(text + " ", 0) == 0) return true;
        return false;
    }
    bool FileExists(const std::string& name) const { return disk.files.count(name) != 0; }
    std::string FileContents(const std::string& name) const {
        // The text for a missing file makes a comparison fail with a readable value where at()
        // would throw.
        return FileExists(name) ? disk.files.at(name) : "(no such file)";
    }

    BlockSwap block;
    // Declared before pc, which points to it, so it is destroyed after pc.
    MemoryFiles disk;
    VirtualPc pc;
    std::unique_ptr<StrokeKeyboard> user;
};

// P, whole manuscript, the proposed page length, no pause, Epson codes yes.
const std::vector<int> kPrintWhole = {'P', 'W', kEnter, 'N', 'Y'};
// P, screen only, Epson codes yes.
const std::vector<int> kPrintScreen = {'P', 'S', 'Y'};

// A page takes page length - 12 body lines, 54 at 66, and the form feed goes out only when more
// text follows, so exactly 54 lines get none. The last page is filled up to 66 - 6 = 60 lines: 120
// lines print as 54 + 54 + 12, and 60 - 12 leaves 48 closing line ends. Only a carriage return
// counts as a line; the case with a bare line feed still gets 59 line ends after its one line.
TEST_F(PrintTest, PrinterStreamsOfWholeDocuments) {
    const struct {
        const char* name;
        std::string body;
        std::string expected;  // after the page-length command
    } kCases[] = {
        // clang-format off
        {"a short document: header, lines, line ends up to 60", "ab" + kCR + "cd" + kCR, PageHeader(1) + "ab\r\ncd\r\n" + Repeat(kCRLF, 58)},
        {"a form feed after 54 lines at 66, then the next page's header", NumberedLines(60),
         PageHeader(1) + PrintedLines(1, 54) + "\f" + PageHeader(2) + PrintedLines(55, 60) +
             Repeat(kCRLF, 54)},
        {"exactly 54 lines: no form feed and 6 closing line ends", NumberedLines(54), PageHeader(1) + PrintedLines(1, 54) + Repeat(kCRLF, 6)},
        {"three pages", NumberedLines(120),
         PageHeader(1) + PrintedLines(1, 54) + "\f" + PageHeader(2) + PrintedLines(55, 108) + "\f" +
             PageHeader(3) + PrintedLines(109, 120) + Repeat(kCRLF, 48)},
        {"only a header line", "", PageHeader(1) + Repeat(kCRLF, 60)},
        {"a last line without its line end", "ab" + kCR + "cd", PageHeader(1) + "ab\r\ncd" + Repeat(kCRLF, 59)},
        {"links: label kept, marker and target dropped, a style code after the marker sent",
         Link("see 1", 12) +
             " and 2\x0F\x10"
             "7x" +
             kCR,
         PageHeader(1) +
             "see 1 and 2\x1B"
             "4x\r\n" +
             Repeat(kCRLF, 59)},
        {"a link at the very end: its digits end the body", Link("go 1", 12), PageHeader(1) + "go 1" + Repeat(kCRLF, 60)},
        {"tabs, a line feed and high bytes pass as the table says", "a\tb\n\x82\xFF" + kCR, PageHeader(1) + "a        b\n\x82\xFF\r\n" + Repeat(kCRLF, 59)},
        // clang-format on
    };
    for (const auto& c : kCases) {
        // The p that starts the header line permits printing but no export, so P opens the extent
        // question at once and kPrintWhole holds no answer for the destination.
        Run("pTitle" + kCR + c.body, kPrintWhole);
        EXPECT_EQ(Printed(), PageLengthCommand(66) + c.expected) << c.name;
        EXPECT_EQ(pc.captured_printer.jobs_closed, 1) << c.name;
    }
}

// The last page gets line ends until PageLength - 6 lines follow its header, so that the job
// ends at the bottom of its last form whatever the form's length.
TEST_F(PrintTest, TheLastPageIsCompletedToTheFormsOwnLength) {
    // A form of 20 takes 20 - 12 = 8 lines a page. Ten lines leave 2 for the second page, and 20 -
    // 6 - 2 = 12 line ends follow them. 13 is the shortest form the field accepts and has room for
    // one line a page.
    const struct {
        int page_length;
        int lines;
        std::string expected;  // after the page-length command
    } kCases[] = {
        // clang-format off
        {20, 10, PageHeader(1) + PrintedLines(1, 8) + "\f" + PageHeader(2) + PrintedLines(9, 10) + Repeat(kCRLF, 12)},
        {20, 8, PageHeader(1) + PrintedLines(1, 8) + Repeat(kCRLF, 6)},
        {13, 2, PageHeader(1) + PrintedLines(1, 1) + "\f" + PageHeader(2) + PrintedLines(2, 2) + Repeat(kCRLF, 6)},
        {66, 3, PageHeader(1) + PrintedLines(1, 3) + Repeat(kCRLF, 57)},
        {199, 1, PageHeader(1) + PrintedLines(1, 1) + Repeat(kCRLF, 192)},
        // clang-format on
    };
    for (const auto& c : kCases) {
        const std::string length = std::to_string(c.page_length);
        // The typed digits replace the proposed 66 and are not added to it, so typing 20 gives a
        // length of 20.
        Run("pT" + kCR + NumberedLines(c.lines),
            std::vector<int>{'P', 'W'} + Typed(length) + std::vector<int>{kEnter, 'N', 'Y'});
        EXPECT_EQ(Printed(), PageLengthCommand(c.page_length) + c.expected)
            << c.page_length << "-line forms, " << c.lines << " lines";
    }
}

TEST_F(PrintTest, ScreenOnlySendsTheBodyRowsWithoutAskingPageLengthOrPause) {
    const struct {
        const char* name;
        std::string body;
        std::vector<int> before;
        std::string expected;
    } kCases[] = {
        // clang-format off
        {"the first page: lines 1..23, ending with the bottom row's line end", NumberedLines(40), {}, PageHeader(1) + PrintedLines(1, 23) + Repeat(kCRLF, 37)},
        {"after a line down: lines 2..24", NumberedLines(40), {kDown}, PageHeader(1) + PrintedLines(2, 24) + Repeat(kCRLF, 37)},
        {"the end on screen: up to the document's last character",
         NumberedLines(39) + "Last",
         {kEnd},
         PageHeader(1) + PrintedLines(18, 39) + "Last" + Repeat(kCRLF, 38)},
        {"a short document: all of it", NumberedLines(5), {}, PageHeader(1) + PrintedLines(1, 5) + Repeat(kCRLF, 55)},
        // clang-format on
    };
    for (const auto& c : kCases) {
        // The keys in before scroll the reader ahead of the job. kPrintScreen holds only P, S and
        // Y, so a question about page length or pause would take the Y meant for the Epson codes
        // and no such stream would come out.
        Run("pTitle" + kCR + c.body, c.before + kPrintScreen);
        EXPECT_EQ(Printed(), PageLengthCommand(66) + c.expected) << c.name;
    }
}

// The field accepts 13 to 199. A refused 12 or 200 becomes the next proposal, while abc and 300
// bring 66 back. The refused 12 even stays as the page length when Esc follows, and the next job
// prints with it.
TEST_F(PrintTest, ThePageLengthField) {
    const struct {
        const char* name;
        std::vector<std::string>
            answers;  // typed into the field one after the other, each with Enter
        std::vector<std::string> shown;  // what the field proposes before each answer
        int sent_length;                 // 0: the job ends at the field (Esc after the answers)
        int kept_length;
    } kCases[] = {
        {"the proposal 66 taken", {""}, {"66"}, 66, 66},
        {"13 and 199 are accepted", {"13"}, {"66"}, 13, 13},
        {"199", {"199"}, {"66"}, 199, 199},
        {"abc asks again with 66", {"abc", "70"}, {"66", "66"}, 70, 70},
        {"12 asks again showing 12", {"12", "20"}, {"66", "12"}, 20, 20},
        {"200 asks again showing 200", {"200", "13"}, {"66", "200"}, 13, 13},
        {"300 asks again with 66", {"300", "40"}, {"66", "66"}, 40, 40},
        {"a hexadecimal number", {"$20"}, {"66"}, 32, 32},
        {"Esc after 12 keeps 12", {"12"}, {"66", "12"}, 0, 12},
    };
    for (const auto& c : kCases) {
        std::vector<std::vector<int>> strokes = {{'P'}, {'W'}};
        for (const std::string& answer : c.answers)
            strokes.push_back(Typed(answer) + std::vector<int>{kEnter});
        // After Esc in the field no further question of that job is asked. After an accepted
        // length come the pause and the Epson question, both answered no here.
        if (c.sent_length == 0) {
            strokes.push_back({kEsc});
        } else {
            strokes.push_back({'N'});
            strokes.push_back({'N'});
        }
        // A second job, screen only, shows which page length the first one left.
        strokes.push_back({'P'});
        // Screen only asks for no page length, so this job has to use the value the first one left
        // behind.
        strokes.push_back({'S'});
        strokes.push_back({'N'});
        RunStrokes("pT" + kCR + "x" + kCR, strokes);
        // A refused answer opens the field again at the next wait, so answer i belongs to wait 2 +
        // i. Each proposal is compared over five columns, padded with blanks, which would reveal
        // digits left from an earlier, longer entry.
        for (size_t i = 0; i < c.shown.size(); ++i) {
            // Waits 0..1 are the command and the extent question; the field opens at wait 2.
            EXPECT_EQ(user->BottomRow(2 + i).substr(0, 28),
                      "Printing page length:  " + (c.shown[i] + "     ").substr(0, 5))
                << c.name << ", answer " << i + 1;
        }
        // Stays empty when the first job was cancelled; the checks below then expect the second
        // job's page-length command at the very start of the stream. Otherwise one line was
        // printed, so a length of 20 brings 20 - 6 - 1 = 13 closing line ends before that command.
        std::string expected;
        if (c.sent_length != 0)
            expected += PageLengthCommand(c.sent_length) + PageHeader(1) + "x\r\n" +
                        Repeat(kCRLF, c.sent_length - 6 - 1);
        EXPECT_EQ(Printed().substr(0, expected.size()), expected) << c.name;
        EXPECT_EQ(Printed().substr(expected.size(), 3), PageLengthCommand(c.kept_length))
            << c.name << ": the next job";
    }
}

TEST_F(PrintTest, APageLengthOf12BreaksBeforeTheFirstCharacterAndBelowNeverBreaks) {
    // 12 is left by a cancelled field; a screen-only job then uses it.
    Run("pT" + kCR + NumberedLines(3),
        std::vector<int>{'P', 'W', '1', '2', kEnter, kEsc} + kPrintScreen);
    EXPECT_EQ(Printed(), PageLengthCommand(12) + PageHeader(1) + "\f" + PageHeader(2) +
                             PrintedLines(1, 3) + Repeat(kCRLF, 3));

    // With 5 both sums fall below zero, 5 - 12 for the break and 5 - 6 for the closing, so the
    // stream has neither a form feed nor closing line ends.
    Run("pT" + kCR + NumberedLines(3),
        std::vector<int>{'P', 'W', '5', kEnter, kEsc} + kPrintScreen);
    // A page too short for its header gets no closing line ends.
    EXPECT_EQ(Printed(), PageLengthCommand(5) + PageHeader(1) + PrintedLines(1, 3));
}

// In the second case p starts the command, x and Enter are passed over, p picks the printer, q is
// passed over, w takes the whole manuscript, Enter the proposed 66, n means no pause and y the
// Epson codes. Esc is passed over in the same way at a yes/no question, where the Y after it still
// counts.
TEST_F(PrintTest, QuestionsReadRawKeysAndEscEndsTheJobAtEachOfThem) {
    const std::string doc = "fT" + kCR + "x" + kCR;
    // One printed line leaves 66 - 6 - 1 = 59 line ends. The body has no style characters, so the
    // extent and the Epson answer make no difference and one stream serves all the jobs that run.
    const std::string stream = PageLengthCommand(66) + PageHeader(1) + "x\r\n" + Repeat(kCRLF, 59);
    const struct {
        const char* name;
        std::vector<int> keys;
        std::string printed;
    } kCases[] = {
        // clang-format off
        {"Down (80) answers P, Del (83) answers S", {'P', kDown, kDel, 'Y'}, stream},
        {"lower-case letters, other keys ignored", {'p', 'x', kEnter, 'p', 'q', 'w', kEnter, 'n', 'y'}, stream},
        {"Esc at the destination", {'P', kEsc}, ""},
        {"Esc at the extent", {'P', 'P', kEsc}, ""},
        {"Esc in the page-length field", {'P', 'P', 'W', kEsc}, ""},
        {"Esc does not answer a yes/no question", {'P', 'P', 'S', kEsc, 'Y'}, stream},
        // clang-format on
    };
    for (const auto& c : kCases) {
        Run(doc, c.keys);
        EXPECT_EQ(Printed(), c.printed) << c.name;
        // An empty stream has to mean that no job was started, not that one was opened and closed
        // without bytes.
        EXPECT_EQ(pc.captured_printer.jobs_started, c.printed.empty() ? 0 : 1) << c.name;
        EXPECT_EQ(pc.RowText(25), StatusRowOf(doc)) << c.name;
    }
}

TEST_F(PrintTest, OnlyPrintAllowedSkipsTheDestinationQuestion) {
    // With one destination permitted, the extent question is already up at wait 1, where a
    // document that starts with f shows the destination question.
    RunStrokes("pT" + kCR + "x" + kCR, {{'P'}, {'S'}, {'N'}});
    EXPECT_EQ(user->BottomRow(1).substr(0, 38), "<S>creen only or <W>hole manuscript ? ");
    EXPECT_EQ(Printed(), PageLengthCommand(66) + PageHeader(1) + "x\r\n" + Repeat(kCRLF, 59));
}

TEST_F(PrintTest, WithoutPermissionPDoesNothing) {
    // The header line starts with neither p nor f. The keys after P are the ones that would
    // complete a whole print job if P did open one.
    Run("x" + kCR, {'P', 'W', kEnter, 'N', 'Y'});
    EXPECT_EQ(pc.captured_printer.jobs_started, 0);
    EXPECT_EQ(Printed(), "");
}

TEST_F(PrintTest, PromptsAndBannersOnTheBottomRow) {
    RunStrokes("fT" + kCR + NumberedLines(60),
               {{'P'}, {'P'}, {'W'}, {kEnter}, {'Y'}, {'N'}, {'Y'}});
    const struct {
        size_t wait;
        const char* text;
    } kShown[] = {
        {1, "Send to <P>rinter or <F>ile ? "},
        {2, "<S>creen only or <W>hole manuscript ? "},
        {3, "Printing page length:  66   "},
        {4, "Pause after each page ? (Y/N) "},
        {5, "Send standard Epson printer codes ? (Y/N) "},
        {6, "Continue with next page ? (Y/N) "},
    };
    for (const auto& s : kShown) {
        const std::string text = s.text;
        EXPECT_EQ(user->BottomRow(s.wait).substr(0, text.size()), text) << s.text;
        const bool field = s.wait == 3;
        // Columns count from 1. The label of the page-length field takes 23 of them, so the field
        // starts at 24, where the attribute changes from 30 to 31.
        for (size_t col = 1; col <= text.size(); ++col) {
            const uint8_t attr = field && col >= 24 ? 31 : 30;
            EXPECT_EQ(user->BottomAttr(s.wait, int(col)), attr) << s.text << " column " << col;
        }
        // Only the text's own cells change: the rest of the row is the status row's.
        EXPECT_EQ(user->BottomAttr(s.wait, 79), 79) << s.text;
    }
    EXPECT_EQ(Printed(), PageLengthCommand(66) + PageHeader(1) + PrintedLines(1, 54) + "\f" +
                             PageHeader(2) + PrintedLines(55, 60) + Repeat(kCRLF, 54));
}

TEST_F(PrintTest, TheBannerShowsWhileSending) {
    // A keyboard that looks at the screen when the job polls for Esc.
    struct Watcher : PcHost {
        std::string banner;
        bool FetchKeys(VirtualPc& pc, int wait_ms) override {
            // A wait of 0 is a look for keys without waiting, as the job makes while it sends.
            // Only the first row seen is kept, since the row is the reader's again once the job is
            // over.
            if (wait_ms == 0 && banner.empty()) banner = pc.RowText(pc.rows);
            return PcHost::FetchKeys(pc, wait_ms);
        }
    } watcher;
    block.Load("pT" + kCR + "x" + kCR);
    pc = VirtualPc(AdapterKind::Vga, 25);
    pc.host = &watcher;
    RunWithKeys(pc, {}, kPrintScreen);
    EXPECT_EQ(watcher.banner.substr(0, 34), "  PRINTING (press Esc to cancel)  ");
}

TEST_F(PrintTest, PauseAfterEachPage) {
    const std::vector<std::vector<int>> pause = {{'P'}, {'W'}, {kEnter}, {'Y'}, {'Y'}};
    // Copies the common strokes, so both runs start with whole manuscript, 66, pause yes and Epson
    // yes. The answer added at the end goes to the question that follows the first form feed.
    auto answered = [&](int answer) {
        auto strokes = pause;
        strokes.push_back({answer});
        return strokes;
    };
    RunStrokes("pT" + kCR + NumberedLines(60), answered('N'));
    EXPECT_EQ(Printed(), PageLengthCommand(66) + PageHeader(1) + PrintedLines(1, 54) + "\f")
        << "a no ends the job after the form feed, with no closing line ends";
    EXPECT_EQ(pc.captured_printer.jobs_closed, 1);

    RunStrokes("pT" + kCR + NumberedLines(60), answered('Y'));
    EXPECT_EQ(Printed(), PageLengthCommand(66) + PageHeader(1) + PrintedLines(1, 54) + "\f" +
                             PageHeader(2) + PrintedLines(55, 60) + Repeat(kCRLF, 54));
}

// One key is looked for before each body character. With x, y and Esc, x is dropped and a goes
// out, y is dropped and b goes out, then Esc stops the job before c. Down takes two such turns by
// itself, so Down and Esc also let "ab" through.
TEST_F(PrintTest, EscWhileSendingStopsAfterTheCurrentCharacterOtherKeysAreDropped) {
    const struct {
        const char* name;
        std::vector<int> typed_ahead;
        std::string sent;  // body characters sent before the job stopped
    } kCases[] = {
        {"Esc at once", {kEsc}, ""},
        {"one key dropped per character", {'x', 'y', kEsc}, "ab"},
        {"a key without a character code is dropped in two turns", {kDown, kEsc}, "ab"},
        {"Enter and digits are dropped too", {kEnter, '1', '2', kEsc}, "abc"},
    };
    for (const auto& c : kCases) {
        Run("pT" + kCR + "abcdef" + kCR, kPrintScreen + c.typed_ahead);
        // A job ended by Esc sends no closing line ends, so the stream stops right after the last
        // character, but the job is still closed.
        EXPECT_EQ(Printed(), PageLengthCommand(66) + PageHeader(1) + c.sent) << c.name;
        EXPECT_EQ(pc.captured_printer.jobs_closed, 1) << c.name;
        EXPECT_EQ(pc.RowText(25), StatusRowOf("pT" + kCR + "abcdef" + kCR)) << c.name;
    }
}

// In the BIOS printer status 0x80 means not busy, 0x40 acknowledge, 0x20 paper out, 0x10 selected
// and 0x08 an I/O error. Ready is 0x80 and 0x10 set with 0x20 and 0x08 clear, which the mask 0xB8
// shows: 0xD7 & 0xB8 = 0x90 is ready, while 0xB0 & 0xB8 stays 0xB0 and is not.
TEST_F(PrintTest, APrinterThatIsNotReadyGetsNothing) {
    const struct {
        const char* name;
        uint8_t status;
        bool ready;
    } kCases[] = {
        {"not busy and selected", 0x90, true},
        {"acknowledge and the low bits are ignored", 0xD7, true},
        {"busy", 0x10, false},
        {"paper out", 0xB0, false},
        {"I/O error", 0x98, false},
        {"not selected", 0x80, false},
        {"nothing answers", 0x00, false},
    };
    for (const auto& c : kCases) {
        // The steps of RunStrokes are written out because the status has to be set in the new pc
        // before the reader starts; RunStrokes would replace the pc and the status with it.
        block.Load("pT" + kCR + "x" + kCR);
        user = std::make_unique<StrokeKeyboard>(std::vector<std::vector<int>>{{'P'}, {'S'}, {'N'}});
        pc = VirtualPc(AdapterKind::Vga, 25);
        pc.host = user.get();
        pc.captured_printer.status = c.status;
        RunWithKeys(pc, {}, {});
        EXPECT_EQ(pc.captured_printer.jobs_started, c.ready ? 1 : 0) << c.name;
        EXPECT_EQ(MessageShown("   PRINTER NOT READY   "), !c.ready) << c.name;
        EXPECT_EQ(pc.beeps, c.ready ? 0 : 1) << c.name;
        EXPECT_EQ(pc.RowText(25), StatusRowOf("pT" + kCR + "x" + kCR)) << c.name;
    }
}

TEST_F(PrintTest, AFailingPrinterIsNotReported) {
    block.Load("pT" + kCR + NumberedLines(500));
    user = std::make_unique<StrokeKeyboard>(
        std::vector<std::vector<int>>{{'P'}, {'W'}, {kEnter}, {'N'}, {'N'}});
    pc = VirtualPc(AdapterKind::Vga, 25);
    pc.host = user.get();
    // The printer takes 100 bytes, far fewer than 500 lines need. Nothing but the shortened stream
    // tells of the failure: the job is closed as usual, with no beep and no message.
    pc.captured_printer.accept_limit = 100;
    RunWithKeys(pc, {}, {});
    EXPECT_EQ(Printed().size(), 100u);
    EXPECT_EQ(pc.captured_printer.jobs_closed, 1);
    EXPECT_EQ(pc.beeps, 0);
    EXPECT_TRUE(user->messages.empty());
}

// A printer that could not take the job, as a printer command that cannot be started or that
// fails tells it: the beep and the printer's message, before anything is sent where the job
// cannot start, else once the job has gone out. Write failures on the way stay unreported.
TEST_F(PrintTest, AJobThePrinterFailsIsReportedAsNotReady) {
    const struct {
        const char* name;
        int start_result, close_result;
        bool sent;
    } kCases[] = {
        {"the job cannot start: nothing is sent", 101, 0, false},
        {"the job fails at its end", 0, 101, true},
        {"the job goes through", 0, 0, true},
    };
    for (const auto& c : kCases) {
        block.Load("pT" + kCR + "x" + kCR);
        user = std::make_unique<StrokeKeyboard>(
            std::vector<std::vector<int>>{{'P'}, {'S'}, {'N'}, {kDown}});
        pc = VirtualPc(AdapterKind::Vga, 25);
        pc.host = user.get();
        pc.captured_printer.start_result = c.start_result;
        pc.captured_printer.close_result = c.close_result;
        RunWithKeys(pc, {}, {});
        const bool fails = c.start_result != 0 || c.close_result != 0;
        EXPECT_EQ(MessageShown("   PRINTER NOT READY   "), fails) << c.name;
        EXPECT_EQ(user->messages.size(), fails ? 1u : 0u) << c.name;
        EXPECT_EQ(pc.beeps, fails ? 1 : 0) << c.name;
        EXPECT_EQ(Printed().empty(), !c.sent) << c.name;
        // A job that could not start must not be closed, so the count is 0 there. One that fails
        // at its end has been closed, because closing is the step that returns the failure.
        EXPECT_EQ(pc.captured_printer.jobs_closed, c.sent ? 1 : 0) << c.name;
        EXPECT_EQ(pc.RowText(25), StatusRowOf("pT" + kCR + "x" + kCR)) << c.name;
    }
}

TEST_F(PrintTest, TheScreenIsAsItWasAfterEveryKindOfJob) {
    // The jobs are a whole print, a screen print, a print cancelled at the extent question, an
    // export and an export cancelled in its name field. The f in the header line permits both
    // destinations.
    const std::vector<std::vector<int>> jobs = {{'P', 'P', 'W', kEnter, 'N', 'Y'},
                                                {'P', 'P', 'S', 'Y'},
                                                {'P', 'P', kEsc},
                                                {'P', 'F', 'W', 'N', kEnter},
                                                {'P', 'F', 'W', 'N', kEsc}};
    for (const auto& job : jobs) {
        block.Load("fT" + kCR + NumberedLines(40));
        // The reference is a run with the same Down and no job. Scrolling by one line first
        // matters: a job that redrew the document from its top would go unnoticed if the view were
        // still there.
        VirtualPc before(AdapterKind::Vga, 25);
        RunWithKeys(before, {}, {kDown});
        pc = VirtualPc(AdapterKind::Vga, 25);
        RunWithKeys(pc, {}, std::vector<int>{kDown} + job);
        EXPECT_EQ(pc.video, before.video) << "job of " << job.size() << " keys";
    }
}

TEST_F(PrintTest, ExportFiles) {
    // The label of the link holds a style character and a tab, and the second marker has a style
    // character between it and its target digit. The 7 is therefore missing from both expected
    // files, while the character 6 before it stays in the one that keeps styles.
    const std::string body = "a\x03" + Link("b\x04\tc 1", 12) +
                             " d 2\x0F\x06"
                             "7e\x05" +
                             kCR + "\x10i\x11\n" + kCR;
    const struct {
        const char* name;
        std::string header;
        std::string body;
        std::vector<int> keys;
        std::string expected;
    } kCases[] = {
        // clang-format off
        {"style characters kept", "fT", body, {'P', 'F', 'W', 'Y', kEnter}, "a\x03" "b\x04        c 1 d 2\x06" "e\x05\r\n\x10i\x11\n\r\n"},
        {"style characters dropped", "fT", body, {'P', 'F', 'W', 'N', kEnter}, "ab        c 1 d 2e\r\ni\n\r\n"},
        {"page breaks write nothing, no pause is asked", "fT", NumberedLines(130), {'P', 'F', 'W', 'N', kEnter}, PrintedLines(1, 130)},
        {"the screen only", "fT", NumberedLines(40), {'P', 'F', 'S', 'N', kEnter}, PrintedLines(1, 23)},
        {"a document of only a header line: an empty file", "fT", "", {'P', 'F', 'W', 'N', kEnter}, ""},
        // clang-format on
    };
    for (const auto& c : kCases) {
        Run(c.header + kCR + c.body, c.keys);
        // Checked apart from the contents because one case expects an empty file, which has to
        // exist all the same.
        ASSERT_TRUE(FileExists("OUTFILE")) << c.name;
        EXPECT_EQ(FileContents("OUTFILE"), c.expected) << c.name;
        EXPECT_EQ(pc.captured_printer.jobs_started, 0) << c.name;
        // The disk serves the whole loop. A leftover OUTFILE would bring up the overwrite
        // question, for which these keys have no answer.
        disk.files.erase("OUTFILE");
    }
}

TEST_F(PrintTest, ExportNameFieldAndFileQuestions) {
    const std::string doc = "fT" + kCR + "new" + kCR;
    // The name field proposes OUTFILE in 28 columns at column 15.
    RunStrokes(doc, {{'P'}, {'F'}, {'W'}, {'N'}, Typed("notes.txt") + std::vector<int>{kEnter}});
    // The label takes 14 columns, so the field covers columns 15 to 42 and OUTFILE leaves 28 - 7 =
    // 21 blanks. The attribute checks look at both sides of each edge.
    EXPECT_EQ(user->BottomRow(4).substr(0, 42), "Send to file: OUTFILE" + std::string(21, ' '));
    EXPECT_EQ(user->BottomAttr(4, 14), 30);
    EXPECT_EQ(user->BottomAttr(4, 15), 31);
    EXPECT_EQ(user->BottomAttr(4, 42), 31);
    EXPECT_EQ(user->BottomAttr(4, 43), 79);
    EXPECT_EQ(FileContents("notes.txt"), "new\r\n")
        << "created in the current folder with the name typed";

    const struct {
        const char* name;
        char answer;
        std::string after;
    } kCases[] = {
        {"yes replaces an existing file", 'Y', "new\r\n"},
        {"no leaves it untouched", 'N', "old contents"},
    };
    for (const auto& c : kCases) {
        // Put back for each case, since a yes replaces the contents.
        disk.files["OUTFILE"] = "old contents";
        // The x is neither yes nor no and has to be passed over, so that the answer after it in
        // the same stroke decides.
        RunStrokes(doc, {{'P'}, {'F'}, {'W'}, {'N'}, {kEnter}, {'x', c.answer}});
        EXPECT_EQ(user->BottomRow(5).substr(0, 40), "File already exists.  Overwrite ? (Y/N) ")
            << c.name;
        EXPECT_EQ(FileContents("OUTFILE"), c.after) << c.name;
    }
    // A name that cannot be created: a message for two seconds, no beep, nothing made.
    RunStrokes(
        doc, {{'P'}, {'F'}, {'W'}, {'N'}, Typed("no-such-folder/out") + std::vector<int>{kEnter}});
    EXPECT_TRUE(MessageShown("File not found"));
    EXPECT_EQ(pc.beeps, 0);
    EXPECT_FALSE(FileExists("no-such-folder/out"));
    EXPECT_EQ(pc.RowText(25), StatusRowOf(doc));
}

TEST_F(PrintTest, AFullDiskIsReportedAndTheFileKeepsWhatWasWritten) {
    const struct {
        const char* name;
        std::string body;
    } kCases[] = {
        {"a small document fails when its bytes go out at the end", "x" + kCR},
        {"a large one fails while it is written", NumberedLines(900)},
    };
    // The name exists, as /dev/full does on a real disk: the overwrite question comes first.
    for (const auto& c : kCases) {
        disk.files["full"] = "old contents";
        // The disk takes no more bytes, though the file can still be created. The small document
        // shows the failure only when the held bytes are handed over at the end.
        disk.room = 0;
        RunStrokes("fT" + kCR + c.body,
                   {{'P'}, {'F'}, {'W'}, {'N'}, Typed("full") + std::vector<int>{kEnter}, {'Y'}});
        EXPECT_TRUE(MessageShown("Out of disk space")) << c.name;
        EXPECT_EQ(pc.beeps, 1) << c.name;
        EXPECT_FALSE(IsOpen(PrintFile)) << c.name;
        // Creating the file over the old one has already emptied it when the first write fails, so
        // the old contents are gone.
        EXPECT_EQ(FileContents("full"), "") << c.name;
    }

    // A file that stops taking bytes part way: what went out before stays.
    disk = MemoryFiles();
    // 900 lines of 8 bytes or more need at least 7200, so the disk fills part way. The new disk
    // also holds no OUTFILE, and the strokes need no answer to an overwrite question.
    disk.room = 5000;
    RunStrokes("fT" + kCR + NumberedLines(900), {{'P'}, {'F'}, {'W'}, {'N'}, {kEnter}});
    EXPECT_TRUE(MessageShown("Out of disk space"));
    EXPECT_EQ(FileContents("OUTFILE"), PrintedLines(1, 900).substr(0, 5000));
}

// A user who presses Esc while the export's file takes nothing: the screen is shown before the
// job hands its bytes to the file, and the key comes at the next look for one.
class EscWhileTheFileStalls : public StrokeKeyboard {
public:
    // Only a reference to the disk is kept, so the disk must outlive this keyboard.
    EscWhileTheFileStalls(std::vector<std::vector<int>> strokes, const MemoryFiles& disk)
        : StrokeKeyboard(std::move(strokes)), disk_(disk) {}
    // Decided anew with each screen shown. The Esc is armed only once the export has created its
    // file, so the questions before it do not receive one.
    void Present(VirtualPc&) override { armed_ = disk_.stalled && disk_.created > 0; }
    bool FetchKeys(VirtualPc& pc, int wait_ms) override {
        // Only a look without waiting gets the Esc, and the flag is cleared first so that one
        // screen brings one Esc. The base class is still called, so the scripted strokes go on as
        // usual.
        if (wait_ms == 0 && armed_) {
            armed_ = false;
            pc.PushKey(kEsc);
        }
        return StrokeKeyboard::FetchKeys(pc, wait_ms);
    }

private:
    const MemoryFiles& disk_;
    bool armed_ = false;
};

TEST_F(PrintTest, AnExportToAStalledFileEndsAsEscEndsItOrAsAFullDisk) {
    const struct {
        const char* name;
        std::string body;
        bool esc;
    } kCases[] = {
        {"Esc during the last bytes' wait", "x" + kCR, true},
        {"Esc during a wait while it is written", NumberedLines(900), true},
        {"no key: the wait runs out", "x" + kCR, false},
        {"no key while it is written", NumberedLines(900), false},
    };
    for (const auto& c : kCases) {
        // A new disk starts its counts of created, closed and given-up files afresh and drops the
        // OUTFILE of the case before.
        disk = MemoryFiles();
        disk.stalled = true;
        const std::vector<std::vector<int>> strokes = {{'P'}, {'F'}, {'W'}, {'N'}, {kEnter}};
        if (c.esc) {
            RunAs(std::make_unique<EscWhileTheFileStalls>(strokes, disk), "fT" + kCR + c.body);
        } else {
            RunStrokes("fT" + kCR + c.body, strokes);
        }
        // Esc gives the file up silently. Without it the wait runs out and is treated as a full
        // disk, with the message and the beep. Either way the file is closed once.
        EXPECT_EQ(disk.given_up, c.esc ? 1 : 0) << c.name;
        EXPECT_EQ(MessageShown("Out of disk space"), !c.esc) << c.name;
        EXPECT_EQ(pc.beeps, c.esc ? 0 : 1) << c.name;
        EXPECT_EQ(disk.closed, 1) << c.name;
        EXPECT_FALSE(IsOpen(PrintFile)) << c.name;
        if (!c.esc) continue;
        // The five strokes use waits 0 to 4, and the command loop's wait after the job gives the
        // sixth screen. The assertion also guards BottomRow(5) below, which reads that screen.
        ASSERT_EQ(user->screens.size(), 6u)
            << c.name << ": the Esc was the job's, not the reader's";
        EXPECT_EQ(user->BottomRow(5), StatusRowOf("fT" + kCR + c.body)) << c.name;
    }
}

TEST(PrinterCodesTest, WhatEachCharacterBecomes) {
    BlockSwap block;
    block.Load("x");
    const std::string esc = "\x1B";
    const std::string tab = std::string(8, ' ');
    // The sequences that end in a zero byte are built with an explicit length of 2, since a string
    // made from the literal alone would stop before that byte.
    const struct {
        uint8_t ch;
        std::string epson, plain, file_styles,
            file_plain;  // printer with/without Epson, file with/without styles
    } kCases[] = {
        {3, esc + "-\x01", "", "\x03", ""},
        {4, esc + std::string("-\0", 2), "", "\x04", ""},
        {6, esc + "E", "", "\x06", ""},
        {5, esc + "F", "", "\x05", ""},
        {16, esc + "4", "", "\x10", ""},
        {17, esc + "5", "", "\x11", ""},
        {13, "\r\n", "\r\n", "\r\n", "\r\n"},
        {9, tab, tab, tab, tab},
        {10, "\n", "\n", "\n", "\n"},
        {15, "\x0F", "\x0F", "\x0F", "\x0F"},
        {12, "\f", "\f", "\f", "\f"},
        {27, esc, esc, esc, esc},
        {'A', "A", "A", "A", "A"},
        {0, std::string(1, '\0'), std::string(1, '\0'), std::string(1, '\0'), std::string(1, '\0')},
        {0x82, "\x82", "\x82", "\x82", "\x82"},
        {0xFF, "\xFF", "\xFF", "\xFF", "\xFF"},
    };
    for (const auto& c : kCases) {
        // The arguments after the character are to a file, Epson codes and keep styles. The flag
        // that does not belong to the destination is set the opposite way in all four calls, so a
        // printer job that looked at the style flag, or an export that looked at the Epson flag,
        // would fail here.
        EXPECT_EQ(CharacterBytes(c.ch, false, true, false), c.epson) << int(c.ch);
        EXPECT_EQ(CharacterBytes(c.ch, false, false, true), c.plain) << int(c.ch);
        EXPECT_EQ(CharacterBytes(c.ch, true, false, true), c.file_styles) << int(c.ch);
        EXPECT_EQ(CharacterBytes(c.ch, true, true, false), c.file_plain) << int(c.ch);
    }
    // These numbers are not the document's style characters: 3 gives the ESC E of character 6, and
    // 4 the ESC F of character 5.
    EXPECT_EQ(EscapeBytes(1, true), esc + "-\x01");
    EXPECT_EQ(EscapeBytes(2, true), esc + std::string("-\0", 2));
    EXPECT_EQ(EscapeBytes(3, true), esc + "E");
    EXPECT_EQ(EscapeBytes(4, true), esc + "F");
    EXPECT_EQ(EscapeBytes(3, false), "");
}

TEST(PrinterCodesTest, EmitCharSetsOutputErrorFromEachCharactersWrites) {
    BlockSwap block;
    block.Load("x");
    VirtualPc pc;
    // There is no RunWithKeys here to choose a machine, so pc is made the current one before
    // PrintFile is tied to its printer.
    SetMachine(&pc);
    pc.captured_printer.accept_limit = 0;
    AssignPrinter(PrintFile);
    CreateOutput(PrintFile);
    LastIOResult();
    ToFile = false;
    Block().EpsonCodes = 1;
    Block().OutputError = 0;
    // Bytes can be held back before they go out, so the failure need not show at the first
    // character. The limit of 5000 lets the test fail instead of looping for ever if the flag is
    // never set.
    for (int i = 0; i < 5000 && !Block().OutputError; ++i) EmitChar('x');
    EXPECT_TRUE(Block().OutputError) << "a write that does not go out sets the flag";
    // The flag speaks for the latest character alone, so code that calls EmitChar has to look at
    // it after each call; a look at the end of a job could miss an earlier failure.
    EmitChar('x');
    EXPECT_FALSE(Block().OutputError) << "the next character's writes start clean";
    EmitChar(6);  // emphasis on: a style sequence after the failed write
    // pc is local to this test, so the file tied to its printer is closed while that machine still
    // exists.
    CloseFile(PrintFile);
    LastIOResult();
}

}  // namespace

}  // namespace selfdoc
