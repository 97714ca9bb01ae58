// Readable forms of terminal bytes and PC keys for the presenter tests' failure messages.
#pragma once

#include <string>
#include <vector>

// Escape as \E, other control characters as ^X.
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

// PC keys as their codes: "0 72" for an extended key, "27" for a character.
inline std::string Show(const std::vector<int>& keys) {
    std::string s;
    for (int k : keys) {
        if (!s.empty()) s += ' ';
        if (k & 0x100) s += "0 ";
        s += std::to_string(k & 0xFF);
    }
    return s;
}
