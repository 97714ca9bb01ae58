#include "tests/e2e/pty_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>

#include "console/cp437.h"
#include "tests/e2e/terminfo_keys.h"
extern char** environ;

namespace selfdoc {

namespace {

// Settings of the test's own environment that would change what the program does on the
// terminal are dropped, and so are those the caller sets itself.
bool Inherited(const char* setting, const std::vector<std::string>& overrides) {
    // Entries ending in '=' match one exact name, while "LC_" matches the whole family, such as
    // LC_CTYPE and LC_ALL.
    static const char* const kDropped[] = {
        "TERM=", "LINES=", "COLUMNS=", "LANG=", "LC_", "ESCDELAY=", "TERMINFO="};
    for (const char* prefix : kDropped)
        if (std::strncmp(setting, prefix, std::strlen(prefix)) == 0) return false;
    for (const std::string& o : overrides) {
        // The '=' is part of the comparison, so "FOO=1" replaces FOO but leaves FOOD alone.
        // Without a '=', npos + 1 wraps to 0 and the override is skipped.
        const size_t name_end = o.find('=') + 1;
        if (name_end > 0 && std::strncmp(setting, o.c_str(), name_end) == 0) return false;
    }
    return true;
}

// The text goes out in a single write and a short one counts as failure, because the kernel
// accepts an id map only once.
bool WriteWhole(const char* path, const char* text) {
    const int fd = open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const size_t length = std::strlen(text);
    const bool written = write(fd, text, length) == ssize_t(length);
    close(fd);
    return written;
}

// Makes `root` this process's root folder: directly as root, else in a user namespace of its own
// where the process keeps its user and group ids. Only system calls and no allocation, for the
// child of a fork. 0, or the errno of the step that failed.
int EnterRoot(const char* root) {
    if (geteuid() != 0) {
        // Read before unshare: inside the new namespace the ids show as the overflow id until the
        // maps are written.
        const unsigned uid = geteuid(), gid = getegid();
        if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return errno;
        char map[64];
        // Fields are the id inside, the id outside and the count: user 1000 gives "1000 1000 1".
        std::snprintf(map, sizeof map, "%u %u 1", uid, uid);
        if (!WriteWhole("/proc/self/uid_map", map)) return errno;
        // A process without privilege may map its group only with setgroups denied.
        if (!WriteWhole("/proc/self/setgroups", "deny")) return errno;
        std::snprintf(map, sizeof map, "%u %u 1", gid, gid);
        if (!WriteWhole("/proc/self/gid_map", map)) return errno;
    }
    // chdir follows chroot, since chroot alone leaves the working directory outside the new root.
    if (chroot(root) != 0 || chdir("/") != 0) return errno;
    return 0;
}

// Palette index, or -1 for default and RGB colours. Defaults are tested first because libvterm
// marks them with an extra flag on a colour that also has an ordinary type.
int ColourIndex(const VTermColor& colour) {
    if (VTERM_COLOR_IS_DEFAULT_FG(&colour) || VTERM_COLOR_IS_DEFAULT_BG(&colour)) return -1;
    return VTERM_COLOR_IS_INDEXED(&colour) ? colour.indexed.idx : -1;
}

// Packs the colour as 0xRRGGBB, so 255, 128, 0 gives 0xFF8000; -1 for default and palette colours.
long ColourRgb(const VTermColor& colour) {
    if (VTERM_COLOR_IS_DEFAULT_FG(&colour) || VTERM_COLOR_IS_DEFAULT_BG(&colour) ||
        !VTERM_COLOR_IS_RGB(&colour))
        return -1;
    return (long(colour.rgb.red) << 16) | (long(colour.rgb.green) << 8) | long(colour.rgb.blue);
}

}  // namespace

// Tries EnterRoot in a forked child, because a changed root or namespace could not be undone in
// the calling process. The child's exit status carries the errno. An empty result means that it
// works, otherwise the text gives the reason.
std::string RootDirectoryUnavailable() {
    char folder[] = "/tmp/selfdoc-root-probe-XXXXXX";
    if (mkdtemp(folder) == nullptr) return std::string("mkdtemp: ") + std::strerror(errno);
    const pid_t pid = fork();
    if (pid == 0) _exit(EnterRoot(folder) & 0xFF);
    int status = 0;
    // The pid > 0 test keeps a failed fork from becoming waitpid(-1), which would reap some other
    // child.
    const bool waited = pid > 0 && waitpid(pid, &status, 0) == pid;
    rmdir(folder);
    if (!waited) return "cannot start a process to try a root folder of its own";
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return "";
    // 0 here stands for a child ended by a signal, which has no errno to report.
    const int error = WIFEXITED(status) ? WEXITSTATUS(status) : 0;
    return std::string(
               "a program cannot be given a root folder of its own here (chroot, or a user "
               "namespace "
               "for it): ") +
           (error ? std::strerror(error) : "the trial process was killed");
}

// Plain functions that libvterm can call; `user` is the PtyTerminal registered in the constructor,
// which must therefore stay at the same address while vt_ exists.
struct PtyTerminalCallbacks {
    static int SetTermProp(VTermProp prop, VTermValue* value, void* user) {
        if (prop == VTERM_PROP_CURSORVISIBLE)
            static_cast<PtyTerminal*>(user)->cursor_visible_ = value->boolean;
        return 1;
    }
    static int Bell(void* user) {
        ++static_cast<PtyTerminal*>(user)->bells_;
        return 1;
    }
    // Answers to the program's queries (device attributes, cursor position) go back to it.
    static void Output(const char* bytes, size_t count, void* user) {
        auto* terminal = static_cast<PtyTerminal*>(user);
        // Set only while CursorKeysInApplicationMode asks for a key's encoding; those bytes must
        // not reach the program as input.
        if (terminal->captured_output_) {
            terminal->captured_output_->append(bytes, count);
            return;
        }
        while (count > 0) {
            const ssize_t n = write(terminal->master_, bytes, count);
            if (n <= 0) return;
            bytes += n;
            count -= size_t(n);
        }
    }
};

PtyTerminal::PtyTerminal(const TerminalOptions& options) : options_(options) {
    // Everything the child needs is built before the fork.
    std::vector<std::string> argv_text{options.program};
    argv_text.insert(argv_text.end(), options.arguments.begin(), options.arguments.end());
    std::vector<std::string> env_text;
    for (char** e = environ; *e; ++e)
        if (Inherited(*e, options.environment)) env_text.push_back(*e);
    env_text.push_back("TERM=" + options.term);
    env_text.push_back("LC_ALL=C.UTF-8");
    env_text.insert(env_text.end(), options.environment.begin(), options.environment.end());
    std::vector<char*> argv, envp;
    for (auto& a : argv_text) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env_text) envp.push_back(e.data());
    envp.push_back(nullptr);

