#include "hosts/terminal/terminal_presenter.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <utility>

#include "console/cp437.h"
#include "hosts/terminal/builtin_terminfo.h"
#include "hosts/terminal/frame_writer.h"
#include "hosts/terminal/key_decoder.h"
#include "hosts/terminal/signal_guard.h"
#include "hosts/terminal/terminal_caps.h"
#include "hosts/terminal/terminal_family.h"
#include "hosts/terminal/tty_mode.h"

namespace selfdoc {

namespace {

constexpr int kDefaultEscapeDelayMs = 25;
constexpr long kLongestEscapeDelayMs = 50;

// $ESCDELAY (milliseconds) when the user set one, else a delay short enough that a lone Esc
// feels immediate. A lone Esc always acts within 50 ms, so a longer setting is cut to that.
int EscapeDelayMs() {
    const char* text = std::getenv("ESCDELAY");
    if (text == nullptr || *text == '\0') return kDefaultEscapeDelayMs;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (*end != '\0' || value < 0) return kDefaultEscapeDelayMs;
    return int(std::min(value, kLongestEscapeDelayMs));
}

// COLORTERM says so where the terminal description does not; but GNU screen drops 24-bit
// colours (COLORTERM then describes the terminal outside it), so under screen only a
// description that says RGB counts.
bool EnvironmentSaysDirectColour(std::string_view term) {
    const char* value = std::getenv("COLORTERM");
    if (value == nullptr || term.starts_with("screen")) return false;
    const std::string colorterm = value;
    return colorterm == "truecolor" || colorterm == "24bit";
}

// What a window shorter than the screen shows while the program still uses the old height (a
// dialog is open) and its cursor stands below the window: the window's rows but the last, and
// the cursor's row in the last, so the user sees the row they type in.
VirtualPc ViewWithCursorRow(const VirtualPc& pc, int rows) {
    VirtualPc view(pc.adapter, rows);
    std::copy_n(pc.video.begin(), size_t(rows - 1) * kScreenColumns, view.video.begin());
    std::copy_n(pc.video.begin() + ptrdiff_t(pc.cursor_row - 1) * kScreenColumns, kScreenColumns,
                view.video.begin() + ptrdiff_t(rows - 1) * kScreenColumns);
    view.blink_enabled = pc.blink_enabled;
    view.cursor_top = pc.cursor_top;
    view.cursor_bottom = pc.cursor_bottom;
    view.cursor_col = pc.cursor_col;
    view.cursor_row = rows;
    view.MarkRowsChanged(1, rows);
    return view;
}

TerminalSize CurrentSize(const TerminalCaps& caps, int input_fd) {
    const int fds[] = {STDOUT_FILENO, input_fd};
    TerminalSize fallback;
    if (caps.cols > 0) fallback.columns = caps.cols;
    if (caps.rows > 0) fallback.rows = caps.rows;
    return ReadTerminalSize(fds, 2, fallback);
}

}  // namespace

struct TerminalPresenter::State {
    TerminalCaps caps;
    std::optional<FrameWriter> writer;
    std::optional<KeyDecoder> decoder;
    TtyMode tty;
    // Keys come from standard input when it is the terminal, else from the controlling terminal.
    int input_fd = STDIN_FILENO;
    int opened_tty_fd = -1;
    TerminalSize size;
    int start_rows = 25;
    bool output_gone = false;
    std::string notice;  // for standard error once the terminal is given back
    // Decoded keys the machine had no room for. While it holds any, the terminal is not read.
    KeyBacklog backlog;

    bool ReadingHeldBack() const { return !backlog.Empty(); }
    bool TakeDecodedKeys(VirtualPc& pc);

