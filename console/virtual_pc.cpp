#include "console/virtual_pc.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace selfdoc {

namespace {

VirtualPc* current_machine = nullptr;
PcHost default_host;

// The CGA status port as the raster beam makes it look: bit 0 is set during each horizontal
// retrace (two of every ten reads) and bits 0 and 3 during the vertical retrace (the last 40 of
// every 1000 reads). Any wait for a retrace therefore ends.
uint8_t CgaStatus(uint32_t read_number) {
    uint8_t status = 0;
    if (read_number % 10 >= 8) status |= 0x01;
    if (read_number % 1000 >= 960) status |= 0x09;
    return status;
}

}  // namespace

bool PcHost::FetchKeys(VirtualPc& pc, int) { return !pc.keyboard.empty(); }

void PcHost::Delay(VirtualPc& pc, int ms) { pc.clock_ms += ms > 0 ? ms : 0; }

VirtualPc::VirtualPc(AdapterKind kind, int text_rows)
    : adapter(kind),
      rows(std::clamp(text_rows, 1, kMaxScreenRows)),
      video(kScreenColumns * rows),
      video_mode(kind == AdapterKind::Monochrome ? 7 : 3) {
    if (kind == AdapterKind::Monochrome) {
        cursor_top = 12;
        cursor_bottom = 13;
    }
}

std::string VirtualPc::RowText(int row) const {
    std::string s;
    for (int c = 1; c <= kScreenColumns; ++c) s += char(At(c, row).ch);
    return s;
}

std::string VirtualPc::RowAttrs(int row) const {
    std::string s;
    for (int c = 1; c <= kScreenColumns; ++c) s += char(At(c, row).attr);
    return s;
}

void VirtualPc::PushKey(int pc_key) {
    if (pc_key & 0x100) {
        keyboard.push_back(0);
        keyboard.push_back(uint8_t(pc_key & 0xFF));
    } else {
        keyboard.push_back(uint8_t(pc_key));
    }
}

bool VirtualPc::EscQueued() const {
    for (size_t i = 0; i < keyboard.size(); ++i) {
        if (keyboard[i] == 0) {
            ++i;  // the scan code after it
        } else if (keyboard[i] == pc_char::kEsc) {
            return true;
        }
    }
    return std::any_of(held_keys.begin(), held_keys.end(), [](const HeldKey& key) {
        return key.kind == HeldKey::Typed && key.pc_key == pc_char::kEsc;
    });
}

bool VirtualPc::TypeKey(int pc_key) {
    if (held_keys.size() >= kHeldKeys) return false;
    held_keys.push_back({HeldKey::Typed, pc_key});
    FeedKeyboard();
    return true;
}

bool VirtualPc::TypeAltOrCharacter(int alt_key, int character) {
    if (held_keys.size() >= kHeldKeys) return false;
    held_keys.push_back({HeldKey::AltOrCharacter, alt_key, character});
    FeedKeyboard();
    return true;
}

bool VirtualPc::PasteText(std::string_view cp437_text) {
    bool all_kept = true;
    for (unsigned char ch : cp437_text) {
        if (ch < 0x20 || ch == 0x7F) continue;  // line ends, tabs, controls: no commands
        if (held_keys.size() >= kHeldKeys) {
            all_kept = false;
            break;
        }
        held_keys.push_back({HeldKey::Pasted, ch});
    }
    FeedKeyboard();
    return all_kept;
}

void VirtualPc::FeedKeyboard() {
    while (!held_keys.empty() && KeyboardStrokes() < kKeyboardStrokes) {
        const HeldKey key = held_keys.front();
        switch (key.kind) {
            case HeldKey::Typed:
                PushKey(key.pc_key);
                pasted_queued_last = false;
                break;
            case HeldKey::Pasted:
                // Waits while typed keys are queued before it: one of them may open the field
                // (F) or close it (Enter). Then into a field, else dropped.
                if (!keyboard.empty() && !pasted_queued_last) return;
                if (field_open) {
                    PushKey(key.pc_key);
                    pasted_queued_last = true;
                }
                break;
            case HeldKey::AltOrCharacter:
                // What it is depends on where the program is when it reaches the key.
                if (!keyboard.empty()) return;
                if (!field_open) {
                    PushKey(key.pc_key);
                } else if (key.character >= 0) {
                    PushKey(key.character);
                }
                pasted_queued_last = false;
                break;
        }
        held_keys.pop_front();
    }
}