    winsize size{};
    size.ws_row = uint16_t(options.rows);
    size.ws_col = uint16_t(options.columns);
    const pid_t pid = forkpty(&master_, nullptr, nullptr, &size);
    if (pid < 0) {
        error_ = std::string("forkpty: ") + std::strerror(errno);
        master_ = -1;
        return;
    }
    if (pid == 0) {
        // Standard input from /dev/null first: the new root may have no /dev.
        if (options.stdin_from_null) {
            const int null_fd = open("/dev/null", O_RDONLY);
            if (null_fd < 0 || dup2(null_fd, STDIN_FILENO) < 0) _exit(126);
        }
        if (!options.root_directory.empty() && EnterRoot(options.root_directory.c_str()) != 0)
            _exit(126);
        if (!options.working_directory.empty() && chdir(options.working_directory.c_str()) != 0)
            _exit(126);
        // Programs ended by a crash signal on purpose leave no core file behind.
        const rlimit no_core{0, 0};
        setrlimit(RLIMIT_CORE, &no_core);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    pid_ = pid;
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);

    vt_ = vterm_new(options.rows, options.columns);
    vterm_set_utf8(vt_, 1);
    vterm_output_set_callback(vt_, &PtyTerminalCallbacks::Output, this);
    screen_ = vterm_obtain_screen(vt_);
    static const VTermScreenCallbacks kCallbacks = [] {
        VTermScreenCallbacks callbacks{};
        callbacks.settermprop = &PtyTerminalCallbacks::SetTermProp;
        callbacks.bell = &PtyTerminalCallbacks::Bell;
        return callbacks;
    }();
    vterm_screen_set_callbacks(screen_, &kCallbacks, this);
    vterm_screen_enable_altscreen(screen_, options.alternate_screen ? 1 : 0);
    vterm_screen_reset(screen_, 1);  // libvterm needs it before the first input
}

