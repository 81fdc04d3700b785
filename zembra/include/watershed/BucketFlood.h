// The final watershed's flood: pixels with eight neighbours, byte levels in
// 256 first-in-first-out buckets. Seed key: byte 0 of a value record; height:
// byte 1. A pair's level is min(limit, max(both heights) + offset).
//
// A pair whose destination is already labelled, or already waits at the same
// or a higher level, is not queued: its pop would change nothing, since an
// earlier pop labels the destination first (buckets are first-in-first-out),
// and such entries could only hold back a seed until they were drained. The
// labels are those of the flood that queues every pair; only the waiting
// count of the progress estimate is smaller.
#ifndef ZEMBRA_WATERSHED_BUCKETFLOOD_H
#define ZEMBRA_WATERSHED_BUCKETFLOOD_H

#include "watershed/PixelGraph.h"
#include "watershed/Watershed.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace ostrel {
namespace watershed {

class BucketFlood {
public:
    typedef int32_t Element;
    typedef int Level;
    // Collected by key in two passes, without a copy to sort.
    static constexpr bool kCandidatesSorted = true;

    // The counter is shared with the caller, who reads its next value after
    // the flood. The frame around the value image's box must be labelled.
    // One thread; one watershedInner call per object. Elements are 32-bit
    // offsets (PixelGraph's); raises std::length_error when they do not fit.
    // `setUp`, when given, hears a cancel every 64 rows of the passes over
    // the image in the constructor and in collectCandidates (a report at its
    // current position); it must outlive those calls.
    BucketFlood(const LevelImage& values, const LabelImage& labels, LabelCounter& counter, int offset,
                utility::ProgressRange* setUp = nullptr);

    const PixelGraph& graph() const { return graph_; }

    // The unlabelled elements; an element's seed key is its value's byte 0.
    void collectCandidates(std::vector<Element>& out) const;
    Level keyOf(Element e) const { return graph_.byte(e, 0); }
    bool isLabelled(Element e) const { return cell(e).waits == kLabelled; }
    bool empty() const { return count_ == 0; }
    Level topLevel() const { return current_; }
    std::size_t waiting() const { return count_; }
    void popAndLabel();
    void seed(Element e, Level key);

    // Pushes x's pairs in the order x - 1, x + 1, x - R, x + R, x + R - 1,
    // x + R + 1, x - R - 1, x - R + 1 (1 the column stride, R the row stride).
    void pushNeighbours(Element x, Level limit);
    void pushPair(Element x, Element y, Level limit);

private:
    static const unsigned char kLabelled = 255;

    // What a push reads of a pixel, in two bytes: waits is kLabelled, or the
    // highest level at which the pixel waits (0 also when it waits nowhere,
    // 254 also for 255); height is the value's byte 1. The pushes this
    // rounding lets through repeat a waiting pair at level 0 or 255, behind
    // it in the same bucket: the earlier pair labels the destination, and the
    // repeat, a no-op pop, holds back a seed only while it is at the head of
    // the top bucket, that is until the very next pop.
    struct Cell {
        unsigned char waits;
        unsigned char height;
    };
    // The entry carries its source's label rather than the source.
    struct Entry {
        int32_t label;
        int32_t destination;
    };
    // A first-in-first-out run of entries; when full, either moves its live
    // entries down or doubles (see grow).
    struct Bucket {
        std::unique_ptr<Entry[]> entries;
        uint32_t head = 0;
        uint32_t size = 0;
        uint32_t capacity = 0;
    };

    Cell& cell(std::ptrdiff_t e) { return cells_[std::size_t(e + cellBase_)]; }
    const Cell& cell(std::ptrdiff_t e) const { return cells_[std::size_t(e + cellBase_)]; }
    void pushFrom(Element x, int32_t label, int height, Level limit);
    static void grow(Bucket& b);

    PixelGraph graph_;
    LabelCounter* counter_;
    int offset_;
    Bucket buckets_[256];
    int current_;
    std::size_t count_;
    // Per element of the box and its frame, laid out as the images; read
    // instead of the labels and the values.
    std::vector<Cell> cells_;
    std::ptrdiff_t cellBase_;
    // The unlabelled elements per seed key, counted with the cells; valid
    // until the first label or push.
    std::size_t keyCounts_[256];
    bool keysCounted_;
    utility::ProgressRange* setUp_;
    void checkRow(int r) const {
        if (setUp_ && (r & 63) == 0) setUp_->check();
    }
};

}  // namespace watershed
}  // namespace ostrel

#endif
