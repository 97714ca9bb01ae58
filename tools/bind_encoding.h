// The author's UTF-8 source as code page 437 bytes, each with its place in the source. Every
// character that cannot go into a document is reported at its own place and stands in the bytes
// as '?', so the markup after it is read, and placed, as the author wrote it: one run shows all
// the mistakes of a file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/bind_diagnostic.h"

namespace selfdoc {

struct EncodedSource {
    std::string bytes;                  // code page 437, one CR a line end, a CR at the end
    std::vector<SourcePosition> where;  // the source position of each byte
    Diagnostics diagnostics;            // bytes that are not UTF-8, characters outside code page
                                        // 437 and symbols that are the document's codes; any
                                        // makes the bytes unusable
    // Symbols whose byte a printer takes as a command (a form feed, ESC, ...): warnings that
    // matter only where the document can be printed.
    Diagnostics printer_controls;
};

// How to mend a file in the author's hands: the Windows tool's authors have no iconv.
enum class HintStyle { Iconv, SaveAsUtf8 };

// The hints of the tool as it was built.
constexpr HintStyle kThisToolsHints =
#ifdef _WIN32
    HintStyle::SaveAsUtf8;
#else
    HintStyle::Iconv;
#endif

EncodedSource EncodeSource(std::string_view utf8, HintStyle hints = kThisToolsHints);

// Bytes of the source as a message shows them: UTF-8, control bytes as \t or \xNN.
std::string EchoSource(std::string_view cp437);

}  // namespace selfdoc
