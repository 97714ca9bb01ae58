// The parts of a terminal description the presenter writes with: cursor motion, scrolling,
// erasing, video modes and colours, cursor visibility and keypad mode. Strings are kept with
// their parameters unexpanded and their padding removed; an absent capability is empty.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace selfdoc {

struct TerminalCaps {
    // Cursor motion.
    std::string cup, home, cr, hpa, vpa, cuf, cub, cuu, cud, cuf1, cub1, cuu1, cud1;
    // Scrolling and line insert/delete.
    std::string csr, ind, ri, indn, rin, dl1, il1, dl, il;
    // Erasing and character insert (for the bottom-right cell).
    std::string el, clear, ich1, ich, smir, rmir, rmam, smam;
    std::string ech;  // erasing characters from the cursor on, which leaves the cursor there
    // Video modes and colours.
    std::string sgr0, bold, blink, rev, smul, setaf, setab;
    std::string op;  // both colours back to the terminal's default
    // Cursor visibility, keypad transmit mode, bell, the alternate screen.
    std::string civis, cnorm, smkx, rmkx, bel, smcup, rmcup;
    bool bce = false;            // erasing fills with the current background colour
    bool am = false;             // writing the last column wraps
    bool xenl = false;           // ... but only at the next character (the wrap is deferred)
    bool msgr = false;           // moving the cursor in a video mode is safe
    int colors = 0;              // 0 when the description has no colours
    bool direct_colour = false;  // colours may be given as red, green and blue (the RGB flag)
    // Bracketed paste on and off (BE, BD), so that a paste comes marked as text.
    std::string paste_on, paste_off;
    // Modes no description names, set by the terminal's family (terminal_family.h): xterm's
    // alternate scroll (the wheel sends cursor keys on the alternate screen), and its meta and
    // Alt keys sending Esc first.
    bool alternate_scroll = false;
    bool escape_meta = false;
    // Reports mouse buttons, the wheel's four directions among them, in xterm's SGR form when
    // asked (modes 1000 and 1006).
    bool sgr_mouse = false;
    // The description's own size (cols, lines), for a terminal that does not tell its size; 0
    // when absent.
    int cols = 0, rows = 0;

    bool operator==(const TerminalCaps&) const = default;
};

// What a capability lookup answers: the string, empty when the terminal lacks it.
using CapabilityString = std::function<std::string(const char* name)>;
using CapabilityNumber = std::function<int(const char* name)>;  // -1 when absent
using CapabilityFlag = std::function<bool(const char* name)>;

TerminalCaps CapsFromDescription(const CapabilityString& string_cap,
                                 const CapabilityNumber& number_cap,
                                 const CapabilityFlag& flag_cap);

// Loads the terminfo database's description of terminal type `term` for the lookups below, taking
// the size from the tty rather than from $LINES and $COLUMNS. False, with the reason, for an
// unknown type; `no_entry`, when given, says whether the database lacks the type (rather than
// describing it as a printing terminal).
bool LoadTerminfo(const char* term, int fd, std::string& error, bool* no_entry = nullptr);

// Lookups in the loaded description (padding removed).
std::string TerminfoString(const char* name);
int TerminfoNumber(const char* name);
bool TerminfoFlag(const char* name);

// A parameterised capability with its parameters filled in; empty when `cap` is empty.
std::string ExpandCap(const std::string& cap, int p1, int p2 = 0);

// Removes the "$<5>" style padding marks: on a pseudo-terminal or a modern terminal they only
// cost bytes.
std::string StripPadding(std::string_view cap);
std::string StripPadding(const char* cap);  // NUL-ended

}  // namespace selfdoc
