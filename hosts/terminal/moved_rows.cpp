#include "hosts/terminal/moved_rows.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

namespace selfdoc {

namespace {

// Shifts of a whole run of changed rows tried at most, the ones most rows vote for: a page move
// or a find has one, a page of repeated lines a few.
constexpr int kRunShifts = 4;
// A whole row that more old rows than this show (blank rows, repeated lines) votes for no
// shift; nor does a row alike too many old ones.
constexpr size_t kMostRepeats = 2;
constexpr size_t kMostAlike = 8;

// The rows with each hash. With many rows to look up they are put in buckets by hash, each
// bucket's rows chained in row order, so that finding a hash's rows costs a walk along one short
// chain; with a few (a line scrolled in) a pass over the rows is cheaper.
class RowsByHash {
public:
    RowsByHash(std::span<const uint64_t> hashes, bool indexed) : hashes_(hashes) {
        if (!indexed) return;
        size_t buckets = 1;
        while (buckets < 2 * hashes.size()) buckets <<= 1;
        mask_ = buckets - 1;
        head_.assign(buckets, -1);
        next_.assign(hashes.size(), -1);
        std::vector<int> tail(buckets, -1);
        for (int r = 0; r < int(hashes.size()); ++r) {
            const uint64_t hash = hashes[size_t(r)];
            if (hash == 0) continue;
            const size_t bucket = Bucket(hash);
            if (tail[bucket] < 0) {
                head_[bucket] = r;
            } else {
                next_[size_t(tail[bucket])] = r;
            }
            tail[bucket] = r;
        }
    }
    // Calls f(row) for the rows with `hash` (never 0) in row order, up to `most` + 1 of them;
    // returns how many it called it for.
    template <typename F>
    size_t ForEach(uint64_t hash, size_t most, const F& f) const {
        size_t count = 0;
        if (hash == 0) return 0;
        if (!head_.empty()) {
            for (int r = head_[Bucket(hash)]; r >= 0 && count <= most; r = next_[size_t(r)]) {
                if (hashes_[size_t(r)] == hash) {
                    f(r);
                    ++count;
                }
            }
        } else {
            for (int r = 0; r < int(hashes_.size()) && count <= most; ++r) {
                if (hashes_[size_t(r)] == hash) {
                    f(r);
                    ++count;
                }
            }
        }
        return count;
    }
    // The one row with `hash`, or -1 when none or several have it.
    int Only(uint64_t hash) const {
        int row = -1;
        return ForEach(hash, 1, [&](int r) { row = r; }) == 1 ? row : -1;
    }

private:
    size_t Bucket(uint64_t hash) const {
        return size_t(hash ^ (hash >> 29) ^ (hash >> 47)) & mask_;
    }

    std::span<const uint64_t> hashes_;
    size_t mask_ = 0;
    std::vector<int> head_, next_;  // per bucket its first row, per row the next in its bucket
};

struct Block {
    int lo = 0, hi = -1, shift = 0;  // rows of the new frame that come from `shift` rows away
    long saving = 0;
};

class Search {
public:
    Search(std::span<const uint64_t> old_hash, std::span<const uint64_t> new_hash,
           std::span<const bool> changed, const RowDrawCost& cost)
        : old_hash_(old_hash),
          new_hash_(new_hash),
          changed_(changed),
          cost_(cost),
          n_(int(new_hash.size())),
          in_place_(size_t(n_), -1),
          over_blanks_(size_t(n_), -1),
          moved_(size_t(n_), -1) {}

