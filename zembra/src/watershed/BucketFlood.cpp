#include "watershed/BucketFlood.h"

#include <algorithm>

namespace ostrel {
namespace watershed {

BucketFlood::BucketFlood(const LevelImage& values, const LabelImage& labels, LabelCounter& counter, int offset)
    : graph_(values, labels), counter_(&counter), offset_(offset), current_(0), count_(0) {}

void BucketFlood::collectCandidates(std::vector<Candidate<Element, Level>>& out) const {
    const utility::PixelBox& b = graph_.box();
    for (int r = b.lower[0]; r <= b.upper[0]; ++r) {
        Element e = graph_.elementOf(r, b.lower[1]);
        for (int c = b.lower[1]; c <= b.upper[1]; ++c, e += graph_.colStride())
            if (graph_.label(e) == -1) out.push_back({e, Level(graph_.byte(e, 0))});
    }
}

void BucketFlood::popAndLabel() {
    const Level level = current_;
    Bucket& bucket = buckets_[level];
    const Entry entry = bucket.entries[bucket.head++];
    if (bucket.head == bucket.entries.size()) {
        bucket.entries.clear();
        bucket.head = 0;
    }
    if (--count_ == 0)
        current_ = 0;
    else
        while (buckets_[current_].entries.empty()) --current_;
    int32_t& label = graph_.label(entry.destination);
    if (label == -1) {
        label = graph_.label(entry.source);
        pushNeighbours(entry.destination, level);
    }
}

void BucketFlood::seed(Element e, Level key) {
    graph_.label(e) = counter_->newLabel();
    pushNeighbours(e, key);
}

void BucketFlood::pushNeighbours(Element x, Level limit) {
    const std::ptrdiff_t R = graph_.rowStride(), one = graph_.colStride();
    pushPair(x, x - one, limit);
    pushPair(x, x + one, limit);
    pushPair(x, x - R, limit);
    pushPair(x, x + R, limit);
    pushPair(x, x + R - one, limit);
    pushPair(x, x + R + one, limit);
    pushPair(x, x - R - one, limit);
    pushPair(x, x - R + one, limit);
}

void BucketFlood::pushPair(Element x, Element y, Level limit) {
    if (graph_.label(y) == graph_.label(x)) return;
    const int height = std::max(graph_.byte(x, 1), graph_.byte(y, 1)) + offset_;
    // A negative offset must not address a bucket below 0.
    const Level level = std::max(0, std::min(std::min(limit, height), 255));
    buckets_[level].entries.push_back({x, y});
    current_ = std::max(current_, level);
    ++count_;
}

}  // namespace watershed
}  // namespace ostrel
