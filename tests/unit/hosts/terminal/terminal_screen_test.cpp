// The frame writer's output read back by a terminal emulator (libvterm): whatever the virtual
// PC's screen goes through (cell changes, body scrolls, blink or bright backgrounds, cursor
// moves, a resize), the terminal must show exactly that screen, on every terminal type and size.
#include <gtest/gtest.h>
#include <vterm.h>

#include <algorithm>
#include <random>
#include <string>

#include "console/cp437.h"
#include "hosts/terminal/frame_writer.h"
#include "hosts/terminal/pen.h"
#include "hosts/terminal/terminal_caps.h"
#include "console/virtual_pc.h"
#include "tests/unit/terminal_test_support.h"

namespace selfdoc {

namespace {

class EmulatedTerminal {
public:
    EmulatedTerminal(int rows, int columns) : vt_(vterm_new(rows, columns)) {
        vterm_set_utf8(vt_, 1);
        screen_ = vterm_obtain_screen(vt_);
        vterm_screen_reset(screen_, 1);
    }
    ~EmulatedTerminal() { vterm_free(vt_); }
    EmulatedTerminal(const EmulatedTerminal&) = delete;
    EmulatedTerminal& operator=(const EmulatedTerminal&) = delete;

    void Feed(const std::string& bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }
    void Resize(int rows, int columns) { vterm_set_size(vt_, rows, columns); }
    VTermScreenCell Cell(int row, int col) const {
        VTermScreenCell cell{};
        vterm_screen_get_cell(screen_, VTermPos{row, col}, &cell);
        return cell;
    }
    VTermPos Cursor() const {
        VTermPos pos;
        vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
        return pos;
    }

private:
    VTerm* vt_;
    VTermScreen* screen_;
};

int Index(const VTermColor& c, bool is_fg) {
    if (is_fg ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c)) return -1;
    return VTERM_COLOR_IS_INDEXED(&c) ? c.indexed.idx : -2;
}

// How a cell looks: its glyph and pen. A blank shows only its background, unless it is reversed
// or underlined, so the text colour of a blank is no part of it.
std::string Look(char32_t glyph, int fg, int bg, bool bold, bool blink, bool reverse,
                 bool underline) {
    if (glyph == 0) glyph = U' ';
    if (glyph == U' ' && !reverse && !underline) return "blank bg " + std::to_string(bg);
    return std::to_string(glyph) + " fg " + std::to_string(fg) + " bg " + std::to_string(bg) +
           (bold ? " bold" : "") + (blink ? " blink" : "") + (reverse ? " reverse" : "") +
           (underline ? " underline" : "");
}

// What the terminal should show for one cell of the virtual screen (or beyond it: a blank in
// the default colours).
std::string Expected(const VirtualPc& pc, int row, int col, ColourMode mode,
                     const TerminalCaps& caps) {
    char32_t glyph = U' ';
    Pen pen;
    if (row < pc.rows && col < kScreenColumns) {
        const Cell& cell = pc.At(col + 1, row + 1);
        glyph = GlyphForCell(cell.ch, cell.attr, mode);
        pen = PenForAttribute(cell.attr, pc.blink_enabled, mode, caps);
    }
    return Look(glyph, pen.fg, pen.bg, pen.bold, pen.blink, pen.reverse, pen.underline);
}

std::string Shown(const EmulatedTerminal& terminal, int row, int col) {
    const VTermScreenCell cell = terminal.Cell(row, col);
    return Look(cell.chars[0], Index(cell.fg, true), Index(cell.bg, false), cell.attrs.bold,
                cell.attrs.blink, cell.attrs.reverse, cell.attrs.underline);
}

// A terminal that wraps in its last column and can neither switch that off nor insert a
// character in front of it (in one column there is nothing to insert): its bottom-right cell
// cannot be written without scrolling the screen.
bool BottomRightUnwritable(const TerminalCaps& caps, int columns) {
    const bool can_insert =
        !caps.ich1.empty() || !caps.ich.empty() || (!caps.smir.empty() && !caps.rmir.empty());
    return caps.am && (caps.rmam.empty() || caps.smam.empty()) && (!can_insert || columns == 1);
}

// `pan`: the video column the terminal's first column shows.
std::string Differences(const VirtualPc& pc, const EmulatedTerminal& terminal, int rows,
                        int columns, ColourMode mode, const TerminalCaps& caps, int pan = 0) {
    std::string out;
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < columns; ++col) {
            if (row == rows - 1 && col == columns - 1 && BottomRightUnwritable(caps, columns))
                continue;
            const std::string want = Expected(pc, row, col + pan, mode, caps);
            const std::string got = Shown(terminal, row, col);
            if (want != got && out.size() < 600)
                out += "row " + std::to_string(row) + " col " + std::to_string(col) + ": want " +
                       want + ", got " + got + "\n";
        }
    }
    return out;
}

