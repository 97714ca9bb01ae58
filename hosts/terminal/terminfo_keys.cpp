#include "hosts/terminal/terminfo_keys.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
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

// "kf1".."kf99": the name of function key n.
struct FunctionKeyName {
    explicit FunctionKeyName(int n) {
        char* p = text + 2;
        if (n >= 10) *p++ = char('0' + n / 10);
        *p = char('0' + n % 10);
    }
    char text[8] = {'k', 'f'};
};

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

uint64_t ByteSwap(uint64_t v) { return __builtin_bswap64(v); }
uint32_t ByteSwap(uint32_t v) { return __builtin_bswap32(v); }
uint16_t ByteSwap(uint16_t v) { return __builtin_bswap16(v); }

// The first eight bytes of a sequence as a number, the first byte the most significant, and
// zeros after a shorter one: numbers in order are bytes in order, up to sequences that agree in
// those eight.
uint64_t HeadOf(std::string_view bytes) {
    const auto big_endian = [](auto v) {
        return std::endian::native == std::endian::little ? decltype(v)(ByteSwap(v)) : v;
    };
    const char* p = bytes.data();
    const size_t n = bytes.size();
    if (n >= 8) {
        uint64_t head;
        std::memcpy(&head, p, 8);
        return big_endian(head);
    }
    // In pieces of four, two and one bytes.
    uint64_t head = 0;
    size_t i = 0;
    if (n >= 4) {
        uint32_t v;
        std::memcpy(&v, p, 4);
        head = big_endian(v);
        i = 4;
    }
    if (n - i >= 2) {
        uint16_t v;
        std::memcpy(&v, p + i, 2);
        head = head << 16 | big_endian(v);
        i += 2;
    }
    if (n - i >= 1) head = head << 8 | uint8_t(p[i]);
    return n == 0 ? 0 : head << 8 * (8 - n);
}

// The head of the first n (1..8) bytes of a sequence whose head is `head`.
uint64_t HeadOfStart(uint64_t head, size_t n) {
    return n >= 8 ? head : head & ~(~uint64_t(0) >> 8 * n);
}

// The table in the order keys are added, with a hash index of their bytes for the exact
// lookups, and from the first fallback on an index in the order of the bytes for finding keys
// that start with given bytes. Both go by the keys' heads, so that bytes are compared only for
// keys longer than eight bytes.
class TableBuilder {
public:
    explicit TableBuilder(const CapabilityString& string_cap)
        : string_cap_(string_cap), slots_(kSlots, kFree) {
        table_.reserve(kMostKeys);
        heads_.reserve(kMostKeys);
    }

    void Cap(const char* name, int pc_key) { Add(string_cap_(name), pc_key); }

    // Descriptions come first; of two keys with the same bytes, the first one stays.
    void Add(std::string bytes, int pc_key) {
        if (bytes.empty()) return;
        const uint64_t head = HeadOf(bytes);
        const size_t slot = Slot(bytes, head);
        if (slots_[slot] != kFree) return;
        const Ordered entry{head, uint16_t(table_.size())};
        if (Insert(slot, std::move(bytes), head, pc_key) && !by_bytes_.empty())
            by_bytes_.insert(LowerBound(entry), entry);
    }

    // A sequence the description may lack: added only where it clashes with no key it has (no
    // key is the start of it, nor it the start of a key).
    void Fallback(std::string_view bytes, int pc_key) {
        if (bytes.empty()) return;
        const uint64_t head = HeadOf(bytes);
        for (size_t n = 1; n < bytes.size(); ++n) {
            if (slots_[Slot(bytes.substr(0, n), HeadOfStart(head, n))] != kFree) return;
        }
        const size_t slot = Slot(bytes, head);
        if (slots_[slot] != kFree) return;
        if (by_bytes_.empty()) SortIndex();
        if (StartsAKey(bytes, head)) return;
        const Ordered entry{head, uint16_t(table_.size())};
        if (Insert(slot, std::string(bytes), head, pc_key))
            by_bytes_.insert(LowerBound(entry), entry);
    }

    // In the order of their bytes (no two are alike), the order the decoder searches them in.
    std::vector<KeyBinding> Take() {
        if (by_bytes_.size() != table_.size()) SortIndex();
        std::vector<KeyBinding> sorted;
        sorted.reserve(table_.size());
        for (const Ordered& o : by_bytes_) sorted.push_back(std::move(table_[o.key]));
        return sorted;
    }

private:
    // Far more than any description has; the hash index stays at most half full.
    static constexpr size_t kMostKeys = 512;
    static constexpr int kSlotBits = 10;
    static constexpr size_t kSlots = size_t(1) << kSlotBits;
    static_assert(kSlots >= 2 * kMostKeys);
    static constexpr uint16_t kFree = 0xFFFF;

