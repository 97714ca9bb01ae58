// The reader in Debian's real xterm, with its default resources, on a virtual X display: keys
// sent as a user types them (Alt-2, a burst of Downs, a wheel notch, a middle-button paste),
// the result read from what the reader wrote (recorded by script(1) between xterm and the
// reader) and from a screenshot of xterm's window (the colour of known cells). Skipped, with
// the reason, where the X server or the tools cannot run.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/bound_reader.h"
#include "tests/e2e/launch.h"
#include "tests/e2e/screen_expectations.h"
#include "tests/e2e/x_display.h"

namespace selfdoc {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');) {
        if (access((fs::path(folder) / program).c_str(), X_OK) == 0) return true;
    }
    return false;
}

// What the reader's recorded output shows, as a terminal of 80 x 25 shows it.
class RecordedScreen {
public:
    explicit RecordedScreen(std::string path) : path_(std::move(path)) {}
    std::string Row(int row) {
        Read();
        std::string text;
        for (int col = 0; col < 80; ++col) {
            VTermScreenCell cell{};
            vterm_screen_get_cell(screen_, VTermPos{row, col}, &cell);
            const uint32_t ch = cell.chars[0];
            text += ch == 0 ? ' ' : ch < 0x80 ? char(ch) : '?';
        }
        return text;
    }
    // The number of the bottom body line, as the status row shows it; 0 when none shows.
    int ShownLine() {
        const std::string status = Row(24);
        const size_t quit = status.find("Esc: quit");
        if (quit == std::string::npos) return 0;
        return std::atoi(status.substr(quit + 9).c_str());
    }
    ~RecordedScreen() {
        if (vt_) vterm_free(vt_);
    }

private:
    void Read() {
        if (!vt_) {
            vt_ = vterm_new(25, 80);
            vterm_set_utf8(vt_, 1);
            screen_ = vterm_obtain_screen(vt_);
            vterm_screen_reset(screen_, 1);
        }
        std::ifstream in(path_, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (done_ == 0) {
            // script(1) starts its record with a line of its own.
            const size_t line_end = bytes.find('\n');
            if (line_end == std::string::npos) return;
            done_ = line_end + 1;
        }
        if (bytes.size() > done_) {
            vterm_input_write(vt_, bytes.data() + done_, bytes.size() - done_);
            done_ = bytes.size();
        }
    }
    std::string path_;
    VTerm* vt_ = nullptr;
    VTermScreen* screen_ = nullptr;
    size_t done_ = 0;
};

bool WaitUntil(const std::function<bool()>& condition, int timeout_ms = 15000) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    while (Clock::now() < deadline) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return condition();
}

class RealXterm : public testing::Test {
protected:
    void SetUp() override {
        for (const char* tool :
             {"Xvfb", "xterm", "xdotool", "import", "convert", "compare", "xclip", "script"}) {
            if (!OnPath(tool)) GTEST_SKIP() << tool << " is not installed";
        }
        folder_ = fs::temp_directory_path() / ("selfdoc-xterm-" + std::to_string(getpid()));
        fs::create_directories(folder_ / "app-defaults");
        std::ofstream(folder_ / "resources").close();
        display_ = StartVirtualDisplay(Which("Xvfb"), {"PATH=/usr/bin:/bin"}, xvfb_);
        if (display_.empty()) GTEST_SKIP() << "the X server (Xvfb) did not start";
    }
    void TearDown() override {
        StopProcess(xterm_);
        StopProcess(xvfb_);
        if (!folder_.empty()) fs::remove_all(folder_);
    }

    static std::string Which(const std::string& program) {
        for (const char* folder : {"/usr/bin", "/bin", "/usr/local/bin"}) {
            const fs::path p = fs::path(folder) / program;
            if (access(p.c_str(), X_OK) == 0) return p.string();
        }
        return program;
    }

