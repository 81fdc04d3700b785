// The histogram flood of the global classification on precomputed
// neighbour lists. Bins are neighbours when their keys differ by 1 in one
// byte; the lists hold, for each key byte in turn, the bin one below and
// then the bin one above, where they exist. The flood serves the pairs the
// hash-lookup flood would serve, in the same order, so it labels every bin
// the same way, up to the order of entries that are equal in level,
// plateau and steps (which the flood leaves free); the neighbours are
// found on all threads beforehand instead of one lookup at a time inside
// the flood.
#ifndef ZEMBRA_CLASSIFICATION_BINFLOOD_H
#define ZEMBRA_CLASSIFICATION_BINFLOOD_H

#include "classification/HistogramTable.h"
#include "utility/WorkDispenser.h"
#include "watershed/Watershed.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <queue>
#include <vector>

namespace classification {

// Neighbours of every bin of one table: twelve entries per bin (its index
// in the table's order), for each key byte the bin one below and then the
// bin one above, stored as index + 1 and 0 where there is none.
class BinGraph {
public:
    BinGraph() = default;
    explicit BinGraph(std::size_t bins);
    const int32_t* of(int32_t k) const { return entries_.get() + 12 * std::size_t(k); }
    int32_t* of(int32_t k) { return entries_.get() + 12 * std::size_t(k); }

private:
    struct Free {
        void operator()(int32_t* p) const;
    };
    // Zeroed pages from the system: no pass over the array before use.
    std::unique_ptr<int32_t[], Free> entries_;
};

// Builds graphs[a] for tables[a], a = 0..count - 1, on the pool's threads:
// each level's keys sorted once, then one merge per key byte instead of a
// hash lookup per neighbour. The graphs do not depend on the thread count.
// Raises like every pool.
void buildBinGraphs(HistogramTable* tables, BinGraph* graphs, int count, ostrel::utility::WorkDispenser& dispenser);

class BinFlood {
public:
    typedef int32_t Element;
    typedef uint32_t Level;

    // Works on compact copies of the labels and the counts (the labels,
    // read for every neighbour, then mostly stay in cache); storeLabels
    // writes the labels back.
    BinFlood(HistogramTable& table, const BinGraph& graph, ostrel::watershed::LabelCounter& counter)
        : table_(&table), graph_(&graph), counter_(&counter) {
        labels_.reserve(table.size());
        counts_.reserve(table.size());
        for (const auto& node : table) {
            labels_.push_back(node.second.label);
            counts_.push_back(node.second.count);
        }
    }
    void storeLabels() const {
        HistogramTable::value_type* node = table_->begin();
        for (int32_t label : labels_) (node++)->second.label = label;
    }

    void collectCandidates(std::vector<ostrel::watershed::Candidate<Element, Level>>& out) const {
        for (std::size_t k = 0; k < labels_.size(); ++k)
            if (labels_[k] == -1) out.push_back({Element(k), Level(counts_[k])});
    }
    bool isLabelled(Element e) const { return labels_[e] != -1; }
    bool empty() const { return heap_.empty(); }
    Level topLevel() const { return heap_.top().level; }
    std::size_t waiting() const { return heap_.size(); }

    void popAndLabel() {
        const Entry top = heap_.top();
        heap_.pop();
        int32_t& label = labels_[top.destination];
        if (label == -1) {
            label = top.label;
            pushNeighbours(top.destination, top.level, top.plateau, top.steps);
        }
    }
    void seed(Element e, Level key) {
        labels_[e] = counter_->newLabel();
        pushNeighbours(e, key, 0, 0);
    }

private:
    // The source bin's label stands for the bin: labels never change once
    // given, and the pop then reads no second bin.
    struct Entry {
        int32_t label;
        int32_t destination;
        Level level;
        int32_t plateau;
        int32_t steps;
    };
    // Higher level first, then the shorter plateau run, then the shorter path.
    struct RanksBelow {
        bool operator()(const Entry& a, const Entry& b) const {
            if (a.level != b.level) return a.level < b.level;
            if (a.plateau != b.plateau) return a.plateau > b.plateau;
            return a.steps > b.steps;
        }
    };

    void pushNeighbours(Element x, Level limit, int32_t plateau, int32_t steps) {
        const Level c = Level(counts_[x]) >> 1;
        const Level level = c < limit ? c : limit;
        const int32_t nextPlateau = c < limit ? 0 : plateau + 1;
        const int32_t own = labels_[x];
        const int32_t* n = graph_->of(x);
        // A pair whose bin already has a label would only be popped and
        // dropped, so it is not pushed; that changes nothing but the order
        // of fully equal entries, which the flood leaves free.
        for (int m = 0; m < 12; ++m)
            if (n[m] && labels_[n[m] - 1] == -1) heap_.push({own, n[m] - 1, level, nextPlateau, steps + 1});
    }

    HistogramTable* table_;
    std::vector<int32_t> labels_;
    std::vector<uint32_t> counts_;
    const BinGraph* graph_;
    ostrel::watershed::LabelCounter* counter_;
    std::priority_queue<Entry, std::vector<Entry>, RanksBelow> heap_;
};

}  // namespace classification

#endif