// Changes the virtual screen the way the reader does: runs of text in a few attributes, body
// scrolls with a new row, pages moved a few lines without any scroll recorded (as find and the
// page keys draw them), blanks in other text colours, runs of changing colours, now and then
// the blink state, the cursor or a screen cleared in one attribute.
class ScreenScript {
public:
    explicit ScreenScript(unsigned seed) : random_(seed) {}

    void Step(VirtualPc& pc) {
        const int what = Pick(15);
        if (what == 14) {
            // The whole screen cleared in one attribute, as the program does at exit.
            const Cell blank{' ', Pick(2) == 0 ? uint8_t(0x07) : RandomCell().attr};
            for (int row = 1; row <= pc.rows; ++row)
                for (int col = 1; col <= 80; ++col) pc.At(col, row) = blank;
            return;
        }
        if (what < 5) {
            WriteRun(pc, 1 + Pick(pc.rows), 1 + Pick(80), 1 + Pick(30));
        } else if (what < 8 && pc.rows >= 4) {
            Scroll(pc, 1 + Pick(3), Pick(2) == 0);
        } else if (what < 10 && pc.rows >= 4) {
            MovePage(pc);
        } else if (what == 10) {
            BlankRun(pc, 1 + Pick(pc.rows), 1 + Pick(80), 1 + Pick(80));
        } else if (what == 11) {
            ColourRun(pc, 1 + Pick(pc.rows), 1 + Pick(80), 1 + Pick(60));
        } else if (what == 12) {
            pc.blink_enabled = !pc.blink_enabled;
        } else {
            pc.cursor_col = 1 + Pick(80);
            pc.cursor_row = 1 + Pick(pc.rows);
            const bool shown = Pick(2) == 0;
            pc.cursor_top = shown ? 6 : 14;
            pc.cursor_bottom = shown ? 7 : 0;
        }
        // The corners get their share of changes.
        if (Pick(6) == 0) pc.At(80, pc.rows) = RandomCell();
        if (Pick(6) == 0) pc.At(80, pc.rows - 1 > 0 ? pc.rows - 1 : 1) = RandomCell();
    }

private:
    int Pick(int n) { return int(random_() % unsigned(n)); }

    Cell RandomCell() {
        static const uint8_t kChars[] = {' ',  ' ',  'a',  'Z',  '0',  0,   1,
                                         0x7F, 0xB0, 0xCD, 0xDB, 0xFF, 0x82};
        static const uint8_t kAttrs[] = {0x07, 0x07, 0x0F, 0x1F, 0x1E, 0x70, 0x78, 0x01,
                                         0x09, 0x00, 0x88, 0x9C, 0xF0, 0x4F, 0xC7, 0x87};
        return Cell{kChars[Pick(int(sizeof kChars))], kAttrs[Pick(int(sizeof kAttrs))]};
    }

    void WriteRun(VirtualPc& pc, int row, int col, int length) {
        const Cell cell = RandomCell();
        const bool same_char = Pick(2) == 0;
        for (int i = 0; i < length && col + i <= 80; ++i)
            pc.At(col + i, row) = same_char ? cell : Cell{RandomCell().ch, cell.attr};
    }

