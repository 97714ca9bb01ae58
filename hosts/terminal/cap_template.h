// A parameterised terminal string made ready once, so that filling in its parameters costs a
// few appends instead of an interpreter run. Strings of the common form (text, %i, %p1/%p2,
// constants added with %+, %d, %%) are taken apart into pieces; other forms are run by
// ExpandParameters, or where it declines by the terminfo library.
#pragma once

#include <string>
#include <vector>

namespace selfdoc {

class CapTemplate {
public:
    CapTemplate() = default;
    // `cap` as the description gives it, padding removed; empty when the terminal lacks it.
    explicit CapTemplate(std::string cap);

    bool empty() const { return cap_.empty(); }
    // Appends the string with its parameters filled in (nothing when empty()).
    void Append(std::string& out, int p1, int p2 = 0) const;
    std::string operator()(int p1, int p2 = 0) const {
        std::string out;
        Append(out, p1, p2);
        return out;
    }
    // The length of the string Append would append.
    size_t Length(int p1, int p2 = 0) const;
    // True when the pieces are used, false when the string is run each time. A test hook, read
    // by tests only.
    bool Compiled() const { return compiled_; }

private:
    struct Piece {
        std::string text;  // written before the number
        int param = -1;    // 0 or 1: the parameter printed after `text`; -1: text only
        int add = 0;       // added to the parameter
    };

    bool Compile();

    size_t fixed_length_ = 0;  // the pieces' text
    std::string cap_;
    bool compiled_ = false;
    std::vector<Piece> pieces_;
};

}  // namespace selfdoc
