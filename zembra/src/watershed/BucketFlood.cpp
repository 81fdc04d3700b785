#include "watershed/BucketFlood.h"

#include <algorithm>
#include <climits>
#include <stdexcept>

namespace ostrel {
namespace watershed {

static const std::size_t kAhead = 12;

BucketFlood::BucketFlood(const LevelImage& values, const LabelImage& labels, LabelCounter& counter, int offset)
    : graph_(values, labels), counter_(&counter), offset_(offset), current_(0), count_(0), stateBase_(0) {
    const utility::PixelBox& b = graph_.box();
    if (b.isEmpty()) return;
    const std::ptrdiff_t s0 = graph_.rowStride(), s1 = graph_.colStride();
    const int64_t span = int64_t(b.rows() + 2) * s0 + int64_t(b.cols() + 2) * s1;
    if (span > int64_t(INT32_MAX) / 2) throw std::length_error("flood: image too large");
    stateBase_ = s0 + s1;
    states_.assign(std::size_t(graph_.elementOf(b.upper[0] + 1, b.upper[1] + 1) + stateBase_ + 1), 0);
    for (int r = b.lower[0] - 1; r <= b.upper[0] + 1; ++r) {
        Element e = graph_.elementOf(r, b.lower[1] - 1);
        for (int c = b.lower[1] - 1; c <= b.upper[1] + 1; ++c, e += s1)
            if (graph_.label(e) != -1) state(e) = kLabelled;
    }
}

void BucketFlood::collectCandidates(std::vector<Element>& out) const {
    const utility::PixelBox& b = graph_.box();
    if (b.isEmpty()) return;
    const std::ptrdiff_t s1 = graph_.colStride();
    // start[k]: where the candidates of key 255 - k begin; storage order
    // within a key.
    std::size_t start[257] = {0};
    for (int r = b.lower[0]; r <= b.upper[0]; ++r) {
        std::ptrdiff_t e = graph_.elementOf(r, b.lower[1]);
        for (int c = b.lower[1]; c <= b.upper[1]; ++c, e += s1)
            if (state(e) != kLabelled) ++start[256 - graph_.byte(e, 0)];
    }
    for (int k = 1; k <= 256; ++k) start[k] += start[k - 1];
    out.resize(start[256]);
    for (int r = b.lower[0]; r <= b.upper[0]; ++r) {
        std::ptrdiff_t e = graph_.elementOf(r, b.lower[1]);
        for (int c = b.lower[1]; c <= b.upper[1]; ++c, e += s1)
            if (state(e) != kLabelled) {
                out[start[255 - graph_.byte(e, 0)]++] = Element(e);
            }
    }
}

void BucketFlood::popAndLabel() {
    const Level level = current_;
    Bucket& bucket = buckets_[level];
    const Entry entry = bucket.entries[bucket.head++];
    // The entries of one level come from all over the image: fetch the
    // pixels of a later entry while this one is processed.
    if (bucket.head + kAhead < bucket.entries.size()) {
        const std::ptrdiff_t ahead = bucket.entries[bucket.head + kAhead].destination;
        __builtin_prefetch(&states_[std::size_t(ahead + stateBase_)]);
        __builtin_prefetch(&graph_.byte(ahead, 0));
        __builtin_prefetch(&graph_.label(ahead));
    }
    if (bucket.head == bucket.entries.size()) {
        bucket.entries.clear();
        bucket.head = 0;
    }
    if (--count_ == 0)
        current_ = 0;
    else
        while (buckets_[current_].entries.empty()) --current_;
    uint16_t& s = state(entry.destination);
    if (s == kLabelled) return;
    s = kLabelled;
    graph_.label(entry.destination) = entry.label;
    pushNeighbours(entry.destination, level);
    // Pops only go down from here, and a pop pushes no higher than its own
    // level: the buckets above the top wait for a seed, so they give their
    // storage back rather than each keeping its largest size to the end.
    if (current_ < level)
        for (Level l = current_ + 1; l <= level; ++l) std::vector<Entry>().swap(buckets_[l].entries);
}

void BucketFlood::seed(Element e, Level key) {
    graph_.label(e) = counter_->newLabel();
    state(e) = kLabelled;
    pushNeighbours(e, key);
}

void BucketFlood::pushNeighbours(Element x, Level limit) {
    const std::ptrdiff_t R = graph_.rowStride(), one = graph_.colStride();
    const int32_t label = graph_.label(x);
    const unsigned char h = graph_.byte(x, 1);
    push(label, h, x - one, limit);
    push(label, h, x + one, limit);
    push(label, h, x - R, limit);
    push(label, h, x + R, limit);
    push(label, h, x + R - one, limit);
    push(label, h, x + R + one, limit);
    push(label, h, x - R - one, limit);
    push(label, h, x - R + one, limit);
}

void BucketFlood::pushPair(Element x, Element y, Level limit) { push(graph_.label(x), graph_.byte(x, 1), y, limit); }

void BucketFlood::push(int32_t label, unsigned char height, Element y, Level limit) {
    uint16_t& waits = state(y);
    if (waits == kLabelled) return;
    const int top = std::max(height, graph_.byte(y, 1)) + offset_;
    // A negative offset must not address a bucket below 0.
    const Level level = std::max(0, std::min(std::min(limit, top), 255));
    if (waits > level) return;
    waits = uint16_t(level + 1);
    buckets_[level].entries.push_back({label, int32_t(y)});
    current_ = std::max(current_, level);
    ++count_;
}

}  // namespace watershed
}  // namespace ostrel
