// The machine the program runs on: text video memory, the BIOS video state, the CGA ports, a
// keyboard queue, a clock, a printer port and the disk files it reaches. Tests drive it directly;
// the reader attaches a terminal presenter as its host, which shows the video memory on a real
// terminal and fills the keyboard queue, and plugs in the host's printer and disk files.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "console/devices.h"
#include "console/memory_files.h"
#include "console/pc_keyboard.h"
#include "console/row_set.h"

namespace selfdoc {

constexpr int kScreenColumns = 80;
// The character that, written to the console's standard output, rings the bell instead of
// showing (on screen, in the text, it shows as its glyph).
constexpr uint8_t kBell = 7;

enum class AdapterKind { Monochrome, Cga, Ega, Vga };

struct Cell {
    uint8_t ch = ' ';
    uint8_t attr = 7;
    bool operator==(const Cell&) const = default;
};

// One block move of screen rows that the console made with InsertLine/DeleteLine: rows
// top..bottom (1-based, inclusive) moved by `amount` rows, negative is up. A presenter turns it
// into a terminal scroll instead of repainting the rows.
struct RowScroll {
    int top = 0;
    int bottom = 0;
    int amount = 0;
    bool operator==(const RowScroll&) const = default;
};

// Registers of a software interrupt call, as the BIOS sees them.
struct Registers {
    uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
    uint8_t Ah() const { return ax >> 8; }
    uint8_t Al() const { return ax & 0xFF; }
    uint8_t Bl() const { return bx & 0xFF; }
    void SetAh(uint8_t v) { ax = uint16_t((v << 8) | (ax & 0xFF)); }
    void SetAl(uint8_t v) { ax = uint16_t((ax & 0xFF00) | v); }
};

struct VirtualPc;

// Whether the BIOS shows a cursor of these scan lines: the start line is not below the end line,
// and bit 5 of the start line (which turns the cursor off) is clear.
constexpr bool CursorShapeShown(uint8_t cursor_top, uint8_t cursor_bottom) {
    return cursor_top <= cursor_bottom && cursor_top < 32;
}

// What sits outside the machine: the thing that shows the screen and supplies keys and time.
// The default host (used in tests) shows nothing, has no keys of its own and makes time pass
// instantly.
class PcHost {
public:
    virtual ~PcHost() = default;
    // Brings whatever shows the video memory up to date; called before every wait.
    virtual void Present(VirtualPc&) {}
    // Brings the screen up to date while the program works without waiting for keys (a print
    // job that polls for Esc); a host may skip it when it showed the screen a moment ago.
    virtual void PresentWhileBusy(VirtualPc&) {}
    // Moves available keys into the keyboard queue. wait_ms < 0 waits until at least one key is
    // there or the screen changed size (see requested_rows); 0 never waits. Returns false when
    // no key can ever come: a test's keys have run out, or the input is gone (InputGone).
    virtual bool FetchKeys(VirtualPc&, int wait_ms);
    // Lets time pass; keys arriving meanwhile stay queued. Returns early once the input is gone.
    virtual void Delay(VirtualPc&, int ms);
    // A character the console wrote to its standard output (after it reached video memory).
    virtual void StandardOutput(VirtualPc&, uint8_t) {}

    // True once FetchKeys or Delay found that no key can ever come from the user: the input
    // closed, the terminal or console gone, the screen not to be taken over. The console
    // services then end the program; the host is not asked for keys again.
    bool InputGone() const { return input_gone_; }

protected:
    void ReportInputGone() { input_gone_ = true; }

private:
    bool input_gone_ = false;
};

struct VirtualPc {
    explicit VirtualPc(AdapterKind kind = AdapterKind::Vga, int rows = 25);

    // Hardware description.
    AdapterKind adapter;
    int rows;  // text rows of the screen, 1..255
    // The height the host's screen has now, when it differs from `rows` (the terminal was
    // resized); 0 otherwise. The program takes it between commands.
    int requested_rows = 0;

    // Text video memory: 80 x rows cells.
    std::vector<Cell> video;

    // BIOS video state.
    uint8_t video_mode;  // 7 on the monochrome adapter, else 3 at power-on
    uint8_t cursor_top = 6, cursor_bottom = 7;
    int cursor_col = 1, cursor_row = 1;  // hardware cursor, 1-based screen coordinates
    bool blink_enabled = true;           // bit 7 blinks (true) or selects bright backgrounds
    int bios_calls = 0;                  // interrupt 10h calls: a test hook, read by tests only
    // Whether the hardware cursor shows now: the one rule every host shows it by.
    bool CursorShown() const { return CursorShapeShown(cursor_top, cursor_bottom); }

    // CGA ports.
    uint8_t cga_mode_control = 41;  // last value written to 3D8h
    uint32_t status_reads = 0;      // reads of 3DAh
    int port_writes = 0;            // writes to any port: a test hook, read by tests only
    bool interrupts_enabled = true;

