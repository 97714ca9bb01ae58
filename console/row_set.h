// A set of screen rows 0..kMaxScreenRows - 1 as bits, so that marking, moving and visiting the
// rows of a frame costs a few word operations whatever the screen's height.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace selfdoc {

constexpr int kMaxScreenRows = 255;

class RowSet {
public:
    static constexpr int kWords = (kMaxScreenRows + 63) / 64;

    bool Test(int row) const { return (words_[Word(row)] >> (row & 63) & 1) != 0; }
    void Set(int row) { words_[Word(row)] |= Bit(row); }
    void Clear(int row) { words_[Word(row)] &= ~Bit(row); }
    void Assign(int row, bool on) { on ? Set(row) : Clear(row); }
    void ClearAll() { words_ = {}; }
    bool Any() const {
        for (uint64_t w : words_)
            if (w != 0) return true;
        return false;
    }
    bool operator==(const RowSet&) const = default;

    // Rows first..last (clipped to the set's rows; none when first > last).
    static RowSet Range(int first, int last) {
        RowSet range;
        if (first < 0) first = 0;
        if (last > kMaxScreenRows - 1) last = kMaxScreenRows - 1;
        for (int w = 0; w < kWords && first <= last; ++w) {
            const int low = w * 64, high = low + 63;
            if (last < low || first > high) continue;
            const int from = first > low ? first - low : 0;
            const int to = last < high ? last - low : 63;
            range.words_[size_t(w)] = (~uint64_t(0) >> (63 - (to - from))) << from;
        }
        return range;
    }
    void SetRange(int first, int last) { *this |= Range(first, last); }

    // The marks of rows first..last move `by` rows (down when positive), as the rows do in a
    // block move: the rows they land on take them, the rows they leave keep theirs.
    void MoveRange(int first, int last, int by) {
        RowSet moved = *this & Range(first, last);
        moved = by > 0 ? moved.ShiftedDown(by) : moved.ShiftedUp(-by);
        const RowSet target = Range(first + by, last + by);
        *this = (*this & ~target) | (moved & target);
    }

    // Calls f(row) for each row in the set below `limit`, in order.
    template <typename F>
    void ForEach(int limit, F&& f) const {
        for (int w = 0; w < kWords && w * 64 < limit; ++w) {
            for (uint64_t bits = words_[size_t(w)]; bits != 0; bits &= bits - 1) {
                const int row = w * 64 + std::countr_zero(bits);
                if (row >= limit) return;
                f(row);
            }
        }
    }

    RowSet operator~() const {
        RowSet r;
        for (size_t w = 0; w < size_t(kWords); ++w) r.words_[w] = ~words_[w];
        return r & Range(0, kMaxScreenRows - 1);
    }
    RowSet& operator|=(const RowSet& o) {
        for (size_t w = 0; w < size_t(kWords); ++w) words_[w] |= o.words_[w];
        return *this;
    }
    RowSet& operator&=(const RowSet& o) {
        for (size_t w = 0; w < size_t(kWords); ++w) words_[w] &= o.words_[w];
        return *this;
    }
    friend RowSet operator|(RowSet a, const RowSet& b) { return a |= b; }
    friend RowSet operator&(RowSet a, const RowSet& b) { return a &= b; }

private:
    static size_t Word(int row) { return size_t(row) >> 6; }
    static uint64_t Bit(int row) { return uint64_t(1) << (row & 63); }

    // Every row n rows further down (higher numbers); rows pushed past the end are lost.
    RowSet ShiftedDown(int n) const {
        RowSet r;
        const int words = n / 64, bits = n % 64;
        for (int w = kWords - 1; w >= words; --w) {
            uint64_t v = words_[size_t(w - words)] << bits;
            if (bits != 0 && w - words - 1 >= 0) v |= words_[size_t(w - words - 1)] >> (64 - bits);
            r.words_[size_t(w)] = v;
        }
        return r & Range(0, kMaxScreenRows - 1);
    }
    // Every row n rows further up; rows pushed above row 0 are lost.
    RowSet ShiftedUp(int n) const {
        RowSet r;
        const int words = n / 64, bits = n % 64;
        for (int w = 0; w + words < kWords; ++w) {
            uint64_t v = words_[size_t(w + words)] >> bits;
            if (bits != 0 && w + words + 1 < kWords)
                v |= words_[size_t(w + words + 1)] << (64 - bits);
            r.words_[size_t(w)] = v;
        }
        return r;
    }

    std::array<uint64_t, kWords> words_{};
};

}  // namespace selfdoc
