// The benchmark: the reader (and, when asked, an older build of it) and less, interleaved in one
// run on the same documents in xterm-256color pseudo-terminals (80x25, and the dense document at
// every size asked for), and tables of the median figures. It fails only when a program does
// not run or shows a wrong frame; speed is reported, never judged.
//   selfdoc_bench [--rounds N] [--reader PATH] [--baseline PATH] [--less PATH] [--no-tools]
//                 [--show-bytes] [--size COLUMNSxROWS]...
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>

#include "bench/contenders.h"
#include "bench/measure_run.h"
#include "tests/e2e/bound_reader.h"
#include "tests/e2e/launch.h"
#include "tests/support/test_text.h"

namespace selfdoc {

namespace {

// Line downs in the runs under callgrind and strace; the figure per key is the difference to a
// run without them, divided by this.
constexpr int kToolLineDowns = 60;
// How often a run that showed a wrong screen is taken before the benchmark gives up.
constexpr int kRunAttempts = 3;
// Pairs of page moves (there and back) in the runs under callgrind.
constexpr int kToolPairs = 10;

// What the figures of the short-line document begin with in the tables of each size.
constexpr const char* kShortLinesLabel = "short lines: ";

// The sizes the dense and short-line documents run at unless --size names others.
const BenchSize kDefaultSizes[] = {{80, 25}, {132, 43}, {200, 60}, {300, 100}};

struct Options {
    int rounds = 5;
    std::string reader = SELFDOC_PATH;
    std::string baseline;
    std::string less;
    bool tools = true;
    bool show_bytes = false;
    std::vector<BenchSize> sizes;
};

std::string FindInPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        const std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return "";
}

bool ParseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--no-tools") {
            options.tools = false;
            continue;
        }
        if (arg == "--show-bytes") {
            options.show_bytes = true;
            continue;
        }
        if (i + 1 >= argc) return false;
        if (arg == "--rounds") {
            options.rounds = std::atoi(argv[++i]);
            if (options.rounds < 1) return false;
        } else if (arg == "--reader") {
            options.reader = argv[++i];
        } else if (arg == "--baseline") {
            options.baseline = argv[++i];
        } else if (arg == "--less") {
            options.less = argv[++i];
        } else if (arg == "--size") {
            BenchSize size;
            char x = 0;
            std::istringstream text(argv[++i]);
            if (!(text >> size.columns >> x >> size.rows) || x != 'x' || !text.eof() ||
                size.columns < 80 || size.columns > 500 || size.rows < 5 || size.rows > 255)
                return false;
            options.sizes.push_back(size);
        } else {
            return false;
        }
    }
    if (options.less.empty()) options.less = FindInPath("less");
    if (options.sizes.empty())
        options.sizes.assign(std::begin(kDefaultSizes), std::end(kDefaultSizes));
    return true;
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// One row of the table: a value of every round for each program, and for byte counts the fewest
// bytes that could make the reader's screen change.
struct Figure {
    std::string name;
    std::vector<std::vector<double>> values;  // [program][round]
    std::vector<double> fewest;
};

class Table {
public:
    explicit Table(size_t programs) : programs_(programs) {}
    void Add(const std::string& name, size_t program, double value) {
        Find(name).values[program].push_back(value);
    }
    void AddFewest(const std::string& name, double value) { Find(name).fewest.push_back(value); }
    // Columns in program order, then the fewest bytes; the ratios are the first program's figure
    // over the last one's and over the fewest.
    void Print(const std::vector<std::string>& names) const {
        std::printf("%-42s", "figure");
        for (const std::string& n : names) std::printf(" %10s", n.c_str());
        std::printf(" %10s %13s %15s\n", "fewest", (names.front() + "/" + names.back()).c_str(),
                    (names.front() + "/fewest").c_str());
        for (const Figure& f : figures_) {
            std::printf("%-42s", f.name.c_str());
            for (const auto& v : f.values) std::printf(" %10.1f", Median(v));
            const double a = Median(f.values.front());
            if (f.fewest.empty()) {
                std::printf(" %10s", "");
            } else {
                std::printf(" %10.1f", Median(f.fewest));
            }
            std::printf(" %13s %15s\n", Ratio(a, Median(f.values.back())).c_str(),
                        f.fewest.empty() ? "" : Ratio(a, Median(f.fewest)).c_str());
        }
    }

private:
    Figure& Find(const std::string& name) {
        auto it = std::find_if(figures_.begin(), figures_.end(),
                               [&](const Figure& f) { return f.name == name; });
        if (it != figures_.end()) return *it;
        figures_.push_back({name, std::vector<std::vector<double>>(programs_), {}});
        return figures_.back();
    }
    static std::string Ratio(double a, double b) {
        char ratio[32];
        if (b != 0)
            std::snprintf(ratio, sizeof ratio, "%.2f", a / b);
        else
            std::snprintf(ratio, sizeof ratio, "%s", a == 0 ? "-" : "inf");
        return ratio;
    }

