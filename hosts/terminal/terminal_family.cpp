#include "hosts/terminal/terminal_family.h"

namespace selfdoc {

namespace {

// The name itself, or the name followed by a variant ("xterm" for "xterm-256color").
bool Named(std::string_view term, std::string_view family) {
    return term == family || (term.starts_with(family) && term.size() > family.size() &&
                              (term[family.size()] == '-' || term[family.size()] == '.'));
}

struct Modes {
    bool alternate_scroll = false;
    bool escape_meta = false;
    bool bracketed_paste = false;
    bool sgr_mouse = false;
};

Modes FamilyModes(std::string_view term) {
    // Emulators that name themselves, some with an xterm- prefix: the wheel as cursor keys on
    // the alternate screen and bracketed paste, but not xterm's meta modes (their Alt sends Esc
    // already).
    for (std::string_view own :
         {"xterm-kitty", "xterm-ghostty", "kitty", "ghostty", "alacritty", "foot", "wezterm"}) {
        if (Named(term, own)) return {true, false, true, true};
    }
    // xterm, and the emulators that take its name.
    if (Named(term, "xterm")) return {true, true, true, true};
    // rxvt-unicode, st, tmux and GNU screen pass bracketed paste on; they know no other of the
    // modes. The Linux console and the older terminals take none.
    for (std::string_view paste_only : {"rxvt-unicode", "st", "stterm", "tmux", "screen"}) {
        if (Named(term, paste_only)) return {false, false, true, false};
    }
    return {};
}

}  // namespace

void AddFamilyModes(std::string_view term, TerminalCaps& caps) {
    const Modes modes = FamilyModes(term);
    caps.alternate_scroll = modes.alternate_scroll;
    caps.escape_meta = modes.escape_meta;
    caps.sgr_mouse = modes.sgr_mouse;
    if (modes.bracketed_paste && caps.paste_on.empty()) {
        caps.paste_on = "\x1b[?2004h";
        caps.paste_off = "\x1b[?2004l";
    }
}

}  // namespace selfdoc
