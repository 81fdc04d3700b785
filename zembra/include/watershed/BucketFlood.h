// The final watershed's flood: pixels with eight neighbours, byte levels in
// 256 first-in-first-out buckets. Seed key: byte 0 of a value record; height:
// byte 1. A pair's level is min(limit, max(both heights) + offset).
#ifndef ZEMBRA_WATERSHED_BUCKETFLOOD_H
#define ZEMBRA_WATERSHED_BUCKETFLOOD_H

#include "watershed/PixelGraph.h"
#include "watershed/Watershed.h"

#include <cstddef>
#include <vector>

namespace ostrel {
namespace watershed {

class BucketFlood {
public:
    typedef PixelGraph::Element Element;
    typedef int Level;

    // The counter is shared with the caller, who reads its next value after
    // the flood. One thread; one watershedInner call per object.
    BucketFlood(const LevelImage& values, const LabelImage& labels, LabelCounter& counter, int offset);

    const PixelGraph& graph() const { return graph_; }

    void collectCandidates(std::vector<Candidate<Element, Level>>& out) const;
    bool isLabelled(Element e) const { return graph_.label(e) != -1; }
    bool empty() const { return count_ == 0; }
    Level topLevel() const { return current_; }
    std::size_t waiting() const { return count_; }
    void popAndLabel();
    void seed(Element e, Level key);

    void pushNeighbours(Element x, Level limit);
    void pushPair(Element x, Element y, Level limit);

private:
    struct Entry {
        Element source;
        Element destination;
    };
    struct Bucket {
        std::vector<Entry> entries;
        std::size_t head = 0;
    };

    PixelGraph graph_;
    LabelCounter* counter_;
    int offset_;
    Bucket buckets_[256];
    int current_;
    std::size_t count_;
};

}  // namespace watershed
}  // namespace ostrel

#endif