    size_t programs_;
    std::vector<Figure> figures_;
};

// The instructions a callgrind output file counted, or nothing.
std::optional<double> CallgrindInstructions(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        for (const char* key : {"summary:", "totals:"}) {
            if (line.rfind(key, 0) == 0)
                return std::strtod(line.c_str() + std::strlen(key), nullptr);
        }
    }
    return std::nullopt;
}

// The calls of strace -c's closing "total" row, or nothing.
std::optional<double> StraceCalls(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::vector<std::string> words;
        for (std::string w; fields >> w;) words.push_back(w);
        if (words.size() >= 5 && words.back() == "total")
            return std::strtod(words[3].c_str(), nullptr);
    }
    return std::nullopt;
}

// A program under a tool, once without keys and once with kToolLineDowns line downs: the first
// count (start-up and quit) and the difference per line down.
bool ToolFigures(const Contender& contender, const std::string& folder, const std::string& what,
                 std::optional<double> (*count)(const std::string&),
                 std::vector<std::string> (*tool)(const std::string& out), double& start,
                 double& per_key, std::string& error) {
    double totals[2];
    for (int run = 0; run < 2; ++run) {
        const std::string out = folder + "/" + what + "-" + std::to_string(run) + ".out";
        std::filesystem::remove(out);
        if (!RunUnderTool(contender, tool(out), {StepNamed(contender, "line down")},
                          run == 0 ? 0 : kToolLineDowns, error))
            return false;
        const std::optional<double> n = count(out);
        if (!n) {
            error = contender.name + ": no count in " + out;
            return false;
        }
        totals[run] = *n;
    }
    start = totals[0];
    per_key = (totals[1] - totals[0]) / kToolLineDowns;
    return true;
}

// The instructions per repeat of `keys` under callgrind: a run with them pressed `repeats` times
// less a run without keys (`start`, measured once per contender).
std::optional<double> InstructionsPerRepeat(const Contender& contender, const std::string& folder,
                                            const std::vector<MeasuredStep>& keys, int repeats,
                                            double start, std::string& error);

std::vector<std::string> CallgrindTool(const std::string& out) {
    return {FindInPath("valgrind"), "--tool=callgrind", "--callgrind-out-file=" + out,
            "--log-file=" + out + ".log"};
}

std::vector<std::string> StraceTool(const std::string& out) {
    return {FindInPath("strace"), "-f", "-c", "-o", out};
}

std::optional<double> InstructionsPerRepeat(const Contender& contender, const std::string& folder,
                                            const std::vector<MeasuredStep>& keys, int repeats,
                                            double start, std::string& error) {
    std::string tag;
    for (const MeasuredStep& key : keys) tag += key.figure.substr(0, 4);
    const std::string out = folder + "/callgrind-" + contender.name + "-" + tag + ".out";
    std::filesystem::remove(out);
    if (!RunUnderTool(contender, CallgrindTool(out), keys, repeats, error)) return std::nullopt;
    const std::optional<double> n = CallgrindInstructions(out);
    if (!n) {
        error = contender.name + ": no count in " + out;
        return std::nullopt;
    }
    return (*n - start) / repeats;
}

}  // namespace

}  // namespace selfdoc

