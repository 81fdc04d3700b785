/*
 * Lists the bins whose label is still -1 by falling count, equal counts by rising bin index.
 * Depending on how far the counts spread, it uses a counting sort or a comparison sort, and both
 * give the same order.
 */
#include "classification/BinFlood.h"

#include <algorithm>

namespace classification {

void BinFlood::collectCandidates(std::vector<Element>& out) const {
    uint32_t lo = UINT32_MAX, hi = 0;
    std::size_t n = 0;
    for (std::size_t k = 0; k < state_.size(); ++k)
        if (state_[k].label == -1) {
            lo = std::min(lo, counts_[k]);
            hi = std::max(hi, counts_[k]);
            ++n;
        }
    if (n == 0) return;
    out.resize(n);
    const uint64_t span = uint64_t(hi) - uint64_t(lo);
    if (span < 65536 && span < n) {
        // start[d]: where the bins of count hi - d begin.
        std::vector<std::size_t> start(std::size_t(span) + 2, 0);
        for (std::size_t k = 0; k < state_.size(); ++k)
            if (state_[k].label == -1) ++start[std::size_t(hi - counts_[k]) + 1];
        // Counts 7, 9, 9 give start = 0, 2, 2, 3: the nines take places 0 and 1, the seven place
        // 2.
        for (std::size_t d = 1; d < start.size(); ++d) start[d] += start[d - 1];
        for (std::size_t k = 0; k < state_.size(); ++k)
            if (state_[k].label == -1) out[start[std::size_t(hi - counts_[k])]++] = Element(k);
        return;
    }
    std::vector<uint64_t> order;
    order.reserve(n);
    // The index is stored as its complement, so the falling sort puts the smaller index first
    // among equal counts.
    for (std::size_t k = 0; k < state_.size(); ++k)
        if (state_[k].label == -1) order.push_back(uint64_t(counts_[k]) << 32 | (UINT32_MAX - uint32_t(k)));
    std::sort(order.begin(), order.end(), [](uint64_t a, uint64_t b) { return a > b; });
    for (std::size_t i = 0; i < n; ++i) out[i] = Element(UINT32_MAX - uint32_t(order[i]));
}

}  // namespace classification
