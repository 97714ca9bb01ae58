// Every way selfdoc-bind refuses: a message on standard error that says what and where, a
// non-zero exit code, and no file created, changed or left behind.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>

#include "format/block_image.h"
#include "tests/unit/bind_fixture.h"
#include "tools/page_block.h"

namespace selfdoc {

namespace {

namespace fs = std::filesystem;

// The readers broken in one way each, made once from the built reader: they are megabytes.
struct BrokenReaders {
    // Each variant is a copy of the intact reader with one change, so a case that uses it can fail
    // for that reason only. The at(0) throws when the built reader holds no marker, which stops
    // the suite before it can test with meaningless files.
    BrokenReaders() {
        reader = ReadBytes(SELFDOC_READER_PATH);
        const size_t marker = MarkerOffsetsIn(reader).at(0);
        no_length_byte = reader;
        // The marker itself stays in place and only the byte before it changes. The tool must then
        // report that there is no document block, so finding the marker text alone is not enough.
        no_length_byte[marker - 1] = 'q';
        broken_header = reader;
        // Byte 4 of an ELF file gives its class, where 1 means 32-bit and 2 means 64-bit. The
        // value 9 is neither, which leads to the message about an ELF file of no known class.
        broken_header[4] = 9;
        // The keys are the file names that the cases pass as arguments, so renaming one means
        // changing the table too. Joining the reader to itself gives two markers. Cutting 5000
        // bytes after the marker ends the file inside the block, while dropping the last 64 bytes
        // leaves the block whole but the section header table running past the end of the file.
        files = {
            {"reader", reader},
            {"two-markers", reader + reader},
            {"no-length-byte", no_length_byte},
            {"cut-off", reader.substr(0, marker + 5000)},
            // A reader whose block is whole but whose file is not.
            {"cut-after-block", reader.substr(0, reader.size() - 64)},
            {"broken-header", broken_header},
        };
    }
    // These are kept as members because the constructor builds them step by step before it copies
    // them into the map. Prepare reads only the map.
    std::string reader, no_length_byte, broken_header;
    std::map<std::string, std::string> files;  // by name in the working folder
};

// Each case runs in a folder that Prepare has just rebuilt, and two Snapshots, one before and one
// after the tool runs, show whether it touched anything. The broken readers are shared by the
// whole suite and only read, so no case can affect the next through them.
class BindErrorsTest : public BindFixture {
protected:
    // GoogleTest calls this once before the first test of the suite and the matching teardown once
    // after the last, so the built reader is loaded a single time. The pointer owns the object
    // between the two calls.
    static void SetUpTestSuite() { broken = new BrokenReaders; }
    static void TearDownTestSuite() { delete broken; }

