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
#include <cstdint>
#include <vector>

namespace ostrel {
namespace watershed {

class FloodQueue {
public:
    // 32-bit offsets (PixelGraph's), so that the candidate list, which
    // holds nearly every element, is half the size.
    typedef int32_t Element;
    typedef int Level;

    // Labels come from `regions`, which also collects the boundary pairs.
    // One thread; the table outlives the flood. Raises std::length_error
    // when the offsets of the box and its frame do not fit an Element.
    FloodQueue(const LevelImage& values, const LabelImage& labels, RegionTable& regions, int offset);

    const PixelGraph& graph() const { return graph_; }

    // Unlabelled elements by decreasing seed key, in storage order within
    // a key (the order a stable sort gives).
    static constexpr bool kCandidatesSorted = true;
    void collectCandidates(std::vector<Element>& out) const;
    Level keyOf(Element e) const { return Level(graph_.byte(e, 1)); }
    bool isLabelled(Element e) const { return graph_.label(e) != -1; }
    bool empty() const { return waiting() == 0; }
    Level topLevel() const;
    std::size_t waiting() const { return wide_ ? wideHeap_.size() : heap_.size; }
    void popAndLabel();
    void seed(Element e, Level key);

    // Neighbours in the order x - s0, x + s0, x - s1, x + s1.
    void pushNeighbours(Element x, Level limit, int plateau, int steps);
    void pushBoundaryPair(Element x, Element y, Level limit, int plateau, int steps);

private:
    typedef FloodEntry<Element, Level> Entry;
    typedef typename Entry::RanksBelow RanksBelow;

    // A waiting pair in one integer: its rank in the high bits, so that
    // ranks compare in one step (level, then the plateau run and the path
    // length reversed: shorter ranks higher), and the pair in the low bits,
    // which no comparison reads. The pair is its source's place in the box
    // and frame times 4 plus the direction of its destination
    // (pushNeighbours' order). The widths follow the box and the offset.
    typedef uint64_t Packed;

    // Entry i at slot i + 1 of a block aligned to 64 bytes: an entry's
    // eight great-grandchildren fill one line.
    struct PackedStore {
        Packed* slots = nullptr;
        std::size_t size = 0;
        std::size_t capacity = 0;

        PackedStore() = default;
        PackedStore(const PackedStore&) = delete;
        PackedStore& operator=(const PackedStore&) = delete;
        ~PackedStore();
        Packed* heap() const { return slots + 1; }
        void reserve(std::size_t n);
        void push_back(Packed p) {
            if (size == capacity) reserve(capacity ? 2 * capacity : 64);
            heap()[size++] = p;
        }
        void release();
    };

    bool pack(Element x, int direction, Level level, int plateau, int steps, Packed& p) const;
    Entry unpack(Packed p) const;
    void pushDirection(Element x, int direction, Level limit, int plateau, int steps);
    // From the first pair whose rank does not pack: every pair as it is, in
    // the same places of the heap.
    void widen();

    PixelGraph graph_;
    RegionTable* regions_;
    // The waiting pairs in a binary max-heap that moves them exactly as
    // std::priority_queue does, so that pairs of equal rank are served in
    // the same order (the labels depend on it). Packed while every rank
    // packs; `wideHeap_` after that.
    PackedStore heap_;
    std::vector<Entry> wideHeap_;
    bool wide_ = false;
    int64_t levelBase_;
    std::ptrdiff_t step_[4];
    // The first element of the frame, and the bits of the key's parts.
    std::ptrdiff_t pairBase_;
    uint64_t pairCount_;
    int pairBits_;
    int countBits_;
    int levelBits_;
    int maxCount_;
    int offset_;
};

// The flood loop of Watershed.h on the Auto complex queue.
void watershedInnerAutoComplex(FloodQueue& flood, utility::ProgressRange range);

}  // namespace watershed
}  // namespace ostrel

#endif
