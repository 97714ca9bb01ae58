// Text as the tests write it: document lines and links, typed keys, the printer's framing and a
// readable form of terminal bytes. Shared by the unit and end-to-end tests and the benchmarks.
#pragma once

#include <string>
#include <vector>

namespace selfdoc {

// The line end a document stores, and the one the printer and export files get.
inline const std::string kCR = "\r";
inline const std::string kCRLF = "\r\n";

// The byte between a link's label and its target's digits.
inline constexpr char kLinkByte = 15;

// A link as the bound text holds it: the label (ending in the digit that follows the link), the
// link byte, then the target as written (digits, perhaps with leading zeros or style codes).
inline std::string Link(const std::string& label, const std::string& target) {
    return label + kLinkByte + target;
}
inline std::string Link(const std::string& label, int line) {
    return Link(label, std::to_string(line));
}

inline std::string Repeat(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

// The keys that type `text`, a character each (bytes 128..255 as the codes 128..255).
inline std::vector<int> Typed(const std::string& text) {
    std::vector<int> keys;
    for (unsigned char c : text) keys.push_back(c);
    return keys;
}

// One sequence of keys after another.
inline std::vector<int> operator+(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// ESC "C" n, which starts every print job: the page length.
inline std::string PageLengthCommand(int lines) { return std::string{27, 'C', char(lines)}; }

// A printed page's header: the number right-aligned in 73 columns, a point, six line ends.
inline std::string PageHeader(int page) {
    const std::string number = std::to_string(page);
    return std::string(73 - number.size(), ' ') + number + "." + Repeat(kCRLF, 6);
}

// Terminal bytes for a failure message: escape as \E, other control characters as ^X.
inline std::string Visible(const std::string& bytes) {
    std::string s;
    for (unsigned char c : bytes) {
        if (c == 0x1b) {
            s += "\\E";
        } else if (c < 0x20) {
            s += '^';
            s += char(c + 64);
        } else {
            s += char(c);
        }
    }
    return s;
}

}  // namespace selfdoc
