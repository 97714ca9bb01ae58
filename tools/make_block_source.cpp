// Build step: turns the shipped document's UTF-8 source into the C++ definition of the reader's
// document block, with the same conversion that selfdoc-bind applies.
//   make_block_source DOCUMENT.txt OUTPUT.cpp
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "format/block_image.h"
#include "format/text_encoding.h"

using namespace selfdoc;

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: make_block_source DOCUMENT OUTPUT.cpp\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << "make_block_source: cannot read " << argv[1] << "\n";
        return 1;
    }
    std::stringstream source;
    source << in.rdbuf();
    EncodingResult encoded = EncodeDocumentText(source.str());
    if (!encoded.error.empty()) {
        std::cerr << "make_block_source: " << argv[1] << ": " << encoded.error << "\n";
        return 1;
    }
    if (encoded.bytes.size() > kTextAreaSize - 1) {
        std::cerr << "make_block_source: " << argv[1] << ": text longer than 9999 bytes\n";
        return 1;
    }
    BlockContents contents;
    contents.text = encoded.bytes;
    BlockImage image = MakeBlockImage(contents);

    std::ostringstream out;
    out << "// Generated from " << argv[1] << " by make_block_source. Do not edit.\n"
        << "#include \"document/document_block.h\"\n\n"
        << "// In writable data, so the block's bytes stand in the executable file as laid out.\n"
        << "namespace selfdoc {\n\n"
        << "__attribute__((used, aligned(16))) DocumentBlock SelfdocDocumentBlock = {\n";
    // The struct's members are all bytes or byte arrays in layout order; brace elision lets one
    // flat list of the image's bytes initialise them.
    for (size_t i = 0; i < image.size(); ++i) {
        out << int(image[i]) << (i + 1 < image.size() ? "," : "");
        if (i % 24 == 23) out << "\n";
    }
    out << "};\n\n}  // namespace selfdoc\n";
    std::ofstream file(argv[2], std::ios::binary | std::ios::trunc);
    file << out.str();
    if (!file) {
        std::cerr << "make_block_source: cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}
