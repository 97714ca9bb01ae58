/*
 * Classifies one byte with a single stateless switch, where an empty string means the byte has no
 * special role.
 */
#include "tools/bind_pictures.h"

#include "document/style_codes.h"

namespace selfdoc {

std::string CodeMeaning(uint8_t byte) {
    switch (byte) {
        // Case labels must be distinct constants, so a style code equal to another label would not
        // compile.
        case kUnderline.on:
        case kBold.on:
        case kItalic.on: return "which switches emphasis on";
        case kUnderline.off:
        case kBold.off:
        case kItalic.off: return "which switches emphasis off";
        case 9: return "a tab (8 blanks)";
        case 10: return "a line feed when printed or exported";
        case 13: return "a line end";
        case 15: return "the link marker, which hides the digits after it";
        default: return "";
    }
}

}  // namespace selfdoc
