#include "hosts/web/web_host.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "console/cp437.h"
#include "hosts/web/browser_keys.h"

namespace selfdoc {

// The page's side of the host lives in the page's script (window.selfdocPage); these are the
// calls into it.
// clang-format off
EM_JS(void, PagePresent, (const uint8_t* cells, int rows, int col, int row, int cursor_shown,
                          int cursor_top, int cursor_bottom, int blink, int field_open), {
    selfdocPage.present(HEAPU8.subarray(cells, cells + rows * 160), rows, col, row,
                        cursor_shown != 0, cursor_top, cursor_bottom, blink != 0, field_open != 0);
});
EM_ASYNC_JS(void, PageWait, (int ms), {
    await selfdocPage.wait(ms);
});
// The oldest queued event as "kind US field US field...", written to buf as UTF-8; its length,
// 0 when the queue is empty. Left queued until PageDropEvent.
EM_JS(int, PagePeekEvent, (char* buf, int size), {
    const text = selfdocPage.peekEvent();
    if (text === null) return 0;
    const length = lengthBytesUTF8(text);
    if (length + 1 > size) return -(length + 1);
    stringToUTF8(text, buf, size);
    return length;
});
EM_JS(void, PageDropEvent, (), { selfdocPage.dropEvent(); });
EM_JS(int, PageDownload, (const char* name, const uint8_t* bytes, int size), {
    return selfdocPage.download(UTF8ToString(name), HEAPU8.slice(bytes, bytes + size)) ? 1 : 0;
});
EM_JS(int, PageCanDownload, (), { return selfdocPage.canDownload() ? 1 : 0; });
EM_JS(void, PageBell, (), { selfdocPage.bell(); });
// clang-format on

namespace {

constexpr char kFieldSeparator = '\x1f';
constexpr int kLargestWheelTurn = 15;

std::vector<std::string> Fields(const std::string& text) {
    std::vector<std::string> fields(1);
    for (char c : text) {
        if (c == kFieldSeparator) {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

std::string PeekEvent() {
    std::string buffer(256, '\0');
    int length = PagePeekEvent(buffer.data(), int(buffer.size()));
    if (length < 0) {
        buffer.assign(size_t(-length), '\0');
        length = PagePeekEvent(buffer.data(), int(buffer.size()));
    }
    buffer.resize(size_t(std::max(length, 0)));
    return buffer;
}

// Each event is "K key code modifiers" (modifiers as the letters s, c, a, m), "W lines" (a wheel
// turn, negative up), "P text" or "T row column" (a tap or click on that cell).
BrowserKeyEvent KeyEventOf(const std::vector<std::string>& fields) {
    BrowserKeyEvent event;
    event.key = fields.size() > 1 ? fields[1] : "";
    event.code = fields.size() > 2 ? fields[2] : "";
    const std::string modifiers = fields.size() > 3 ? fields[3] : "";
    event.shift = modifiers.find('s') != std::string::npos;
    event.ctrl = modifiers.find('c') != std::string::npos;
    event.alt = modifiers.find('a') != std::string::npos;
    event.meta = modifiers.find('m') != std::string::npos;
    return event;
}

class DownloadSink : public OutputSink {
public:
    explicit DownloadSink(std::string name) : name_(std::move(name)) {}
    int Write(std::string_view bytes) override {
        bytes_.append(bytes);
        return io_result::kOk;
    }
    int Close() override {
        const bool offered =
            PageDownload(name_.c_str(), reinterpret_cast<const uint8_t*>(bytes_.data()),
                         int(bytes_.size())) != 0;
        return offered ? io_result::kOk : io_result::kWriteFault;
    }

private:
    std::string name_;
    std::string bytes_;
};

}  // namespace

std::unique_ptr<OutputSink> DownloadOutput(std::string name) {
    return std::make_unique<DownloadSink>(std::move(name));
}

bool PageCanOfferDownloads() { return PageCanDownload() != 0; }

// A browser that cannot offer a download has no printer to offer.
uint8_t PagePrinter::Status() {
    return PageCanOfferDownloads() ? printer_status::kReady : printer_status::kIoError;
}

std::unique_ptr<OutputSink> PagePrinter::StartJob(int& result) {
    if (!PageCanOfferDownloads()) {
        result = io_result::kWriteFault;
        return nullptr;
    }
    result = io_result::kOk;
    return DownloadOutput("selfdoc-printout.prn");
}

void PasteText(VirtualPc& pc, const std::string& utf8) {
    // The machine types pasted text into an open field and drops it anywhere else; characters
    // code page 437 lacks show as '?', as on the terminal.
    std::string text;
    for (char32_t ch : BrowserTextCharacters(utf8)) {
        const int byte = UnicodeToCp437(ch);
        text += char(byte >= 0 ? byte : '?');
    }
    pc.PasteText(text);
}

bool WebHost::TakePageEvents(VirtualPc& pc) {
    bool typed = false;
    for (std::string text = PeekEvent(); !text.empty(); text = PeekEvent()) {
        const std::vector<std::string> fields = Fields(text);
        if (fields[0] == "K") {
            const int key = PcKeyFromBrowserKey(KeyEventOf(fields));
            // The machine holds keys the full keyboard has no room for yet, in order.
            if (key >= 0) typed = pc.TypeKey(key) || typed;
        } else if (fields[0] == "W" && fields.size() > 1) {
            const int lines =
                std::clamp(std::atoi(fields[1].c_str()), -kLargestWheelTurn, kLargestWheelTurn);
            const int key = ExtendedKeyCode(lines < 0 ? pc_scan::kUp : pc_scan::kDown);
            for (int i = 0; i < std::abs(lines); ++i) typed = pc.TypeKey(key) || typed;
        } else if (fields[0] == "P" && fields.size() > 1) {
            PasteText(pc, text.substr(2));
            typed = typed || !pc.keyboard.empty();
        } else if (fields[0] == "T" && fields.size() > 2 && pc.awaiting_command && tap_keys) {
            // What a tap means depends on the screen the program shows once it has taken the
            // keys before it: those go first, the tap waits its turn.
            if (!pc.keyboard.empty() || !pc.held_keys.empty()) break;
            for (int key : tap_keys(std::atoi(fields[1].c_str()), std::atoi(fields[2].c_str())))
                typed = pc.TypeKey(key) || typed;
        }
        PageDropEvent();
    }
    return typed;
}

void WebHost::Present(VirtualPc& pc) {
    if (!TakenOver()) NoteTakenOver();
    PagePresent(reinterpret_cast<const uint8_t*>(pc.video.data()), pc.rows, pc.cursor_col,
                pc.cursor_row, pc.CursorShown() ? 1 : 0, pc.cursor_top, pc.cursor_bottom,
                pc.blink_enabled ? 1 : 0, pc.field_open ? 1 : 0);
    pc.ClearChanges();
    NoteShown();
}

void WebHost::ShowWhileBusy(VirtualPc& pc) {
    Present(pc);
    PageWait(0);
    TakePageEvents(pc);
}

bool WebHost::TakeKeys(VirtualPc& pc, int wait_ms) {
    if (TakePageEvents(pc) || wait_ms == 0) return true;
    const double deadline = emscripten_get_now() + wait_ms;
    for (;;) {
        // -1 waits for the next event with no time limit: nothing runs until the user acts.
        const int left = wait_ms < 0 ? -1 : int(std::max(0.0, deadline - emscripten_get_now()));
        PageWait(left);
        if (TakePageEvents(pc) || !pc.keyboard.empty()) return true;
        if (wait_ms > 0 && emscripten_get_now() >= deadline) return true;
    }
}

void WebHost::Delay(VirtualPc& pc, int ms) {
    NoteWaited();
    const double start = emscripten_get_now();
    const double deadline = start + std::max(ms, 0);
    for (double now = start; now < deadline; now = emscripten_get_now()) {
        PageWait(int(deadline - now) + 1);
        TakePageEvents(pc);
    }
    pc.clock_ms += uint64_t(std::max(ms, 0));
}

void WebHost::Bell() { PageBell(); }

std::string WebHost::OutputBeforeShowing() {
    std::string text;
    for (char32_t ch : TakeEarlyOutput()) AppendUtf8(text, ch);
    return text;
}

}  // namespace selfdoc
