// The reader as a web page: runs the program on the document block the page carries, in the
// page's canvas, with the argument the page's address gives; tells the page when it has ended,
// and runs it afresh each time the user asks to read again.
#include <emscripten.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "app/link_taps.h"
#include "app/program_state.h"
#include "app/startup.h"
#include "hosts/web/web_files.h"
#include "hosts/web/web_host.h"
#include "document/document_block.h"

using namespace selfdoc;

// clang-format off
// The block's bytes as the page holds them (decoded by the page's script); 0 when the page's
// block is missing or damaged.
EM_JS(int, PageBlock, (uint8_t* out, int size), {
    const bytes = selfdocPage.block();
    if (bytes === null || bytes.length !== size) return 0;
    HEAPU8.set(bytes, out);
    return 1;
});
EM_JS(void, PageStarted, (), { selfdocPage.started(); });
EM_JS(void, PageEnded, (int code), { selfdocPage.ended(code); });
EM_JS(void, PageFailed, (const char* message), { selfdocPage.failed(UTF8ToString(message)); });
EM_ASYNC_JS(void, PageReadAgain, (), { await selfdocPage.readAgain(); });
EM_JS(int, PageArgumentCount, (), { return selfdocPage.argumentCount(); });
// Argument n as UTF-8 into buf; its length, or minus the room it needs when buf is too small.
EM_JS(int, PageArgument, (int n, char* buf, int size), {
    const text = selfdocPage.argument(n);
    const length = lengthBytesUTF8(text);
    if (length + 1 > size) return -(length + 1);
    stringToUTF8(text, buf, size);
    return length;
});
// clang-format on

namespace {

std::vector<std::string> PageArguments() {
    std::vector<std::string> arguments;
    for (int n = 0; n < PageArgumentCount(); ++n) {
        std::string text(64, '\0');
        int length = PageArgument(n, text.data(), int(text.size()));
        if (length < 0) {
            text.assign(size_t(-length), '\0');
            length = PageArgument(n, text.data(), int(text.size()));
        }
        text.resize(size_t(std::max(length, 0)));
        arguments.push_back(text);
    }
    return arguments;
}

// The message without the line ends around it, as one line of the page.
std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of("\r\n");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of("\r\n") - first + 1);
}

}  // namespace

int main() {
    PageStarted();
    std::vector<uint8_t> bytes(sizeof(DocumentBlock));
    if (PageBlock(bytes.data(), int(bytes.size())) == 0) {
        PageFailed("This page's document block is damaged: it cannot be shown.");
        return 1;
    }
    DocumentBlock block;
    std::memcpy(&block, bytes.data(), sizeof block);
    ReplaceStartupBlock(block);
    const std::vector<std::string> arguments = PageArguments();

    // Each run starts from the program state's reset, so a second one is the same as the first.
    for (;;) {
        WebHost host;
        PagePrinter printer;
        PageFiles files;
        VirtualPc pc(AdapterKind::Vga, 25);
        pc.host = &host;
        pc.printer = &printer;
        pc.files = &files;
        host.tap_keys = [](int row, int col) { return KeysForTapAt(ReaderState(), row, col); };
        const int code = RunReader(pc, arguments);
        // A run that never showed its screen ended at its message (a bad colour scheme).
        const std::string message = Trimmed(host.OutputBeforeShowing());
        if (!message.empty()) {
            PageFailed(message.c_str());
            return code;
        }
        host.Present(pc);
        PageEnded(code);
        PageReadAgain();
    }
}
