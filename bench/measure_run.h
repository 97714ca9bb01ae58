// One run of one contender: start it on the pseudo-terminal, check every frame, and take the
// figures the benchmark reports. And the counts taken under a tool (callgrind, strace), which
// need a run of their own.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "bench/contenders.h"

namespace selfdoc {

struct RunFigures {
    double first_frame_ms = 0;             // from start to the first complete, correct frame
    double start_bytes = 0;                // bytes written until then (and while it settled)
    double start_fewest = 0;               // the fewest that could draw it, with the reader's modes
    std::vector<double> step_bytes;        // bytes written for each of the contender's steps
    std::vector<std::string> step_output;  // and the bytes themselves
    std::vector<double> step_fewest;       // the fewest bytes that could make each step's change
    double line_down_bytes = 0;            // median over the timed line downs
    double line_down_fewest = 0;
    double line_down_latency_us = 0;  // median, from sending the key to its last byte
    double peak_memory_kib = 0;       // VmHWM just before quitting
    double idle_cpu_ms = 0;           // CPU used while idle for kIdleSeconds
    double idle_wakeups = 0;          // context switches while idle for kIdleSeconds
};

constexpr int kIdleSeconds = 3;
constexpr int kLatencyKeys = 60;

// The figures, or nothing with the reason in `error` when the program did not start, showed a
// wrong frame or did not end cleanly.
std::optional<RunFigures> MeasureRun(const Contender& contender, std::string& error);

// Runs the contender under `tool` (the tool's program and options, before the contender's own
// command line): the first frame, then `keys` pressed `repeats` times in turn, each waited for
// and its screen checked (the keys must leave the page where they found it for a repeat, or
// move it by the same lines each time, as a line down does), then quit. False, with the reason,
// when a frame was wrong or it did not end.
bool RunUnderTool(const Contender& contender, const std::vector<std::string>& tool,
                  const std::vector<MeasuredStep>& keys, int repeats, std::string& error);
// The contender's step named `figure` (its top_after as the steps from the first page give it).
const MeasuredStep& StepNamed(const Contender& contender, const std::string& figure);

}  // namespace selfdoc