    // Writes all of `bytes` to the terminal. Once the terminal is gone, nothing more is tried.
    void Write(const std::string& bytes) {
        if (bytes.empty()) return;
        size_t done = 0;
        while (!output_gone && done < bytes.size()) {
            const ssize_t n = write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
            if (n > 0) {
                done += size_t(n);
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else if (n < 0 && errno == EAGAIN) {
                pollfd p{STDOUT_FILENO, POLLOUT, 0};
                if (poll(&p, 1, 1000) <= 0) output_gone = true;
            } else {
                output_gone = true;
            }
        }
    }

    void Bell() { Write(caps.bel.empty() ? "\a" : caps.bel); }
};

TerminalPresenter::TerminalPresenter() : state_(std::make_unique<State>()) {}

TerminalPresenter::~TerminalPresenter() {
    GiveBack();
    if (state_->opened_tty_fd >= 0) close(state_->opened_tty_fd);
}

// Before the takeover, what the program wrote goes out as a normal program's output would.
void TerminalPresenter::GiveBack() {
    State& s = *state_;
    if (!TakenOver()) {
        std::string text;
        for (char32_t ch : TakeEarlyOutput()) AppendUtf8(text, ch);
        s.Write(text);
        return;
    }
    s.Write(s.writer->RestoreBytes());
    SetReadsWakeable(false);
    s.tty.Restore();
    ReleaseSignals();
    NoteGivenBack();
}

void TerminalPresenter::Bell() { state_->Bell(); }

bool TerminalPresenter::Open(std::string& error) {
    const char* term = std::getenv("TERM");
    if (term == nullptr || *term == '\0') {
        error = "TERM is not set, so the terminal type is unknown";
        return false;
    }
    std::optional<TerminalDescription> description =
        LoadTerminalDescription(term, STDOUT_FILENO, error);
    if (!description) return false;
    State& s = *state_;
    s.caps = description->caps;
    if (!description->stand_in.empty()) {
        s.notice = std::string("this system has no description of terminal type '") + term +
                   "'; the reader used its own '" + description->stand_in + "' description";
    }
    if (s.caps.cup.empty()) {
        error = std::string("terminal type '") + term + "' cannot move the cursor";
        return false;
    }
    s.caps.direct_colour = s.caps.direct_colour || EnvironmentSaysDirectColour(term);
    AddFamilyModes(term, s.caps);
    if (isatty(STDIN_FILENO)) {
        s.input_fd = STDIN_FILENO;
    } else if (const int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC); fd >= 0) {
        s.opened_tty_fd = s.input_fd = fd;
    } else {
        s.input_fd = STDOUT_FILENO;  // a terminal opened for reading and writing answers here too
    }
    s.tty.Capture(s.input_fd);
    s.size = CurrentSize(s.caps, s.input_fd);
    s.start_rows = std::clamp(s.size.rows, 1, kMaxScreenRows);
    s.writer.emplace(s.caps, s.size.columns, s.size.rows);
    s.decoder.emplace(std::move(description->keys), s.tty.EraseByte(), EscapeDelayMs());
    return true;
}

AdapterKind TerminalPresenter::Adapter() const {
    return ColourModeOf(state_->caps) == ColourMode::None ? AdapterKind::Monochrome
                                                          : AdapterKind::Vga;
}

int TerminalPresenter::Rows() const { return state_->start_rows; }

void TerminalPresenter::Present(VirtualPc& pc) {
    State& s = *state_;
    if (!s.writer) return;
    // Taken first, so a pending notice never keeps a wait from sleeping.
    const bool resized = TakeResizeNotice();
    if (s.output_gone) return;
    std::string bytes;
    if (!TakenOver()) {
        // The window may have changed size since Open.
        const TerminalSize size = CurrentSize(s.caps, s.input_fd);
        if (size.columns != s.size.columns || size.rows != s.size.rows) {
            s.size = size;
            s.writer->Resize(size.columns, size.rows);
            RequestRows(pc, s.size.rows);
        }
        // Guarded first, so a signal that arrives while the modes change still restores them.
        SetResumeState(s.writer->TakeOverBytes(), s.tty.RawModes());
        GuardSignals(STDOUT_FILENO, s.tty.IsCaptured() ? s.tty.Fd() : -1, s.tty.SavedModes());
        s.tty.MakeRaw();
        SetReadsWakeable(s.tty.IsCaptured());
        SetRestoreBytes(s.writer->RestoreBytes());
        NoteTakenOver();
        pc.record_scrolls = true;
        pc.ClearChanges();  // the first frame draws everything
        // The takeover and the first frame go out in one write.
        bytes = s.writer->Begin();
    }
    if (resized) {
        s.size = CurrentSize(s.caps, s.input_fd);
        s.writer->Resize(s.size.columns, s.size.rows);
        SetRestoreBytes(s.writer->RestoreBytes());
        RequestRows(pc, s.size.rows);
    }
    if (const int shown_rows = std::clamp(s.size.rows, 1, kMaxScreenRows);
        pc.rows > shown_rows && pc.CursorShown() && pc.cursor_row > shown_rows) {
        bytes += s.writer->Frame(ViewWithCursorRow(pc, shown_rows));
    } else {
        bytes += s.writer->Frame(pc);
    }
    s.Write(bytes);
    pc.ClearChanges();
    NoteShown();
}

namespace {

// What waiting for input found.
enum class InputEvent { None, Bytes, Resize, End };

// Reads what input there is into `decoder` after a wait that found some.
InputEvent ReadInput(int input_fd, KeyDecoder& decoder) {
    char buffer[4096];
    const ssize_t n = read(input_fd, buffer, sizeof buffer);
    if (n > 0) {
        decoder.Feed(std::string_view(buffer, size_t(n)), NowMs());
        return InputEvent::Bytes;
    }
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return InputEvent::None;
    return InputEvent::End;
}

// Waits up to timeout_ms (< 0: without limit) for input or a window change, and reads what input
// there is into `decoder`.
InputEvent WaitForInput(int input_fd, KeyDecoder& decoder, int timeout_ms) {
    pollfd fds[2] = {{input_fd, POLLIN, 0}, {ResizeNoticeFd(), POLLIN, 0}};
    const int count = fds[1].fd >= 0 ? 2 : 1;
    const int ready = poll(fds, nfds_t(count), timeout_ms);
    if (ready < 0) return errno == EINTR ? InputEvent::None : InputEvent::End;
    if (ready == 0) return InputEvent::None;
    if (count == 2 && (fds[1].revents & POLLIN)) return InputEvent::Resize;
    if (fds[0].revents & POLLIN) return ReadInput(input_fd, decoder);
    if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) return InputEvent::End;
    return InputEvent::None;
}

// Waits for input with one read, which a window change interrupts (see signal_guard.h): the
// bytes that came, a window change, or the end of the terminal. The keys of one read are handed
// on before the next, so a long paste never piles up.
InputEvent BlockingRead(int input_fd, KeyDecoder& decoder) {
    char buffer[4096];
    for (;;) {
        if (ResizeNoticePending()) return InputEvent::Resize;
        const ssize_t n = read(input_fd, buffer, sizeof buffer);
        if (n > 0) {
            decoder.Feed(std::string_view(buffer, size_t(n)), NowMs());
            return InputEvent::Bytes;
        }
        if (n < 0 && errno == EINTR) continue;
        // A read that returns nothing at once: a notice made it so, or the terminal is gone.
        if (n == 0 && ResizeNoticePending()) continue;
        return InputEvent::End;
    }
}

// Waits up to timeout_ms for a window change (or a continue) alone, the terminal unread.
void WaitForNotice(int timeout_ms) {
    pollfd notice{ResizeNoticeFd(), POLLIN, 0};
    if (notice.fd >= 0) {
        poll(&notice, 1, timeout_ms);
    } else {
        poll(nullptr, 0, timeout_ms);
    }
}

// What the machine is handed for a key the decoder gave: a pasted character, a character that
// 8-bit meta made of Alt + a digit, or a typed key.
VirtualPc::HeldKey KeyForMachine(int key) {
    if (key & kPastedCharacter) return {VirtualPc::HeldKey::Pasted, key & 0xFF};
    if (key & kEightBitMeta) {
        const char32_t ch = char32_t(key & 0xFF);
        const int alt = ExtendedKeyCode(AltScanCode(char('0' + (ch - 0xB0))));
        return {VirtualPc::HeldKey::AltOrCharacter, alt, UnicodeToCp437(ch)};
    }
    return {VirtualPc::HeldKey::Typed, key};
}

}  // namespace