using namespace selfdoc;

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: selfdoc_bench [--rounds N] [--reader PATH] [--baseline PATH] [--less "
                     "PATH] [--no-tools] [--show-bytes] [--size COLUMNSxROWS]...\n");
        return 2;
    }
    if (options.less.empty()) {
        std::fprintf(stderr, "selfdoc_bench: less not found (Debian package less)\n");
        return 1;
    }
    if (options.tools && (FindInPath("valgrind").empty() || FindInPath("strace").empty())) {
        std::fprintf(
            stderr,
            "selfdoc_bench: valgrind or strace not found (Debian packages valgrind, strace)\n");
        return 1;
    }

    // Readers bound to each document; less reads the text that the reader itself writes as
    // plain UTF-8, which must be the document's lines as the screen shows them. The main and
    // large documents run at 80x25 into the first table; the dense and the short-line ones at
    // each size into a table of its own.
    struct DocumentSet {
        std::string label;  // prefix of its figures
        NumberedDocument document;
        bool large;
        BenchSize size;
        size_t table;  // 0: the main table, else 1 + the size's index
        std::vector<std::unique_ptr<BoundReader>> readers;
        std::vector<Contender> contenders;
    };
    std::vector<DocumentSet> sets;
    sets.push_back({"", BenchDocument(), false, BenchSize{}, 0, {}, {}});
    sets.push_back({"6,999 lines: ", LargeBenchDocument(), true, BenchSize{}, 0, {}, {}});
    for (size_t i = 0; i < options.sizes.size(); ++i) {
        sets.push_back({"", DenseBenchDocument(), false, options.sizes[i], 1 + i, {}, {}});
        sets.push_back(
            {kShortLinesLabel, ShortLineBenchDocument(), false, options.sizes[i], 1 + i, {}, {}});
    }
    std::vector<std::pair<std::string, std::string>> readers = {{"selfdoc", options.reader}};
    if (!options.baseline.empty()) readers.push_back({"baseline", options.baseline});
    std::vector<std::string> names;
    for (const auto& r : readers) names.push_back(r.first);
    names.push_back("less");

    for (DocumentSet& set : sets) {
        for (const auto& [name, path] : readers) {
            set.readers.push_back(
                std::make_unique<BoundReader>(path, BlockDocument{set.document.Text()}));
            if (!set.readers.back()->Ok()) {
                std::fprintf(stderr, "selfdoc_bench: %s: %s\n", name.c_str(),
                             set.readers.back()->Error().c_str());
                return 1;
            }
            set.contenders.push_back(ReaderContender(name, set.readers.back()->Path(), set.document,
                                                     set.large, set.size));
        }
        const std::string& first = set.readers.front()->Path();
        const PipeResult plain = RunWithOutputToPipe(first, {});
        std::string expected_text;
        for (int line = 1; line <= set.document.line_count; ++line)
            expected_text += set.document.Shown(line) + "\n";
        if (plain.exit_code != 0 || plain.output != expected_text) {
            std::fprintf(stderr,
                         "selfdoc_bench: the reader's plain output is not the document's text\n");
            return 1;
        }
        const std::filesystem::path text_path =
            std::filesystem::path(first).parent_path() / (set.large ? "large.txt" : "document.txt");
        std::ofstream(text_path, std::ios::binary) << plain.output;
        set.contenders.push_back(
            LessContender(options.less, text_path.string(), set.document, set.large, set.size));
    }

    std::vector<Table> tables(1 + options.sizes.size(), Table(names.size()));
    for (int round = 0; round < options.rounds; ++round) {
        for (DocumentSet& set : sets) {
            Table& table = tables[set.table];
            const size_t count = set.contenders.size();
            for (size_t turn = 0; turn < count; ++turn) {
                const size_t which =
                    (size_t(round) + turn) % count;  // who starts moves on each round
                const Contender& contender = set.contenders[which];
                std::string error;
                std::optional<RunFigures> run = MeasureRun(contender, error);
                // less at 300 columns now and then leaves a stale cell after a search; a run is
                // taken again up to kRunAttempts times before the benchmark gives up.
                for (int attempt = 1; !run && attempt < kRunAttempts; ++attempt) {
                    std::fprintf(stderr, "round %d, %s: %s\ntaking that run again\n", round + 1,
                                 set.size.Name().c_str(), error.c_str());
                    run = MeasureRun(contender, error);
                }
                if (!run) {
                    std::fprintf(stderr, "selfdoc_bench: round %d, %s: %s\n", round + 1,
                                 set.size.Name().c_str(), error.c_str());
                    return 1;
                }
                const std::string& p = set.label;
                if (!set.large) table.Add(p + "first frame (ms)", which, run->first_frame_ms);
                table.Add(p + "bytes: start-up", which, run->start_bytes);
                if (which == 0) table.AddFewest(p + "bytes: start-up", run->start_fewest);
                for (size_t s = 0; s < contender.steps.size(); ++s) {
                    table.Add(p + "bytes: " + contender.steps[s].figure, which, run->step_bytes[s]);
                    if (which == 0)
                        table.AddFewest(p + "bytes: " + contender.steps[s].figure,
                                        run->step_fewest[s]);
                    if (options.show_bytes && round == 0)
                        std::fprintf(stderr, "%s %s%s %s: %s\n", set.size.Name().c_str(), p.c_str(),
                                     contender.name.c_str(), contender.steps[s].figure.c_str(),
                                     Visible(run->step_output[s]).c_str());
                }
                table.Add(p + "bytes per line down (median)", which, run->line_down_bytes);
                if (which == 0)
                    table.AddFewest(p + "bytes per line down (median)", run->line_down_fewest);
                if (set.large) continue;
                table.Add(p + "latency per line down (us)", which, run->line_down_latency_us);
                table.Add(p + "peak memory VmHWM (KiB)", which, run->peak_memory_kib);
                table.Add(p + "CPU idle " + std::to_string(kIdleSeconds) + " s (ms)", which,
                          run->idle_cpu_ms);
                table.Add(p + "wakeups idle " + std::to_string(kIdleSeconds) + " s", which,
                          run->idle_wakeups);
            }
        }
        std::fprintf(stderr, "round %d of %d done\n", round + 1, options.rounds);
    }

    if (options.tools) {
        for (const DocumentSet& set : sets) {
            if (set.large) continue;
            Table& table = tables[set.table];
            const std::string folder =
                std::filesystem::path(set.readers.front()->Path()).parent_path().string();
            for (size_t which = 0; which < set.contenders.size(); ++which) {
                const Contender& contender = set.contenders[which];
                std::string error;
                double start = 0, per_key = 0;
                bool counted = false;
                for (int attempt = 0; !counted && attempt < kRunAttempts; ++attempt)
                    counted = ToolFigures(contender, folder, "callgrind", CallgrindInstructions,
                                          CallgrindTool, start, per_key, error);
                if (!counted) {
                    std::fprintf(stderr, "selfdoc_bench: callgrind: %s\n", error.c_str());
                    return 1;
                }
                const std::string& p = set.label;
                table.Add(p + "K instructions: start-up, quit", which, start / 1000);
                table.Add(p + "K instructions per line down", which, per_key / 1000);
                // The page moves and the find: there and back, or the find and its repeat.
                const std::pair<const char*, std::vector<const char*>> moves[] = {
                    {"K instructions per page down + page up", {"page down", "page up"}},
                    {"K instructions per End + Home", {"End", "Home"}},
                    {"K instructions per find + repeat", {"find", "repeat"}},
                };
                for (const auto& [figure, figures] : moves) {
                    std::vector<MeasuredStep> keys;
                    for (const char* f : figures) keys.push_back(StepNamed(contender, f));
                    const bool find = keys.front().figure == "find";
                    std::optional<double> n;
                    for (int attempt = 0; !n && attempt < kRunAttempts; ++attempt)
                        n = InstructionsPerRepeat(contender, folder, keys, find ? 1 : kToolPairs,
                                                  start, error);
                    if (!n) {
                        std::fprintf(stderr, "selfdoc_bench: callgrind: %s\n", error.c_str());
                        return 1;
                    }
                    table.Add(p + figure, which, *n / 1000);
                }
                if (set.table == 0) {
                    counted = false;
                    for (int attempt = 0; !counted && attempt < kRunAttempts; ++attempt)
                        counted = ToolFigures(contender, folder, "strace", StraceCalls, StraceTool,
                                              start, per_key, error);
                    if (!counted) {
                        std::fprintf(stderr, "selfdoc_bench: strace: %s\n", error.c_str());
                        return 1;
                    }
                    table.Add(p + "syscalls: start-up, quit", which, start);
                    table.Add(p + "syscalls per line down", which, per_key);
                }
                std::fprintf(stderr, "counts of %s%s at %s done\n", p.c_str(),
                             contender.name.c_str(), set.size.Name().c_str());
            }
        }
    }

    std::printf("selfdoc and less, %s, median of %d rounds (alternating which starts first)\n",
                kBenchTerm, options.rounds);
    std::printf("less %s\n\n", LessOptionsText().c_str());
    std::printf("The benchmark document and the 6,999-line one at 80x25\n");
    tables[0].Print(names);
    const NumberedDocument dense = DenseBenchDocument(), short_lines = ShortLineBenchDocument();
    for (size_t i = 0; i < options.sizes.size(); ++i) {
        std::printf(
            "\nThe dense document (%d lines, %zu bytes) and, as \"%s\", the short-line one "
            "(%d lines, %zu bytes) at %s\n",
            dense.line_count, dense.Text().size(), kShortLinesLabel, short_lines.line_count,
            short_lines.Text().size(), options.sizes[i].Name().c_str());
        tables[1 + i].Print(names);
    }
    return 0;
}