    long InPlace(int r) {
        long& c = in_place_[size_t(r)];
        if (c < 0) c = changed_[size_t(r)] ? cost_(r, r) : 0;
        return c;
    }
    long OverBlanks(int r) {
        long& c = over_blanks_[size_t(r)];
        if (c < 0) c = cost_(r, -1);
        return c;
    }
    // What scrolling rows top..bottom by `shift` saves: rows that stay in the region arrive from
    // `shift` rows away, the freed ones as blanks.
    long Saving(int top, int bottom, int shift, long enough_to_stop = -1) {
        long saving = 0;
        for (int r = top; r <= bottom; ++r) saving += InPlace(r);
        for (int r = top; r <= bottom; ++r) {
            const int from = r + shift;
            saving -= from >= top && from <= bottom ? Moved(r, from) : OverBlanks(r);
            if (enough_to_stop >= 0 && saving <= enough_to_stop) break;
        }
        return saving;
    }
    // The costs of the shift last asked for are kept: a block and the whole run are often
    // scored under the same shift.
    long Moved(int r, int from) {
        if (old_hash_[size_t(from)] != 0 && old_hash_[size_t(from)] == new_hash_[size_t(r)])
            return 0;
        if (from - r != moved_shift_) {
            moved_shift_ = from - r;
            std::fill(moved_.begin(), moved_.end(), -1);
        }
        long& c = moved_[size_t(r)];
        if (c < 0) c = cost_(r, from);
        return c;
    }
    int n() const { return n_; }
    std::span<const uint64_t> old_hash_, new_hash_, new_alike_;
    std::span<const bool> changed_;

private:
    const RowDrawCost& cost_;
    int n_;
    std::vector<long> in_place_, over_blanks_, moved_;
    int moved_shift_ = 0;
};

// Blocks found from rows that occur once on the terminal and once in the new frame, grown over
// the neighbouring rows that moved with them.
void UniqueRowBlocks(Search& s, const RowsByHash& old_rows, const RowsByHash& new_rows,
                     Block& best) {
    const int n = s.n();
    Block last;
    for (int i = 0; i < n; ++i) {
        if (!s.changed_[size_t(i)]) continue;
        if (new_rows.Only(s.new_hash_[size_t(i)]) < 0) continue;
        const int j = old_rows.Only(s.new_hash_[size_t(i)]);
        if (j < 0 || j == i) continue;
        const int k = j - i;
        if (k == last.shift && i >= last.lo && i <= last.hi) continue;  // grown over already
        // Grown over rows that equal their old row k rows away, or that changed a little since
        // (a highlight moved), as long as that old row is a better start than the one in place.
        const auto moved_with = [&](int r) {
            const int from = r + k;
            if (r < 0 || r >= n || from < 0 || from >= n || s.old_hash_[size_t(from)] == 0)
                return false;
            if (s.old_hash_[size_t(from)] == s.new_hash_[size_t(r)]) return true;
            return s.changed_[size_t(r)] && s.Moved(r, from) < s.InPlace(r);
        };
        Block block{i, i, k, 0};
        while (moved_with(block.lo - 1)) --block.lo;
        while (moved_with(block.hi + 1)) ++block.hi;
        const int top = k > 0 ? block.lo : block.lo + k;
        const int bottom = k > 0 ? block.hi + k : block.hi;
        block.saving = s.Saving(top, bottom, k);
        last = block;
        if (block.saving > best.saving) best = block;
    }
}

// Many rows drawn anew (a page further on): the shift of the whole longest run of changed rows
// under which what the terminal shows is the best start, with and without the run's last row (a
// status row below the body). Only shifts under which some row of the run is found again
// exactly are tried, the ones most rows agree on.
void WholeRunShift(Search& s, const RowsByHash& old_rows, const RowsByHash& old_alike,
                   Block& best) {
    const int n = s.n();
    int run_top = 0, run_length = 0;
    for (int r = 0, start = 0; r < n; ++r) {
        if (!s.changed_[size_t(r)] || s.old_hash_[size_t(r)] == 0) {
            start = r + 1;  // a row must have been drawn for it to be a start
        } else if (r - start + 1 > run_length) {
            run_top = start;
            run_length = r - start + 1;
        }
    }
    if (run_length < 4) return;
    const int run_bottom = run_top + run_length - 1;
    // votes[k + n]: rows of the run found again k rows away within it, twice for a whole row.
    std::vector<int> votes(size_t(2 * n + 1), 0);
    const auto vote = [&](const RowsByHash& rows, uint64_t hash, int r, size_t most, int weight) {
        const size_t count = rows.ForEach(hash, most, [](int) {});
        if (count == 0 || count > most) return;
        rows.ForEach(hash, most, [&](int row) {
            if (row != r && row >= run_top && row <= run_bottom)
                votes[size_t(row - r + n)] += weight;
        });
    };
    for (int r = run_top; r <= run_bottom; ++r) {
        vote(old_rows, s.new_hash_[size_t(r)], r, kMostRepeats, 2);
        if (!s.new_alike_.empty()) vote(old_alike, s.new_alike_[size_t(r)], r, kMostAlike, 1);
    }
    std::array<int, kRunShifts> shifts{};
    int shift_count = 0;
    for (int pick = 0; pick < kRunShifts; ++pick) {
        const auto most = std::max_element(votes.begin(), votes.end());
        if (*most == 0) break;
        shifts[size_t(shift_count++)] = int(most - votes.begin()) - n;
        *most = 0;
    }
    // Each shift is scored with both bottoms in turn, so that the costs of its moved rows are
    // worked out once. The first of equal savings in the order of all shifts with the run's last
    // row, then all without it, wins (ahead of them a block found above).
    int best_order = -1;
    for (int i = 0; i < shift_count; ++i) {
        const int k = shifts[size_t(i)];
        for (int without_last = 0; without_last < 2; ++without_last) {
            const int bottom = run_bottom - without_last;
            if (std::abs(k) > bottom - run_top) continue;
            const int order = without_last * shift_count + i;
            // A score no better than the best one stops early; one that comes first in the
            // order need only equal it.
            const long enough_to_stop = order < best_order ? best.saving - 1 : best.saving;
            const long saving = s.Saving(run_top, bottom, k, enough_to_stop);
            if (saving > best.saving || (saving == best.saving && order < best_order)) {
                best = Block{k > 0 ? run_top : run_top - k, k > 0 ? bottom - k : bottom, k, saving};
                best_order = order;
            }
        }
    }
}

}  // namespace

RowsToScroll FindRowsToScroll(RowHashes old_rows, RowHashes new_rows, std::span<const bool> changed,
                              const RowDrawCost& cost, long scroll_cost) {
    const size_t n = std::min({old_rows.whole.size(), new_rows.whole.size(), changed.size()});
    if (n < 3 || std::count(changed.begin(), changed.begin() + long(n), true) < 2) return {};
    Search search(old_rows.whole.first(n), new_rows.whole.first(n), changed.first(n), cost);
    const bool alike = old_rows.alike.size() >= n && new_rows.alike.size() >= n;
    if (alike) search.new_alike_ = new_rows.alike.first(n);
    const bool many = std::count(changed.begin(), changed.begin() + long(n), true) > 8;
    const RowsByHash old_by_hash(search.old_hash_, many), new_by_hash(search.new_hash_, many);
    const RowsByHash old_by_alike(alike ? old_rows.alike.first(n) : std::span<const uint64_t>(),
                                  many);
    Block best;
    UniqueRowBlocks(search, old_by_hash, new_by_hash, best);
    WholeRunShift(search, old_by_hash, old_by_alike, best);
    if (best.hi < best.lo || best.saving <= scroll_cost) return {};
    return RowsToScroll{best.shift > 0 ? best.lo : best.lo + best.shift,
                        best.shift > 0 ? best.hi + best.shift : best.hi, best.shift};
}

}  // namespace selfdoc
