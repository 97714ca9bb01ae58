// selfdoc-bind on Windows: standard output in binary mode, so --extract writes the document's
// bytes exactly (the C runtime's text mode would turn every LF into CR LF).
#include <fcntl.h>
#include <io.h>
#include <stdio.h>

namespace selfdoc {

namespace {

const int kBinaryStdout = _setmode(_fileno(stdout), _O_BINARY);

}  // namespace

}  // namespace selfdoc
