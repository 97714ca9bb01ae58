// The program's folders stand in layers, and a file includes only from its own folder or a lower
// layer: app; print, search; dialogs; viewer and, beside it, the tools; the document format (for
// the tools only); document; console. The terminal presenter and the host devices sit beside the
// console core, the only code besides the tools and the main files that includes
// operating-system headers. The tests include what they test and their support, the end-to-end
// tests and the benchmark their harness, the fuzz targets what they drive.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/layout/include_rules.h"

namespace selfdoc {

namespace {

namespace fs = std::filesystem;

// Runs the checker over the real source tree. The tests read one shared result and each looks at a
// different slice of it, so the tree is scanned once for the suite rather than once per test.
class SourceTree : public testing::Test {
protected:
    // The result is held by pointer because it exists only between suite set-up and tear-down;
    // `new auto` takes the type from what CheckIncludes returns.
    static void SetUpTestSuite() { check = new auto(CheckIncludes(SELFDOC_SOURCE_DIR)); }
    static void TearDownTestSuite() { delete check; }
    // The tests compare this text with the empty string, so a failing one prints the offending
    // includes themselves and not just a count.
    static std::string Of(IncludeRule rule) { return ViolationsOf(check->violations, rule); }
    static IncludeCheck* check;
};
IncludeCheck* SourceTree::check = nullptr;

// The file count guards the whole suite: with a wrong source folder nothing would be scanned, no
// violation would be found and the other tests would pass without having checked anything.
TEST_F(SourceTree, NoIncludeRunsUpward) {
    EXPECT_GT(check->files, 0) << "no sources found under " << SELFDOC_SOURCE_DIR;
    EXPECT_EQ(Of(IncludeRule::Upward), "");
}

// Sideways covers folders that stand beside each other. Among the planted cases below these are
// print and search in either direction, and the tools including the viewer.
TEST_F(SourceTree, NoIncludeRunsSideways) { EXPECT_EQ(Of(IncludeRule::Sideways), ""); }

// Selects by the including file's path instead of by rule, so a violation of whatever kind fails
// here if it sits in the tools. It also shows up in the test for its own rule.
TEST_F(SourceTree, TheToolsUseTheDocumentAndConsoleLayersOnly) {
    std::string wrong;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test:
    // "tools/bind.cpp:2 ..." is taken, while a path with "tools/" further in is not.
    for (const IncludeViolation& v : check->violations)
        if (v.where.rfind("tools/", 0) == 0) wrong += v.where + "\n";
    EXPECT_EQ(wrong, "");
}

// Three rules together close off the hosts, told apart by who includes: the console core, another
// host, or a layer above. The same header can therefore fall under different rules, as the planted
// cases show with hosts/linux/disk.h.
TEST_F(SourceTree, HostFoldersAreReachedOnlyFromTheMainFilesAndTheTools) {
    EXPECT_EQ(Of(IncludeRule::CoreIncludesHost), "");
    EXPECT_EQ(Of(IncludeRule::HostIncludesHost), "");
    EXPECT_EQ(Of(IncludeRule::HostFromAbove), "");
}

TEST_F(SourceTree, OperatingSystemHeadersOnlyInTheHostsTheToolsAndTheMainFiles) {
    EXPECT_EQ(Of(IncludeRule::SystemHeader), "");
}

// This rule catches readers such as the viewer. The document including its own format is reported
// as Upward instead, so that case fails NoIncludeRunsUpward and not this test.
TEST_F(SourceTree, OnlyTheToolsUseTheDocumentFormat) {
    EXPECT_EQ(Of(IncludeRule::FormatInTheReader), "");
}

TEST_F(SourceTree, EveryIncludeNamesAFolderOfTheProgram) {
    EXPECT_EQ(Of(IncludeRule::OutsideTheProgram), "");
}

// Holds only what no layer rule already names. A unit test is judged like the folder it tests, so
// one in tests/unit/document that includes the viewer counts as Upward and not under this rule.
TEST_F(SourceTree, TestsBenchAndFuzzTargetsIncludeOnlyWhatTheyTestOrDrive) {
    EXPECT_EQ(Of(IncludeRule::BeyondTheTestsReach), "");
}

// A small tree in a temporary folder that keeps every rule; a case plants one file in it.
class PlantedTree : public testing::Test {
protected:
    // Runs before each test. The process id and the test name in the folder's name keep parallel
    // runs and different tests from emptying each other's tree, since PlantCleanTree deletes
    // whatever is at that path.
    void SetUp() override {
        const std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
        root =
            fs::temp_directory_path() / ("selfdoc-layout-" + std::to_string(getpid()) + "-" + test);
        PlantCleanTree();
    }
    // Also runs when an ASSERT has ended the test early, so no tree is left behind in the
    // temporary folder.
    void TearDown() override { fs::remove_all(root); }

