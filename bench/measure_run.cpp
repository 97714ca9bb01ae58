/*
 * Runs one contender in a pseudo-terminal, drives it with keys and gathers figures on bytes, time
 * and memory, or replays keys with the contender started through another program. Each key press
 * is followed by a wait for the exact screen the contender predicts for a given top line, so a
 * wrong screen ends the run instead of yielding figures. The byte counts are set beside the
 * estimates of FewestBytes and FewestStartBytes, which need the screen and cursor captured before
 * the key is sent. The top line carries over from one key to the next, so the order of the keys
 * matters.
 */
#include "bench/measure_run.h"

#include <algorithm>

#include "bench/fewest_bytes.h"
#include "bench/proc_stats.h"
#include "tests/e2e/terminfo_keys.h"

namespace selfdoc {

namespace {

// Output that trails the frame (cursor placement, a prompt redraw) belongs to the key too: a
// key's output is counted until the program has been silent this long.
constexpr int kSettleMs = 200;
// For latency only the time of the last byte matters; programs answer a key within a few ms.
constexpr int kLatencySettleMs = 50;
// Also bounds the wait for the program to exit at the end of MeasureRun.
constexpr int kFrameTimeoutMs = 15000;
// Under a tool the programs run many times slower.
constexpr int kToolTimeoutMs = 120000;

// An empty difference means the screen matches. `error` is written only on a mismatch, so callers
// can pass the same string through many calls.
bool WaitForCorrectFrame(PtyTerminal& terminal, const Contender& contender, int top_line,
                         const std::string& when, std::string& error,
                         int timeout_ms = kFrameTimeoutMs) {
    const std::vector<std::u32string> frame = contender.frame(top_line);
    const std::string difference = WaitForFrame(terminal, frame, timeout_ms);
    if (difference.empty()) return true;
    error = contender.name + ": wrong screen " + when + " (line " + std::to_string(top_line) +
            " expected on top)\n" + difference;
    return false;
}

bool SendStepKey(PtyTerminal& terminal, const Contender& contender, const MeasuredStep& step,
                 std::string& error) {
    const bool sent =
        step.capability.empty() ? terminal.Send(step.literal) : terminal.SendKey(step.capability);
    if (!sent) error = contender.name + ": cannot send the key of " + step.figure;
    return sent;
}

// Takes a copy because sorting reorders the values. An even count averages the middle two: {4, 1,
// 3, 2} sorts to 1, 2, 3, 4 and gives 2.5. An empty list gives 0.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

bool Quit(PtyTerminal& terminal, const Contender& contender, int timeout_ms, std::string& error) {
    if (!terminal.Send(contender.quit_keys)) {
        error = contender.name + ": cannot send the quit key";
        return false;
    }
    const std::optional<int> code = terminal.WaitExit(timeout_ms);
    // An empty optional compares unequal to 0, so this one test catches both a program that is
    // still running and one that ended with another code.
    if (code != 0) {
        error = contender.name + ": " +
                (code ? "exit code " + std::to_string(*code) : std::string("did not end"));
        return false;
    }
    return true;
}

}  // namespace

// The clock starts before the terminal is constructed, so the first frame's time includes starting
// the program. The phases share one process: start, steps, timed line downs, idling, quit. A
// failure in any of them discards all figures.
std::optional<RunFigures> MeasureRun(const Contender& contender, std::string& error) {
    RunFigures figures;
    const auto start = PtyTerminal::Clock::now();
    PtyTerminal terminal(contender.options);
    if (!terminal.Started()) {
        error = contender.name + ": " + terminal.Error();
        return std::nullopt;
    }
    if (!WaitForCorrectFrame(terminal, contender, 1, "at start", error)) return std::nullopt;
    // Read before the settling wait below, which would otherwise add at least its 200 ms to the
    // figure.
    figures.first_frame_ms =
        std::chrono::duration<double, std::milli>(PtyTerminal::Clock::now() - start).count();
    terminal.WaitQuiet(kSettleMs);
    figures.start_bytes = double(terminal.BytesReceived());
    // The modes the reader sets: the alternate screen with the wheel as cursor keys, keypad
    // transmit mode, the cursor hidden, and the key modes that make Alt send Esc before a key and
    // a paste come marked, each saved first.
    constexpr char kKeyModes[] = "\x1b[?1036s\x1b[?1039s\x1b[?1036h\x1b[?1039h\x1b[?2004h";
    // sizeof counts the closing NUL, hence the - 1: five sequences of 8 bytes make 40, and with
    // the 8 for the wheel mode 48, before the terminfo strings are added. A capability that is not
    // found adds nothing.
    long mode_bytes = 8 + long(sizeof kKeyModes - 1);  // "\E[?1007h" and the key modes
    for (const char* cap : {"smcup", "smkx", "civis"})
        mode_bytes += long(TerminfoString(kBenchTerm, cap).value_or("").size());
    figures.start_fewest = double(FewestStartBytes(CaptureScreen(terminal), mode_bytes));

    int top = 1;
    // `step` has to stay a reference: the first step is recognised below by its address, which a
    // copy would not share.
    for (const MeasuredStep& step : contender.steps) {
        for (const std::string& part : step.before) {
            if (!terminal.Send(part)) {
                error = contender.name + ": cannot type before " + step.figure;
                return std::nullopt;
            }
            terminal.WaitQuiet(kSettleMs);
        }
        // Taken after the `before` parts have settled, so their output is left out. It serves both
        // as the count to subtract and as the offset where this step's output begins in everything
        // received.
        const uint64_t before = terminal.BytesReceived();
        const ScreenCells screen_before = CaptureScreen(terminal);
        const CursorState cursor = terminal.Cursor();
        if (!SendStepKey(terminal, contender, step, error)) return std::nullopt;
        if (!WaitForCorrectFrame(terminal, contender, step.top_after, "after " + step.figure,
                                 error))
            return std::nullopt;
        terminal.WaitQuiet(kSettleMs);
        figures.step_bytes.push_back(double(terminal.BytesReceived() - before));
        figures.step_output.push_back(terminal.Received().substr(size_t(before)));
        // The scroll region is the whole screen at start; the first line down sets it.
        figures.step_fewest.push_back(double(FewestBytes(
            screen_before, CaptureScreen(terminal), cursor.row, cursor.column, contender.body_top,
            contender.body_bottom, &step != &contender.steps.front())));
        top = step.top_after;
    }

    std::vector<double> latencies, bytes, fewest;
    // The key's bytes are looked up before the clock starts.
    const std::optional<std::string> line_down = terminal.KeyBytes("kcud1");
    if (!line_down) {
        error = contender.name + ": " + kBenchTerm + " has no kcud1";
        return std::nullopt;
    }
    for (int k = 0; k < kLatencyKeys; ++k) {
        const uint64_t before = terminal.BytesReceived();
        const ScreenCells screen_before = CaptureScreen(terminal);
        const CursorState cursor = terminal.Cursor();
        const auto sent = PtyTerminal::Clock::now();
        if (!terminal.Send(*line_down)) {
            error = contender.name + ": cannot send a line down";
            return std::nullopt;
        }
        if (!WaitForCorrectFrame(terminal, contender, ++top, "after a timed line down", error))
            return std::nullopt;
        terminal.WaitQuiet(kLatencySettleMs);
        // Measured to the arrival of the last byte, so neither the frame comparison nor the
        // settling wait counts. That wait has to come first, or output trailing the matched frame
        // would be missed.
        latencies.push_back(
            std::chrono::duration<double, std::micro>(terminal.LastByteTime() - sent).count());
        bytes.push_back(double(terminal.BytesReceived() - before));
        fewest.push_back(
            double(FewestBytes(screen_before, CaptureScreen(terminal), cursor.row, cursor.column,
                               contender.body_top, contender.body_bottom, true)));
    }
    figures.line_down_latency_us = Median(latencies);
    figures.line_down_bytes = Median(bytes);
    figures.line_down_fewest = Median(fewest);

    const std::optional<double> cpu_before = CpuTimeMs(terminal.Pid());
    const std::optional<long> switches_before = ContextSwitches(terminal.Pid());
    // The condition never holds, so this lasts the full idle time, and the readings on either side
    // differ only by what the program did unprompted.
    terminal.WaitFor([] { return false; },
                     kIdleSeconds * 1000);  // keeps reading, as a terminal does
    const std::optional<double> cpu_after = CpuTimeMs(terminal.Pid());
    const std::optional<long> switches_after = ContextSwitches(terminal.Pid());
    // These entries exist only while the process does, so they are read before the quit key is
    // sent. The peak covers the steps and timed keys as well.
    const std::optional<long> peak = PeakMemoryKib(terminal.Pid());
    if (!cpu_before || !cpu_after || !switches_before || !switches_after || !peak) {
        error = contender.name + ": cannot read its /proc entries";
        return std::nullopt;
    }
    figures.idle_cpu_ms = *cpu_after - *cpu_before;
    figures.idle_wakeups = double(*switches_after - *switches_before);
    figures.peak_memory_kib = double(*peak);

    if (!Quit(terminal, contender, kFrameTimeoutMs, error)) return std::nullopt;
    return figures;
}

// `tool` holds a program and its own arguments and must not be empty. The contender's program and
// arguments follow them, so {"t", "-x"} runs t -x less -S -L and so on, while terminal type, size
// and environment stay the contender's.
bool RunUnderTool(const Contender& contender, const std::vector<std::string>& tool,
                  const std::vector<MeasuredStep>& keys, int repeats, std::string& error) {
    TerminalOptions options = contender.options;
    options.program = tool.front();
    options.arguments.assign(tool.begin() + 1, tool.end());
    options.arguments.push_back(contender.options.program);
    options.arguments.insert(options.arguments.end(), contender.options.arguments.begin(),
                             contender.options.arguments.end());
    PtyTerminal terminal(options);
    if (!terminal.Started()) {
        error = contender.name + ": " + terminal.Error();
        return false;
    }
    if (!WaitForCorrectFrame(terminal, contender, 1, "at start under " + tool.front(), error,
                             kToolTimeoutMs))
        return false;
    int top = 1;
    for (int k = 0; k < repeats; ++k) {
        for (const MeasuredStep& key : keys) {
            for (const std::string& part : key.before) {
                if (!terminal.Send(part)) {
                    error = contender.name + ": cannot type before " + key.figure;
                    return false;
                }
                terminal.WaitQuiet(kSettleMs, kToolTimeoutMs);
            }
            if (!SendStepKey(terminal, contender, key, error)) return false;
            // A line down moves the page by one each time; the other keys go where they say.
            top = key.figure == "line down" ? top + 1 : key.top_after;
            if (!WaitForCorrectFrame(terminal, contender, top,
                                     "after " + key.figure + " under " + tool.front(), error,
                                     kToolTimeoutMs))
                return false;
        }
    }
    terminal.WaitQuiet(kSettleMs, kToolTimeoutMs);
    // The process started here is the tool, so it is the tool's exit code that has to be 0.
    return Quit(terminal, contender, kToolTimeoutMs, error);
}

// Returns the first step with that name, as a reference into `contender`, valid only as long as
// its steps are.
const MeasuredStep& StepNamed(const Contender& contender, const std::string& figure) {
    for (const MeasuredStep& step : contender.steps)
        if (step.figure == figure) return step;
    // Static so that the reference outlives the call. A caller can tell an unknown name by the
    // empty `figure`.
    static const MeasuredStep none;
    return none;
}

}  // namespace selfdoc