    // Blanks whose attributes differ in the text colour only, which a terminal shows alike, and
    // now and then one that shows otherwise (another background, reverse, underline).
    void BlankRun(VirtualPc& pc, int row, int col, int length) {
        static const uint8_t kSameLook[][4] = {
            {0x07, 0x0F, 0x0E, 0x01}, {0x1F, 0x17, 0x1E, 0x10}, {0x70, 0x7F, 0x74, 0x78}};
        const auto& looks = kSameLook[Pick(3)];
        for (int i = 0; i < length && col + i <= 80; ++i) {
            const uint8_t attr = Pick(8) == 0 ? RandomCell().attr : looks[Pick(4)];
            pc.At(col + i, row) = Cell{Pick(6) == 0 ? uint8_t(0) : uint8_t(' '), attr};
        }
    }

    // Text whose colour changes every few cells, foreground and background together or alone.
    void ColourRun(VirtualPc& pc, int row, int col, int length) {
        uint8_t attr = RandomCell().attr;
        for (int i = 0; i < length && col + i <= 80; ++i) {
            if (Pick(3) == 0)
                attr = Pick(2) == 0 ? RandomCell().attr : uint8_t((attr & 0xF0) | Pick(16));
            pc.At(col + i, row) = Cell{uint8_t('a' + Pick(26)), attr};
        }
    }

    // Rows top..bottom of the body moved by a few rows straight in video memory, with new text
    // where they left room: no scroll is recorded, and part of the screen now stands elsewhere.
    void MovePage(VirtualPc& pc) {
        const int top = 2 + Pick(2), bottom = pc.rows - 1 - Pick(2);
        if (bottom - top < 2) return;
        // Mostly a few rows (a find), now and then up to a page.
        const int most = Pick(4) == 0 ? bottom - top : std::min(10, bottom - top);
        const int shift = (1 + Pick(most)) * (Pick(2) == 0 ? 1 : -1);
        std::vector<Cell> rows;
        for (int r = top; r <= bottom; ++r)
            for (int c = 1; c <= 80; ++c) rows.push_back(pc.At(c, r));
        for (int r = top; r <= bottom; ++r) {
            const int from = r + shift;
            for (int c = 1; c <= 80; ++c) {
                pc.At(c, r) = from >= top && from <= bottom
                                  ? rows[size_t((from - top) * 80 + c - 1)]
                                  : Cell{' ', 0x07};
            }
            if (from < top || from > bottom) WriteRun(pc, r, 1 + Pick(20), 1 + Pick(60));
        }
        // Now and then a row of the moved block is changed as well.
        if (Pick(3) == 0) WriteRun(pc, top + Pick(bottom - top + 1), 1 + Pick(80), 1 + Pick(10));
    }

    // A body scroll of rows 2..rows-1, recorded as the console records it.
    void Scroll(VirtualPc& pc, int times, bool up) {
        for (int t = 0; t < times; ++t) {
            ScrollBodyRows(pc, up);
            WriteRun(pc, up ? pc.rows - 1 : 2, 1 + Pick(40), 1 + Pick(40));
        }
    }

    std::mt19937 random_;
};

