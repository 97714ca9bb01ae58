/*
 * Builds the document body as one UTF-8 string, walking it with the page layout's own steps, then
 * writes it to standard output. Success and failure come back as exit codes for main to return.
 */
#include "app/plain_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "console/cp437.h"
#include "document/document_block.h"
#include "document/line_index.h"
#include "document/page_layout.h"

namespace selfdoc {

std::string PlainBodyText() {
    LineTable state;
    state.TextStart = DetectHeaderLine();
    state.TextEnd = uint16_t(DocLength() - 1);
    std::string out;
    // The body as the screen shows it, line by line, without the screen's 80-column cut.
    bool line_open = false;
    // A long can pass a TextEnd of 65535, where a 16-bit counter would wrap to 0 and never finish.
    for (long p = state.TextStart; p <= state.TextEnd; ++p) {
        const uint8_t c = TextAt(p);
        if (c == kCarriageReturn) {
            out += '\n';
            line_open = false;
            continue;
        }
        line_open = true;
        const PageStep step = PageStepAt(p, state.TextEnd);
        if (step.item == PageItem::Tab) out += std::string(size_t(step.columns), ' ');
        if (step.item == PageItem::Character) AppendUtf8(out, Cp437ToUnicode(c));
        // One less, because the loop's ++p adds it back.
        p = step.next - 1;
    }
    if (line_open) out += '\n';
    return out;
}

int WriteToStandardOutput(const std::string& text, const std::string& name) {
    // The flush is part of the test: fwrite may only fill the buffer, so a full disk can show
    // first here.
    if (std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0)
        return 0;
    std::fprintf(stderr, "%s: cannot write to standard output: %s\n", name.c_str(),
                 std::strerror(errno));
    return 1;
}

int WritePlainBodyText(const std::string& name) {
    return WriteToStandardOutput(PlainBodyText(), name);
}

}  // namespace selfdoc
