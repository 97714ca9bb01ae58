#include "console/terminal/terminfo_keys.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/pc_keyboard.h"

namespace selfdoc {

namespace {

// The xterm modifier parameter is 1 + (1 Shift, 2 Alt, 4 Ctrl).
PcModifier ModifierOf(int parameter) {
    const int bits = parameter - 1;
    return StrongestModifier((bits & 1) != 0, (bits & 4) != 0, (bits & 2) != 0);
}

// `text` followed by the decimal digits of n (0..99).
std::string WithNumber(const char* text, int n) {
    std::string s = text;
    if (n >= 10) s += char('0' + n / 10);
    s += char('0' + n % 10);
    return s;
}

// Reads a decimal number at `pos`; -1 when there is none.
int ReadNumber(const std::string& s, size_t& pos) {
    if (pos >= s.size() || s[pos] < '0' || s[pos] > '9') return -1;
    int n = 0;
    while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9' && n < 1000)
        n = n * 10 + (s[pos++] - '0');
    return n;
}

// "\E[1;mP".."\E[1;mS" (F1..F4) or "\E[n;m~" (F5..F12): the F-key number and m; 0 otherwise.
int ParseModifiedFunctionKey(const std::string& s, int& modifier) {
    static const int kTildeNumber[25] = {0, 0, 0, 0, 0, 0, 0, 0, 0,  0, 0,  0, 0,
                                         0, 0, 5, 0, 6, 7, 8, 9, 10, 0, 11, 12};
    if (s.size() < 6 || s[0] != '\033' || s[1] != '[') return 0;
    size_t pos = 2;
    const int first = ReadNumber(s, pos);
    if (first < 0 || pos >= s.size() || s[pos] != ';') return 0;
    ++pos;
    const int m = ReadNumber(s, pos);
    if (m < 0 || pos + 1 != s.size()) return 0;
    const char final_byte = s[pos];
    modifier = m;
    if (first == 1 && final_byte >= 'P' && final_byte <= 'S') return final_byte - 'P' + 1;
    return final_byte == '~' && first > 0 && first < 25 ? kTildeNumber[first] : 0;
}

// The table in the order keys are added, with a hash index of their bytes for the exact
// lookups, and an index sorted by bytes for finding keys that start with given bytes.
class TableBuilder {
public:
    explicit TableBuilder(const CapabilityString& string_cap)
        : string_cap_(string_cap), slots_(kSlots, kFree) {
        table_.reserve(kMostKeys);
    }

    void Cap(const char* name, int pc_key) { Add(string_cap_(name), pc_key); }
    void Cap(const std::string& name, int pc_key) { Cap(name.c_str(), pc_key); }

    // Descriptions come first; of two keys with the same bytes, the first one stays.
    void Add(std::string bytes, int pc_key) {
        if (bytes.empty() || Has(bytes)) return;
        if (!by_bytes_.empty()) {
            by_bytes_.insert(LowerBound(bytes), uint16_t(table_.size()));
        }
        Insert(std::move(bytes), pc_key);
    }

    // A sequence the description may lack: added only where it clashes with no key it has (no
    // key is the start of it, nor it the start of a key).
    void Fallback(std::string_view bytes, int pc_key) {
        for (size_t n = 1; n <= bytes.size(); ++n) {
            if (Has(bytes.substr(0, n))) return;
        }
        if (by_bytes_.empty()) SortIndex();
        const auto after = LowerBound(bytes);
        if (after != by_bytes_.end() && Bytes(*after).substr(0, bytes.size()) == bytes) return;
        by_bytes_.insert(after, uint16_t(table_.size()));
        Insert(std::string(bytes), pc_key);
    }

    // In the order of their bytes (no two are alike), the order the decoder searches them in.
    std::vector<KeyBinding> Take() {
        if (by_bytes_.size() != table_.size()) SortIndex();
        std::vector<KeyBinding> sorted;
        sorted.reserve(table_.size());
        for (uint16_t i : by_bytes_) sorted.push_back(std::move(table_[i]));
        return sorted;
    }

private:
    // Far more than any description has; the hash index stays at most half full.
    static constexpr size_t kMostKeys = 512;
    static constexpr size_t kSlots = 2 * kMostKeys;
    static constexpr uint16_t kFree = 0xFFFF;

