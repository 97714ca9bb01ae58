#include "bench/measure_run.h"

#include "bench/proc_stats.h"

namespace {

// Output that trails the frame (cursor placement, a prompt redraw) belongs to the key too: a
// key's output is counted until the program has been silent this long.
constexpr int kSettleMs = 200;
constexpr int kFrameTimeoutMs = 15000;

bool WaitForCorrectFrame(PtyTerminal& terminal, const Contender& contender, int top_line, const std::string& when,
                         std::string& error) {
    const std::vector<std::u32string> frame = contender.frame(top_line);
    const std::string difference = WaitForFrame(terminal, frame, kFrameTimeoutMs);
    if (difference.empty()) return true;
    error = contender.name + ": wrong screen " + when + " (line " + std::to_string(top_line) + " expected on top)\n" +
            difference;
    return false;
}

}  // namespace

std::optional<RunFigures> MeasureRun(const Contender& contender, std::string& error) {
    RunFigures figures;
    const auto start = PtyTerminal::Clock::now();
    PtyTerminal terminal(contender.options);
    if (!terminal.Started()) {
        error = contender.name + ": " + terminal.Error();
        return std::nullopt;
    }
    if (!WaitForCorrectFrame(terminal, contender, 1, "at start", error)) return std::nullopt;
    figures.first_frame_ms =
        std::chrono::duration<double, std::milli>(PtyTerminal::Clock::now() - start).count();
    terminal.WaitQuiet(kSettleMs);

    for (size_t k = 0; k < kMeasuredKeys.size(); ++k) {
        const uint64_t before = terminal.BytesReceived();
        if (!terminal.SendKey(kMeasuredKeys[k].capability)) {
            error = contender.name + ": " + kBenchTerm + " has no " + kMeasuredKeys[k].capability;
            return std::nullopt;
        }
        if (!WaitForCorrectFrame(terminal, contender, contender.top_after_key[k],
                                 std::string("after ") + kMeasuredKeys[k].figure, error))
            return std::nullopt;
        terminal.WaitQuiet(kSettleMs);
        figures.key_bytes.push_back(double(terminal.BytesReceived() - before));
    }

    const std::optional<double> cpu_before = CpuTimeMs(terminal.Pid());
    terminal.WaitFor([] { return false; }, kIdleSeconds * 1000);  // keeps reading, as a terminal does
    const std::optional<double> cpu_after = CpuTimeMs(terminal.Pid());
    const std::optional<long> peak = PeakMemoryKib(terminal.Pid());
    if (!cpu_before || !cpu_after || !peak) {
        error = contender.name + ": cannot read its /proc entries";
        return std::nullopt;
    }
    figures.idle_cpu_ms = *cpu_after - *cpu_before;
    figures.peak_memory_kib = double(*peak);

    if (!terminal.Send(contender.quit_keys)) {
        error = contender.name + ": cannot send the quit key";
        return std::nullopt;
    }
    const std::optional<int> code = terminal.WaitExit(kFrameTimeoutMs);
    if (code != 0) {
        error = contender.name + ": " + (code ? "exit code " + std::to_string(*code) : std::string("did not end"));
        return std::nullopt;
    }
    return figures;
}