TEST(TerminalScreen, ShowsExactlyTheVirtualScreenThroughEveryChange) {
    const struct {
        const char* term;
        int columns, rows, pc_rows;
    } kCases[] = {
        {"xterm-256color", 80, 25, 25},
        {"xterm-256color", 100, 30, 25},
        // Wider than the virtual screen: blanks a scroll brings in come in the default colours,
        // and the body's blanks are erased as characters.
        {"xterm-256color", 132, 43, 43},
        {"xterm-256color", 300, 100, 100},
        {"screen", 132, 43, 43},
        {"linux", 300, 100, 100},
        {"xterm-256color", 60, 20, 25},
        {"xterm-256color", 80, 50, 50},
        {"xterm-256color", 80, 1, 1},
        {"xterm-256color", 80, 2, 2},
        {"xterm-256color", 1, 1, 1},
        {"xterm", 80, 25, 25},
        {"screen", 80, 25, 25},
        {"screen", 79, 24, 30},
        {"tmux-256color", 80, 25, 25},
        {"linux", 80, 25, 25},
        {"vt100", 80, 24, 24},
        {"xterm-mono", 80, 25, 25},
        {"xterm-mono", 90, 20, 25},
        // Automatic margins and no way to write the bottom-right cell without scrolling: that
        // cell is left out, and must not be taken for drawn when a scroll moves its row up.
        {"pcansi", 80, 24, 30},
        {"pcansi", 80, 25, 25},
        {"screen", 1, 10, 25},
    };
    for (const auto& c : kCases) {
        std::string error;
        ASSERT_TRUE(LoadTerminfo(c.term, -1, error)) << error;
        const TerminalCaps caps = CapsFromTerminfo();
        const ColourMode mode = ColourModeOf(caps);
        VirtualPc pc(mode == ColourMode::None ? AdapterKind::Monochrome : AdapterKind::Vga,
                     c.pc_rows);
        FrameWriter writer(caps, c.columns, c.rows);
        EmulatedTerminal terminal(c.rows, c.columns);
        terminal.Feed(writer.Begin());
        ScreenScript script(unsigned(c.columns * 1000 + c.rows));
        const std::string name =
            std::string(c.term) + " " + std::to_string(c.columns) + "x" + std::to_string(c.rows);
        for (int step = 0; step < 300; ++step) {
            script.Step(pc);
            const std::string bytes = writer.Frame(pc);
            terminal.Feed(bytes);
            pc.ClearChanges();  // as the presenter does after each frame
            const std::string wrong = Differences(pc, terminal, c.rows, c.columns, mode, caps);
            ASSERT_EQ(wrong, "") << name << ", step " << step << "\n" << Visible(bytes);
            const bool shown = pc.cursor_top <= pc.cursor_bottom &&
                               pc.cursor_row <= std::min(pc.rows, c.rows) &&
                               pc.cursor_col <= std::min(80, c.columns);
            if (shown && !caps.cnorm.empty()) {
                const VTermPos cursor = terminal.Cursor();
                ASSERT_EQ(cursor.row, pc.cursor_row - 1) << name << ", step " << step;
                ASSERT_EQ(cursor.col, pc.cursor_col - 1) << name << ", step " << step;
            }
        }
    }
}

TEST(TerminalScreen, RepaintsRightAfterAResize) {
    std::string error;
    ASSERT_TRUE(LoadTerminfo("xterm-256color", -1, error)) << error;
    const TerminalCaps caps = CapsFromTerminfo();
    VirtualPc pc(AdapterKind::Vga, 25);
    FrameWriter writer(caps, 80, 25);
    EmulatedTerminal terminal(25, 80);
    terminal.Feed(writer.Begin());
    ScreenScript script(7);
    const struct {
        int columns, rows;
    } kSizes[] = {{80, 25}, {100, 40}, {50, 10}, {80, 25}, {1, 1}, {81, 26}};
    for (const auto& size : kSizes) {
        for (int step = 0; step < 20; ++step) {
            script.Step(pc);
            terminal.Feed(writer.Frame(pc));
            pc.ClearChanges();  // as the presenter does after each frame
        }
        terminal.Resize(size.rows, size.columns);
        writer.Resize(size.columns, size.rows);
        for (int step = 0; step < 20; ++step) {
            script.Step(pc);
            terminal.Feed(writer.Frame(pc));
            pc.ClearChanges();  // as the presenter does after each frame
            ASSERT_EQ(Differences(pc, terminal, size.rows, size.columns, ColourModeOf(caps), caps),
                      "")
                << size.columns << "x" << size.rows << ", step " << step;
        }
    }
}

