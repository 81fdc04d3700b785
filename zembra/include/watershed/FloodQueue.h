// The Auto complex flood: pixels with four neighbours in a max-heap whose
// ties favour short plateau runs, then short paths. Seed key and height:
// byte 1 of a value record. The caller may label seeds and push their
// neighbours (pushNeighbours) before running watershedInnerAutoComplex.
#ifndef ZEMBRA_WATERSHED_FLOODQUEUE_H
#define ZEMBRA_WATERSHED_FLOODQUEUE_H

#include "watershed/PixelGraph.h"
#include "watershed/RegionTable.h"
#include "watershed/Watershed.h"

#include <cstddef>
#include <queue>
#include <vector>

namespace ostrel {
namespace watershed {

class FloodQueue {
public:
    typedef PixelGraph::Element Element;
    typedef int Level;

    // Labels come from `regions`, which also collects the boundary pairs.
    // One thread; the table outlives the flood.
    FloodQueue(const LevelImage& values, const LabelImage& labels, RegionTable& regions, int offset);

    const PixelGraph& graph() const { return graph_; }

    void collectCandidates(std::vector<Candidate<Element, Level>>& out) const;
    bool isLabelled(Element e) const { return graph_.label(e) != -1; }
    bool empty() const { return heap_.empty(); }
    Level topLevel() const { return heap_.top().level; }
    std::size_t waiting() const { return heap_.size(); }
    void popAndLabel();
    void seed(Element e, Level key);

    // Neighbours in the order x - s0, x + s0, x - s1, x + s1.
    void pushNeighbours(Element x, Level limit, int plateau, int steps);
    void pushBoundaryPair(Element x, Element y, Level limit, int plateau, int steps);

private:
    typedef FloodEntry<Element, Level> Entry;
    typedef typename Entry::RanksBelow RanksBelow;

    PixelGraph graph_;
    RegionTable* regions_;
    std::priority_queue<Entry, std::vector<Entry>, RanksBelow> heap_;
    int offset_;
};

// The flood loop of Watershed.h on the Auto complex queue.
void watershedInnerAutoComplex(FloodQueue& flood, utility::ProgressRange range);

}  // namespace watershed
}  // namespace ostrel

#endif
