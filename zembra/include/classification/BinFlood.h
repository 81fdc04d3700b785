// The histogram flood of the global classification on precomputed
// neighbour lists. Bins are neighbours when their keys differ by 1 in one
// byte; the lists hold, for each key byte in turn, the bin one below and
// then the bin one above, where they exist. The flood serves the pairs the
// hash-lookup flood would serve, in the same order, so it labels every bin
// the same way, up to the order of entries that are equal in level,
// plateau and steps (which the flood leaves free); the neighbours are
// found beforehand (BinGraph) instead of one lookup at a time inside the
// flood.
#ifndef ZEMBRA_CLASSIFICATION_BINFLOOD_H
#define ZEMBRA_CLASSIFICATION_BINFLOOD_H

#include "classification/BinGraph.h"
#include "classification/HistogramTable.h"
#include "watershed/Watershed.h"

#include <cstddef>
#include <cstdint>
#include <climits>
#include <queue>
#include <vector>

namespace classification {

class BinFlood {
public:
    typedef int32_t Element;
    typedef uint32_t Level;

    // Works on compact copies of the labels and the counts; storeLabels
    // writes the labels back.
    BinFlood(HistogramTable& table, const BinGraph& graph, ostrel::watershed::LabelCounter& counter)
        : table_(&table), graph_(&graph), counter_(&counter) {
        state_.reserve(table.size());
        counts_.reserve(table.size());
        for (const auto& node : table) {
            state_.push_back(State{node.second.label, Rank{0, INT32_MAX, INT32_MAX}});
            counts_.push_back(node.second.count);
        }
    }
    void storeLabels() const {
        HistogramTable::value_type* node = table_->begin();
        for (const State& b : state_) (node++)->second.label = b.label;
    }

    // The unlabelled bins by decreasing count, then by index (the order a
    // stable sort by count gives), as indices alone: counted into place
    // when the counts span a narrow range, else sorted as count and
    // inverted index in one number.
    static constexpr bool kCandidatesSorted = true;
    void collectCandidates(std::vector<Element>& out) const;
    Level keyOf(Element e) const { return Level(counts_[std::size_t(e)]); }
    bool isLabelled(Element e) const { return state_[e].label != -1; }
    bool empty() const { return heap_.empty(); }
    Level topLevel() const { return heap_.top().rank.level; }
    std::size_t waiting() const { return heap_.size(); }

    void popAndLabel() {
        const Entry top = heap_.top();
        heap_.pop();
        int32_t& label = state_[top.destination].label;
        if (label == -1) {
            label = top.label;
            pushNeighbours(top.destination, top.rank.level, top.rank.plateau, top.rank.steps);
        }
    }
    void seed(Element e, Level key) {
        state_[e].label = counter_->newLabel();
        pushNeighbours(e, key, 0, 0);
    }

private:
    struct Rank {
        Level level;
        int32_t plateau;
        int32_t steps;
    };
    // Higher level first, then the shorter plateau run, then the shorter path.
    static bool ranksBelow(const Rank& a, const Rank& b) {
        if (a.level != b.level) return a.level < b.level;
        if (a.plateau != b.plateau) return a.plateau > b.plateau;
        return a.steps > b.steps;
    }
    // The source bin's label stands for the bin: labels never change once
    // given, and the pop then reads no second bin.
    struct Entry {
        int32_t label;
        int32_t destination;
        Rank rank;
    };
    struct RanksBelow {
        bool operator()(const Entry& a, const Entry& b) const { return ranksBelow(a.rank, b.rank); }
    };
    // A bin's label and the best rank of a pair waiting for it.
    struct State {
        int32_t label;
        Rank queued;
    };

    void pushNeighbours(Element x, Level limit, int32_t plateau, int32_t steps) {
        const Level c = Level(counts_[x]) >> 1;
        const Level level = c < limit ? c : limit;
        const int32_t nextPlateau = c < limit ? 0 : plateau + 1;
        const int32_t own = state_[x].label;
        const Rank rank{level, nextPlateau, steps + 1};
        // A pair is not pushed when its bin already has a label, or when a
        // pair of at least its rank already waits for the bin: its pop would
        // find the bin labelled. That changes nothing but the order of fully
        // equal pairs, which the flood leaves free.
        for (const int32_t *n = graph_->begin(x), *end = graph_->end(x); n != end; ++n) {
            State& d = state_[*n];
            if (d.label != -1 || !ranksBelow(d.queued, rank)) continue;
            d.queued = rank;
            heap_.push({own, *n, rank});
        }
    }

    HistogramTable* table_;
    std::vector<State> state_;
    std::vector<uint32_t> counts_;
    const BinGraph* graph_;
    ostrel::watershed::LabelCounter* counter_;
    std::priority_queue<Entry, std::vector<Entry>, RanksBelow> heap_;
};

}  // namespace classification

#endif
