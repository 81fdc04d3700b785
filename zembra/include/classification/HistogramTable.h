// The bins of one level of the global classification: a hash table from a
// six-byte feature key to its bin. Bins live in one array in the order they
// were created (which is also the iteration order), found through a
// power-of-two slot array with linear probing. Far fewer cache misses than
// a node-based map, and the iteration order depends only on the order of
// insertion.
//
// Pointers and iterators stay valid until the next insertion. Not
// thread-safe; concurrent finds on a table nobody modifies are safe.
#ifndef ZEMBRA_CLASSIFICATION_HISTOGRAMTABLE_H
#define ZEMBRA_CLASSIFICATION_HISTOGRAMTABLE_H

#include "utility/PixelBox.h"
#include "utility/Progress.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace classification {

struct HistogramBin {
    int32_t label;   // class, -1 = not labelled yet
    uint32_t count;  // pixels with this key
};

inline bool sameKey(const ostrel::utility::ColourKey& a, const ostrel::utility::ColourKey& b) {
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2] && a[3] == b[3] && a[4] == b[4] && a[5] == b[5];
}

class HistogramTable {
public:
    typedef ostrel::utility::ColourKey key_type;
    typedef std::pair<key_type, HistogramBin> value_type;
    typedef value_type* iterator;
    typedef const value_type* const_iterator;

    // Empty, with room for `bins` bins before the slots grow.
    explicit HistogramTable(std::size_t bins = 8) { reset(bins); }

    void reset(std::size_t bins = 8);
    void reserve(std::size_t bins);
    // Replaces the contents by `nodes`, whose keys must be distinct; the
    // iteration order becomes theirs. `check`, when given, hears a cancel
    // while the slots are built; a cancel leaves the new bins without slots.
    void assign(std::vector<value_type> nodes, ostrel::utility::ProgressRange* check = nullptr);

    // Byte i of the key at bits 8i..8i+7.
    static uint64_t packKey(const key_type& k) {
        return uint64_t(k[0]) | uint64_t(k[1]) << 8 | uint64_t(k[2]) << 16 | uint64_t(k[3]) << 24 |
               uint64_t(k[4]) << 32 | uint64_t(k[5]) << 40;
    }
    static key_type unpackKey(uint64_t k) {
        return key_type((unsigned char)k, (unsigned char)(k >> 8), (unsigned char)(k >> 16), (unsigned char)(k >> 24),
                        (unsigned char)(k >> 32), (unsigned char)(k >> 40));
    }
    // The slot hash: all 48 bits mixed into the top bits, which choose the
    // slot. (Folding the key into 32 bits with overlapping bytes makes the
    // correlated feature bytes, each closing near its opening, collide in
    // long runs.)
    static uint64_t hashOf(uint64_t packed) { return packed * 0x9E3779B97F4A7C15ull; }

    std::size_t size() const { return nodes_.size(); }
    iterator begin() { return nodes_.data(); }
    iterator end() { return nodes_.data() + nodes_.size(); }
    const_iterator begin() const { return nodes_.data(); }
    const_iterator end() const { return nodes_.data() + nodes_.size(); }

    // Drops the slot array (a quarter to half of the table's memory) while
    // nothing looks keys up; iteration and the bins are unaffected.
    // restoreSlots() rebuilds it and must come before concurrent finds; a
    // find without slots scans the bins, an insertion rebuilds them.
    void releaseSlots();
    void restoreSlots(ostrel::utility::ProgressRange* check = nullptr);
    bool hasSlots() const { return !slots_.empty(); }

    iterator find(const key_type& key) {
        if (slots_.empty()) return scan(key);
        for (std::size_t s = slotOf(key);; s = (s + 1) & mask_) {
            const int32_t i = slots_[s];
            if (i < 0) return end();
            if (sameKey(nodes_[std::size_t(i)].first, key)) return &nodes_[std::size_t(i)];
        }
    }
    const_iterator find(const key_type& key) const { return const_cast<HistogramTable*>(this)->find(key); }

    // The bin of `key`, created with `bin` when missing; second tells
    // whether it was created.
    std::pair<iterator, bool> try_emplace(const key_type& key, const HistogramBin& bin) {
        if (slots_.empty()) restoreSlots();
        std::size_t s = slotOf(key);
        for (;; s = (s + 1) & mask_) {
            const int32_t i = slots_[s];
            if (i < 0) break;
            if (sameKey(nodes_[std::size_t(i)].first, key)) return {&nodes_[std::size_t(i)], false};
        }
        if (2 * (nodes_.size() + 1) > slots_.size()) {
            grow();
            return try_emplace(key, bin);
        }
        slots_[s] = int32_t(nodes_.size());
        nodes_.emplace_back(key, bin);
        return {&nodes_.back(), true};
    }

private:
    std::size_t slotOf(const key_type& key) const { return std::size_t(hashOf(packKey(key)) >> shift_); }
    void grow();
    void rebuildSlots(std::size_t slotCount, ostrel::utility::ProgressRange* check = nullptr);
    iterator scan(const key_type& key);

    std::vector<value_type> nodes_;
    std::vector<int32_t> slots_;
    std::size_t mask_ = 0;
    unsigned shift_ = 64;
};

}  // namespace classification

#endif
