#include "classification/BinFlood.h"

#include "utility/WorkerPool.h"

#include <algorithm>
#include <cstdlib>
#include <new>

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
std::vector<PackedBin> sortedBins(const HistogramTable& table) {
    std::vector<PackedBin> a, b(table.size());
    a.reserve(table.size());
    int32_t k = 0;
    for (const auto& node : table) a.push_back(PackedBin{packKey(node.first), k++});
    for (int shift = 0; shift < 48; shift += 8) {
        std::size_t start[257] = {0};
        for (const PackedBin& p : a) ++start[((p.key >> shift) & 255) + 1];
        for (int d = 0; d < 256; ++d) start[d + 1] += start[d];
        for (const PackedBin& p : a) b[start[(p.key >> shift) & 255]++] = p;
        a.swap(b);
    }
    return a;
}

// Links every bin to the bin whose key byte i is one higher: a merge of the
// sorted keys with themselves raised by 1 in byte i (raising a byte below
// 255 keeps the order). Writes only the byte's two entries of each bin.
void linkByte(const std::vector<PackedBin>& sorted, BinGraph& graph, int i) {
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
        graph.of(sorted[p].index)[2 * i + 1] = sorted[q].index + 1;
        graph.of(sorted[q].index)[2 * i] = sorted[p].index + 1;
    }
}

}  // namespace

void BinGraph::Free::operator()(int32_t* p) const { std::free(p); }

BinGraph::BinGraph(std::size_t bins) {
    void* p = std::calloc(std::max<std::size_t>(bins, 1) * 12, sizeof(int32_t));
    if (!p) throw std::bad_alloc();
    entries_.reset(static_cast<int32_t*>(p));
}

BinGraph buildBinGraph(const HistogramTable& table) {
    // Sorted first: the sort's second buffer is gone before the graph exists.
    const std::vector<PackedBin> sorted = sortedBins(table);
    BinGraph graph(table.size());
    for (int i = 0; i < 6; ++i) linkByte(sorted, graph, i);
    return graph;
}

void buildBinGraphs(HistogramTable* tables, BinGraph* graphs, int count, ostrel::utility::WorkDispenser& dispenser) {
    std::vector<std::vector<PackedBin>> sorted(std::size_t(std::max(count, 0)));
    for (int a = 0; a < count; ++a) graphs[a] = BinGraph(tables[a].size());
    if (count < 1) return;
    // Sort each level, then link each (level, byte); every item writes
    // its own data, so the graphs are the same for any thread count.
    dispenser.start(count - 1);
    ostrel::utility::runWorkerPool(dispenser, 0, ostrel::utility::FirstItem::DrawnByWorker, [&] {
        return [&](int a) { sorted[std::size_t(a)] = sortedBins(tables[a]); };
    });
    dispenser.start(6 * count - 1);
    ostrel::utility::runWorkerPool(dispenser, 0, ostrel::utility::FirstItem::DrawnByWorker, [&] {
        return [&](int item) { linkByte(sorted[std::size_t(item / 6)], graphs[item / 6], item % 6); };
    });
}

}  // namespace classification
