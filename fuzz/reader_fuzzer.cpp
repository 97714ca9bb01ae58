// The whole reader on the virtual PC: the input picks the block, the screen and the keys.
//
// Input, front to back:
//   rows (0: 25), flags (adapter, argument, printer, OUTFILE, corrupted block, odd character
//   sets), disk room, margin, status/normal/highlight colours, permissions,
//   [argument: length, bytes], text: length (2 bytes), repeat count, bytes,
//   [corrupted block: DocLength (2 bytes), PickCount, OutputError, EpsonCodes, StyleToFile,
//    ScreenOnly, PrintAllowed, FileAllowed, MarkerLength],
//   [odd character sets: StyleCodes, Digits, PrintableChars],
//   then key codes to the end (see ParseKeys).
//
// Checks, besides what ASan and UBSan see: at every wait the video memory is rows x 80 and the
// cursor on the screen (ScriptedUser); the first page shows what the plain output says; after a
// find, the highlight lies on the characters the page shows; the program ends (exit code 0, the
// screen given back) or waits for a key when the keys run out; every printer job and export file
// (in a scratch folder) is closed; run again in the same process, the input comes out the same.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "app/plain_output.h"
#include "app/program_state.h"
#include "app/startup.h"
#include "console/console.h"
#include "document/document_block.h"
#include "format/block_image.h"
#include "format/text_encoding.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/scratch_files.h"
#include "fuzz/scripted_user.h"