    // Keyboard queue: codes as GetKey returns them (an extended key is 0, then its scan code).
    std::deque<uint8_t> keyboard;
    static constexpr int kKeyboardStrokes = 15;  // what the PC's keyboard buffer holds
    // Keys the host received that the keyboard queue has no room for yet, in order; pasted
    // characters among them are marked. FeedKeyboard moves them on as the program drains the
    // queue. Bounded, so that a flood of input costs a fixed amount of memory.
    struct HeldKey {
        enum Kind : uint8_t { Typed, Pasted, AltOrCharacter } kind;
        int pc_key;
        int character = -1;  // AltOrCharacter: the character a field takes, -1 for none
    };
    std::deque<HeldKey> held_keys;
    static constexpr size_t kHeldKeys = 4096;
    // Set while the program edits a field: pasted text is typed into it then, and dropped
    // anywhere else, so a paste never runs commands.
    bool field_open = false;
    // Set while the command loop waits for its next key (and nothing else does): a host may then
    // turn a pointer's tap into the keys that act on what was tapped.
    bool awaiting_command = false;
    bool pasted_queued_last = false;  // the latest key FeedKeyboard queued was pasted

    // Clock in milliseconds since power-on; the default host advances it instantly.
    uint64_t clock_ms = 0;

    // Console standard output as written, and the beeps among it: test hooks, read by tests only
    // (the hosts get each character through PcHost::StandardOutput).
    std::string console_output;
    int beeps = 0;

    // Body scrolls since the presenter last looked (recorded only while record_scrolls is set).
    bool record_scrolls = false;
    std::vector<RowScroll> scrolls;
    // Rows written since the presenter last looked, bit r - 1 for row r: every write through
    // At() or FastWrite, a line insert or delete and a mode or height change marks its rows.
    // A line insert or delete recorded in `scrolls` moves the marks with the rows instead and
    // marks the row it blanks, so that rows only moved are unmarked. Whoever writes `video`
    // otherwise marks the rows with MarkRowsChanged.
    RowSet changed_rows;

    PcHost* host = nullptr;  // null: the default host

    // The first parallel port, answered through interrupt 17h, and the disk files. Unless the
    // reader plugs in the host's devices, the port has a printer that keeps what it receives and
    // the files are kept in memory.
    CapturedPrinter captured_printer;
    MemoryFiles memory_files;
    PrinterDevice* printer = nullptr;  // null: captured_printer
    FileDevice* files = nullptr;       // null: memory_files

    Cell& At(int col, int row) {
        MarkRowChanged(row);
        return video[(row - 1) * kScreenColumns + (col - 1)];
    }
    const Cell& At(int col, int row) const { return video[(row - 1) * kScreenColumns + (col - 1)]; }
    void MarkRowChanged(int row) {
        if (unsigned(row - 1) < unsigned(kMaxScreenRows)) changed_rows.Set(row - 1);
    }
    void MarkRowsChanged(int first, int last) { changed_rows.SetRange(first - 1, last - 1); }
    void SetRowChanged(int row, bool changed) {
        if (unsigned(row - 1) < unsigned(kMaxScreenRows)) changed_rows.Assign(row - 1, changed);
    }
    bool RowChanged(int row) const {
        return unsigned(row - 1) < unsigned(kMaxScreenRows) && changed_rows.Test(row - 1);
    }
    // What the presenter calls once it has shown the screen: no scrolls or changed rows pending.
    void ClearChanges() {
        scrolls.clear();
        changed_rows.ClearAll();
    }
    std::string RowText(int row) const;   // the 80 characters of a row, as bytes
    std::string RowAttrs(int row) const;  // the 80 attributes of a row, as bytes (for tests)

    // Queues a key as a keyboard would: plain codes 0..255 as they are; extended keys as
    // 0x100 | scan code.
    void PushKey(int pc_key);
    // What a host calls for a key typed on the terminal or console: it joins the held keys and
    // reaches the keyboard queue in order, as the program takes keys. False, and nothing kept,
    // when kHeldKeys are held already.
    bool TypeKey(int pc_key);
    // A key that terminals send for Alt + a key as one 8-bit character (xterm's default meta):
    // `alt_key` where the program reads commands, `character` (a code page 437 byte, -1 for
    // none) in a field. Decided when the program reaches it. False as for TypeKey.
    bool TypeAltOrCharacter(int alt_key, int character);
    // What a host calls for text pasted into the terminal (code page 437 characters): the
    // printable ones are typed into an open field as the program reaches them, and dropped
    // when it reaches them outside a field. False when some did not fit among the held keys.
    bool PasteText(std::string_view cp437_text);
    // Moves held keys into the keyboard queue while it has room. A pasted character at the
    // front (or an Alt-or-character key) waits while the program has keys to take before it
    // outside a field, then goes into an open field or is dropped (taken as Alt). Called whenever
    // the program is about to wait for a key or poll for one.
    void FeedKeyboard();
    int KeyboardStrokes() const;
    // True when the keyboard queue or the held keys behind it hold a typed Esc (not the scan code
    // of an extended key): a user who pressed Esc behind a full keyboard still ends a stalled job.
    bool EscQueued() const;

    PcHost& Host();
    PrinterDevice& Printer();
    FileDevice& Files();

    // Platform operations below the text screen layer.
    uint8_t PortIn(uint16_t port);
    void PortOut(uint16_t port, uint8_t value);
    void Interrupt(uint8_t number, Registers& regs);

    // Sets a BIOS video mode: clears the screen; the text modes have 25 rows.
    void SetMode(uint8_t mode);
    // Changes the number of text rows (1..255), keeping the rows both heights have; new rows
    // are blank in `attr`.
    void SetRows(int new_rows, uint8_t attr);
    void PrinterService(Registers& regs);  // interrupt 17h
};

// The machine the console services work on. Set by the program entry (or by a test); with none
// set, Machine() ends the program with a message (std::abort) in every build type.
VirtualPc& Machine();
void SetMachine(VirtualPc* pc);

}  // namespace selfdoc