PtyTerminal::~PtyTerminal() {
    // A known exit code means the child is already reaped and its pid may belong to another
    // process. SIGKILL cannot be caught, so the blocking waitpid ends.
    if (pid_ > 0 && !exit_code_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
    if (vt_) vterm_free(vt_);
}

// Writes all bytes, continuing after partial writes. True means the terminal took them, not that
// the program has read them.
bool PtyTerminal::Send(const std::string& bytes) {
    if (master_ < 0) return false;
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(master_, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += size_t(n);
        } else if (n < 0 && errno == EAGAIN) {
            // The program may be waiting for its own output to be read before it reads more.
            Pump(0);
            // The wait is limited to 100 ms so that Pump gets another turn even if no room
            // appears.
            pollfd p{master_, POLLOUT, 0};
            poll(&p, 1, 100);
        } else {
            return false;
        }
    }
    return true;
}

// Changes the kernel's size first, which signals SIGWINCH to the foreground program, and the
// emulator only if that succeeded, so the two agree. RowText and Dump take their bounds from
// options_.
bool PtyTerminal::Resize(int rows, int columns) {
    if (master_ < 0) return false;
    winsize size{};
    size.ws_row = uint16_t(rows);
    size.ws_col = uint16_t(columns);
    if (ioctl(master_, TIOCSWINSZ, &size) != 0) return false;
    vterm_set_size(vt_, rows, columns);
    options_.rows = rows;
    options_.columns = columns;
    return true;
}

// Finds the mode by having libvterm encode the Up key into a local string: ESC O A in application
// mode, ESC [ A otherwise. The pointer is cleared before that string goes away.
bool PtyTerminal::CursorKeysInApplicationMode() {
    std::string sent;
    captured_output_ = &sent;
    vterm_keyboard_key(vt_, VTERM_KEY_UP, VTERM_MOD_NONE);
    captured_output_ = nullptr;
    return sent == "\x1bOA";
}

std::optional<std::string> PtyTerminal::KeyBytes(const std::string& capability) {
    // Read where the program reads it: a TERMINFO folder the program was given comes first.
    std::string folder;
    for (const std::string& setting : options_.environment)
        if (setting.starts_with("TERMINFO=")) folder = setting.substr(9);
    std::optional<std::string> bytes = TerminfoString(options_.term, capability, folder);
    if (!bytes || bytes->empty()) return std::nullopt;
    std::string& s = *bytes;
    if (s.size() == 3 && s[0] == '\x1b' && s[1] == 'O' && std::strchr("ABCDHF", s[2]) &&
        !CursorKeysInApplicationMode())
        s[1] = '[';
    return bytes;
}

// The form is chosen from the output pumped so far, so a program's mode switch counts only once it
// has been read.
bool PtyTerminal::SendKey(const std::string& capability) {
    const std::optional<std::string> bytes = KeyBytes(capability);
    return bytes && Send(*bytes);
}

namespace {

// How much of `bytes` ends with whole UTF-8 sequences: all of it, but for a sequence whose last
// bytes are still to come.
size_t WholeUtf8Prefix(const std::string& bytes) {
    const size_t size = bytes.size();
    for (size_t back = 1; back <= std::min<size_t>(size, 4); ++back) {
        const unsigned char byte = static_cast<unsigned char>(bytes[size - back]);
        if ((byte & 0xC0) == 0x80) continue;  // a continuation byte: its lead is further back
        const size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return back < length && byte < 0xF8 ? size - back : size;
    }
    return size;
}

}  // namespace

void PtyTerminal::Feed(const char* bytes, size_t count) {
    bytes_received_ += count;
    received_.append(bytes, count);
    // libvterm decodes each write on its own, so a character split between two reads would show
    // as replacement characters, one cell too many or too few.
    unfinished_utf8_.append(bytes, count);
    const size_t whole = WholeUtf8Prefix(unfinished_utf8_);
    vterm_input_write(vt_, unfinished_utf8_.data(), whole);
    unfinished_utf8_.erase(0, whole);
}

// Waits up to wait_ms for the first bytes, then reads until the terminal is empty. Returns whether
// anything arrived.
bool PtyTerminal::Pump(int wait_ms) {
    if (hung_up_ || master_ < 0) {
        // A hung-up pty polls readable at once forever: sleep instead of spinning.
        ReapIfExited();
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(wait_ms, 5)));
        return false;
    }
    pollfd p{master_, POLLIN, 0};
    if (poll(&p, 1, wait_ms) <= 0) return false;
    bool got = false;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(master_, buffer, sizeof buffer);
        if (n > 0) {
            last_byte_time_ = Clock::now();
            Feed(buffer, size_t(n));
            got = true;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // Everything available has been read and the terminal is still open.
        if (n < 0 && errno == EAGAIN) break;
        hung_up_ = true;  // EIO: every process holding the terminal has gone
        break;
    }
    return got;
}

