// The reader as a web page: runs the program on the document block the page carries, in the
// page's canvas, and tells the page when it has ended.
#include <emscripten.h>

#include <cstring>
#include <vector>

#include "app/startup.h"
#include "console/web/web_files.h"
#include "console/web/web_host.h"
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
EM_JS(void, PageEnded, (int code), { selfdocPage.ended(code); });
EM_JS(void, PageFailed, (const char* message), { selfdocPage.failed(UTF8ToString(message)); });
// clang-format on

int main() {
    std::vector<uint8_t> bytes(sizeof(DocumentBlock));
    if (PageBlock(bytes.data(), int(bytes.size())) == 0) {
        PageFailed("This page's document block is damaged: it cannot be shown.");
        return 1;
    }
    DocumentBlock block;
    std::memcpy(&block, bytes.data(), sizeof block);
    ReplaceStartupBlock(block);

    WebHost host;
    PagePrinter printer;
    PageFiles files;
    VirtualPc pc(AdapterKind::Vga, 25);
    pc.host = &host;
    pc.printer = &printer;
    pc.files = &files;
    const int code = RunReader(pc, {});
    host.Present(pc);
    PageEnded(code);
    return code;
}