    // xterm as Debian ships it: no user resources, a UTF-8 locale; the command (the reader, or
    // a shell line that starts it) under script(1).
    void StartXterm(const std::string& command) {
        log_ = (folder_ / "typescript").string();
        xterm_ =
            SpawnProcess({Which("xterm"), "-geometry", "80x25+0+0", "-e", Which("script"), "-qfc",
                          command, log_},
                         {"PATH=/usr/bin:/bin", "DISPLAY=" + display_, "HOME=" + folder_.string(),
                          "LANG=C.UTF-8", "XENVIRONMENT=" + (folder_ / "resources").string(),
                          "XAPPLRESDIR=" + (folder_ / "app-defaults").string(), "SHELL=/bin/sh"});
    }

    int X(const std::string& command) {
        return std::system(("DISPLAY=" + display_ + " " + command + " >/dev/null 2>&1").c_str());
    }

    // The red, green and blue of the screenshot at the middle of a blank cell's top half.
    std::string CellColour(int row, int col) {
        const std::string shot = (folder_ / "shot.png").string();
        if (X("import -window root " + shot) != 0) return "no screenshot";
        const int x = 2 + col * 6 + 3, y = 2 + row * 13 + 3;
        const std::string command = "convert " + shot + " -format '%[fx:int(255*p{" +
                                    std::to_string(x) + "," + std::to_string(y) +
                                    "}.r)],%[fx:int(255*p{" + std::to_string(x) + "," +
                                    std::to_string(y) + "}.g)],%[fx:int(255*p{" +
                                    std::to_string(x) + "," + std::to_string(y) + "}.b)]' info:";
        FILE* out = popen(command.c_str(), "r");
        if (!out) return "no convert";
        char buffer[64] = {};
        const size_t n = fread(buffer, 1, sizeof buffer - 1, out);
        pclose(out);
        return std::string(buffer, n);
    }

    // How many pixels of xterm's window differ between two screenshots; -1 when they cannot
    // be compared.
    long PixelsDifferent(const std::string& shot_a, const std::string& shot_b) {
        const std::string command =
            "compare -metric AE -crop 484x329+0+0 " + shot_a + " " + shot_b + " null: 2>&1";
        FILE* out = popen(command.c_str(), "r");
        if (!out) return -1;
        char buffer[64] = {};
        const size_t n = fread(buffer, 1, sizeof buffer - 1, out);
        pclose(out);
        return n > 0 && std::isdigit(static_cast<unsigned char>(buffer[0])) ? std::atol(buffer)
                                                                            : -1;
    }
    std::string Screenshot(const std::string& name) {
        const std::string shot = (folder_ / name).string();
        return X("import -window root " + shot) == 0 ? shot : "";
    }

    fs::path folder_;
    std::string display_, log_;
    pid_t xvfb_ = -1, xterm_ = -1;
};