    // The working folder before each case: a document, an existing output, a folder, and the
    // readers the arguments name (a copy of the reader, or one broken in one way).
    void Prepare(const std::string& document, const std::vector<std::string>& arguments) {
        // Only the entries go, not the working folder itself. remove_all deletes a symbolic link
        // without following it, so link-to-folder and link-to-reader vanish as links and their
        // targets are removed as entries of their own.
        for (const auto& entry : fs::directory_iterator(work_)) fs::remove_all(entry.path());
        // The match is on a whole argument. A case has to pass a reader's name as a separate word,
        // as in "--viewer", "two-markers"; a joined form such as "--viewer=two-markers" would
        // leave the file unwritten.
        const auto named = [&](const std::string& name) {
            return std::find(arguments.begin(), arguments.end(), name) != arguments.end();
        };
        // This is written even when a case does not name it. A case about a missing document
        // therefore names another path, missing.txt, which nothing here creates.
        WriteBytes(Work("doc.txt"), document);
        for (const auto& [name, bytes] : broken->files) {
            // Readers are large, so only those that a case names are written. A case that names
            // link-to-reader needs the reader as well, or the link would lead nowhere and the tool
            // could not find that output and reader are the same file.
            if (named(name) || (name == "reader" && named("link-to-reader")))
                WriteBytes(Work(name), bytes);
        }
        // This content differs from anything the tool would write, so an output replaced by
        // mistake shows up in the second Snapshot. The file inside the folder does the same for
        // cases that give a folder as the output.
        WriteBytes(Work("existing"), "an older file");
        fs::create_directory(Work("folder"));
        WriteBytes(Work("folder/keep"), "kept");
        // Link targets are relative, so they resolve from the working folder that holds the links.
        // In cases that write no reader, link-to-reader dangles, which does no harm because
        // Snapshot records the target's name and does not open it.
        fs::create_symlink("reader", Work("link-to-reader"));
        fs::create_symlink("folder", Work("link-to-folder"));
        // A small page around an empty block image stands in for a whole reader page. It must be
        // well formed up to the closing tag, so that the missing end is the only thing left to
        // refuse.
        const std::string page = std::string("<html>") + kPageBlockElement +
                                 PageBlockText(MakeBlockImage({})) + kPageBlockEnd + "</html>\n";
        // The closing "</html>" has 7 characters and its line feed makes 8, so this cut removes
        // exactly the end of the page and leaves the block and its end mark untouched.
        WriteBytes(Work("page-cut-after-block"), page.substr(0, page.size() - 8));
        // Larger than any reader, and sparse: it takes no room on the disk.
        WriteBytes(Work("huge"), "");
        // 64 shifted left by 20 is 67,108,864 bytes, or 64 MiB, and the extra byte puts the file
        // just over the limit. A file of exactly 64 MiB would not test the refusal.
        fs::resize_file(Work("huge"), (size_t(64) << 20) + 1);
        // Nothing ever writes to this FIFO, so a tool that opened it in the usual blocking way
        // would hang and the test with it. The cases that name it expect a refusal because it is
        // not a regular file.
        mkfifo(Work("fifo").c_str(), 0600);
    }

    // Every path in the working folder with its contents (or link target).
    std::map<std::string, std::string> Snapshot() const {
        std::map<std::string, std::string> files;
        // By default the iterator does not step into symbolic links to folders. The file keep is
        // therefore listed once, under folder, and not again under link-to-folder.
        for (const auto& entry : fs::recursive_directory_iterator(work_)) {
            const std::string name = fs::relative(entry.path(), work_);
            // This test has to come first, because the checks for a regular file and a folder
            // follow links. Otherwise link-to-folder would be recorded as a folder, and a link
            // that had been replaced by its target could go unnoticed.
            if (entry.is_symlink()) {
                files[name] = "-> " + fs::read_symlink(entry.path()).string();
            } else if (entry.is_fifo()) {
                // A FIFO must be caught before the last branch, since reading its contents would
                // wait for a writer that never comes.
                files[name] = "(fifo)";
            } else if (entry.is_regular_file() && entry.file_size() > (size_t(1) << 20)) {
                // Above 1 MiB the size stands for the contents, so the huge file, recorded as
                // "(large) 67108865", is not read twice for every case.
                files[name] = "(large) " + std::to_string(entry.file_size());
            } else if (entry.is_directory()) {
                // A folder has no contents of its own to record. What it holds appears under
                // separate keys such as "folder/keep", so a file added to it or removed from it
                // still changes the map.
                files[name] = "(folder)";
            } else {
                // Small files are compared byte for byte, which catches a change that keeps the
                // size. A temporary file left behind needs no special check, as its name becomes
                // an extra key.
                files[name] = ReadBytes(entry.path());
            }
        }
        return files;
    }