    // Empties the tree and plants the clean one again.
    void PlantCleanTree() {
        // On the first call the folder does not exist yet, which remove_all accepts as nothing to
        // do. The table below gives each folder at least one file with includes it is allowed.
        // Some of the included files, such as hosts/linux/disk.h, are never planted, yet the clean
        // tree must pass: an include is judged by its path, not by whether the file exists. A new
        // rule or folder needs its permitted includes added here.
        fs::remove_all(root);
        // clang-format off
        const std::pair<const char*, const char*> kCleanTree[] = {
            {"console/screen.h", "#include <cstdint>\n#include <string>\n"},
            {"console/screen.cpp", "#include \"console/screen.h\"\n#include <cerrno>\n"},
            {"hosts/linux/disk.cpp", "#include <fcntl.h>\n#include <sys/stat.h>\n#include \"console/screen.h\"\n"},
            {"hosts/terminal/signals.cpp", "#include <signal.h>\n#include \"hosts/linux/disk.h\"\n"},
            {"hosts/windows/host.cpp", "#include <windows.h>\n#include \"console/screen.h\"\n"},
            {"document/block.h", "#include \"console/screen.h\"\n"},
            {"format/image.cpp", "#include \"document/block.h\"\n#include \"format/image.h\"\n"},
            {"viewer/page.cpp", "#include \"document/block.h\"\n#include \"viewer/page.h\"\n"},
            {"dialogs/editor.cpp", "#include \"viewer/page.h\"\n"},
            {"print/job.cpp", "#include \"dialogs/editor.h\"\n#include \"print/codes.h\"\n"},
            {"search/find.cpp", "#include \"dialogs/editor.h\"\n"},
            {"app/startup.cpp", "#include \"print/job.h\"\n#include \"search/find.h\"\n"},
            {"app/main.cpp", "#include <unistd.h>\n#include \"app/startup.h\"\n#include \"hosts/terminal/presenter.h\"\n"},
            {"tools/bind.cpp", "#include <sys/stat.h>\n#include \"document/block.h\"\n#include \"format/image.h\"\n"
                               "#include \"hosts/windows/files.h\"\n#include \"tools/bind.h\"\n"},
            {"tests/support/temp.h", "#include <filesystem>\n"},
            {"tests/unit/fixture.h", "#include \"app/startup.h\"\n#include \"format/image.h\"\n#include \"tests/support/temp.h\"\n"},
            {"tests/unit/viewer/page_test.cpp", "#include <unistd.h>\n#include \"viewer/page.h\"\n#include \"document/block.h\"\n"
                                                "#include \"app/program_state.h\"\n#include \"tests/unit/fixture.h\"\n"},
            {"tests/unit/hosts/terminal/signals_test.cpp", "#include \"hosts/terminal/signals.h\"\n#include \"hosts/linux/disk.h\"\n"},
            {"tests/e2e/harness.cpp", "#include <pty.h>\n#include <vterm.h>\n#include \"console/screen.h\"\n#include \"tests/support/temp.h\"\n"},
            {"bench/bench.cpp", "#include \"tests/e2e/harness.h\"\n#include \"bench/bench.h\"\n"},
            {"fuzz/reader_fuzzer.cpp", "#include \"app/startup.h\"\n#include \"hosts/terminal/keys.h\"\n#include \"fuzz/input.h\"\n"},
        };
        // clang-format on
        for (const auto& [path, text] : kCleanTree) Plant(path, text);
    }

    void Plant(const std::string& path, const std::string& text) {
        fs::create_directories((root / path).parent_path());
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the checker reads it.
        std::ofstream(root / path) << "// planted\n" << text;
    }