TEST_F(RealXterm, AltDigitsABurstTheWheelAndAPasteWorkAndColoursShow) {
    const NumberedDocument document = MenuPickDocument();
    BoundReader reader(kShippedReader, BlockDocument{document.Text()});
    ASSERT_TRUE(reader.Ok()) << reader.Error();
    StartXterm(reader.Path());
    RecordedScreen screen(log_);
    ASSERT_TRUE(WaitUntil([&] { return screen.ShownLine() == 23; })) << screen.Row(24);
    // Keys go to the window under the pointer (there is no window manager).
    ASSERT_EQ(X("xdotool mousemove 200 150"), 0);

    // xterm's TERM is xterm, with 8 colours: the status row (attribute 79) white on red3,
    // the body's blanks on black.
    EXPECT_EQ(CellColour(24, 10), "205,0,0");
    EXPECT_EQ(CellColour(5, 70), "0,0,0");

    ASSERT_EQ(X("xdotool key alt+2"), 0);
    EXPECT_TRUE(WaitUntil([&] { return screen.Row(1).rfind("Line 070", 0) == 0; }))
        << "Alt-2 follows the second pick: " << screen.Row(1);
    ASSERT_EQ(X("xdotool key Home"), 0);
    ASSERT_TRUE(WaitUntil([&] { return screen.ShownLine() == 23; }));
    std::string downs;
    for (int i = 0; i < 20; ++i) downs += " Down";
    ASSERT_EQ(X("xdotool key --delay 0" + downs), 0);
    EXPECT_TRUE(WaitUntil([&] { return screen.ShownLine() == 43; }))
        << "twenty Downs move twenty lines: " << screen.Row(24);
    ASSERT_EQ(X("xdotool click 5"), 0);
    EXPECT_TRUE(WaitUntil([&] { return screen.ShownLine() > 43; }))
        << "a wheel notch down: " << screen.Row(24);
    const int after_wheel = screen.ShownLine();

    // A paste (the middle button pastes the primary selection) in the command loop runs
    // nothing; into the find field it is typed.
    ASSERT_EQ(X("sh -c \"printf 'F1 q' | xclip -selection primary\""), 0);
    ASSERT_EQ(X("xdotool click 2"), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(screen.ShownLine(), after_wheel) << screen.Row(24);
    ASSERT_EQ(X("xdotool key F"), 0);
    ASSERT_TRUE(WaitUntil([&] { return screen.Row(24).rfind("Find:", 0) == 0; })) << screen.Row(24);
    ASSERT_EQ(X("xdotool click 2"), 0);
    EXPECT_TRUE(WaitUntil([&] { return screen.Row(24).rfind("Find: F1 q", 0) == 0; }))
        << screen.Row(24);
    ASSERT_EQ(X("xdotool key Escape"), 0);
    ASSERT_TRUE(WaitUntil([&] { return screen.ShownLine() == after_wheel; })) << screen.Row(24);
    ASSERT_EQ(X("xdotool key Escape"), 0);
    int status = -1;
    ASSERT_TRUE(WaitUntil([&] { return waitpid(xterm_, &status, WNOHANG) == xterm_; }))
        << "the reader ended and xterm with it";
    xterm_ = -1;
}

TEST_F(RealXterm, AfterCtrlZAndFgTheWindowIsAsItWas) {
    const NumberedDocument document = MenuPickDocument();
    BoundReader reader(kShippedReader, BlockDocument{document.Text()});
    ASSERT_TRUE(reader.Ok()) << reader.Error();
    // A shell with job control runs the reader; it waits for a line before `fg`.
    StartXterm("/bin/bash -c 'set -m; \"$0\"; echo stopped $?; read -r _; fg' " + reader.Path());
    RecordedScreen screen(log_);
    ASSERT_TRUE(WaitUntil([&] { return screen.ShownLine() == 23; })) << screen.Row(24);
    ASSERT_EQ(X("xdotool mousemove 200 150"), 0);
    ASSERT_EQ(X("xdotool key Down"), 0);
    ASSERT_TRUE(WaitUntil([&] { return screen.ShownLine() == 24; })) << screen.Row(24);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const std::string before = Screenshot("before.png");
    ASSERT_NE(before, "");
    const std::string body_blank = CellColour(5, 70);

    ASSERT_EQ(X("xdotool key ctrl+z"), 0);
    ASSERT_TRUE(WaitUntil([&] {
        for (int row = 0; row < 25; ++row)
            if (screen.Row(row).find("stopped 148") != std::string::npos) return true;
        return false;
    })) << "the shell's screen back";
    ASSERT_EQ(X("xdotool key Return"), 0);
    ASSERT_TRUE(WaitUntil([&] { return screen.ShownLine() == 24; })) << screen.Row(24);
    // The whole window as it was, text colours included, once the reader has drawn it. xterm
    // draws its line-drawing glyphs a pixel into the row below, so a row drawn in another order
    // than before may differ there; a row in the wrong colours differs in hundreds.
    constexpr long kStrayPixels = 16;
    long different = PixelsDifferent(before, Screenshot("after.png"));
    for (int tries = 0; (different < 0 || different >= kStrayPixels) && tries < 20; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        different = PixelsDifferent(before, Screenshot("after.png"));
    }
    EXPECT_GE(different, 0) << "the screenshots could not be compared";
    EXPECT_LT(different, kStrayPixels) << "pixels of the window that differ after fg";
    EXPECT_EQ(CellColour(5, 70), body_blank);

    ASSERT_EQ(X("xdotool key Escape"), 0);
    int status = -1;
    ASSERT_TRUE(WaitUntil([&] { return waitpid(xterm_, &status, WNOHANG) == xterm_; }))
        << "the reader ended, then the shell, and xterm with them";
    xterm_ = -1;
}

}  // namespace

}  // namespace selfdoc
