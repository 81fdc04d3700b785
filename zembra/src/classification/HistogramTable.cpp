/*
 * Keeps histogram bins in a dense node vector and finds them through a separate array of slots,
 * with linear probing and -1 for a free slot. The slots hold only node indices, so releaseSlots
 * can drop them and restoreSlots can derive them again from the nodes.
 */
#include "classification/HistogramTable.h"

namespace classification {

namespace {

// Slots for `bins` bins at a load of at most one half.
std::size_t slotsFor(std::size_t bins) {
    // 100 bins give 256 slots; the free half is what ends a probe.
    std::size_t s = 16;
    while (s < 2 * bins) s *= 2;
    return s;
}

}  // namespace

void HistogramTable::reset(std::size_t bins) {
    std::vector<value_type>().swap(nodes_);
    nodes_.reserve(bins);
    rebuildSlots(slotsFor(bins));
}

void HistogramTable::reserve(std::size_t bins) {
    nodes_.reserve(bins);
    if (slotsFor(bins) > slots_.size()) rebuildSlots(slotsFor(bins));
}

void HistogramTable::assign(std::vector<value_type> nodes, ostrel::utility::ProgressRange* check) {
    nodes_.swap(nodes);
    rebuildSlots(slotsFor(nodes_.size()), check);
}

void HistogramTable::grow() { rebuildSlots(slots_.size() * 2); }

void HistogramTable::releaseSlots() {
    std::vector<int32_t>().swap(slots_);
    mask_ = 0;
    shift_ = 64;
}

void HistogramTable::restoreSlots(ostrel::utility::ProgressRange* check) {
    if (slots_.empty()) rebuildSlots(slotsFor(nodes_.size()), check);
}

// Linear search that needs no slots, so it also works after releaseSlots.
HistogramTable::iterator HistogramTable::scan(const key_type& key) {
    for (value_type& node : nodes_)
        if (sameKey(node.first, key)) return &node;
    return end();
}

void HistogramTable::rebuildSlots(std::size_t slotCount, ostrel::utility::ProgressRange* check) {
    slots_.assign(slotCount, -1);
    mask_ = slotCount - 1;
    shift_ = 64;
    // 16 slots leave shift_ at 60: 64 minus log2 of the count.
    for (std::size_t s = slotCount; s > 1; s >>= 1) --shift_;
    try {
        for (std::size_t i = 0; i < nodes_.size(); ++i) {
            if (check && (i & 0xFFFF) == 0) check->check();
            // Keys are not compared here, so the nodes must already hold distinct ones.
            std::size_t s = slotOf(nodes_[i].first);
            while (slots_[s] >= 0) s = (s + 1) & mask_;
            slots_[s] = int32_t(i);
        }
    } catch (...) {
        // Half-built slots would hide bins from find.
        releaseSlots();
        throw;
    }
}

}  // namespace classification
