#include "classification/BinFlood.h"

#include "utility/WorkerPool.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace classification {

namespace {

// Bins per work item of the graph build.
const std::size_t kChunk = 8192;

struct Chunk {
    int level;
    std::size_t begin, end;
};

// For each bin of the chunk and each key byte, the bin one above: it is the
// bin's "above" entry, and the bin is that one's "below" entry. Every entry
// is written by exactly one bin, so chunks never write the same place.
void linkUpwards(const HistogramTable& table, BinGraph& graph, const Chunk& chunk) {
    const HistogramTable::value_type* bins = table.begin();
    for (std::size_t k = chunk.begin; k < chunk.end; ++k) {
        HistogramTable::key_type key = bins[k].first;
        int32_t* own = graph.of(int32_t(k));
        for (int i = 0; i < 6; ++i) {
            const unsigned char b = key[i];
            if (b == 255) continue;
            key[i] = (unsigned char)(b + 1);
            const auto it = table.find(key);
            key[i] = b;
            if (it == table.end()) continue;
            const int32_t j = int32_t(it - bins);
            own[2 * i + 1] = j + 1;
            graph.of(j)[2 * i] = int32_t(k) + 1;
        }
    }
}

}  // namespace

void BinGraph::Free::operator()(int32_t* p) const { std::free(p); }

BinGraph::BinGraph(std::size_t bins) {
    void* p = std::calloc(std::max<std::size_t>(bins, 1) * 12, sizeof(int32_t));
    if (!p) throw std::bad_alloc();
    entries_.reset(static_cast<int32_t*>(p));
}

void buildBinGraphs(HistogramTable* tables, BinGraph* graphs, int count, ostrel::utility::WorkDispenser& dispenser) {
    std::vector<Chunk> chunks;
    for (int a = 0; a < count; ++a) {
        const std::size_t n = tables[a].size();
        graphs[a] = BinGraph(n);
        for (std::size_t b = 0; b < n; b += kChunk) chunks.push_back(Chunk{a, b, std::min(n, b + kChunk)});
    }
    if (chunks.empty()) return;
    dispenser.start(int(chunks.size()) - 1);
    ostrel::utility::runWorkerPool(dispenser, 0, ostrel::utility::FirstItem::DrawnByWorker, [&] {
        return [&](int item) {
            const Chunk& c = chunks[std::size_t(item)];
            linkUpwards(tables[c.level], graphs[c.level], c);
        };
    });
}

}  // namespace classification
