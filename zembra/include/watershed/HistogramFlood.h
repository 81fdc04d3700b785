// The flood over the occupied bins of one level of the global
// classification's histogram: bins are neighbours when their six-byte keys
// differ by 1 in one byte; the seed key is a bin's count.
//
// Table: a map from a six-byte key (operator[] for bytes 0..5, copyable) to a
// bin with `int32_t label` (-1 = unlabelled) and `uint32_t count`, with
// stable nodes (std::unordered_map). The flood follows the table's own
// iteration order when it collects the seeds.
#ifndef ZEMBRA_WATERSHED_HISTOGRAMFLOOD_H
#define ZEMBRA_WATERSHED_HISTOGRAMFLOOD_H

#include "utility/WorkDispenser.h"
#include "utility/WorkerPool.h"
#include "watershed/Watershed.h"

#include <cstddef>
#include <cstdint>
#include <queue>
#include <vector>

namespace ostrel {
namespace watershed {

template <class Table>
class HistogramFlood {
public:
    typedef typename Table::value_type Node;
    typedef Node* Element;
    typedef uint32_t Level;

    HistogramFlood(Table& table, LabelCounter& counter) : table_(&table), counter_(&counter) {
        // Most neighbour keys of a sparse histogram are absent; a bit per
        // hashed key (about 8 bits per bin) answers most of those lookups
        // without touching the table's scattered nodes.
        int bits = 6;
        while ((std::size_t(1) << bits) < 8 * table.size() && bits < 40) ++bits;
        presentShift_ = 64 - bits;
        present_.assign((std::size_t(1) << bits) / 64 + 1, 0);
        for (const Node& node : table) {
            const std::size_t h = slot(node.first);
            present_[h >> 6] |= uint64_t(1) << (h & 63);
        }
    }

    void collectCandidates(std::vector<Candidate<Element, Level>>& out) const {
        for (Node& node : *table_)
            if (node.second.label == -1) out.push_back({&node, Level(node.second.count)});
    }
    bool isLabelled(Element e) const { return e->second.label != -1; }
    bool empty() const { return heap_.empty(); }
    Level topLevel() const { return heap_.top().level; }
    std::size_t waiting() const { return heap_.size(); }

    void popAndLabel() {
        const Entry top = heap_.top();
        heap_.pop();
        if (top.destination->second.label == -1) {
            top.destination->second.label = top.source->second.label;
            pushBinNeighbours(top.destination, top.level, top.plateau, top.steps);
        }
    }
    void seed(Element e, Level key) {
        e->second.label = counter_->newLabel();
        pushBinNeighbours(e, key, 0, 0);
    }

    // For each key byte: the bin one below, then the bin one above.
    void pushBinNeighbours(Element x, Level limit, int plateau, int steps) {
        const Level c = Level(x->second.count) >> 1;
        const Level level = c < limit ? c : limit;
        const int nextPlateau = c < limit ? 0 : plateau + 1;
        typename Table::key_type key = x->first;
        for (int i = 0; i < 6; ++i) {
            const unsigned char b = key[i];
            if (b > 0) {
                key[i] = (unsigned char)(b - 1);
                pushIfOther(x, key, level, nextPlateau, steps + 1);
            }
            if (b < 255) {
                key[i] = (unsigned char)(b + 1);
                pushIfOther(x, key, level, nextPlateau, steps + 1);
            }
            key[i] = b;
        }
    }

private:
    typedef FloodEntry<Element, Level> Entry;
    typedef typename Entry::RanksBelow RanksBelow;

    std::size_t slot(const typename Table::key_type& key) const {
        uint64_t v = 0;
        for (int i = 0; i < 6; ++i) v = (v << 8) | uint64_t(key[i]);
        return std::size_t((v * 0x9E3779B97F4A7C15ull) >> presentShift_);
    }

    void pushIfOther(Element x, const typename Table::key_type& key, Level level, int plateau, int steps) {
        const std::size_t h = slot(key);
        if (!(present_[h >> 6] >> (h & 63) & 1)) return;
        const auto it = table_->find(key);
        if (it == table_->end() || it->second.label == x->second.label) return;
        heap_.push({x, &*it, level, plateau, steps});
    }

    Table* table_;
    LabelCounter* counter_;
    std::priority_queue<Entry, std::vector<Entry>, RanksBelow> heap_;
    std::vector<uint64_t> present_;
    int presentShift_;
};

// The histogram flood pool: dispenser items firstItem .. 0, one table per
// item; item a floods tables[a] with counters[a] and stores the counter's
// next value in results[a]. Tables of different items must be distinct.
// The caller's thread starts the workers and joins them; raises ZeExCancel
// or the worker failure of WorkerPool.h after the join. The pool runs
// `threadCount` threads.
template <class Table>
void floodHistogramLevels(utility::WorkDispenser& dispenser, Table* tables, LabelCounter* counters,
                          int32_t* results, int firstItem, int threadCount) {
    dispenser.start(firstItem);
    utility::runWorkerPool(dispenser, threadCount, utility::FirstItem::DrawnByWorker, [=] {
        return [=](int a) {
            HistogramFlood<Table> flood(tables[a], counters[a]);
            watershedInner(flood, utility::ProgressRange());
            results[a] = counters[a].next;
        };
    });
}

}  // namespace watershed
}  // namespace ostrel

#endif
