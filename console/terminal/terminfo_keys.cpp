#include "console/terminal/terminfo_keys.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/virtual_pc.h"

namespace selfdoc {

namespace {

enum ModifierGroup { kPlain, kShift, kCtrl, kAlt };

// Scan codes of F1..F12, unmodified and with Shift, Ctrl, Alt.
constexpr int kFunctionScan[4][12] = {{59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 133, 134},
                                      {84, 85, 86, 87, 88, 89, 90, 91, 92, 93, 135, 136},
                                      {94, 95, 96, 97, 98, 99, 100, 101, 102, 103, 137, 138},
                                      {104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 139, 140}};

// The xterm modifier parameter is 1 + (1 Shift, 2 Alt, 4 Ctrl); with several, Alt counts over
// Ctrl over Shift, as the PC keyboard has one code per key and modifier.
ModifierGroup GroupOf(int modifier) {
    const int bits = modifier - 1;
    if (bits & 2) return kAlt;
    if (bits & 4) return kCtrl;
    if (bits & 1) return kShift;
    return kPlain;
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
    const struct {
        const char* cap;
        int pc_key;
    } kFixed[] = {
        {"kcuu1", ExtendedKeyCode(72)},
        {"kcud1", ExtendedKeyCode(80)},
        {"kcub1", ExtendedKeyCode(75)},
        {"kcuf1", ExtendedKeyCode(77)},
        {"khome", ExtendedKeyCode(71)},
        {"kend", ExtendedKeyCode(79)},
        {"kpp", ExtendedKeyCode(73)},
        {"knp", ExtendedKeyCode(81)},
        {"kich1", ExtendedKeyCode(82)},
        {"kdch1", ExtendedKeyCode(83)},
        {"kcbt", ExtendedKeyCode(15)},
        {"kent", 13},
        // The keypad's corners and centre, where the description has them.
        {"ka1", ExtendedKeyCode(71)},
        {"ka3", ExtendedKeyCode(73)},
        {"kb2", ExtendedKeyCode(76)},
        {"kc1", ExtendedKeyCode(79)},
        {"kc3", ExtendedKeyCode(81)},
    };
    for (const auto& k : kFixed) t.Cap(k.cap, k.pc_key);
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
            t.Add(bytes, ExtendedKeyCode(kFunctionScan[GroupOf(modifier)][f - 1]));
        }
    }
    if (!has_modified && !string_cap("kf13").empty()) {
        for (int n = 11; n <= 20; ++n)
            t.Cap(function_key(n), ExtendedKeyCode(kFunctionScan[kShift][n - 11]));
    }
    for (int n = 1; n <= 12; ++n)
        t.Cap(function_key(n), ExtendedKeyCode(kFunctionScan[kPlain][n - 1]));
}

// The navigation keys with modifiers: kUP (Shift) and kUP3..kUP8 for the xterm modifier 3..8.
void AddModifiedNavigation(TableBuilder& t) {
    const struct {
        const char* cap;
        int plain, ctrl, alt;
    } kNavigation[] = {{"kUP", 72, 141, 152},  {"kDN", 80, 145, 160},  {"kLFT", 75, 115, 155},
                       {"kRIT", 77, 116, 157}, {"kHOM", 71, 119, 151}, {"kEND", 79, 117, 159},
                       {"kPRV", 73, 132, 153}, {"kNXT", 81, 118, 161}, {"kIC", 82, 146, 162},
                       {"kDC", 83, 147, 163}};
    for (const auto& k : kNavigation) {
        t.Cap(k.cap, ExtendedKeyCode(k.plain));
        for (int m = 3; m <= 8; ++m) {
            const ModifierGroup g = GroupOf(m);
            t.Cap(WithNumber(k.cap, m), ExtendedKeyCode(g == kAlt    ? k.alt
                                                        : g == kCtrl ? k.ctrl
                                                                     : k.plain));
        }
    }
}

void AddFallbacks(TableBuilder& t) {
    const struct {
        const char* bytes;
        int pc_key;
    } kFallbacks[] = {
        // tmux sends xterm-style modified keys whatever the pane's TERM says; screen's and the
        // console's descriptions have none.
        {"\033[5;5~", ExtendedKeyCode(132)},  // Ctrl-PgUp
        {"\033[6;5~", ExtendedKeyCode(118)},  // Ctrl-PgDn
        {"\033[1;5H", ExtendedKeyCode(119)},  // Ctrl-Home
        {"\033[1;5F", ExtendedKeyCode(117)},  // Ctrl-End
        // Home and End: tmux sends \E[1~ and \E[4~ whatever the pane's TERM; xterm sends \E[H and
        // \E[F in normal cursor mode, \EOH and \EOF in keypad mode; rxvt \E[7~ and \E[8~.
        {"\033[1~", ExtendedKeyCode(71)},
        {"\033[4~", ExtendedKeyCode(79)},
        {"\033[H", ExtendedKeyCode(71)},
        {"\033[F", ExtendedKeyCode(79)},
        {"\033OH", ExtendedKeyCode(71)},
        {"\033OF", ExtendedKeyCode(79)},
        {"\033[7~", ExtendedKeyCode(71)},
        {"\033[8~", ExtendedKeyCode(79)},
        // Arrows in the cursor mode the description does not use (a terminal that ignores
        // keypad transmit mode, or a multiplexer that translates).
        {"\033[A", ExtendedKeyCode(72)},
        {"\033[B", ExtendedKeyCode(80)},
        {"\033[C", ExtendedKeyCode(77)},
        {"\033[D", ExtendedKeyCode(75)},
        {"\033OA", ExtendedKeyCode(72)},
        {"\033OB", ExtendedKeyCode(80)},
        {"\033OC", ExtendedKeyCode(77)},
        {"\033OD", ExtendedKeyCode(75)},
        // F1..F4 as VT100-family terminals send them, for descriptions that give other strings.
        {"\033OP", ExtendedKeyCode(59)},
        {"\033OQ", ExtendedKeyCode(60)},
        {"\033OR", ExtendedKeyCode(61)},
        {"\033OS", ExtendedKeyCode(62)},
        // PgUp, PgDn, Ins, Del as VT220-family terminals send them.
        {"\033[5~", ExtendedKeyCode(73)},
        {"\033[6~", ExtendedKeyCode(81)},
        {"\033[2~", ExtendedKeyCode(82)},
        {"\033[3~", ExtendedKeyCode(83)},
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
            t.Fallback(bytes, ExtendedKeyCode(kFunctionScan[GroupOf(m)][f - 1]));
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