    // A key of the table with its head, which orders nearly all keys without their bytes.
    struct Ordered {
        uint64_t head;
        uint16_t key;
    };

    std::string_view Bytes(uint16_t i) const { return table_[i].bytes; }
    bool Before(const Ordered& a, const Ordered& b) const {
        return a.head != b.head ? a.head < b.head : Bytes(a.key) < Bytes(b.key);
    }
    // The slot of `bytes` (whose head is `head`) in the hash index: theirs, or the free one where
    // they would go.
    size_t Slot(std::string_view bytes, uint64_t head) const {
        // The top bits of the product depend on every bit of the head.
        const uint64_t mixed = (head ^ bytes.size()) * 0x9E3779B97F4A7C15u;
        for (size_t i = mixed >> (64 - kSlotBits);; i = (i + 1) & (kSlots - 1)) {
            const uint16_t key = slots_[i];
            if (key == kFree) return i;
            if (heads_[key] == head && table_[key].bytes.size() == bytes.size() &&
                (bytes.size() <= 8 || Bytes(key) == bytes))
                return i;
        }
    }
    void SortIndex() {
        by_bytes_.resize(table_.size());
        for (size_t i = 0; i < table_.size(); ++i) by_bytes_[i] = Ordered{heads_[i], uint16_t(i)};
        std::sort(by_bytes_.begin(), by_bytes_.end(),
                  [&](const Ordered& a, const Ordered& b) { return Before(a, b); });
    }
    std::vector<Ordered>::iterator LowerBound(const Ordered& entry) {
        return std::lower_bound(by_bytes_.begin(), by_bytes_.end(), entry,
                                [&](const Ordered& a, const Ordered& b) { return Before(a, b); });
    }
    // Whether a key of the index is longer than `bytes` and starts with them. Keys that start
    // with up to eight given bytes have heads that agree in those, and come together in the
    // index from where the head of the bytes alone would go.
    bool StartsAKey(std::string_view bytes, uint64_t head) const {
        if (bytes.size() > 8) {
            for (const KeyBinding& k : table_) {
                if (k.bytes.size() > bytes.size() && k.bytes.starts_with(bytes)) return true;
            }
            return false;
        }
        const uint64_t mask = HeadOfStart(~uint64_t(0), bytes.size());
        auto it = std::lower_bound(by_bytes_.begin(), by_bytes_.end(), head,
                                   [](const Ordered& a, uint64_t h) { return a.head < h; });
        for (; it != by_bytes_.end() && (it->head & mask) == head; ++it) {
            if (Bytes(it->key).size() > bytes.size()) return true;
        }
        return false;
    }
    bool Insert(size_t slot, std::string&& bytes, uint64_t head, int pc_key) {
        if (table_.size() >= kMostKeys) return false;
        slots_[slot] = uint16_t(table_.size());
        // Made in place: the bytes are moved once here and once into the sorted table.
        KeyBinding& key = table_.emplace_back();
        key.bytes = std::move(bytes);
        key.pc_key = pc_key;
        heads_.push_back(head);
        return true;
    }

