/*
 * Looks up a terminal's string capabilities through curses' terminfo calls and remembers each
 * answer, found or not, for the life of the process. On a cache miss, a scope guard points
 * TERMINFO at the caller's folder around the lookup and restores it on return. The environment and
 * the static cache are process-wide and used without a lock.
 */
#include "tests/e2e/terminfo_keys.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <tuple>

namespace selfdoc {

namespace {

// TERMINFO set to a folder while it lives, then put back as it was.
class TerminfoFolder {
public:
    explicit TerminfoFolder(const std::string& folder) : active_(!folder.empty()) {
        if (!active_) return;
        // Copied, since setenv may invalidate the pointer getenv returned.
        if (const char* old = std::getenv("TERMINFO")) old_ = old;
        setenv("TERMINFO", folder.c_str(), 1);
    }
    ~TerminfoFolder() {
        if (!active_) return;
        if (old_) {
            setenv("TERMINFO", old_->c_str(), 1);
        } else {
            unsetenv("TERMINFO");
        }
    }
    TerminfoFolder(const TerminfoFolder&) = delete;
    TerminfoFolder& operator=(const TerminfoFolder&) = delete;

private:
    bool active_;
    // Empty when TERMINFO was unset, so the destructor unsets it rather than leaving it blank.
    std::optional<std::string> old_;
};

}  // namespace

std::optional<std::string> TerminfoString(const std::string& term, const std::string& capability,
                                          const std::string& terminfo_folder) {
    static std::map<std::tuple<std::string, std::string, std::string>, std::optional<std::string>>
        cache;
    const auto key = std::make_tuple(term, capability, terminfo_folder);
    if (auto it = cache.find(key); it != cache.end()) return it->second;

    std::optional<std::string> result;
    // With a non-null error pointer, setupterm returns on failure instead of ending the process.
    int error = 0;
    const TerminfoFolder folder(terminfo_folder);
    // The descriptor only serves the size query; the description is what matters here.
    if (setupterm(term.c_str(), STDERR_FILENO, &error) == OK) {
        const char* value = tigetstr(capability.c_str());
        // tigetstr gives -1 for a name that is no string capability and null for one the terminal
        // lacks; the text is copied before del_curterm frees it.
        if (value && value != reinterpret_cast<char*>(-1)) result = value;
        del_curterm(cur_term);
    }
    cache[key] = result;
    return result;
}

}  // namespace selfdoc