    fs::path root;
};

// The baseline for the cases that follow: they expect exactly one violation, which proves
// something only if the tree has none before planting. Rule names are joined in so that a failure
// tells which rule is too strict.
TEST_F(PlantedTree, ACleanTreeHasNoViolation) {
    std::string all;
    for (const IncludeViolation& v : CheckIncludes(root).violations)
        all += std::string(IncludeRuleName(v.rule)) + ": " + v.where + "\n";
    EXPECT_EQ(all, "");
}

// Checks the rules against known offenders, which the real tree cannot do while it is free of
// them. Each case adds one file with one forbidden include and expects the rule, the file and the
// line to be reported.
TEST_F(PlantedTree, EachPlantedViolationIsFoundWhereItIs) {
    // `name` serves only the failure messages; `path` and `text` go to Plant and `rule` is the
    // verdict expected. Several cases pin boundaries: the tools including the viewer is Sideways
    // but including the dialogs is Upward, app/x.cpp may not include what app/main.cpp may, and
    // one directive has spaces after the hash sign and must still be recognised.
    const struct {
        const char* name;
        const char* path;
        const char* text;
        IncludeRule rule;
    } kCases[] = {
        // clang-format off
        {"print includes search", "print/x.cpp", "#include \"search/find.h\"\n", IncludeRule::Sideways},
        {"search includes print", "search/x.h", "#include \"print/job.h\"\n", IncludeRule::Sideways},
        {"the tools include the viewer", "tools/x.cpp", "#include \"viewer/page.h\"\n", IncludeRule::Sideways},
        {"the document includes the viewer", "document/x.cpp", "#include \"viewer/page.h\"\n", IncludeRule::Upward},
        {"the tools include the dialogs", "tools/x.cpp", "#include \"dialogs/editor.h\"\n", IncludeRule::Upward},
        {"the console core includes the terminal", "console/x.cpp", "#include \"hosts/terminal/presenter.h\"\n", IncludeRule::CoreIncludesHost},
        {"the console core includes the Linux devices", "console/x.h", "#  include \"hosts/linux/disk.h\"\n", IncludeRule::CoreIncludesHost},
        {"the console core includes what the hosts share", "console/x.cpp", "#include \"hosts/screen_host.h\"\n", IncludeRule::CoreIncludesHost},
        {"the Windows host includes the Linux devices", "hosts/windows/x.cpp", "#include \"hosts/linux/disk.h\"\n", IncludeRule::HostIncludesHost},
        {"the Linux devices include the terminal", "hosts/linux/x.cpp", "#include \"hosts/terminal/signals.h\"\n", IncludeRule::HostIncludesHost},
        {"the web page host includes the Windows host", "hosts/web/x.cpp", "#include \"hosts/windows/cells.h\"\n", IncludeRule::HostIncludesHost},
        {"the viewer includes a host", "viewer/x.cpp", "#include \"hosts/terminal/pen.h\"\n", IncludeRule::HostFromAbove},
        {"an app file that is no main includes a host", "app/x.cpp", "#include \"hosts/linux/printer.h\"\n", IncludeRule::HostFromAbove},
        {"the viewer includes the document format", "viewer/x.cpp", "#include \"format/image.h\"\n", IncludeRule::FormatInTheReader},
        {"the document includes its format", "document/x.cpp", "#include \"format/image.h\"\n", IncludeRule::Upward},
        {"the program includes a test", "viewer/x.cpp", "#include \"tests/unit/fixture.h\"\n", IncludeRule::OutsideTheProgram},
        {"unistd.h in the viewer", "viewer/x.cpp", "#include <unistd.h>\n", IncludeRule::SystemHeader},
        {"a sys/ header in the console core", "console/x.cpp", "#include <sys/types.h>\n", IncludeRule::SystemHeader},
        {"windows.h in an app file that is no main", "app/x.cpp", "#include <windows.h>\n", IncludeRule::SystemHeader},
        {"poll.h in print", "print/x.cpp", "#include <poll.h>\n", IncludeRule::SystemHeader},
        {"a terminal menu in the dialogs", "dialogs/x.cpp", "#include <menu.h>\n", IncludeRule::SystemHeader},
        {"a wide-character curses header in the viewer", "viewer/x.h", "#include <ncursesw/curses.h>\n", IncludeRule::SystemHeader},
        {"X11 in the console core", "console/x.cpp", "#include <X11/Xlib.h>\n", IncludeRule::SystemHeader},
        {"GTK in an app file that is no main", "app/x.cpp", "#include <gtk/gtk.h>\n", IncludeRule::SystemHeader},
        {"Qt in search", "search/x.cpp", "#include <QtWidgets/QApplication>\n", IncludeRule::SystemHeader},
        {"SDL in the document", "document/x.cpp", "#include <SDL2/SDL.h>\n", IncludeRule::SystemHeader},
        {"a test of the document includes the viewer", "tests/unit/document/x_test.cpp", "#include \"viewer/page.h\"\n", IncludeRule::Upward},
        {"a test of the viewer includes the dialogs", "tests/unit/viewer/x_test.cpp", "#include \"dialogs/editor.h\"\n", IncludeRule::Upward},
        {"a test of print includes search", "tests/unit/print/x_test.cpp", "#include \"search/find.h\"\n", IncludeRule::Sideways},
        {"a test of the console core includes a host", "tests/unit/console/x_test.cpp", "#include \"hosts/terminal/pen.h\"\n", IncludeRule::CoreIncludesHost},
        {"a test of the Windows host includes the Linux devices", "tests/unit/hosts/windows/x_test.cpp", "#include \"hosts/linux/disk.h\"\n", IncludeRule::HostIncludesHost},
        {"a test of the viewer includes a host", "tests/unit/viewer/x_test.cpp", "#include \"hosts/terminal/pen.h\"\n", IncludeRule::HostFromAbove},
        {"a test of the viewer includes the tests of print", "tests/unit/viewer/x_test.cpp", "#include \"tests/unit/print/cases.h\"\n", IncludeRule::BeyondTheTestsReach},
        {"an end-to-end test includes the viewer", "tests/e2e/x_test.cpp", "#include \"viewer/page.h\"\n", IncludeRule::BeyondTheTestsReach},
        {"an end-to-end test includes the unit tests' support", "tests/e2e/x_test.cpp", "#include \"tests/unit/fixture.h\"\n", IncludeRule::BeyondTheTestsReach},
        {"the benchmark includes a host", "bench/x.cpp", "#include \"hosts/terminal/pen.h\"\n", IncludeRule::BeyondTheTestsReach},
        {"the benchmark includes the app", "bench/x.cpp", "#include \"app/startup.h\"\n", IncludeRule::BeyondTheTestsReach},
        {"a fuzz target includes the Windows host", "fuzz/x.cpp", "#include \"hosts/windows/cells.h\"\n", IncludeRule::BeyondTheTestsReach},
        {"a fuzz target includes a test", "fuzz/x.cpp", "#include \"tests/e2e/harness.h\"\n", IncludeRule::BeyondTheTestsReach},
        // clang-format on
    };
    for (const auto& c : kCases) {
        // Without this reset the files of earlier cases would stay. After print/x.cpp the second
        // case, search/x.h, would find two violations and fail the count below.
        PlantCleanTree();
        Plant(c.path, c.text);
        const std::vector<IncludeViolation> found = CheckIncludes(root).violations;
        // Fatal on purpose, since the lines below read the first element and an empty result has
        // none. More than one violation fails as well, so an include must not be reported under
        // two rules.
        ASSERT_EQ(found.size(), 1u) << c.name;
        EXPECT_EQ(found[0].rule, c.rule)
            << c.name << ": found as " << IncludeRuleName(found[0].rule);
        // Line 1 is the planted comment.
        EXPECT_EQ(found[0].where.rfind(std::string(c.path) + ":2 includes ", 0), 0u)
            << c.name << ": " << found[0].where;
    }
}

// The opposite check, for rules that reach too far. The files can share one tree because none of
// them may add a violation.
TEST_F(PlantedTree, StandardHeadersAndIncludesWithinAFolderPassEverywhere) {
    Plant("viewer/x.cpp", "#include <cerrno>\n#include <cstdio>\n#include <string>\n");
    Plant("search/y.cpp", "#include \"search/find.h\"\n");
    Plant("hosts/terminal/y.cpp", "#include \"hosts/terminal/pen.h\"\n");
    // A unit test may use helpers from its own test folder. The same kind of include from another
    // folder's tests is refused, as the planted viewer test that includes tests/unit/print/cases.h
    // shows.
    Plant("tests/unit/search/y_test.cpp",
          "#include <cstdio>\n#include \"tests/unit/search/cases.h\"\n");
    // Fuzz targets may use system headers and the Linux devices, whereas including the Windows
    // host is one of the planted violations above.
    Plant("fuzz/y.cpp", "#include <unistd.h>\n#include \"hosts/linux/disk.h\"\n");
    EXPECT_TRUE(CheckIncludes(root).violations.empty());
}

}  // namespace

}  // namespace selfdoc
