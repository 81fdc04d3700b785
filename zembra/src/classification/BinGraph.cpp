#include "classification/BinGraph.h"

#include "utility/WorkerPool.h"

#include <algorithm>
#include <stdexcept>

namespace classification {

namespace {

// A bin's key as one number, byte i at bits 8i..8i+7, with the bin's index.
struct PackedBin {
    uint64_t key;
    int32_t index;
};

uint64_t packKey(const HistogramTable::key_type& k) {
    return uint64_t(k[0]) | uint64_t(k[1]) << 8 | uint64_t(k[2]) << 16 | uint64_t(k[3]) << 24 |
           uint64_t(k[4]) << 32 | uint64_t(k[5]) << 40;
}

// The table's bins in increasing key order (least significant digit radix
// sort, one pass per key byte).
std::vector<PackedBin> sortedBins(const HistogramTable& table, ostrel::utility::ProgressRange* check) {
    std::vector<PackedBin> a, b(table.size());
    a.reserve(table.size());
    int32_t k = 0;
    for (const auto& node : table) a.push_back(PackedBin{packKey(node.first), k++});
    for (int shift = 0; shift < 48; shift += 8) {
        if (check) check->check();
        std::size_t start[257] = {0};
        for (const PackedBin& p : a) ++start[((p.key >> shift) & 255) + 1];
        for (int d = 0; d < 256; ++d) start[d + 1] += start[d];
        for (const PackedBin& p : a) b[start[(p.key >> shift) & 255]++] = p;
        a.swap(b);
    }
    return a;
}

// Calls link(lower, upper) for every pair of bins whose key byte i differs
// by 1: a merge of the sorted keys with themselves raised by 1 in byte i
// (raising a byte below 255 keeps the order).
template <class Link>
void forEachPair(const std::vector<PackedBin>& sorted, int i, Link link) {
    const uint64_t step = uint64_t(1) << (8 * i);
    const uint64_t byteMask = uint64_t(255) << (8 * i);
    std::size_t q = 0;
    const std::size_t n = sorted.size();
    for (std::size_t p = 0; p < n; ++p) {
        if ((sorted[p].key & byteMask) == byteMask) continue;
        const uint64_t target = sorted[p].key + step;
        while (q < n && sorted[q].key < target) ++q;
        if (q == n) break;
        if (sorted[q].key != target) continue;
        link(sorted[p].index, sorted[q].index);
    }
}

// Where place m of a bin with `mask` sits in its list.
inline uint32_t rankOf(uint16_t mask, int m) {
    return uint32_t(__builtin_popcount(unsigned(mask) & ((1u << m) - 1u)));
}

}  // namespace

int32_t BinGraph::neighbour(int32_t k, int m) const {
    const uint16_t mask = masks_[std::size_t(k)];
    if (!(mask >> m & 1)) return 0;
    return begin(k)[rankOf(mask, m)] + 1;
}

BinGraph buildBinGraph(const HistogramTable& table, ostrel::utility::ProgressRange* check) {
    const std::vector<PackedBin> sorted = sortedBins(table, check);
    BinGraph g;
    // The places each bin fills, then the lists at their exact size: a
    // second merge per byte costs less than twelve places for every bin.
    g.masks_.assign(table.size(), 0);
    for (int i = 0; i < 6; ++i) {
        if (check) check->check();
        forEachPair(sorted, i, [&](int32_t lower, int32_t upper) {
            g.masks_[std::size_t(lower)] |= uint16_t(1u << (2 * i + 1));
            g.masks_[std::size_t(upper)] |= uint16_t(1u << (2 * i));
        });
    }
    g.starts_.resize(table.size() + 1);
    uint64_t total = 0;
    for (std::size_t k = 0; k < table.size(); ++k) {
        g.starts_[k] = uint32_t(total);
        total += uint64_t(__builtin_popcount(g.masks_[k]));
    }
    if (total > UINT32_MAX) throw std::length_error("bin graph: too many neighbours");
    g.starts_[table.size()] = uint32_t(total);
    g.lists_.resize(total);
    for (int i = 0; i < 6; ++i) {
        if (check) check->check();
        forEachPair(sorted, i, [&](int32_t lower, int32_t upper) {
            const std::size_t l = std::size_t(lower), u = std::size_t(upper);
            g.lists_[g.starts_[l] + rankOf(g.masks_[l], 2 * i + 1)] = upper;
            g.lists_[g.starts_[u] + rankOf(g.masks_[u], 2 * i)] = lower;
        });
    }
    return g;
}

void buildBinGraphs(HistogramTable* tables, BinGraph* graphs, int count, ostrel::utility::WorkDispenser& dispenser,
                    int threads) {
    if (count < 1) return;
    // Each item writes its own graph only.
    dispenser.start(count - 1);
    ostrel::utility::runWorkerPool(dispenser, threads, ostrel::utility::FirstItem::DrawnByWorker,
                                   [&] { return [&](int a) { graphs[a] = buildBinGraph(tables[a]); }; });
}

}  // namespace classification
