// Whether a reader's file is whole, as far as its own format says: a copy made from a file that
// was cut short, or whose executable header is broken, would bind without a word and then crash
// or show nothing when run.
#pragma once

#include <string>
#include <string_view>

namespace selfdoc {

// Readers are a few hundred kilobytes, a static one a few megabytes; a file larger than this is
// no reader, and is refused before it is read.
constexpr size_t kLargestReader = size_t(64) << 20;

// What is wrong with the reader's file, or empty when it is whole: an ELF or PE executable whose
// headers, segments and sections all lie within the file, or a web page reader that ends with its
// closing </html>.
std::string ReaderIntegrityProblem(std::string_view file);

}  // namespace selfdoc
