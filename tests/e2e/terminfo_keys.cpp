/*
 * Loads a terminal type's description through curses, copies one string capability out and frees
 * the description again. Answers are cached by type and capability, absent ones included, so a
 * repeated question does not load it again.
 */
#include "tests/e2e/terminfo_keys.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

#include <map>
#include <utility>

namespace selfdoc {

std::optional<std::string> TerminfoString(const std::string& term, const std::string& capability) {
    static std::map<std::pair<std::string, std::string>, std::optional<std::string>> cache;
    const auto key = std::make_pair(term, capability);
    if (auto it = cache.find(key); it != cache.end()) return it->second;

    std::optional<std::string> result;
    int error = 0;
    // The descriptor only serves the size query; the description is what matters here.
    if (setupterm(term.c_str(), STDERR_FILENO, &error) == OK) {
        const char* value = tigetstr(capability.c_str());
        // tigetstr returns -1 for a name that is not a string capability and null for one the
        // terminal lacks; both leave the result empty.
        if (value && value != reinterpret_cast<char*>(-1)) result = value;
        del_curterm(cur_term);
    }
    cache[key] = result;
    return result;
}

}  // namespace selfdoc
