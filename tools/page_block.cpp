#include "tools/page_block.h"

namespace selfdoc {

namespace {

constexpr size_t kBytesBeforeMarker = size_t(-block_layout::kStart);
constexpr size_t kMarkerBytes = block_layout::kMarkerSize;
constexpr char kHexDigits[] = "0123456789abcdef";

// Takes both cases, though PageBlockText writes small letters; -1 marks any other character, since
// 0 is a valid digit.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

bool IsPageReader(std::string_view file) {
    return file.find(kPageBlockElement) != std::string_view::npos;
}

size_t PageBlockStart(size_t marker) { return marker - 2 * kBytesBeforeMarker; }

std::string PageBlockText(const BlockImage& image) {
    std::string text;
    text.reserve(kPageBlockTextSize);
    for (size_t i = 0; i < image.size(); ++i) {
        if (i >= kBytesBeforeMarker && i < kBytesBeforeMarker + kMarkerBytes) {
            text += char(image[i]);
        } else {
            text += kHexDigits[image[i] >> 4];
            text += kHexDigits[image[i] & 15];
        }
    }
    return text;
}

bool PageBlockImageAt(std::string_view file, size_t marker, BlockImage& image) {
    const std::string_view element = kPageBlockElement;
    if (marker < 2 * kBytesBeforeMarker + element.size()) return false;
    const size_t start = PageBlockStart(marker);
    const std::string_view end = kPageBlockEnd;
    if (file.size() - start < kPageBlockTextSize + end.size()) return false;
    // The text fills the element from its opening tag to its closing one, so nothing else is
    // taken for it and nothing of it is left over.
    if (file.substr(start - element.size(), element.size()) != element) return false;
    if (file.substr(start + kPageBlockTextSize, end.size()) != end) return false;
    const std::string_view text = file.substr(start, kPageBlockTextSize);
    size_t at = 0;
    for (size_t i = 0; i < image.size(); ++i) {
        if (i >= kBytesBeforeMarker && i < kBytesBeforeMarker + kMarkerBytes) {
            image[i] = uint8_t(text[at++]);
            continue;
        }
        const int high = HexValue(text[at]), low = HexValue(text[at + 1]);
        if (high < 0 || low < 0) return false;
        image[i] = uint8_t(high << 4 | low);
        at += 2;
    }
    return true;
}

bool SetPageLanguage(std::string& page, const std::string& tag) {
    // The page's own html element comes before its first script: nothing the program or the
    // licence text holds is taken for it.
    static constexpr std::string_view kLang = "<html lang=\"";
    const size_t at = page.find(kLang);
    if (at == std::string::npos || at > page.find("<script")) return false;
    const size_t value = at + kLang.size();
    const size_t end = page.find('"', value);
    if (end == std::string::npos) return false;
    page.replace(value, end - value, tag);
    return true;
}

}  // namespace selfdoc