namespace selfdoc {

namespace {

// Extended keys the reader and its dialogs know, and a few they do not (Shift-Tab, Ctrl-@, Alt
// with letters, Enter, Esc, Backspace). Each code of the key stream keeps its key.
constexpr uint8_t kExtendedScans[64] = {
    pc_scan::kUp,       pc_scan::kDown,      pc_scan::kPgUp,         pc_scan::kPgDn,
    pc_scan::kHome,     pc_scan::kEnd,       pc_scan::kCtrlPgUp,     pc_scan::kCtrlPgDn,
    pc_scan::kF1,       pc_scan::kAlt0,      pc_scan::kAlt1,         pc_scan::kAlt1 + 1,
    pc_scan::kAlt1 + 2, pc_scan::kAlt1 + 3,  pc_scan::kAlt1 + 4,     pc_scan::kAlt1 + 5,
    pc_scan::kAlt1 + 6, pc_scan::kAlt1 + 7,  pc_scan::kAlt9,         pc_scan::kLeft,
    pc_scan::kRight,    pc_scan::kIns,       pc_scan::kDel,          pc_scan::kUp,
    pc_scan::kDown,     pc_scan::kPgUp,      pc_scan::kPgDn,         pc_scan::kHome,
    pc_scan::kEnd,      pc_scan::kF1,        pc_scan::kLeft,         pc_scan::kRight,
    pc_scan::kTab,      pc_scan::kF1 + 1,    pc_scan::kCtrlAt,       pc_scan::kQ,
    AltScanCode('f'),   AltScanCode('r'),    pc_scan::kCtrlUp,       pc_scan::kCtrlDown,
    pc_scan::kCtrlLeft, pc_scan::kCtrlRight, pc_scan::kCtrlHome,     pc_scan::kCtrlEnd,
    pc_scan::kShiftF1,  pc_scan::kAltF1,     pc_scan::kF11,          pc_scan::kEnter,
    pc_scan::kEsc,      pc_scan::kBackspace, pc_scan::kKeypadCentre, pc_scan::kIns,
    pc_scan::kDel,      pc_scan::kUp,        pc_scan::kDown,         pc_scan::kPgDn,
    pc_scan::kPgUp,     pc_scan::kCtrlPgDn,  pc_scan::kCtrlPgUp,     pc_scan::kAlt0,
    pc_scan::kAlt1,     pc_scan::kF1,        pc_scan::kHome,         pc_scan::kEnd};

// Characters that answer the reader's commands and questions.
constexpr char kCommandKeys[] = "FRPSWYNfrpswyn123456789\x1b\r \b0AZaz.$-+";

// Key-stream codes: 0x01..0x7F is that character, 0x80..0xBF an extended key of the table, from
// 0xC6 on a character of kCommandKeys; the rest are these, most of them with a byte after them.
constexpr uint8_t kRawCharacter = 0x00;
constexpr uint8_t kRawExtended = 0xC0;
constexpr uint8_t kTogether = 0xC1;
constexpr uint8_t kResize = 0xC2;
constexpr uint8_t kFindProbe = 0xC3;
constexpr uint8_t kRepeatProbe = 0xC4;
constexpr uint8_t kPrinterToggle = 0xC5;

constexpr int kF1 = ExtendedKeyCode(pc_scan::kF1);

// One key from the stream; 0 when the code is none.
int KeyOf(uint8_t code, FuzzInput& in) {
    if (code == kRawCharacter) return in.Byte();  // 0 stays none: it would start an extended key
    if (code < 0x80) return code;
    if (code < 0xC0) return ExtendedKeyCode(kExtendedScans[code - 0x80]);
    if (code == kRawExtended) return ExtendedKeyCode(in.Byte());
    if (code >= 0xC6) return uint8_t(kCommandKeys[(code - 0xC6) % (sizeof kCommandKeys - 1)]);
    return 0;
}

UserEvent Stroke(std::vector<int> keys) {
    return UserEvent{UserEvent::kStroke, std::move(keys), 0};
}
UserEvent Marker(UserEvent::Kind kind) { return UserEvent{kind, {}, 0}; }

// A find (or repeat) whose page the check compares with the help box's redraw: the command's
// strokes, then F1 and a key, each a stroke of its own.
void AddProbe(std::vector<UserEvent>& events, const std::vector<std::vector<int>>& command) {
    for (const std::vector<int>& keys : command) events.push_back(Stroke(keys));
    events.push_back(Marker(UserEvent::kFoundScreen));
    events.push_back(Stroke({kF1}));
    events.push_back(Stroke({' '}));
    events.push_back(Marker(UserEvent::kRedrawnScreen));
}

std::vector<UserEvent> ParseKeys(FuzzInput& in) {
    std::vector<UserEvent> events;
    while (!in.Empty()) {
        const uint8_t code = in.Byte();
        if (code == kTogether) {
            std::vector<int> keys;
            for (int n = in.Byte() % 16 + 2; n > 0 && !in.Empty(); --n) {
                if (const int key = KeyOf(in.Byte(), in); key != 0) keys.push_back(key);
            }
            events.push_back(Stroke(keys));
        } else if (code == kResize) {
            const uint8_t rows = in.Byte();
            events.push_back(UserEvent{UserEvent::kResize, {}, rows == 0 ? 25 : rows});
        } else if (code == kFindProbe) {
            std::vector<int> typed;
            for (int n = in.Byte() % 28 + 1; n > 0; --n) typed.push_back(32 + in.Byte() % 94);
            typed.push_back('\r');
            AddProbe(events, {{'F'}, typed});
        } else if (code == kRepeatProbe) {
            AddProbe(events, {{'R'}});
        } else if (code == kPrinterToggle) {
            events.push_back(Marker(UserEvent::kPrinterToggle));
        } else if (const int key = KeyOf(code, in); key != 0) {
            events.push_back(Stroke({key}));
        }
    }
    return events;
}

// The document: a block as the preparation tool makes it, or one whose fields are whatever bytes
// a damaged file holds.
DocumentBlock ParseBlock(FuzzInput& in, uint8_t flags, std::vector<std::string>& arguments) {
    const bool corrupted = flags & 0x40, odd_sets = flags & 0x80;
    BlockContents contents;
    contents.left_margin = in.Byte();
    if (!corrupted) contents.left_margin %= 80;
    contents.status_colour = in.Byte();
    contents.normal_colour = in.Byte();
    contents.highlight_colour = in.Byte();
    const uint8_t permissions = in.Byte();
    contents.print_allowed = permissions & 1;
    contents.file_allowed = permissions & 2;
    if (flags & 0x04) arguments.push_back(in.Bytes(in.Byte() % 5));
    const size_t length = in.Word() % kTextAreaSize;
    const int copies = in.Byte() + 1;
    const std::string piece = in.Bytes(length);
    for (int i = 0; i < copies && contents.text.size() < size_t(kTextAreaSize - 1); ++i)
        contents.text += piece;
    contents.text.resize(std::min(contents.text.size(), size_t(kTextAreaSize - 1)));

    const BlockImage image = MakeBlockImage(contents);
    DocumentBlock block;
    std::memcpy(&block, image.data(), sizeof block);
    if (corrupted) {
        const uint16_t doc_length = in.Word();
        block.DocLengthBytes[0] = uint8_t(doc_length & 0xFF);
        block.DocLengthBytes[1] = uint8_t(doc_length >> 8);
        block.PickCount = in.Byte();
        block.OutputError = in.Byte();
        block.EpsonCodes = in.Byte();
        block.StyleToFile = in.Byte();
        block.ScreenOnly = in.Byte();
        block.PrintAllowed = in.Byte();
        block.FileAllowed = in.Byte();
        block.MarkerLength = in.Byte();
    }
    if (odd_sets) {
        for (uint8_t* set : {block.StyleCodes, block.Digits}) {
            for (int i = 0; i < 32; ++i) set[i] = in.Byte();
        }
        for (uint8_t& byte : block.PrintableChars) byte = in.Byte();
    }
    return block;
}

// The first page as the plain output (the reader's text when it is not on a terminal) says it
// must look: each line after the margin, cut at column 80, and blank rows after the last line.
// The closing byte of an unterminated last line is never drawn, so that line is not compared.
std::vector<std::string> FirstPageFromPlainText(int body_rows) {
    const std::string plain = PlainBodyText();
    const bool terminated = DocLength() < 2 || TextAt(DocLength() - 1) == kCarriageReturn;
    std::vector<std::string> rows;
    size_t start = 0;
    for (int row = 0; row < body_rows; ++row) {
        const size_t end = plain.find('\n', start);
        std::string line(kScreenColumns, ' ');
        if (end != std::string::npos) {
            const bool last = end + 1 == plain.size();
            const EncodingResult bytes = EncodeDocumentText(plain.substr(start, end - start));
            FUZZ_CHECK(bytes.error.empty(), bytes.error);
            const std::string text =
                std::string(std::min<size_t>(Block().LeftMargin, kScreenColumns), ' ') +
                bytes.bytes.substr(0, bytes.bytes.empty() ? 0 : bytes.bytes.size() - 1);
            line.replace(0, std::min(text.size(), line.size()), text.substr(0, line.size()));
            if (last && !terminated) line.clear();
            start = end + 1;
        }
        rows.push_back(line);
    }
    return rows;
}

ScratchFiles& Files() {
    static ScratchFiles files;
    return files;
}

// What Shutdown leaves: a blank screen in the attribute the program found, the cursor at the
// top-left and shown, attribute bit 7 blinking again.
void CheckScreenGivenBack(const VirtualPc& pc) {
    for (const Cell& cell : pc.video)
        FUZZ_CHECK(cell == (Cell{' ', 7}), "the screen is blank after Esc");
    FUZZ_CHECK(pc.cursor_col == 1 && pc.cursor_row == 1, "the cursor is at the top-left after Esc");
    FUZZ_CHECK(pc.cursor_top <= pc.cursor_bottom, "the cursor is shown after Esc");
    FUZZ_CHECK(pc.blink_enabled, "bit 7 blinks again after Esc");
}

// What a run leaves for the user to see.
struct Outcome {
    bool exited = false;
    int code = -1;
    std::vector<Cell> video;
    int cursor_col = 0, cursor_row = 0;
    std::string printed, console;
    uint64_t clock_ms = 0;
    bool operator==(const Outcome&) const = default;
};

// One run of the reader on the input. `bind`: the input's block becomes the one the program
// starts with; otherwise the run starts from the block the previous run started with, as the
// program's own reset puts it back.
Outcome Run(const uint8_t* data, size_t size, bool bind) {
    FuzzInput in(data, size);
    const uint8_t rows = in.Byte();
    const uint8_t flags = in.Byte();
    const uint8_t room = in.Byte();
    std::vector<std::string> arguments;
    const DocumentBlock block = ParseBlock(in, flags, arguments);
    ScriptedUser user(ParseKeys(in), !(flags & 0x80));

    static constexpr AdapterKind kKinds[4] = {AdapterKind::Vga, AdapterKind::Ega, AdapterKind::Cga,
                                              AdapterKind::Monochrome};
    VirtualPc pc(kKinds[flags & 3], rows == 0 ? 25 : rows);
    pc.host = &user;
    pc.files = &Files();
    switch ((flags >> 3) & 3) {
        case 1:
            pc.captured_printer.status = printer_status::kPaperOut | printer_status::kSelected;
            break;
        case 2: pc.captured_printer.accept_limit = room * 16; break;
        default: break;
    }
    static constexpr long kRooms[4] = {-1, 0, 100, 5000};
    Files().StartRun(flags & 0x20, kRooms[room & 3]);

    if (bind) ReplaceStartupBlock(block);
    // The plain output reads the block the program starts with (and writes what a header line
    // allows into it, which RunReader's reset undoes).
    ResetDocumentBlock();
    if (!(flags & 0x80)) user.first_page = FirstPageFromPlainText(std::max(0, pc.rows - 2));
    bool exited = false;
    int code = -1;
    try {
        code = RunReader(pc, arguments);
        exited = true;
    } catch (const KeyboardExhausted&) {
    }
    const int jobs_started = pc.captured_printer.jobs_started,
              jobs_closed = pc.captured_printer.jobs_closed;
    const bool all_closed = Files().EndRun();

    FUZZ_CHECK(pc.video.size() == size_t(pc.rows) * kScreenColumns,
               "video memory is rows x 80 cells");
    FUZZ_CHECK(jobs_started == jobs_closed, "every printer job is closed");
    FUZZ_CHECK(all_closed, "every export file is closed");
    if (exited) {
        FUZZ_CHECK(code == 0, std::to_string(code));
        if (pc.console_output.find("Valid colours 0..18") == std::string::npos)
            CheckScreenGivenBack(pc);
    }
    return Outcome{exited,
                   code,
                   pc.video,
                   pc.cursor_col,
                   pc.cursor_row,
                   pc.captured_printer.received,
                   pc.console_output,
                   pc.clock_ms};
}

}  // namespace

// The input runs twice: the second run, after whatever the first left, must come out the same,
// as a fresh start of the program would.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Outcome first = Run(data, size, true);
    const Outcome second = Run(data, size, false);
    FUZZ_CHECK(second == first, "a second run of the same input comes out as the first");
    return 0;
}

}  // namespace selfdoc