// After a stop, whoever had the terminal may have left any pen, scroll region and cursor, and
// the screen cleared: the writer, told as for a resize, brings it all back.
TEST(TerminalScreen, RepaintsRightWhateverTheTerminalWasLeftIn) {
    const struct {
        const char* name;
        std::string left;  // what the terminal got while the reader was stopped
    } kLeftIn[] = {
        {"the normal pen (a shell's prompt)", "\x1b(B\x1b[m"},
        {"a bold red pen on green", "\x1b[1;31;42m"},
        {"reverse and underline", "\x1b[7;4m"},
        {"a cleared screen, cursor home", "\x1b[m\x1b[H\x1b[2J"},
        {"a scroll region and the cursor in it", "\x1b[5;10r\x1b[7;3H"},
    };
    for (const char* term : {"xterm", "xterm-256color", "linux", "screen"}) {
        std::string error;
        ASSERT_TRUE(LoadTerminfo(term, -1, error)) << error;
        const TerminalCaps caps = CapsFromTerminfo();
        const ColourMode mode = ColourModeOf(caps);
        for (const auto& left : kLeftIn) {
            const std::string name = std::string(term) + ", " + left.name;
            VirtualPc pc(AdapterKind::Vga, 25);
            FrameWriter writer(caps, 80, 25);
            EmulatedTerminal terminal(25, 80);
            terminal.Feed(writer.Begin());
            ScreenScript script(11);
            for (int step = 0; step < 30; ++step) {
                script.Step(pc);
                terminal.Feed(writer.Frame(pc));
                pc.ClearChanges();
            }
            terminal.Feed(left.left);
            writer.Resize(80, 25);
            terminal.Feed(writer.Frame(pc));
            pc.ClearChanges();
            ASSERT_EQ(Differences(pc, terminal, 25, 80, mode, caps), "") << name;
            script.Step(pc);
            terminal.Feed(writer.Frame(pc));
            ASSERT_EQ(Differences(pc, terminal, 25, 80, mode, caps), "")
                << name << ", a frame later";
        }
    }
}

// A window narrower than the screen shows the columns the view is panned to, whatever the screen
// goes through meanwhile, and its cursor where that column stands; the view reaches both ends of
// the rows and no further.
TEST(TerminalScreen, ANarrowWindowShowsTheColumnsItIsPannedTo) {
    const struct {
        const char* term;
        int columns;
    } kCases[] = {{"xterm-256color", 71}, {"screen", 40}, {"linux", 79}, {"xterm-mono", 1}};
    for (const auto& c : kCases) {
        const TerminalCaps caps = CapsFor(c.term);
        const ColourMode mode = ColourModeOf(caps);
        VirtualPc pc(mode == ColourMode::None ? AdapterKind::Monochrome : AdapterKind::Vga, 25);
        FrameWriter writer(caps, c.columns, 25);
        EmulatedTerminal terminal(25, c.columns);
        terminal.Feed(writer.Begin());
        ScreenScript script(unsigned(c.columns));
        std::mt19937 random(unsigned(c.columns));
        const int limit = 80 - c.columns;
        bool reached_start = false, reached_end = false;
        for (int step = 0; step < 300; ++step) {
            if (step % 3 == 0) {
                const int before = writer.Pan();
                // Small moves both ways, and now and then as far as it goes.
                const int by = step % 60 == 30  ? 1000
                               : step % 60 == 0 ? -1000
                                                : int(random() % 25) - 12;
                EXPECT_EQ(writer.PanBy(by), std::clamp(before + by, 0, limit) != before);
            } else {
                script.Step(pc);
            }
            terminal.Feed(writer.Frame(pc));
            pc.ClearChanges();
            const int pan = writer.Pan();
            ASSERT_GE(pan, 0);
            ASSERT_LE(pan, limit);
            reached_start = reached_start || pan == 0;
            reached_end = reached_end || pan == limit;
            const std::string name = std::string(c.term) + " " + std::to_string(c.columns) +
                                     " columns, step " + std::to_string(step) + ", pan " +
                                     std::to_string(pan);
            ASSERT_EQ(Differences(pc, terminal, 25, c.columns, mode, caps, pan), "") << name;
            const int col = pc.cursor_col - 1 - pan;
            if (pc.cursor_top <= pc.cursor_bottom && col >= 0 && col < c.columns &&
                !caps.cnorm.empty()) {
                ASSERT_EQ(terminal.Cursor().row, pc.cursor_row - 1) << name;
                ASSERT_EQ(terminal.Cursor().col, col) << name;
            }
        }
        EXPECT_TRUE(reached_start && reached_end) << c.term;
    }
    // A window as wide as the screen or wider does not pan.
    FrameWriter wide(CapsFor("xterm-256color"), 80, 25);
    EXPECT_FALSE(wide.PanBy(8));
    EXPECT_EQ(wide.Pan(), 0);
}

}  // namespace

}  // namespace selfdoc
