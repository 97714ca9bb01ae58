/*
 * Parses a parameterised string once, at construction, by running it on a stack of symbolic
 * values, and records pieces of text, each followed by at most one parameter plus an offset.
 * Append writes the pieces out and Length adds up their sizes, both without parsing again. A
 * string that Compile refuses is expanded from `cap_` on each call instead.
 */
#include "hosts/terminal/cap_template.h"

#include "hosts/terminal/parameter_string.h"
#include "hosts/terminal/terminal_caps.h"

namespace selfdoc {

namespace {

// Must count exactly what AppendDecimal writes, sign included: -15 starts at 2 for the sign and
// one digit, then the loop adds one for the second digit, giving 3.
size_t DecimalLength(int value) {
    size_t n = value < 0 ? 2 : 1;
    for (unsigned v = unsigned(value < 0 ? -value : value); v >= 10; v /= 10) ++n;
    return n;
}

void AppendDecimal(std::string& out, int value) {
    if (value < 0) {
        out += '-';
        value = -value;
    }
    char digits[12];
    int n = 0;
    do {
        digits[n++] = char('0' + value % 10);
        value /= 10;
    } while (value > 0);
    while (n > 0) out += digits[--n];
}

}  // namespace

CapTemplate::CapTemplate(std::string cap) : cap_(std::move(cap)) {
    // A refused string may leave some pieces behind; compiled_ is then false, so neither Append
    // nor Length reads them.
    compiled_ = !cap_.empty() && Compile();
}

// The stack holds at most a parameter plus a constant at a time: that covers every cursor,
// scroll and insert string of the common descriptions. Anything else is left to the library.
bool CapTemplate::Compile() {
    // Stands for a parameter plus a constant, the parameter's number being unknown until Append.
    // `%i%p1%d` pushes {0, 1} and so prints p1 + 1: 5 for p1 = 4.
    struct Value {
        int param = -1;  // -1: a constant
        int add = 0;
    };
    std::vector<Value> stack;
    int increments = 0;
    Piece piece;
    for (size_t i = 0; i < cap_.size(); ++i) {
        const char c = cap_[i];
        if (c != '%') {
            piece.text += c;
            continue;
        }
        if (++i >= cap_.size()) return false;
        const char op = cap_[i];
        if (op == '%') {
            piece.text += '%';
        } else if (op == 'i') {
            ++increments;
        } else if (op == 'p') {
            if (++i >= cap_.size() || (cap_[i] != '1' && cap_[i] != '2')) return false;
            // %i counts the parameters from one for whatever pushes them after it.
            stack.push_back(Value{cap_[i] - '1', increments});
        } else if (op == '{') {
            int value = 0;
            size_t j = i + 1;
            for (; j < cap_.size() && cap_[j] >= '0' && cap_[j] <= '9'; ++j)
                value = value * 10 + (cap_[j] - '0');
            if (j >= cap_.size() || cap_[j] != '}' || j == i + 1) return false;
            i = j;
            stack.push_back(Value{-1, value});
        } else if (op == '\'') {
            if (i + 2 >= cap_.size() || cap_[i + 2] != '\'') return false;
            stack.push_back(Value{-1, static_cast<unsigned char>(cap_[i + 1])});
            i += 2;
        } else if (op == '+') {
            if (stack.size() < 2) return false;
            const Value b = stack.back();
            stack.pop_back();
            Value& a = stack.back();
            // A piece names one parameter, so a sum of two has no form here.
            if (a.param >= 0 && b.param >= 0) return false;
            a = Value{a.param >= 0 ? a.param : b.param, a.add + b.add};
        } else if (op == 'd') {
            // A bare constant is refused too, since param -1 in a piece means that no number
            // follows its text.
            if (stack.empty() || stack.back().param < 0) return false;
            piece.param = stack.back().param;
            piece.add = stack.back().add;
            stack.pop_back();
            pieces_.push_back(std::move(piece));
            // Moving from a piece leaves its param and add as they were; without the reset,
            // trailing text would print the last number again.
            piece = Piece{};
        } else {
            return false;
        }
    }
    if (!stack.empty()) return false;
    if (!piece.text.empty()) pieces_.push_back(std::move(piece));
    for (const Piece& p : pieces_) fixed_length_ += p.text.size();
    return true;
}

void CapTemplate::Append(std::string& out, int p1, int p2) const {
    if (cap_.empty()) return;
    if (!compiled_) {
        if (!ExpandParameters(cap_, p1, p2, out)) out += ExpandCap(cap_, p1, p2);
        return;
    }
    for (const Piece& p : pieces_) {
        out += p.text;
        if (p.param >= 0) AppendDecimal(out, (p.param == 0 ? p1 : p2) + p.add);
    }
}

size_t CapTemplate::Length(int p1, int p2) const {
    if (cap_.empty()) return 0;
    if (!compiled_) {
        std::string expanded;
        Append(expanded, p1, p2);
        return expanded.size();
    }
    // For `%i%p1%d;%p2%d` with 4 and 9 the fixed length is 1 and the numbers 5 and 10 add 1 and 2:
    // 4 in all, as in `5;10`.
    size_t n = fixed_length_;
    for (const Piece& p : pieces_) {
        if (p.param >= 0) n += DecimalLength((p.param == 0 ? p1 : p2) + p.add);
    }
    return n;
}

}  // namespace selfdoc
