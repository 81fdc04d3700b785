#include "classification/BinFlood.h"

#include "utility/WorkerPool.h"

#include <algorithm>

namespace classification {

namespace {

// Bins per work item of the graph build.
const std::size_t kChunk = 8192;

struct Chunk {
    int level;
    std::size_t begin, end;
    std::vector<int32_t> next;  // neighbours of the chunk's bins, in bin order
};

void findNeighbours(const HistogramTable& table, BinGraph& graph, Chunk& chunk) {
    const HistogramTable::value_type* bins = table.begin();
    for (std::size_t k = chunk.begin; k < chunk.end; ++k) {
        graph.first[k] = int32_t(chunk.next.size());
        HistogramTable::key_type key = bins[k].first;
        for (int i = 0; i < 6; ++i) {
            const unsigned char b = key[i];
            if (b > 0) {
                key[i] = (unsigned char)(b - 1);
                const auto it = table.find(key);
                if (it != table.end()) chunk.next.push_back(int32_t(it - bins));
            }
            if (b < 255) {
                key[i] = (unsigned char)(b + 1);
                const auto it = table.find(key);
                if (it != table.end()) chunk.next.push_back(int32_t(it - bins));
            }
            key[i] = b;
        }
    }
}

}  // namespace

void buildBinGraphs(HistogramTable* tables, BinGraph* graphs, int count, ostrel::utility::WorkDispenser& dispenser) {
    std::vector<Chunk> chunks;
    for (int a = 0; a < count; ++a) {
        const std::size_t n = tables[a].size();
        graphs[a].first.assign(n + 1, 0);
        graphs[a].next.clear();
        for (std::size_t b = 0; b < n; b += kChunk) chunks.push_back(Chunk{a, b, std::min(n, b + kChunk), {}});
    }
    if (!chunks.empty()) {
        dispenser.start(int(chunks.size()) - 1);
        // Tables are only read; each item writes its own chunk and its own
        // range of `first`.
        ostrel::utility::runWorkerPool(dispenser, 0, ostrel::utility::FirstItem::DrawnByWorker, [&] {
            return [&](int item) {
                Chunk& c = chunks[std::size_t(item)];
                findNeighbours(tables[c.level], graphs[c.level], c);
            };
        });
    }
    // Chunk-relative starts become offsets into one array per level.
    for (Chunk& c : chunks) {
        BinGraph& g = graphs[c.level];
        const int32_t base = int32_t(g.next.size());
        for (std::size_t k = c.begin; k < c.end; ++k) g.first[k] += base;
        g.next.insert(g.next.end(), c.next.begin(), c.next.end());
        std::vector<int32_t>().swap(c.next);
    }
    for (int a = 0; a < count; ++a) graphs[a].first.back() = int32_t(graphs[a].next.size());
}

}  // namespace classification
