#include "tools/bind_pictures.h"

namespace selfdoc {

std::string CodeMeaning(uint8_t byte) {
    switch (byte) {
        case 3:
        case 6:
        case 16: return "which switches emphasis on";
        case 4:
        case 5:
        case 17: return "which switches emphasis off";
        case 9: return "a tab (8 blanks)";
        case 10: return "a line feed when printed or exported";
        case 13: return "a line end";
        case 15: return "the link marker, which hides the digits after it";
        default: return "";
    }
}

}  // namespace selfdoc
