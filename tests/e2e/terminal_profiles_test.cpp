// The reader on the terminals people use, each described by what it sends (its key strings,
// Alt + a digit, the mouse wheel, the paste marks) and what it shows (its colours), as their
// documentation and terminal descriptions say. On each, every command key works, a burst of
// keys and a paste lose nothing, a paste runs no command, and every colour scheme is readable.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/e2e/bound_reader.h"
#include "tests/e2e/launch.h"
#include "tests/e2e/screen_expectations.h"
#include "tests/e2e/terminfo_keys.h"

namespace selfdoc {

namespace {

enum class Palette { Xterm, Vga };

struct Profile {
    const char* name;
    const char* term;
    std::vector<std::string> environment;
    const char* alt_2;       // what Alt-2 sends
    const char* wheel_down;  // one wheel notch down, up; empty: the wheel scrolls the terminal
    const char* wheel_up;
    bool bracketed_paste;
    Palette palette;
};

// Each profile's terminal type is described by the tests' own copy of its description (see
// terminfo/profiles.ti), whatever this machine has installed.
const std::string kProfileTerminfo = std::string("TERMINFO=") + PROFILE_TERMINFO_DIR;

// Alt-2 as terminals send it when meta sends Esc first.
constexpr char kEscTwo[] = "\x1b\x32";
// Alt-2 as the 8-bit 0xB2 in a UTF-8 locale.
constexpr char kUtf8Two[] = "\xc2\xb2";
// A wheel notch as the cursor key a terminal sends for it (in application mode).
constexpr char kCursorDown[] = "\x1bOB";
constexpr char kCursorUp[] = "\x1bOA";
// What terminals that show direct colour tell their programs.
const std::vector<std::string> kTrueColour = {"COLORTERM=truecolor"};
const std::vector<std::string> kNoSettings;

// Debian's xterm has metaSendsEscape off: Alt-2 is the 8-bit 0xB2, which a UTF-8 locale sends
// as C2 B2 (and so do tmux and screen inside it); the reader asks for Esc-prefixed meta, which
// the profile does not count on. xterm, VTE, kitty and alacritty turn the wheel into cursor
// keys on the alternate screen once asked (mode 1007); st sends Ctrl-E and Ctrl-Y.
const Profile kProfiles[] = {
    // clang-format off
    {"xterm, default resources", "xterm", kNoSettings, kUtf8Two, kCursorDown, kCursorUp, true, Palette::Xterm},
    {"xterm, Latin-1 locale", "xterm", kNoSettings, "\xb2", kCursorDown, kCursorUp, true, Palette::Xterm},
    {"xterm-256color", "xterm-256color", kNoSettings, kUtf8Two, kCursorDown, kCursorUp, true, Palette::Xterm},
    {"urxvt", "rxvt-unicode-256color", kNoSettings, kEscTwo, "", "", true, Palette::Xterm},
    {"st", "st-256color", kNoSettings, kEscTwo, "\x05", "\x19", true, Palette::Xterm},
    {"VTE (sakura, GNOME Terminal)", "xterm-256color", kTrueColour, kEscTwo, kCursorDown, kCursorUp, true, Palette::Xterm},
    {"tmux in xterm", "tmux-256color", kNoSettings, kUtf8Two, "", "", true, Palette::Xterm},
    {"GNU screen in xterm", "screen", kTrueColour, kUtf8Two, "", "", true, Palette::Xterm},
    {"the Linux console", "linux", kNoSettings, kEscTwo, "", "", false, Palette::Vga},
    {"kitty", "xterm-kitty", kTrueColour, kEscTwo, kCursorDown, kCursorUp, true, Palette::Xterm},
    {"alacritty", "alacritty", kTrueColour, kEscTwo, kCursorDown, kCursorUp, true, Palette::Xterm},
    {"foot", "foot", kTrueColour, kEscTwo, kCursorDown, kCursorUp, true, Palette::Xterm},
    // clang-format on
};

TerminalOptions ReaderOnProfile(const std::string& reader, const Profile& p,
                                std::vector<std::string> arguments = {}) {
    TerminalOptions options = ReaderOn(reader, p.term, 25, std::move(arguments));
    options.environment = p.environment;
    options.environment.push_back(kProfileTerminfo);
    return options;
}

std::string Pasted(const std::string& text, bool bracketed) {
    std::string out(bracketed ? "\x1b[200~" : "");
    out.append(text);
    out.append(bracketed ? "\x1b[201~" : "");
    return out;
}

TEST(TerminalProfiles, EveryCommandKeyABurstAndAPasteWork) {
    const NumberedDocument document = MenuPickDocument();
    BoundReader reader(kShippedReader, BlockDocument{document.Text()});
    ASSERT_TRUE(reader.Ok()) << reader.Error();
    for (const Profile& p : kProfiles) {
        SCOPED_TRACE(p.name);
        PtyTerminal terminal(ReaderOnProfile(reader.Path(), p));
        ASSERT_TRUE(terminal.Started()) << terminal.Error();
        ASSERT_EQ(WaitForFrame(terminal, Frame(document, 25, 1)), "");
        const auto key = [&](const char* capability) {
            std::optional<std::string> bytes = terminal.KeyBytes(capability);
            EXPECT_TRUE(bytes.has_value()) << capability;
            return bytes.value_or("");
        };
        const struct {
            const char* what;
            std::string bytes;
            int top_line;
        } kSteps[] = {
            {"PgDn", key("knp"), 23},
            {"Down", key("kcud1"), 24},
            {"Up", key("kcuu1"), 23},
            {"PgUp", key("kpp"), 1},
            {"End", key("kend"), 78},
            {"Home", key("khome"), 1},
            {"Alt-2, as this terminal sends it", p.alt_2, 70},
            {"Home again", key("khome"), 1},
            {"twenty Downs in one write", Repeat(key("kcud1"), 20), 21},
            {"Ctrl-E, a line down", "\x05", 22},
            {"Ctrl-Y, a line up", "\x19", 21},
            {"three wheel notches down", Repeat(p.wheel_down, 3), *p.wheel_down ? 24 : 21},
            {"one up", p.wheel_up, *p.wheel_up ? 23 : 21},
            {"Ctrl-C does nothing", "\x03", *p.wheel_up ? 23 : 21},
        };
        int top = 1;
        for (const auto& step : kSteps) {
            ASSERT_TRUE(terminal.Send(step.bytes)) << step.what;
            ASSERT_EQ(WaitForFrame(terminal, Frame(document, 25, step.top_line)), "") << step.what;
            top = step.top_line;
        }
        // A paste in the command loop runs nothing: not the page down of its space, nor the
        // find of its F, nor the link of its digit.
        if (p.bracketed_paste) {
            std::string bytes = Pasted("F 1 \x1b[B q", true);
            bytes.append(key("kcud1"));
            ASSERT_TRUE(terminal.Send(bytes));
            ASSERT_EQ(WaitForFrame(terminal, Frame(document, 25, top + 1)), "")
                << "only the Down typed after the paste moved";
            top += 1;
        }
        // Into the find field: as typed characters, up to the field's 28 columns.
        const std::string text = "pasted text, longer than the find field";
        std::string find("F");
        find.append(Pasted(text, p.bracketed_paste));
        ASSERT_TRUE(terminal.Send(find));
        ASSERT_TRUE(terminal.WaitFor([&] {
            return terminal.RowText(24).substr(6, 28) == text.substr(0, 28);
        })) << terminal.Dump();
        ASSERT_TRUE(terminal.Send("\x1b"));  // the field ends without a find
        ASSERT_EQ(WaitForFrame(terminal, Frame(document, 25, top)), "");
        ASSERT_TRUE(terminal.Send("\x1b"));
        EXPECT_EQ(terminal.WaitExit(), 0);
    }
}

// --- Colours as the profile's terminal shows them -------------------------------------------

uint32_t PaletteColour(int index, Palette palette) {
    static constexpr uint32_t kXterm[16] = {
        0x000000, 0xCD0000, 0x00CD00, 0xCDCD00, 0x0000EE, 0xCD00CD, 0x00CDCD, 0xE5E5E5,
        0x7F7F7F, 0xFF0000, 0x00FF00, 0xFFFF00, 0x5C5CFF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    static constexpr uint32_t kVga[16] = {
        0x000000, 0xAA0000, 0x00AA00, 0xAA5500, 0x0000AA, 0xAA00AA, 0x00AAAA, 0xAAAAAA,
        0x555555, 0xFF5555, 0x55FF55, 0xFFFF55, 0x5555FF, 0xFF55FF, 0x55FFFF, 0xFFFFFF};
    if (index < 16) return palette == Palette::Xterm ? kXterm[index] : kVga[index];
    if (index >= 232) {
        const uint32_t level = uint32_t(8 + 10 * (index - 232));
        return level << 16 | level << 8 | level;
    }
    static constexpr uint32_t kLevels[6] = {0, 0x5F, 0x87, 0xAF, 0xD7, 0xFF};
    const int cube = index - 16;
    return kLevels[cube / 36] << 16 | kLevels[cube / 6 % 6] << 8 | kLevels[cube % 6];
}

double Luminance(uint32_t rgb) {
    double sum = 0;
    const double weights[3] = {0.2126, 0.7152, 0.0722};
    for (int i = 0; i < 3; ++i) {
        const double c = ((rgb >> (16 - 8 * i)) & 0xFF) / 255.0;
        sum += weights[i] * (c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
    }
    return sum;
}

double Contrast(uint32_t a, uint32_t b) {
    const double x = Luminance(a), y = Luminance(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

// The colours of a cell on the profile's terminal: bold text of colours 0..7 shows bright on
// xterm and the Linux console; the default colours are light grey on black.
void CellColours(const ScreenCell& cell, Palette palette, uint32_t& fg, uint32_t& bg) {
    if (cell.fg_rgb >= 0) {
        fg = uint32_t(cell.fg_rgb);
    } else if (cell.fg >= 0) {
        fg = PaletteColour(cell.fg < 8 && cell.bold ? cell.fg + 8 : cell.fg, palette);
    } else {
        fg = 0xE5E5E5;
    }
    bg = cell.bg_rgb >= 0 ? uint32_t(cell.bg_rgb)
         : cell.bg >= 0   ? PaletteColour(cell.bg, palette)
                          : 0x000000;
    if (cell.reverse) std::swap(fg, bg);
}

constexpr uint32_t kPcColours[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                     0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                     0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

TEST(TerminalProfiles, EverySchemeIsReadable) {
    // The schemes' body text and status row attributes, as the start-up table has them.
    constexpr int kNormal[19] = {7,  7,  7,  7,  7,  15,  2,  14,  3,  3,
                                 31, 31, 31, 30, 26, 159, 94, 143, 110};
    constexpr int kStatus[19] = {112, 128, 64, 128, 30,  79,  128, 31,  144, 48,
                                 144, 112, 48, 112, 144, 112, 64,  112, 64};
    for (const Profile& p : kProfiles) {
        for (int scheme = 0; scheme <= 18; ++scheme) {
            const std::string name = std::string(p.name) + ", scheme " + std::to_string(scheme);
            PtyTerminal terminal(ReaderOnProfile(kShippedReader, p, {std::to_string(scheme)}));
            ASSERT_TRUE(terminal.Started()) << terminal.Error();
            ASSERT_TRUE(WaitForStatusRow(terminal)) << name << "\n" << terminal.Dump();
            const struct {
                const char* what;
                int row, attr;
            } kParts[] = {{"body text", 1, kNormal[scheme]}, {"status row", 24, kStatus[scheme]}};
            for (const auto& part : kParts) {
                const double pc = Contrast(kPcColours[part.attr & 15], kPcColours[part.attr >> 4]);
                for (int col = 0; col < 80; ++col) {
                    const ScreenCell cell = terminal.Cell(part.row, col);
                    if (cell.Blank()) continue;
                    uint32_t fg, bg;
                    CellColours(cell, p.palette, fg, bg);
                    ASSERT_GE(Contrast(fg, bg) + 1e-9, std::min(3.0, 0.9 * pc))
                        << name << ", " << part.what << " column " << col << std::hex << ": " << fg
                        << " on " << bg;
                }
            }
            ASSERT_TRUE(terminal.Send("\x1b"));
            EXPECT_EQ(terminal.WaitExit(), 0) << name;
        }
    }
}

TEST(TerminalProfiles, DirectColourOnlyWhereTheTerminalShowsIt) {
    for (const Profile& p : kProfiles) {
        PtyTerminal terminal(ReaderOnProfile(kShippedReader, p, {"6"}));
        ASSERT_TRUE(terminal.Started()) << terminal.Error();
        ASSERT_TRUE(WaitForStatusRow(terminal)) << p.name;
        const bool direct = std::find(p.environment.begin(), p.environment.end(),
                                      "COLORTERM=truecolor") != p.environment.end() &&
                            std::string(p.term).rfind("screen", 0) != 0;
        // Scheme 6: green body text. A blank's foreground shows nothing (and where erasing does
        // not fill with the pen, it stays the terminal's own), so a character is looked at.
        int column = 0;
        while (column < 80 && terminal.Cell(1, column).Blank()) ++column;
        ASSERT_LT(column, 80) << p.name << "\n" << terminal.Dump();
        const ScreenCell body = terminal.Cell(1, column);
        EXPECT_EQ(body.fg_rgb >= 0, direct) << p.name;
        if (direct) {
            EXPECT_EQ(body.fg_rgb, 0x00AA00) << p.name;
        }
        ASSERT_TRUE(terminal.Send("\x1b"));
        EXPECT_EQ(terminal.WaitExit(), 0) << p.name;
    }
}

// --- Stopped and continued -----------------------------------------------------------------

const Profile& ProfileNamed(const std::string& name) {
    for (const Profile& p : kProfiles)
        if (name == p.name) return p;
    ADD_FAILURE() << "no profile " << name;
    return kProfiles[0];
}

std::vector<ScreenCell> AllCells(const PtyTerminal& terminal) {
    std::vector<ScreenCell> cells;
    for (int row = 0; row < terminal.Rows(); ++row)
        for (int col = 0; col < terminal.Columns(); ++col) cells.push_back(terminal.Cell(row, col));
    return cells;
}

// Whether two cells look the same: a blank shows only its background (its foreground when
// reversed) and its underline, whether it was written or erased.
bool LookAlike(const ScreenCell& a, const ScreenCell& b) {
    const auto fg_same = [&] { return a.fg == b.fg && a.fg_rgb == b.fg_rgb && a.bold == b.bold; };
    const auto bg_same = [&] { return a.bg == b.bg && a.bg_rgb == b.bg_rgb; };
    if (a.Blank() || b.Blank()) {
        return a.Blank() && b.Blank() && a.reverse == b.reverse && a.underline == b.underline &&
               (a.reverse ? fg_same() : bg_same());
    }
    return a.glyph == b.glyph && fg_same() && bg_same() && a.blink == b.blink &&
           a.reverse == b.reverse && a.underline == b.underline;
}

// The first cell that the terminal does not show as in `expected`, as text; empty when none.
std::string FirstDifferentCell(const PtyTerminal& terminal,
                               const std::vector<ScreenCell>& expected) {
    const std::vector<ScreenCell> shown = AllCells(terminal);
    for (size_t i = 0; i < shown.size(); ++i) {
        const ScreenCell& a = expected[i];
        const ScreenCell& b = shown[i];
        if (LookAlike(a, b)) continue;
        const auto describe = [](const ScreenCell& c) {
            return "U+" + std::to_string(unsigned(c.glyph)) + " fg " + std::to_string(c.fg) +
                   " bg " + std::to_string(c.bg) + (c.bold ? " bold" : "") +
                   (c.reverse ? " reverse" : "");
        };
        const int columns = terminal.Columns();
        return "row " + std::to_string(int(i) / columns) + " column " +
               std::to_string(int(i) % columns) + ": " + describe(b) + ", was " + describe(a);
    }
    return "";
}

TEST(TerminalProfiles, AfterCtrlZAndFgTheScreenIsAsItWasCellAndColour) {
    const struct {
        const char* profile;
        bool alternate_screen;
        const char* scheme;
    } kCases[] = {
        {"xterm, default resources", true, ""},
        {"xterm, default resources", true, "14"},
        {"urxvt", true, ""},
        {"st", true, "6"},
        {"GNU screen in xterm", false, ""},
        {"tmux in xterm", true, "14"},
        {"the Linux console", true, ""},
    };
    for (const auto& c : kCases) {
        const Profile& p = ProfileNamed(c.profile);
        const std::string name = std::string(c.profile) +
                                 (c.alternate_screen ? "" : ", no alternate screen") +
                                 (*c.scheme ? std::string(", scheme ") + c.scheme : "");
        // A shell with job control runs the reader as its foreground job and waits for a line
        // before `fg`, so that the test sees the stop first.
        TerminalOptions options = ReaderOnProfile(kShippedReader, p);
        options.program = "/bin/bash";
        options.arguments = {"-c", "set -m; \"$0\" $1; echo \"stopped $?\"; read -r _; fg",
                             kShippedReader, c.scheme};
        options.alternate_screen = c.alternate_screen;
        PtyTerminal terminal(options);
        ASSERT_TRUE(terminal.Started()) << terminal.Error();
        ASSERT_TRUE(WaitForStatusRow(terminal)) << name << "\n" << terminal.Dump();
        // A line down first, so that the pen the reader last used is not the first page's.
        ASSERT_TRUE(terminal.Send(terminal.KeyBytes("kcud1").value_or("")));
        terminal.WaitQuiet(300);
        const std::vector<ScreenCell> before = AllCells(terminal);
        const std::string page = terminal.Dump();

        ASSERT_TRUE(terminal.Send("\x1a"));
        ASSERT_TRUE(terminal.WaitFor([&] {
            for (int row = 0; row < 25; ++row)
                if (terminal.RowText(row).find("stopped 148") != std::string::npos) return true;
            return false;
        })) << name
            << "\n"
            << terminal.Dump();
        ASSERT_TRUE(terminal.Send("\r"));
        terminal.WaitFor([&] { return FirstDifferentCell(terminal, before).empty(); });
        terminal.WaitQuiet(300);
        EXPECT_EQ(FirstDifferentCell(terminal, before), "") << name << "\nbefore:\n"
                                                            << page << "after:\n"
                                                            << terminal.Dump();

        ASSERT_TRUE(terminal.Send("\x1b"));
        EXPECT_EQ(terminal.WaitExit(), 0) << name;
    }
}

// --- Private modes only where the terminal takes them ---------------------------------------

// The numbers of the DEC private modes that `bytes` set, reset, save or restore (ESC [ ? n h).
std::set<int> PrivateModes(const std::string& bytes) {
    std::set<int> modes;
    for (size_t at = bytes.find("\x1b[?"); at != std::string::npos;
         at = bytes.find("\x1b[?", at + 1)) {
        size_t end = at + 3;
        while (end < bytes.size() &&
               (std::isdigit(static_cast<unsigned char>(bytes[end])) || bytes[end] == ';'))
            ++end;
        if (end == bytes.size() || std::string_view("hlsr").find(bytes[end]) == std::string::npos)
            continue;
        std::stringstream numbers(bytes.substr(at + 3, end - at - 3));
        for (std::string n; std::getline(numbers, n, ';');)
            if (!n.empty()) modes.insert(std::stoi(n));
    }
    return modes;
}

// Beyond the modes its own description's strings use, what each profile's terminal takes of the
// ones the reader asks for: xterm's alternate scroll (1007), its meta and Alt sending Esc
// (1036, 1039), bracketed paste (2004) where the description does not name it. st would print
// a complaint for each mode it does not know; the Linux console takes none of them.
const std::map<std::string, std::set<int>> kModesBeyondTheDescription = {
    {"xterm, default resources", {1007, 1036, 1039}},
    {"xterm, Latin-1 locale", {1007, 1036, 1039}},
    {"xterm-256color", {1007, 1036, 1039}},
    {"urxvt", {2004}},
    {"st", {}},
    {"VTE (sakura, GNOME Terminal)", {1007, 1036, 1039}},
    {"tmux in xterm", {}},
    {"GNU screen in xterm", {2004}},
    {"the Linux console", {}},
    {"kitty", {1007, 2004}},
    {"alacritty", {1007}},
    {"foot", {1007, 2004}},
};

TEST(TerminalProfiles, PrivateModesGoOnlyToTerminalsThatTakeThem) {
    const NumberedDocument document;
    BoundReader reader(kShippedReader, BlockDocument{document.Text()});
    ASSERT_TRUE(reader.Ok()) << reader.Error();
    for (const Profile& p : kProfiles) {
        const auto beyond = kModesBeyondTheDescription.find(p.name);
        ASSERT_NE(beyond, kModesBeyondTheDescription.end())
            << p.name << ": say which modes this terminal takes";
        PtyTerminal terminal(ReaderOnProfile(reader.Path(), p));
        ASSERT_TRUE(terminal.Started()) << terminal.Error();
        ASSERT_EQ(WaitForFrame(terminal, Frame(document, 25, 1)), "") << p.name;
        ASSERT_TRUE(terminal.Send("\x1b"));
        ASSERT_EQ(terminal.WaitExit(), 0) << p.name;
        // Whatever the terminal's own description says, the terminal takes.
        std::set<int> described;
        for (const char* cap :
             {"smcup", "rmcup", "smkx", "rmkx", "civis", "cnorm", "rmam", "smam", "BE", "BD"}) {
            const std::set<int> modes =
                PrivateModes(TerminfoString(p.term, cap, PROFILE_TERMINFO_DIR).value_or(""));
            described.insert(modes.begin(), modes.end());
        }
        std::set<int> sent_beyond;
        for (int mode : PrivateModes(terminal.Received()))
            if (!described.count(mode)) sent_beyond.insert(mode);
        EXPECT_EQ(sent_beyond, beyond->second) << p.name;
    }
}

}  // namespace

}  // namespace selfdoc