    std::string_view Bytes(uint16_t i) const { return table_[i].bytes; }
    static size_t Hash(std::string_view bytes) {
        size_t h = 2166136261u;
        for (const char c : bytes) h = (h ^ uint8_t(c)) * 16777619u;
        return h;
    }
    // The slot of `bytes` in the hash index: theirs, or the free one where they would go.
    size_t Slot(std::string_view bytes) const {
        for (size_t i = Hash(bytes) & (kSlots - 1);; i = (i + 1) & (kSlots - 1)) {
            if (slots_[i] == kFree || Bytes(slots_[i]) == bytes) return i;
        }
    }
    bool Has(std::string_view bytes) const { return slots_[Slot(bytes)] != kFree; }
    void SortIndex() {
        by_bytes_.resize(table_.size());
        for (size_t i = 0; i < table_.size(); ++i) by_bytes_[i] = uint16_t(i);
        std::sort(by_bytes_.begin(), by_bytes_.end(),
                  [&](uint16_t a, uint16_t b) { return Bytes(a) < Bytes(b); });
    }
    std::vector<uint16_t>::iterator LowerBound(std::string_view bytes) {
        return std::lower_bound(by_bytes_.begin(), by_bytes_.end(), bytes,
                                [&](uint16_t i, std::string_view b) { return Bytes(i) < b; });
    }
    void Insert(std::string bytes, int pc_key) {
        if (table_.size() >= kMostKeys) return;
        slots_[Slot(bytes)] = uint16_t(table_.size());
        table_.push_back({std::move(bytes), pc_key});
    }

