/*
 * Turns a terminfo description into a TerminalCaps record. LoadTerminfo has to succeed first,
 * because the Terminfo lookups read the entry that curses holds as current. CapsFromDescription
 * gets its three lookups as parameters and so makes no curses call itself. The lookups turn the
 * curses answers for a missing capability into an empty string, -1 or false, and strings lose
 * their padding marks both when looked up and after ExpandCap fills in parameters.
 */
#include "hosts/terminal/terminal_caps.h"

#include <curses.h>
#include <term.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace selfdoc {

// <term.h> defines capability names as macros (lines, columns, bell...); nothing here may use
// them as identifiers.

TerminalCaps CapsFromDescription(const CapabilityString& string_cap,
                                 const CapabilityNumber& number_cap,
                                 const CapabilityFlag& flag_cap) {
    TerminalCaps c;
    const struct {
        const char* name;
        std::string TerminalCaps::*field;
    } kStrings[] = {
        {"cup", &TerminalCaps::cup},     {"home", &TerminalCaps::home},
        {"cr", &TerminalCaps::cr},       {"hpa", &TerminalCaps::hpa},
        {"vpa", &TerminalCaps::vpa},     {"cuf", &TerminalCaps::cuf},
        {"cub", &TerminalCaps::cub},     {"cuu", &TerminalCaps::cuu},
        {"cud", &TerminalCaps::cud},     {"cuf1", &TerminalCaps::cuf1},
        {"cub1", &TerminalCaps::cub1},   {"cuu1", &TerminalCaps::cuu1},
        {"cud1", &TerminalCaps::cud1},   {"csr", &TerminalCaps::csr},
        {"ind", &TerminalCaps::ind},     {"ri", &TerminalCaps::ri},
        {"indn", &TerminalCaps::indn},   {"rin", &TerminalCaps::rin},
        {"dl1", &TerminalCaps::dl1},     {"il1", &TerminalCaps::il1},
        {"dl", &TerminalCaps::dl},       {"il", &TerminalCaps::il},
        {"el", &TerminalCaps::el},       {"clear", &TerminalCaps::clear},
        {"ich1", &TerminalCaps::ich1},   {"ich", &TerminalCaps::ich},
        {"smir", &TerminalCaps::smir},   {"rmir", &TerminalCaps::rmir},
        {"rmam", &TerminalCaps::rmam},   {"smam", &TerminalCaps::smam},
        {"sgr0", &TerminalCaps::sgr0},   {"bold", &TerminalCaps::bold},
        {"blink", &TerminalCaps::blink}, {"rev", &TerminalCaps::rev},
        {"smul", &TerminalCaps::smul},   {"setaf", &TerminalCaps::setaf},
        {"setab", &TerminalCaps::setab}, {"civis", &TerminalCaps::civis},
        {"cnorm", &TerminalCaps::cnorm}, {"smkx", &TerminalCaps::smkx},
        {"rmkx", &TerminalCaps::rmkx},   {"bel", &TerminalCaps::bel},
        {"smcup", &TerminalCaps::smcup}, {"rmcup", &TerminalCaps::rmcup},
        {"ech", &TerminalCaps::ech},     {"op", &TerminalCaps::op},
        {"BE", &TerminalCaps::paste_on}, {"BD", &TerminalCaps::paste_off},
    };
    for (const auto& s : kStrings) c.*s.field = string_cap(s.name);
    if (c.paste_on.empty() || c.paste_off.empty()) {  // only a pair can be undone
        c.paste_on.clear();
        c.paste_off.clear();
    }
    c.bce = flag_cap("bce");
    c.am = flag_cap("am");
    c.xenl = flag_cap("xenl");
    c.msgr = flag_cap("msgr");
    // A lookup like TerminfoNumber answers -1 for a missing number; the clamp makes that 0, here
    // and for the screen size below.
    c.colors = std::max(number_cap("colors"), 0);
    c.direct_colour = flag_cap("RGB");
    c.cols = std::max(number_cap("cols"), 0);
    c.rows = std::max(number_cap("lines"), 0);
    return c;
}

std::string StripPadding(const char* cap) {
    // Nearly every string has no '$' at all.
    const size_t length = std::strlen(cap);
    if (std::memchr(cap, '$', length) == nullptr) return std::string(cap, length);
    return StripPadding(std::string_view(cap, length));
}

// Cuts out each "$<...>" delay mark, which would otherwise show as text when the string is written
// directly: "\E[H$<50>x" becomes "\E[Hx". A "$<" that is never closed is copied as it stands.
std::string StripPadding(std::string_view cap) {
    if (cap.find("$<") == std::string_view::npos) return std::string(cap);
    std::string out;
    for (size_t i = 0; i < cap.size(); ++i) {
        if (cap[i] == '$' && i + 1 < cap.size() && cap[i + 1] == '<') {
            const size_t close = cap.find('>', i + 2);
            if (close != std::string_view::npos) {
                // Stops on the '>' itself; the loop's ++i then steps past it.
                i = close;
                continue;
            }
        }
        out += cap[i];
    }
    return out;
}

bool LoadTerminfo(const char* term, int fd, std::string& error, bool* no_entry) {
    // Makes curses take lines and columns from the description, not from the environment or the
    // window size; it has to come before setupterm to count.
    use_env(FALSE);
    // With a status pointer setupterm returns an error; given a null one it would print a message
    // and exit the process.
    int status = 0;
    TERMINAL* previous = cur_term;
    if (setupterm(term, fd, &status) == OK) {
        // setupterm makes the new entry current without freeing the earlier one. It may also hand
        // back the same entry, which must not be freed while in use.
        if (previous != nullptr && previous != cur_term) del_curterm(previous);
        if (no_entry) *no_entry = false;
        return true;
    }
    // 1: found, but a printing terminal; 0: no such entry; -1: no database at all.
    if (no_entry) *no_entry = status != 1;
    error = status == 1 ? std::string("terminal type '") + term + "' is a printing terminal"
                        : std::string("unknown terminal type '") + term + "'";
    return false;
}

std::string TerminfoString(const char* name) {
    const char* s = tigetstr(name);
    // tigetstr gives null for a capability the terminal lacks and (char*)-1 for a name that is not
    // a string capability.
    if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return "";
    return StripPadding(s);
}

int TerminfoNumber(const char* name) {
    const int n = tigetnum(name);
    // Folds -2, for a name that is not numeric, into the -1 of a missing number.
    return n >= 0 ? n : -1;
}

// tigetflag gives -1 for a name that is not a flag, so a plain test for nonzero would read it as
// true.
bool TerminfoFlag(const char* name) { return tigetflag(name) > 0; }

std::string ExpandCap(const std::string& cap, int p1, int p2) {
    if (cap.empty()) return "";
    std::vector<char> text(cap.begin(), cap.end());
    text.push_back('\0');
    const char* expanded = tiparm(text.data(), p1, p2);
    // The result sits in a buffer that curses reuses at the next expansion, so it is copied out
    // here. With "\E[%i%p1%d;%p2%dH", 4 and 9 give "\E[5;10H", as %i makes both count from 1.
    return expanded ? StripPadding(expanded) : "";
}

}  // namespace selfdoc