// Hands the decoded keys to the machine, the ones kept back first; true when any were decoded
// or taken. What the machine has no room for is kept, in order, for when it has; meanwhile the
// decoder is not asked for more, so its pending bytes wait for what the terminal holds after
// them.
bool TerminalPresenter::State::TakeDecodedKeys(VirtualPc& pc) {
    bool taken = false;
    if (ReadingHeldBack()) {
        taken = backlog.Deliver(pc) > 0;
        if (ReadingHeldBack()) return taken;
        decoder->ReadingResumed(NowMs());
    }
    const std::vector<int> keys = decoder->Take(NowMs());
    for (int key : keys) backlog.Add(KeyForMachine(key));
    backlog.Deliver(pc);
    return taken || !keys.empty();
}

bool TerminalPresenter::TakeKeys(VirtualPc& pc, int wait_ms) {
    State& s = *state_;
    const int64_t deadline = NowMs() + std::max(wait_ms, 0);
    // Shift-Left, Shift-Right and the horizontal wheel move the view of a window narrower than
    // the screen; the PC sees nothing of them, the user sees the moved view at once.
    const auto pan_if_asked = [&] {
        bool moved = false;
        for (int columns : s.decoder->TakePanMoves())
            moved = (TakenOver() && s.writer->PanBy(columns)) || moved;
        if (moved) Present(pc);
    };
    const auto resize = [&] {
        Present(pc);
        s.TakeDecodedKeys(pc);
        pan_if_asked();
        return true;
    };
    const auto terminal_gone = [&] {
        ReportInputGone();
        return false;
    };
    if (wait_ms == 0) {
        // Take what is already there without waiting, each read handed on before the next, so a
        // long paste never piles up; none while the machine is full.
        s.TakeDecodedKeys(pc);
        while (!s.ReadingHeldBack()) {
            const InputEvent event = WaitForInput(s.input_fd, *s.decoder, 0);
            if (event == InputEvent::End) return terminal_gone();
            if (event == InputEvent::Resize) return resize();
            if (event != InputEvent::Bytes) break;
            s.TakeDecodedKeys(pc);
        }
        pan_if_asked();
        return true;
    }
    for (;;) {
        if (ResizeNoticePending()) return resize();
        const bool taken = s.TakeDecodedKeys(pc);
        pan_if_asked();
        if (taken) return true;
        const int64_t now = NowMs();
        if (s.ReadingHeldBack()) {
            // The machine holds all the keys it can: the terminal keeps the rest until it takes
            // some, which it does only once the program reads keys (it holds some now).
            if (wait_ms < 0 || now >= deadline) return true;
            WaitForNotice(int(deadline - now));
            continue;
        }
        int timeout = s.decoder->MsUntilTimeout(now);
        if (wait_ms > 0) {
            if (now >= deadline) return true;
            const int left = int(deadline - now);
            timeout = timeout < 0 ? left : std::min(timeout, left);
        }
        // Waiting for a key with nothing pending: one blocking read. Else a wait that ends in
        // time (an Esc that may start a sequence, a limited wait).
        const InputEvent event = timeout < 0 && s.tty.IsCaptured()
                                     ? BlockingRead(s.input_fd, *s.decoder)
                                     : WaitForInput(s.input_fd, *s.decoder, timeout);
        if (event == InputEvent::End) return terminal_gone();
        if (event == InputEvent::Resize) return resize();
    }
}

void TerminalPresenter::Close(VirtualPc& pc) {
    State& s = *state_;
    // The last screen goes out first: where the alternate screen is named but not used (GNU
    // screen's default), it is what stays on the terminal, unless it is blank.
    if (TakenOver() && s.writer) s.Write(s.writer->LastFrame(pc));
    pc.ClearChanges();
    GiveBack();
}

const std::string& TerminalPresenter::Notice() const { return state_->notice; }

}  // namespace selfdoc