// An extended key's two codes are one stroke; a scan code whose 0 was read already is one too.
int VirtualPc::KeyboardStrokes() const {
    int strokes = 0;
    for (size_t i = 0; i < keyboard.size(); ++i, ++strokes) {
        if (keyboard[i] == 0 && i + 1 < keyboard.size()) ++i;
    }
    return strokes;
}

PcHost& VirtualPc::Host() { return host ? *host : default_host; }

PrinterDevice& VirtualPc::Printer() { return printer ? *printer : captured_printer; }

FileDevice& VirtualPc::Files() { return files ? *files : memory_files; }

uint8_t VirtualPc::PortIn(uint16_t port) {
    if (port == 0x3DA && adapter != AdapterKind::Monochrome) return CgaStatus(status_reads++);
    return 0xFF;  // nothing answers on an unused port
}

void VirtualPc::PortOut(uint16_t port, uint8_t value) {
    ++port_writes;
    if (port == 0x3D8 && adapter == AdapterKind::Cga) {
        cga_mode_control = value;
        blink_enabled = (value & 0x20) != 0;
    }
}

void VirtualPc::SetMode(uint8_t mode) {
    video_mode = mode;
    rows = 25;
    video.assign(kScreenColumns * rows, Cell{' ', 7});
    MarkRowsChanged(1, kMaxScreenRows);
    cursor_col = cursor_row = 1;
    blink_enabled = true;
}

void VirtualPc::SetRows(int new_rows, uint8_t attr) {
    rows = std::clamp(new_rows, 1, kMaxScreenRows);
    video.resize(size_t(kScreenColumns) * size_t(rows), Cell{' ', attr});
    MarkRowsChanged(1, kMaxScreenRows);
    cursor_row = std::min(cursor_row, rows);
    requested_rows = 0;
}

// The BIOS printer service, interrupt 17h: initialise (AH = 1) and read the status (AH = 2) of the
// first port (DX = 0) answer with the port's status byte in AH. There is no other port.
void VirtualPc::PrinterService(Registers& regs) {
    if (regs.dx != 0) return;
    if (regs.Ah() == 0x01 || regs.Ah() == 0x02) regs.SetAh(Printer().Status());
}

// The video BIOS, interrupt 10h, for the functions the program uses. Each adapter kind answers
// the EGA/VGA probes as the real one does: a VGA knows all three functions, an EGA only the
// EGA information call, a CGA or monochrome adapter none (registers come back unchanged).
void VirtualPc::Interrupt(uint8_t number, Registers& regs) {
    if (number == 0x17) return PrinterService(regs);
    if (number != 0x10) return;
    ++bios_calls;
    const bool ega_or_vga = adapter == AdapterKind::Ega || adapter == AdapterKind::Vga;
    switch (regs.Ah()) {
        case 0x00: SetMode(regs.Al() & 0x7F); break;
        case 0x01:
            cursor_top = regs.cx >> 8;
            cursor_bottom = regs.cx & 0xFF;
            break;
        case 0x0F:
            regs.SetAl(video_mode);
            regs.SetAh(kScreenColumns);
            break;
        case 0x10:
            if (regs.Al() == 0x03 && ega_or_vga) blink_enabled = regs.Bl() != 0;
            break;
        case 0x12:
            if (regs.Bl() == 0x32 && regs.Al() == 0x00 && adapter == AdapterKind::Vga) {
                regs.SetAl(0x12);
            } else if (regs.Bl() == 0x10 && ega_or_vga) {
                regs.bx = 0x0003;  // colour, 256 KiB
                regs.cx = 0x0009;  // feature bits and switch settings
            }
            break;
        case 0x1C:
            if (regs.Al() == 0x00 && adapter == AdapterKind::Vga) {
                regs.SetAl(0x1C);
                regs.bx = 0x0010;
            }
            break;
        default: break;
    }
}

VirtualPc& Machine() {
    // Checked in every build: without a machine nothing the services do can be right.
    if (current_machine == nullptr) {
        std::fputs("selfdoc: a console service was called with no machine set\n", stderr);
        std::abort();
    }
    return *current_machine;
}

void SetMachine(VirtualPc* pc) { current_machine = pc; }

}  // namespace selfdoc
