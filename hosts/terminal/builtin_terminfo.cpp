#include "hosts/terminal/builtin_terminfo.h"

#include <charconv>

namespace selfdoc {

const BuiltinTerminal* FindBuiltinTerminal(std::string_view name) {
    for (const BuiltinTerminal& t : BuiltinTerminals()) {
        if (name == t.name) return &t;
    }
    return nullptr;
}

namespace {

// The field after the field `name` in a run of NUL-ended fields taken in steps of `step`;
// nothing when `name` is not there.
std::optional<std::string_view> FieldAfter(std::string_view run, const char* name, int step) {
    // Only the first field of each step is compared, so with step 2 a value that happens to equal
    // a capability name is not taken for one. `step` must be 1 or 2, as `fields` has two slots.
    while (!run.empty()) {
        std::string_view fields[2];
        for (int i = 0; i < step; ++i) {
            const size_t end = run.find('\0');
            fields[i] = run.substr(0, end);
            run.remove_prefix(end == std::string_view::npos ? run.size() : end + 1);
        }
        // With step 1 this is the name itself, so flag_cap only asks whether there is a result.
        if (fields[0] == name) return fields[step - 1];
    }
    return std::nullopt;
}

}  // namespace

TerminalDescription DescriptionFromBuiltin(const BuiltinTerminal& terminal) {
    const auto string_cap = [&](const char* name) {
        return std::string(FieldAfter(terminal.strings, name, 2).value_or(""));
    };
    const auto number_cap = [&](const char* name) {
        const std::optional<std::string_view> text = FieldAfter(terminal.numbers, name, 2);
        // from_chars leaves `value` alone when it finds no number, so an absent and an unreadable
        // capability both give -1.
        int value = -1;
        if (text) std::from_chars(text->data(), text->data() + text->size(), value);
        return value;
    };
    const auto flag_cap = [&](const char* name) {
        return FieldAfter(terminal.flags, name, 1).has_value();
    };
    TerminalDescription d = ReadDescription(string_cap, number_cap, flag_cap);
    d.built_in = true;
    return d;
}

std::string_view StandInTerminal(std::string_view term) {
    // Emulators that set TERM to their own name, which a system reached over ssh often lacks;
    // they all describe themselves as xterm relatives.
    static constexpr std::string_view kXtermRelatives[] = {"alacritty", "foot", "wezterm", "kitty",
                                                           "ghostty"};
    if (term.starts_with("xterm-")) return "xterm-256color";
    for (std::string_view relative : kXtermRelatives) {
        if (term.starts_with(relative)) return "xterm-256color";
    }
    if (term.starts_with("screen") || term.starts_with("tmux")) return "screen";
    return {};
}

std::optional<TerminalDescription> LoadTerminalDescription(const char* term, int fd,
                                                           std::string& error) {
    bool no_entry = false;
    if (LoadTerminfo(term, fd, error, &no_entry)) return DescriptionFromTerminfo();
    // Without no_entry the built-in tables are not tried, and the caller gets the error as
    // LoadTerminfo left it.
    if (!no_entry) return std::nullopt;
    if (const BuiltinTerminal* t = FindBuiltinTerminal(term)) {
        error.clear();
        return DescriptionFromBuiltin(*t);
    }
    if (const BuiltinTerminal* t = FindBuiltinTerminal(StandInTerminal(term))) {
        error.clear();
        TerminalDescription d = DescriptionFromBuiltin(*t);
        d.stand_in = t->name;
        return d;
    }
    error += ": set TERM to the type of this terminal (TERM=xterm-256color suits most emulators)";
    return std::nullopt;
}

}  // namespace selfdoc