    const CapabilityString& string_cap_;
    std::vector<KeyBinding> table_;
    std::vector<uint16_t> slots_;     // the hash index: entries of table_, or kFree
    std::vector<uint16_t> by_bytes_;  // made at the first fallback: table_ in the order of bytes
};

void AddFixedKeys(TableBuilder& t) {
    // Extended keys, by their scan codes.
    const struct {
        const char* cap;
        uint8_t scan;
    } kFixed[] = {
        {"kcuu1", pc_scan::kUp},
        {"kcud1", pc_scan::kDown},
        {"kcub1", pc_scan::kLeft},
        {"kcuf1", pc_scan::kRight},
        {"khome", pc_scan::kHome},
        {"kend", pc_scan::kEnd},
        {"kpp", pc_scan::kPgUp},
        {"knp", pc_scan::kPgDn},
        {"kich1", pc_scan::kIns},
        {"kdch1", pc_scan::kDel},
        {"kcbt", pc_scan::kTab},  // Shift-Tab
        // The keypad's corners and centre, where the description has them.
        {"ka1", pc_scan::kHome},
        {"ka3", pc_scan::kPgUp},
        {"kb2", pc_scan::kKeypadCentre},
        {"kc1", pc_scan::kEnd},
        {"kc3", pc_scan::kPgDn},
    };
    for (const auto& k : kFixed) t.Cap(k.cap, ExtendedKeyCode(k.scan));
    t.Cap("kent", pc_char::kEnter);
}

// kf1..kf63: the modifier is read from the sequence itself rather than trusted from the number.
// A description with F13 and up but no modified F-keys is the console's (or a VT220's), where
// Shift-F1..F10 send F11..F20.
void AddFunctionKeys(TableBuilder& t, const CapabilityString& string_cap) {
    bool has_modified = false;
    const auto function_key = [](int n) { return WithNumber("kf", n); };
    for (int n = 1; n <= 63; ++n) {
        const std::string bytes = string_cap(function_key(n).c_str());
        if (bytes.empty()) continue;
        int modifier = 0;
        if (const int f = ParseModifiedFunctionKey(bytes, modifier); f != 0) {
            has_modified = true;
            t.Add(bytes, ExtendedKeyCode(FunctionKeyScan(f, ModifierOf(modifier))));
        }
    }
    if (!has_modified && !string_cap("kf13").empty()) {
        for (int n = 11; n <= 20; ++n)
            t.Cap(function_key(n), ExtendedKeyCode(FunctionKeyScan(n - 10, PcModifier::kShift)));
    }
    for (int n = 1; n <= 12; ++n)
        t.Cap(function_key(n), ExtendedKeyCode(FunctionKeyScan(n, PcModifier::kPlain)));
}

// The navigation keys with modifiers: kUP (Shift) and kUP3..kUP8 for the xterm modifier 3..8.
void AddModifiedNavigation(TableBuilder& t) {
    const struct {
        const char* cap;
        uint8_t plain;
    } kNavigation[] = {{"kUP", pc_scan::kUp},    {"kDN", pc_scan::kDown},
                       {"kLFT", pc_scan::kLeft}, {"kRIT", pc_scan::kRight},
                       {"kHOM", pc_scan::kHome}, {"kEND", pc_scan::kEnd},
                       {"kPRV", pc_scan::kPgUp}, {"kNXT", pc_scan::kPgDn},
                       {"kIC", pc_scan::kIns},   {"kDC", pc_scan::kDel}};
    for (const auto& k : kNavigation) {
        t.Cap(k.cap, ExtendedKeyCode(k.plain));
        for (int m = 3; m <= 8; ++m)
            t.Cap(WithNumber(k.cap, m), ExtendedKeyCode(NavigationKeyScan(k.plain, ModifierOf(m))));
    }
}

void AddFallbacks(TableBuilder& t) {
    const struct {
        const char* bytes;
        int pc_key;
    } kFallbacks[] = {
        // tmux sends xterm-style modified keys whatever the pane's TERM says; screen's and the
        // console's descriptions have none.
        {"\033[5;5~", ExtendedKeyCode(pc_scan::kCtrlPgUp)},
        {"\033[6;5~", ExtendedKeyCode(pc_scan::kCtrlPgDn)},
        {"\033[1;5H", ExtendedKeyCode(pc_scan::kCtrlHome)},
        {"\033[1;5F", ExtendedKeyCode(pc_scan::kCtrlEnd)},
        // Home and End: tmux sends \E[1~ and \E[4~ whatever the pane's TERM; xterm sends \E[H and
        // \E[F in normal cursor mode, \EOH and \EOF in keypad mode; rxvt \E[7~ and \E[8~.
        {"\033[1~", ExtendedKeyCode(pc_scan::kHome)},
        {"\033[4~", ExtendedKeyCode(pc_scan::kEnd)},
        {"\033[H", ExtendedKeyCode(pc_scan::kHome)},
        {"\033[F", ExtendedKeyCode(pc_scan::kEnd)},
        {"\033OH", ExtendedKeyCode(pc_scan::kHome)},
        {"\033OF", ExtendedKeyCode(pc_scan::kEnd)},
        {"\033[7~", ExtendedKeyCode(pc_scan::kHome)},
        {"\033[8~", ExtendedKeyCode(pc_scan::kEnd)},
        // Arrows in the cursor mode the description does not use (a terminal that ignores
        // keypad transmit mode, or a multiplexer that translates).
        {"\033[A", ExtendedKeyCode(pc_scan::kUp)},
        {"\033[B", ExtendedKeyCode(pc_scan::kDown)},
        {"\033[C", ExtendedKeyCode(pc_scan::kRight)},
        {"\033[D", ExtendedKeyCode(pc_scan::kLeft)},
        {"\033OA", ExtendedKeyCode(pc_scan::kUp)},
        {"\033OB", ExtendedKeyCode(pc_scan::kDown)},
        {"\033OC", ExtendedKeyCode(pc_scan::kRight)},
        {"\033OD", ExtendedKeyCode(pc_scan::kLeft)},
        // F1..F4 as VT100-family terminals send them, for descriptions that give other strings.
        {"\033OP", ExtendedKeyCode(FunctionKeyScan(1, PcModifier::kPlain))},
        {"\033OQ", ExtendedKeyCode(FunctionKeyScan(2, PcModifier::kPlain))},
        {"\033OR", ExtendedKeyCode(FunctionKeyScan(3, PcModifier::kPlain))},
        {"\033OS", ExtendedKeyCode(FunctionKeyScan(4, PcModifier::kPlain))},
        // PgUp, PgDn, Ins, Del as VT220-family terminals send them.
        {"\033[5~", ExtendedKeyCode(pc_scan::kPgUp)},
        {"\033[6~", ExtendedKeyCode(pc_scan::kPgDn)},
        {"\033[2~", ExtendedKeyCode(pc_scan::kIns)},
        {"\033[3~", ExtendedKeyCode(pc_scan::kDel)},
    };
    for (const auto& f : kFallbacks) t.Fallback(f.bytes, f.pc_key);
    // Shift, Alt and Ctrl with F1..F10 in xterm's form (tmux again).
    static const int kTildeNumber[] = {0, 0, 0, 0, 0, 15, 17, 18, 19, 20, 21};
    for (int m : {2, 3, 5}) {
        for (int f = 1; f <= 10; ++f) {
            const std::string bytes =
                f <= 4
                    ? WithNumber("\033[1;", m) + char('P' + f - 1)
                    : WithNumber(WithNumber("\033[", kTildeNumber[f]).append(";").c_str(), m) + "~";
            t.Fallback(bytes, ExtendedKeyCode(FunctionKeyScan(f, ModifierOf(m))));
        }
    }
}

}  // namespace

std::vector<KeyBinding> KeyTableFromDescription(const CapabilityString& string_cap) {
    TableBuilder t(string_cap);
    AddFixedKeys(t);
    AddFunctionKeys(t, string_cap);
    AddModifiedNavigation(t);
    AddFallbacks(t);
    return t.Take();
}

}  // namespace selfdoc