// Collects the status without blocking. A child can be reaped only once, so the result is kept.
// Death by a signal gives 128 plus its number: SIGSEGV, 11, becomes 139.
void PtyTerminal::ReapIfExited() {
    if (pid_ <= 0 || exit_code_) return;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_)
        exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Tests the condition before looking at the clock, so one that already holds succeeds even with a
// timeout of 0.
bool PtyTerminal::WaitFor(const std::function<bool()>& condition, int timeout_ms) {
    const auto end = Clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!condition()) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        if (left <= 0) return false;
        // Slices of at most 50 ms let a condition that does not depend on output be tested again.
        Pump(int(std::min<long long>(left, 50)));
    }
    return true;
}

// Returns once a Pump brings nothing for quiet_ms, on hang-up or at the timeout, without telling
// which. The last Pump may overrun: with 50 and 1000, one begun at 990 ms can end at 1040.
void PtyTerminal::WaitQuiet(int quiet_ms, int timeout_ms) {
    const auto end = Clock::now() + std::chrono::milliseconds(timeout_ms);
    while (Clock::now() < end && !hung_up_)
        if (!Pump(quiet_ms)) return;
}

// Pumps while waiting, since a program blocked on a full terminal could never exit. The final
// drain stops at hang-up, or after at most a second if another process still holds the terminal.
std::optional<int> PtyTerminal::WaitExit(int timeout_ms) {
    const auto end = Clock::now() + std::chrono::milliseconds(timeout_ms);
    while (Clock::now() < end && !exit_code_) {
        Pump(10);
        ReapIfExited();
    }
    if (!exit_code_) return std::nullopt;
    // What the program wrote just before it ended may still be unread.
    const auto drain_end = std::min(end, Clock::now() + std::chrono::milliseconds(1000));
    while (!hung_up_ && Clock::now() < drain_end) Pump(10);
    return exit_code_;
}

ScreenCell PtyTerminal::Cell(int row, int column) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row, column}, &cell);
    ScreenCell out;
    // Only the first code point is kept, so combining marks are left out. An empty cell gives 0.
    out.glyph = cell.chars[0];
    out.fg = ColourIndex(cell.fg);
    out.bg = ColourIndex(cell.bg);
    out.fg_rgb = ColourRgb(cell.fg);
    out.bg_rgb = ColourRgb(cell.bg);
    out.bold = cell.attrs.bold;
    out.blink = cell.attrs.blink;
    out.reverse = cell.attrs.reverse;
    out.underline = cell.attrs.underline != 0;
    return out;
}

std::string PtyTerminal::RowText(int row) const {
    std::string text;
    for (int column = 0; column < options_.columns; ++column) {
        const char32_t glyph = Cell(row, column).glyph;
        // libvterm marks the right half of a wide character with -1. Writing a space for it and
        // for empty cells keeps one code point per column, trailing blanks included.
        AppendUtf8(text, glyph == 0 || glyph == char32_t(-1) ? U' ' : glyph);
    }
    return text;
}

std::string PtyTerminal::Dump() const {
    std::string dump = "screen (" + options_.term + ", " + std::to_string(options_.rows) + "x" +
                       std::to_string(options_.columns) + "):\n";
    for (int row = 0; row < options_.rows; ++row) {
        char number[16];
        // Rows count from 0 and the bars show trailing blanks: row 3 begins with " 3|".
        std::snprintf(number, sizeof number, "%2d|", row);
        dump += number + RowText(row) + "|\n";
    }
    return dump;
}

// The position comes from libvterm's state, the visibility from the last SetTermProp call.
CursorState PtyTerminal::Cursor() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return CursorState{pos.row, pos.col, cursor_visible_};
}

// Asked on the master side, which on Linux reports the settings the program made on its own side,
// such as echo or raw mode.
std::optional<termios> PtyTerminal::Modes() const {
    termios modes{};
    if (master_ < 0 || tcgetattr(master_, &modes) != 0) return std::nullopt;
    return modes;
}

}  // namespace selfdoc
