#include "hosts/terminal/parameter_string.h"

#include <cstddef>
#include <cstdio>

namespace selfdoc {

namespace {

// Where skipping a part of a condition stops: after the %e or the %; that ends it (`to_else`),
// or after the %; alone. Nested conditions are passed over whole. npos when the string ends.
size_t SkipConditionPart(std::string_view cap, size_t i, bool to_else) {
    int depth = 0;
    while (i < cap.size()) {
        if (cap[i] != '%' || i + 1 >= cap.size()) {
            ++i;
            continue;
        }
        const char op = cap[i + 1];
        i += 2;
        if (op == '\'') {
            i += 2;  // the character and its closing quote
        } else if (op == '{') {
            while (i < cap.size() && cap[i] != '}') ++i;
            ++i;
        } else if (op == '?') {
            ++depth;
        } else if (op == ';') {
            if (depth == 0) return i;
            --depth;
        } else if (op == 'e' && depth == 0 && to_else) {
            return i;
        }
    }
    return std::string_view::npos;
}

}  // namespace

bool ExpandParameters(std::string_view cap, int p1, int p2, std::string& out) {
    // Without a %p the library pushes the parameters itself, as termcap strings expect.
    if (cap.find("%p") == std::string_view::npos) return false;
    int params[2] = {p1, p2};
    int stack[16];
    int depth = 0;
    const auto pop = [&](int& value) {
        if (depth == 0) return false;
        value = stack[--depth];
        return true;
    };
    const auto push = [&](int value) {
        if (depth == int(std::size(stack))) return false;
        stack[depth++] = value;
        return true;
    };
    std::string result;
    for (size_t i = 0; i < cap.size();) {
        const char c = cap[i++];
        if (c != '%') {
            result += c;
            continue;
        }
        if (i >= cap.size()) return false;
        const char op = cap[i++];
        int a = 0, b = 0;
        switch (op) {
            case '%': result += '%'; break;
            case 'd':
                if (!pop(a)) return false;
                result += std::to_string(a);
                break;
            case 'c':
                // A NUL cannot go through the library's string: left to it.
                if (!pop(a) || (a & 0xFF) == 0) return false;
                result += char(a);
                break;
            case 'p':
                if (i >= cap.size() || (cap[i] != '1' && cap[i] != '2')) return false;
                if (!push(params[cap[i++] - '1'])) return false;
                break;
            case '\'':
                if (i + 1 >= cap.size() || cap[i + 1] != '\'') return false;
                if (!push(static_cast<unsigned char>(cap[i]))) return false;
                i += 2;
                break;
            case '{': {
                long value = 0;
                size_t j = i;
                for (; j < cap.size() && cap[j] >= '0' && cap[j] <= '9' && value < 100000; ++j)
                    value = value * 10 + (cap[j] - '0');
                if (j == i || j >= cap.size() || cap[j] != '}') return false;
                if (!push(int(value))) return false;
                i = j + 1;
                break;
            }
            case 'i':
                ++params[0];
                ++params[1];
                break;
            case '+':
            case '-':
            case '*':
            case '/':
            case 'm':
            case '&':
            case '|':
            case '^':
            case '=':
            case '>':
            case '<':
            case 'A':
            case 'O': {
                if (!pop(b) || !pop(a)) return false;
                int value = 0;
                switch (op) {
                    case '+': value = int(unsigned(a) + unsigned(b)); break;
                    case '-': value = int(unsigned(a) - unsigned(b)); break;
                    case '*': value = int(unsigned(a) * unsigned(b)); break;
                    case '/':
                    case 'm':
                        if (b == 0 || (a == -2147483647 - 1 && b == -1)) return false;
                        value = op == '/' ? a / b : a % b;
                        break;
                    case '&': value = a & b; break;
                    case '|': value = a | b; break;
                    case '^': value = a ^ b; break;
                    case '=': value = a == b; break;
                    case '>': value = a > b; break;
                    case '<': value = a < b; break;
                    case 'A': value = a && b; break;
                    default: value = a || b; break;
                }
                push(value);
                break;
            }
            case '!':
            case '~':
                if (!pop(a)) return false;
                push(op == '!' ? !a : ~a);
                break;
            case '?':
            case ';': break;
            case 't':
                if (!pop(a)) return false;
                if (a == 0) {
                    i = SkipConditionPart(cap, i, true);
                    if (i == std::string_view::npos) i = cap.size();
                }
                break;
            case 'e':
                // The end of the part that ran: what follows up to %; is the other one.
                i = SkipConditionPart(cap, i, false);
                if (i == std::string_view::npos) i = cap.size();
                break;
            default: return false;  // widths, other formats, strings, variables
        }
    }
    // The library's expansion goes through padding removal; a string made ready has none, but
    // its text could still spell a padding mark.
    if (result.find("$<") != std::string::npos) return false;
    out += result;
    return true;
}

}  // namespace selfdoc