    // Static because the suite setup runs before any fixture object exists. It is null until then,
    // so Prepare can only be called from within a running test.
    static BrokenReaders* broken;
};
BrokenReaders* BindErrorsTest::broken = nullptr;

// The expected messages also fix how positions are counted. In "two ZZZZZ" the marker starts after
// four characters, hence column 5, and in "1{link x}" the link starts in column 2.
TEST_F(BindErrorsTest, EachRefusalSaysWhatAndWhereAndTouchesNoFile) {
    // 10,000 bytes in lines that fit the screen, the last without its line end.
    std::string kTooLong;
    for (int line = 0; line < 199; ++line) kTooLong += std::string(49, 'a') + "\n";
    // 199 lines of 50 bytes make 9,950, and these 50 make 10,000. An ordinary bind adds the
    // missing line end and so reports 10001 bytes, while --raw takes the bytes as they are and
    // reports 10000. Both are over the limit of 9999.
    kTooLong += std::string(50, 'a');
    // Where the document is the plain "x\n", the refusal has to come from the arguments, the
    // reader or the output. Cases with --force show that the option does not lift the other
    // checks: a bad document still leaves the existing output alone, and a folder, the reader or
    // the document itself is still refused as the output.
    const struct {
        const char* name;
        // These words go to the tool unchanged, and Prepare also searches them to decide which
        // readers to write.
        std::vector<std::string> arguments;
        // This becomes doc.txt byte for byte, with no line end added, which the cases about a
        // missing CR and about invalid UTF-8 depend on.
        std::string document;
        std::string message;  // a part of the message after "selfdoc-bind: "
    } kCases[] = {
        // clang-format off
        // The command line.
        {"no operands", {}, "x\n", "expected the two operands DOCUMENT and OUTPUT, got 0"},
        {"one operand", {"doc.txt"}, "x\n", "expected the two operands DOCUMENT and OUTPUT, got 1"},
        {"three operands", {"doc.txt", "out", "more"}, "x\n", "got 3"},
        {"an unknown option", {"--frobnicate", "doc.txt", "out"}, "x\n", "unknown option --frobnicate"},
        {"an unknown short option", {"-f", "doc.txt", "out"}, "x\n", "unknown option -f"},
        {"an unknown option after the operands", {"doc.txt", "out", "--frobnicate"}, "x\n", "unknown option --frobnicate"},
        {"tab stops of 0 columns", {"--expand-tabs=0", "doc.txt", "out"}, "x\n", "--expand-tabs=0: the tab stops must be a number of columns 1..80"},
        {"tab stops that are no number", {"--expand-tabs=x", "doc.txt", "out"}, "x\n", "--expand-tabs=x: the tab stops must"},
        {"tab stops with --raw", {"--raw", "--expand-tabs", "doc.txt", "out"}, "x\n", "--expand-tabs does not go with --raw"},
        {"an option given twice", {"--margin", "1", "--margin", "2", "doc.txt", "out"}, "x\n", "--margin is given twice"},
        {"a missing margin", {"--margin"}, "x\n", "option --margin needs a value"},
        {"a missing reader path", {"--viewer"}, "x\n", "option --viewer needs a value"},
        {"margin 80", {"--margin", "80", "doc.txt", "out"}, "x\n", "--margin 80: the margin must be a number 0..79"},
        {"a negative margin", {"--margin", "-1", "doc.txt", "out"}, "x\n", "--margin -1: the margin must"},
        {"a margin with a sign", {"--margin", "+3", "doc.txt", "out"}, "x\n", "--margin +3: the margin must"},
        {"a margin that is no number", {"--margin", "3x", "doc.txt", "out"}, "x\n", "--margin 3x: the margin must"},
        {"a language that is no tag", {"--lang", "en\" onload=\"x", "doc.txt", "out"}, "x\n", "--lang en\" onload=\"x: give a language tag"},
        {"an empty language", {"--lang", "", "doc.txt", "out"}, "x\n", "--lang : give a language tag"},
        {"an empty margin", {"--margin", "", "doc.txt", "out"}, "x\n", "the margin must be a number 0..79"},
        {"two colours", {"--colours", "1,2", "doc.txt", "out"}, "x\n", "--colours 1,2: give three numbers 0..255"},
        {"four colours", {"--colours", "1,2,3,4", "doc.txt", "out"}, "x\n", "--colours 1,2,3,4: give three"},
        {"a colour above 255", {"--colours", "1,256,3", "doc.txt", "out"}, "x\n", "--colours 1,256,3: give three"},
        {"an empty colour", {"--colours", "1,,3", "doc.txt", "out"}, "x\n", "--colours 1,,3: give three"},
        {"a trailing comma", {"--colours", "1,2,3,", "doc.txt", "out"}, "x\n", "--colours 1,2,3,: give three"},
        {"colours that are no numbers", {"--colours", "a,b,c", "doc.txt", "out"}, "x\n", "--colours a,b,c: give three"},
        {"show with an operand", {"--show", "reader", "more"}, "x\n", "--show FILE reads one bound reader"},
        {"show with a bind option", {"--show", "reader", "--raw"}, "x\n", "--show FILE reads one bound reader"},
        {"show and extract", {"--show", "reader", "--extract", "reader"}, "x\n", "reads one bound reader"},
        {"--utf8 without --extract", {"--utf8", "doc.txt", "out"}, "x\n", "--utf8 goes with --extract FILE only"},
        {"--utf8 with --show", {"--show", "reader", "--utf8"}, "x\n", "--show FILE reads one bound reader"},
        {"--extract with a bind option", {"--extract", "--utf8", "reader", "--force"}, "x\n", "--extract FILE reads one bound reader"},
        {"--markup without --extract", {"--markup", "doc.txt", "out"}, "x\n", "--markup goes with --extract FILE only"},
        {"--markup and --utf8",
         {"--extract", "--markup", "reader", "--utf8"},
         "x\n",
         "--extract FILE reads one bound reader and takes no other options or operands but one "
         "of --utf8 and --markup"},
        {"--markup given twice", {"--extract", "--markup", "reader", "--markup"}, "x\n", "option --markup is given twice"},
        {"--strict with --raw", {"--strict", "--raw", "doc.txt", "out"}, "x\n", "--strict has nothing to check with --raw"},
        // The document.
        {"a missing document", {"missing.txt", "out"}, "", "cannot read missing.txt: No such file or directory"},
        {"a folder as the document", {"folder", "out"}, "", "cannot read folder: it is a folder"},
        {"an empty document", {"doc.txt", "out"}, "", "doc.txt: the document is empty"},
        {"a text longer than 9999 bytes", {"doc.txt", "out"}, kTooLong, "doc.txt: the text is 10001 bytes long"},
        {"a raw text longer than 9999 bytes", {"--raw", "doc.txt", "out"}, kTooLong, "the text is 10000 bytes long"},
        {"7000 body lines", {"doc.txt", "out"}, std::string(7000, '\n'), "doc.txt: the text has 7000 body lines"},
        {"a raw header line without its CR", {"--raw", "doc.txt", "out"}, "fTitle\nno CR", "doc.txt: line 1 is a header line"},
        {"a character not in code page 437", {"doc.txt", "out"}, "ok\r\nx€y\n", "doc.txt: line 2, column 2: € (U+20AC) is not in code page 437"},
        {"invalid UTF-8", {"doc.txt", "out"}, "ab\xFF\n", "doc.txt: line 1, column 3: not valid UTF-8"},
        {"the marker in the text", {"doc.txt", "out"}, "one\ntwo ZZZZZ\n", "doc.txt: line 2, column 5: the text contains \"ZZZZZ\""},
        {"the marker in a raw text", {"--raw", "doc.txt", "out"}, "ZZZZZZ", "line 1, column 1: the text contains \"ZZZZZ\""},
        {"a symbol that would become a code", {"doc.txt", "out"}, "a♪b\n", "doc.txt: line 1, column 2: ♪ (U+266A) would become byte 13, a line end"},
        {"a link to an anchor that is not there",
         {"--force", "doc.txt", "existing"},
         "ok\n1{link x}\n",
         "doc.txt: line 2, column 2: {link x}: there is no {anchor x} in the document"},
        {"a link to a line that is not there",
         {"doc.txt", "out"},
         "1{link 2}\n",
         "doc.txt: line 1, column 2: this link leads to line 2, but the body has lines 1..1"},
        // The reader.
        {"a missing reader", {"--viewer", "nothere", "doc.txt", "out"}, "x\n", "cannot read the reader nothere: No such file"},
        {"a folder as the reader", {"--viewer", "folder", "doc.txt", "out"}, "x\n", "cannot read the reader folder: it is a folder"},
        {"a reader without the marker", {"--viewer", "doc.txt", "doc.txt", "out"}, "x\n", "the reader doc.txt: not a selfdoc reader: no document block"},
        {"a reader with two markers",
         {"--viewer", "two-markers", "doc.txt", "out"},
         "x\n",
         "the reader two-markers: the block marker \"ZZZZZ\" is not unique: it occurs 2 times"},
        {"a marker without its length byte",
         {"--viewer", "no-length-byte", "doc.txt", "out"},
         "x\n",
         "the reader no-length-byte: not a selfdoc reader: no document block"},
        {"a reader cut off inside the block", {"--viewer", "cut-off", "doc.txt", "out"}, "x\n", "does not fit in the file"},
        {"a reader cut short after its block",
         {"--viewer", "cut-after-block", "doc.txt", "out"},
         "x\n",
         "the reader cut-after-block: the file is cut short: its section header table ends at"},
        {"a reader whose executable header is broken",
         {"--viewer", "broken-header", "doc.txt", "out"},
         "x\n",
         "the reader broken-header: its executable header is broken: an ELF file of no known "
         "class; take the reader from a build or a package again"},
        {"a page cut short after its block",
         {"--viewer", "page-cut-after-block", "doc.txt", "out"},
         "x\n",
         "the page is cut short: it does not end with its closing </html>"},
        {"a reader larger than any reader",
         {"--viewer", "huge", "doc.txt", "out"},
         "x\n",
         "the reader huge: the file is larger than 64 MiB, more than any selfdoc reader is"},
        {"a FIFO as the reader", {"--viewer", "fifo", "doc.txt", "out"}, "x\n", "cannot read the reader fifo: it is not a regular file"},
        {"show a FIFO", {"--show", "fifo"}, "x\n", "cannot read fifo: it is not a regular file"},
        {"extract a FIFO", {"--extract", "--markup", "fifo"}, "x\n", "cannot read fifo: it is not a regular file"},
        // The output.
        {"an existing output", {"doc.txt", "existing"}, "x\n", "output existing already exists (use --force to replace it)"},
        {"an existing output and a bad document", {"--force", "doc.txt", "existing"}, "x€\n", "not in code page 437"},
        {"the reader as the output", {"--force", "--viewer", "reader", "doc.txt", "reader"}, "x\n", "output reader is the reader reader itself"},
        {"a link to the reader as the output",
         {"--force", "--viewer", "reader", "doc.txt", "link-to-reader"},
         "x\n",
         "output link-to-reader is the reader reader itself"},
        {"the document as the output", {"--force", "doc.txt", "doc.txt"}, "x\n", "output doc.txt is the document doc.txt itself"},
        {"an output in a missing folder", {"doc.txt", "nofolder/out"}, "x\n", "output nofolder/out: cannot make a temporary file in nofolder"},
        {"an output that names a folder", {"doc.txt", "out/"}, "x\n", "output out/: names a folder, not a file"},
        {"a folder as the output", {"doc.txt", "folder"}, "x\n", "output folder: OUTPUT is a folder"},
        {"a folder as the output with --force", {"--force", "doc.txt", "folder"}, "x\n", "output folder: OUTPUT is a folder"},
        {"a link to a folder as the output", {"--force", "doc.txt", "link-to-folder"}, "x\n", "output link-to-folder: OUTPUT is a folder"},
        // The read-only forms.
        {"show a missing file", {"--show", "nothere"}, "x\n", "cannot read nothere: No such file or directory"},
        {"show a file without a block", {"--show", "doc.txt"}, "x\n", "doc.txt: not a selfdoc reader: no document block"},
        {"extract from a reader with two markers", {"--extract", "two-markers"}, "x\n", "two-markers: the block marker"},
        // clang-format on
    };
    for (const auto& c : kCases) {
        // The order matters: Prepare clears what the previous case left, the first Snapshot
        // records the fresh folder, and only then may the tool run.
        Prepare(c.document, c.arguments);
        const std::map<std::string, std::string> before = Snapshot();
        const ToolRun run = RunBind(c.arguments);
        EXPECT_NE(run.exit_code, 0) << c.name;
        // Searching backwards from position 0 can match only at the very start, so a result of 0
        // means that the message begins with the tool's name.
        EXPECT_EQ(run.err.rfind("selfdoc-bind: ", 0), 0u) << c.name << ": " << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.name << ": " << run.err;
        // The first line feed must also be the last character, which makes the message exactly one
        // line. With no output at all both sides would be the largest size_t and agree, but the
        // check of the prefix has already failed by then.
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << c.name << ": one line: " << run.err;
        EXPECT_EQ(run.out, "") << c.name;
        // The maps are compared inside EXPECT_TRUE because EXPECT_EQ would print both of them on a
        // mismatch, file contents included.
        EXPECT_TRUE(Snapshot() == before) << c.name << ": the working folder changed";
    }
}

}  // namespace

}  // namespace selfdoc