    const CapabilityString& string_cap_;
    std::vector<KeyBinding> table_;
    std::vector<uint64_t> heads_;    // of table_
    std::vector<uint16_t> slots_;    // the hash index: entries of table_, or kFree
    std::vector<Ordered> by_bytes_;  // made at the first fallback: table_ in the order of bytes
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
    // Each asked for once: kf1..kf20 are wanted again below.
    std::string kf[64];
    bool has_modified = false;
    for (int n = 1; n <= 63; ++n) {
        kf[n] = string_cap(FunctionKeyName(n).text);
        if (kf[n].empty()) continue;
        int modifier = 0;
        if (const int f = ParseModifiedFunctionKey(kf[n], modifier); f != 0) {
            has_modified = true;
            t.Add(kf[n], ExtendedKeyCode(FunctionKeyScan(f, ModifierOf(modifier))));
        }
    }
    if (!has_modified && !kf[13].empty()) {
        for (int n = 11; n <= 20; ++n)
            t.Add(kf[n], ExtendedKeyCode(FunctionKeyScan(n - 10, PcModifier::kShift)));
    }
    for (int n = 1; n <= 12; ++n)
        t.Add(std::move(kf[n]), ExtendedKeyCode(FunctionKeyScan(n, PcModifier::kPlain)));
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
        // Shift-Left and Shift-Right pan the view of a narrow window.
        if (k.plain == pc_scan::kLeft || k.plain == pc_scan::kRight) {
            t.Cap(k.cap, k.plain == pc_scan::kLeft ? kPanLeft : kPanRight);
        } else {
            t.Cap(k.cap, ExtendedKeyCode(k.plain));
        }
        // The name with the digit m after it: the digit is the only character that changes.
        char name[8] = {};
        const size_t length = std::strlen(k.cap);
        std::memcpy(name, k.cap, length);
        for (int m = 3; m <= 8; ++m) {
            name[length] = char('0' + m);
            t.Cap(name, ExtendedKeyCode(NavigationKeyScan(k.plain, ModifierOf(m))));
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
        {"\033[5;5~", ExtendedKeyCode(pc_scan::kCtrlPgUp)},
        {"\033[6;5~", ExtendedKeyCode(pc_scan::kCtrlPgDn)},
        {"\033[1;5H", ExtendedKeyCode(pc_scan::kCtrlHome)},
        {"\033[1;5F", ExtendedKeyCode(pc_scan::kCtrlEnd)},
        {"\033[1;2D", kPanLeft},
        {"\033[1;2C", kPanRight},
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
        // Shift, Alt and Ctrl with F1..F10 in xterm's form (tmux again).
        {"\033[1;2P", ExtendedKeyCode(FunctionKeyScan(1, PcModifier::kShift))},
        {"\033[1;2Q", ExtendedKeyCode(FunctionKeyScan(2, PcModifier::kShift))},
        {"\033[1;2R", ExtendedKeyCode(FunctionKeyScan(3, PcModifier::kShift))},
        {"\033[1;2S", ExtendedKeyCode(FunctionKeyScan(4, PcModifier::kShift))},
        {"\033[15;2~", ExtendedKeyCode(FunctionKeyScan(5, PcModifier::kShift))},
        {"\033[17;2~", ExtendedKeyCode(FunctionKeyScan(6, PcModifier::kShift))},
        {"\033[18;2~", ExtendedKeyCode(FunctionKeyScan(7, PcModifier::kShift))},
        {"\033[19;2~", ExtendedKeyCode(FunctionKeyScan(8, PcModifier::kShift))},
        {"\033[20;2~", ExtendedKeyCode(FunctionKeyScan(9, PcModifier::kShift))},
        {"\033[21;2~", ExtendedKeyCode(FunctionKeyScan(10, PcModifier::kShift))},
        {"\033[1;3P", ExtendedKeyCode(FunctionKeyScan(1, PcModifier::kAlt))},
        {"\033[1;3Q", ExtendedKeyCode(FunctionKeyScan(2, PcModifier::kAlt))},
        {"\033[1;3R", ExtendedKeyCode(FunctionKeyScan(3, PcModifier::kAlt))},
        {"\033[1;3S", ExtendedKeyCode(FunctionKeyScan(4, PcModifier::kAlt))},
        {"\033[15;3~", ExtendedKeyCode(FunctionKeyScan(5, PcModifier::kAlt))},
        {"\033[17;3~", ExtendedKeyCode(FunctionKeyScan(6, PcModifier::kAlt))},
        {"\033[18;3~", ExtendedKeyCode(FunctionKeyScan(7, PcModifier::kAlt))},
        {"\033[19;3~", ExtendedKeyCode(FunctionKeyScan(8, PcModifier::kAlt))},
        {"\033[20;3~", ExtendedKeyCode(FunctionKeyScan(9, PcModifier::kAlt))},
        {"\033[21;3~", ExtendedKeyCode(FunctionKeyScan(10, PcModifier::kAlt))},
        {"\033[1;5P", ExtendedKeyCode(FunctionKeyScan(1, PcModifier::kCtrl))},
        {"\033[1;5Q", ExtendedKeyCode(FunctionKeyScan(2, PcModifier::kCtrl))},
        {"\033[1;5R", ExtendedKeyCode(FunctionKeyScan(3, PcModifier::kCtrl))},
        {"\033[1;5S", ExtendedKeyCode(FunctionKeyScan(4, PcModifier::kCtrl))},
        {"\033[15;5~", ExtendedKeyCode(FunctionKeyScan(5, PcModifier::kCtrl))},
        {"\033[17;5~", ExtendedKeyCode(FunctionKeyScan(6, PcModifier::kCtrl))},
        {"\033[18;5~", ExtendedKeyCode(FunctionKeyScan(7, PcModifier::kCtrl))},
        {"\033[19;5~", ExtendedKeyCode(FunctionKeyScan(8, PcModifier::kCtrl))},
        {"\033[20;5~", ExtendedKeyCode(FunctionKeyScan(9, PcModifier::kCtrl))},
        {"\033[21;5~", ExtendedKeyCode(FunctionKeyScan(10, PcModifier::kCtrl))},
    };
    for (const auto& f : kFallbacks) t.Fallback(f.bytes, f.pc_key);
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
