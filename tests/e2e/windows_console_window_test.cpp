// The Windows reader in Wine's console window (wineconsole on a virtual X display), as a user
// sees it there: the mouse wheel and the screenshot of the window come from X, and what the
// console holds (its rows, cursor and colour table) from console_probe, a program of the
// tests that runs the reader in its own console and reports what that console shows. Skipped,
// with the reason, where the X server or the tools cannot run.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "hosts/windows/console_cells.h"
#include "tests/e2e/screen_expectations.h"
#include "tests/e2e/x_display.h"
#include "tests/support/temp_folder.h"

namespace selfdoc {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string Setting(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

bool Installed(const std::string& program) {
    for (const char* folder : {"/usr/bin", "/bin", "/usr/local/bin"}) {
        if (access((fs::path(folder) / program).c_str(), X_OK) == 0) return true;
    }
    return false;
}

// Under Wine a window can take seconds to come up, the first time in a prefix more.
constexpr int kWindowWaitMs = 60000;

bool WaitUntil(const std::function<bool()>& condition, int timeout_ms = kWindowWaitMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    while (Clock::now() < deadline) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return condition();
}

// What console_probe last reported.
struct ConsoleReport {
    bool read = false;
    bool takes_colour_tables = false;
    std::string palette_before;
    bool cursor_before = false;
    bool running = false;
    bool ended = false;
    int exit_code = -1;
    std::string palette;  // the active buffer's while running, the probe's own after the end
    bool cursor_visible = false;
    std::vector<std::string> rows;

    // The number of the bottom body line, as the status row shows it; 0 when none shows.
    int ShownLine() const {
        if (rows.empty()) return 0;
        const std::string& status = rows.back();
        const size_t quit = status.find("Esc: quit");
        return quit == std::string::npos ? 0 : std::atoi(status.substr(quit + 9).c_str());
    }
};

ConsoleReport ReadReport(const std::string& path) {
    ConsoleReport report;
    std::ifstream in(path, std::ios::binary);
    bool after_running = false, before = false;
    for (std::string line; std::getline(in, line);) {
        report.read = true;
        if (line == "takes colour tables 1") report.takes_colour_tables = true;
        if (line == "before") before = true;
        if (line == "running") {
            report.running = true;
            before = false;
            after_running = true;
        }
        if (line.rfind("ended ", 0) == 0) {
            report.ended = true;
            report.exit_code = std::atoi(line.c_str() + 6);
            before = false;
            after_running = true;
        }
        if (line.rfind("palette ", 0) == 0)
            (before ? report.palette_before : report.palette) = line;
        if (line.rfind("cursor ", 0) == 0)
            (before ? report.cursor_before : report.cursor_visible) =
                line.rfind("cursor 1", 0) == 0;
        if (after_running && line.rfind("row ", 0) == 0) report.rows.push_back(line.substr(4));
    }
    return report;
}

// A colour table as console_probe writes it.
std::string PaletteLine(const ConsolePalette& palette) {
    std::string line = "palette";
    for (uint32_t colour : palette) {
        char entry[16];
        std::snprintf(entry, sizeof entry, " %06X", colour);
        line += entry;
    }
    return line;
}

std::string Output(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

class WineConsoleWindow : public testing::Test {
protected:
    void SetUp() override {
        wine_ = Setting("SELFDOC_WINE64");
        reader_ = Setting("SELFDOC_WINDOWS_READER");
        probe_ = Setting("SELFDOC_WINDOWS_CONSOLE_PROBE");
        ASSERT_FALSE(wine_.empty() || reader_.empty() || probe_.empty())
            << "SELFDOC_WINE64, SELFDOC_WINDOWS_READER and SELFDOC_WINDOWS_CONSOLE_PROBE must be "
               "set";
        for (const char* tool : {"Xvfb", "xdotool", "import", "convert"}) {
            if (!Installed(tool)) GTEST_SKIP() << tool << " is not installed";
        }
        ASSERT_NE(temp_.Path(), "") << "cannot make a temporary folder";
        folder_ = temp_.Path();
        display_ = StartVirtualDisplay("/usr/bin/Xvfb", InheritedEnvironment({}), xvfb_);
        if (display_.empty()) GTEST_SKIP() << "the X server (Xvfb) did not start";
    }
    void TearDown() override {
        StopProcess(wine_console_);
        StopProcess(xvfb_);
    }

    // Binds `document` into a copy of the Windows reader and runs it under console_probe in a
    // console window of its own; true once the first page shows.
    bool Start(const NumberedDocument& document) {
        std::ofstream(folder_ + "/document.txt", std::ios::binary) << document.Text();
        const std::string bind = std::string(SELFDOC_BIND_PATH) + " --raw --viewer '" + reader_ +
                                 "' '" + folder_ + "/document.txt' '" + folder_ + "/guide.exe'";
        if (std::system(bind.c_str()) != 0) return false;
        fs::copy_file(probe_, folder_ + "/console_probe.exe");
        wine_console_ =
            SpawnProcess({wine_, "wineconsole", "console_probe.exe", "report.txt", "guide.exe"},
                         InheritedEnvironment({"DISPLAY=" + display_}), folder_);
        return WaitUntil([&] { return Report().ShownLine() == 23; }) && !Window().empty();
    }

    ConsoleReport Report() const { return ReadReport(folder_ + "/report.txt"); }

    int X(const std::string& command) const {
        return std::system(("DISPLAY=" + display_ + " " + command + " >/dev/null 2>&1").c_str());
    }

    // The console window's X id ("" until it shows).
    std::string Window() {
        if (window_.empty()) {
            std::istringstream ids(
                Output("DISPLAY=" + display_ + " xdotool search --name console_probe 2>/dev/null"));
            ids >> window_;
        }
        return window_;
    }

    // The mean colour of a strip of the window's screenshot: the bottom `lines` pixel rows of
    // cell (row, column) of the 80 x 25 screen. The window is the screen, its cells equal.
    std::string CellBottomColour(int row, int column, int lines) {
        const std::string shot = folder_ + "/shot.png";
        if (X("import -window " + Window() + " " + shot) != 0) return "no screenshot";
        const std::string size = Output("convert " + shot + " -format '%w %h' info:");
        int width = 0, height = 0;
        std::istringstream(size) >> width >> height;
        const int cell_width = width / 80, cell_height = height / 25;
        const std::string crop = std::to_string(cell_width) + "x" + std::to_string(lines) + "+" +
                                 std::to_string(column * cell_width) + "+" +
                                 std::to_string((row + 1) * cell_height - lines);
        return Output("convert " + shot + " -crop " + crop +
                      " -format '%[fx:int(255*mean.r)],%[fx:int(255*mean.g)],%[fx:int(255*mean.b)]'"
                      " info:");
    }

    // Keys go to the window under the pointer (there is no window manager).
    int Press(const std::string& key) {
        return X("xdotool mousemove --window " + Window() + " 200 150 key " + key);
    }

    std::string wine_, reader_, probe_, folder_, display_, window_;
    TempFolder temp_{"selfdoc-wineconsole-"};
    pid_t xvfb_ = -1, wine_console_ = -1;
};

// The first page's title row is one colour across: no cursor stands in its first cell, in any
// of several screenshots over more than a blink of the caret.
TEST_F(WineConsoleWindow, NoCursorShowsOnTheFirstPage) {
    ASSERT_TRUE(Start(NumberedDocument{})) << Output("cat " + folder_ + "/report.txt");
    EXPECT_FALSE(Report().cursor_visible);
    ASSERT_TRUE(
        WaitUntil([&] { return CellBottomColour(0, 79, 3) != CellBottomColour(5, 79, 3); }, 15000))
        << "the title row shows in its colour";
    for (int shot = 0; shot < 5; ++shot) {
        const std::string beside = CellBottomColour(0, 79, 3);
        EXPECT_EQ(CellBottomColour(0, 0, 3), beside) << "screenshot " << shot;
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    ASSERT_EQ(Press("Escape"), 0);
    EXPECT_TRUE(WaitUntil([&] { return Report().ended; }));
}

// A notch of the wheel over the window moves three lines, as on Linux; the console's own
// selection setting is left as the user has it.
TEST_F(WineConsoleWindow, TheWheelMovesThreeLinesANotch) {
    NumberedDocument document;
    document.line_count = 200;
    ASSERT_TRUE(Start(document)) << Output("cat " + folder_ + "/report.txt");
    ASSERT_EQ(X("xdotool mousemove --window " + Window() + " 200 150"), 0);
    const struct {
        const char* what;
        int button;
        int shown_line;
    } steps[] = {
        {"a notch down", 5, 26},
        {"another", 5, 29},
        {"a notch up", 4, 26},
    };
    for (const auto& step : steps) {
        ASSERT_EQ(X("xdotool click " + std::to_string(step.button)), 0);
        EXPECT_TRUE(WaitUntil([&] { return Report().ShownLine() == step.shown_line; }, 15000))
            << step.what << ": " << Report().ShownLine();
    }
    ASSERT_EQ(Press("Escape"), 0);
    EXPECT_TRUE(WaitUntil([&] { return Report().ended; }));
    EXPECT_EQ(Report().exit_code, 0);
}

// While the reader runs, its buffer has the PC's colours where the console takes a colour table
// from a program (Wine's keeps its own); when it ends, the user's buffer has the colours and
// the cursor it had.
TEST_F(WineConsoleWindow, TheReadersColoursWhileItRunsAndTheUsersAfter) {
    ASSERT_TRUE(Start(NumberedDocument{})) << Output("cat " + folder_ + "/report.txt");
    const ConsoleReport running = Report();
    ASSERT_NE(running.palette_before, "") << "the console's colour table can be read";
    if (running.takes_colour_tables) {
        EXPECT_EQ(running.palette, PaletteLine(PcConsolePalette()));
    } else {
        EXPECT_EQ(running.palette, running.palette_before) << "this console keeps its colours";
    }
    ASSERT_EQ(Press("Escape"), 0);
    ASSERT_TRUE(WaitUntil([&] { return Report().ended; }));
    const ConsoleReport ended = Report();
    EXPECT_EQ(ended.exit_code, 0);
    EXPECT_EQ(ended.palette, ended.palette_before);
    EXPECT_EQ(ended.cursor_visible, ended.cursor_before);
}

}  // namespace

}  // namespace selfdoc
