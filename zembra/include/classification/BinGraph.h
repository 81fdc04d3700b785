// The neighbour lists of the bins of one histogram table. Bins are
// neighbours when their keys differ by 1 in one byte; a bin's list holds,
// for each key byte in turn, the bin one below and then the bin one above,
// where they exist.
#ifndef ZEMBRA_CLASSIFICATION_BINGRAPH_H
#define ZEMBRA_CLASSIFICATION_BINGRAPH_H

#include "classification/HistogramTable.h"
#include "utility/Progress.h"
#include "utility/WorkDispenser.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace classification {

// Bins are numbered by their index in the table's order. The lists are
// packed one after another (a bin has about three neighbours of its twelve
// possible ones), with one mask per bin that says which of the twelve
// places each entry fills.
class BinGraph {
public:
    BinGraph() = default;

    std::size_t size() const { return masks_.size(); }
    // Bin k's neighbours, in the order above, as [begin, end).
    const int32_t* begin(int32_t k) const { return lists_.data() + starts_[std::size_t(k)]; }
    const int32_t* end(int32_t k) const { return lists_.data() + starts_[std::size_t(k) + 1]; }
    // The neighbour in place m of bin k (m = 2i for key byte i one below,
    // 2i + 1 for one above) as index + 1, 0 where there is none.
    int32_t neighbour(int32_t k, int m) const;

private:
    friend BinGraph buildBinGraph(const HistogramTable& table, ostrel::utility::ProgressRange* check);

    std::vector<uint16_t> masks_;   // bit m set: place m is filled
    std::vector<uint32_t> starts_;  // size() + 1 offsets into lists_
    std::vector<int32_t> lists_;
};

// The graph of one table on the calling thread: the keys sorted once, then
// one merge per key byte instead of a hash lookup per neighbour. Its sorted
// keys are freed before it returns. `check`, when given, hears a cancel
// between the passes over the bins.
BinGraph buildBinGraph(const HistogramTable& table, ostrel::utility::ProgressRange* check = nullptr);
// graphs[a] := buildBinGraph(tables[a]), a = 0..count - 1, one level per
// work item on the pool's threads; the graphs do not depend on the thread
// count. Raises like every pool.
void buildBinGraphs(HistogramTable* tables, BinGraph* graphs, int count, ostrel::utility::WorkDispenser& dispenser,
                    int threads);

}  // namespace classification

#endif
