#include "watershed/BucketFlood.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <stdexcept>

namespace ostrel {
namespace watershed {

static const uint32_t kAhead = 12;

namespace {

// v := n copies of `value`, grown a million at a time with a cancel check
// between the steps: the first touch of a large array's pages alone takes
// long on a loaded machine.
template <class T>
void fillInSteps(std::vector<T>& v, std::size_t n, const T& value, utility::ProgressRange* check) {
    v.clear();
    v.reserve(n);
    const std::size_t step = std::size_t(1) << 20;
    while (v.size() < n) {
        if (check) check->check();
        v.resize(std::min(n, v.size() + step), value);
    }
}

}  // namespace

BucketFlood::BucketFlood(const LevelImage& values, const LabelImage& labels, LabelCounter& counter, int offset,
                         utility::ProgressRange* setUp)
    : graph_(values, labels),
      counter_(&counter),
      offset_(offset),
      current_(0),
      count_(0),
      cellBase_(0),
      keysCounted_(false),
      setUp_(setUp) {
    const utility::PixelBox& b = graph_.box();
    if (b.isEmpty()) return;
    const std::ptrdiff_t s0 = graph_.rowStride(), s1 = graph_.colStride();
    const int64_t span = int64_t(b.rows() + 2) * s0 + int64_t(b.cols() + 2) * s1;
    if (span > int64_t(INT32_MAX) / 2) throw std::length_error("flood: image too large");
    cellBase_ = s0 + s1;
    fillInSteps(cells_, std::size_t(graph_.elementOf(b.upper[0] + 1, b.upper[1] + 1) + cellBase_ + 1),
                Cell{kLabelled, 0}, setUp_);
    // Four tables, so that runs of one key do not wait on their own counts.
    uint32_t counts[4][256] = {{0}};
    const int cols = b.cols();
    for (int r = b.lower[0] - 1; r <= b.upper[0] + 1; ++r) {
        checkRow(r);
        const Element first = graph_.elementOf(r, b.lower[1]);
        const int32_t* label = &graph_.label(first);
        Cell* x = &cell(first);
        x[-s1].waits = label[-s1] != -1 ? kLabelled : 0;
        x[cols * s1].waits = label[cols * s1] != -1 ? kLabelled : 0;
        const bool inside = r >= b.lower[0] && r <= b.upper[0];
        if (!inside) {
            for (int c = 0; c < cols; ++c) x[c * s1].waits = label[c * s1] != -1 ? kLabelled : 0;
            continue;
        }
        // The frame's values are never read: its pixels are labelled.
        const unsigned char* value = &graph_.byte(first, 0);
        for (int c = 0; c < cols; ++c) {
            const bool unlabelled = label[c * s1] == -1;
            x[c * s1] = Cell{unlabelled ? (unsigned char)0 : kLabelled, value[3 * c * s1 + 1]};
            counts[c & 3][value[3 * c * s1]] += unlabelled;
        }
    }
    for (int k = 0; k < 256; ++k)
        keyCounts_[k] = std::size_t(counts[0][k]) + counts[1][k] + counts[2][k] + counts[3][k];
    keysCounted_ = true;
}

void BucketFlood::collectCandidates(std::vector<Element>& out) const {
    const utility::PixelBox& b = graph_.box();
    if (b.isEmpty()) return;
    const std::ptrdiff_t s1 = graph_.colStride();
    // start[k]: where the candidates of key 255 - k begin; storage order
    // within a key.
    std::size_t start[257] = {0};
    if (keysCounted_) {
        for (int k = 0; k < 256; ++k) start[256 - k] = keyCounts_[k];
    } else {
        for (int r = b.lower[0]; r <= b.upper[0]; ++r) {
            checkRow(r);
            std::ptrdiff_t e = graph_.elementOf(r, b.lower[1]);
            for (int c = b.lower[1]; c <= b.upper[1]; ++c, e += s1)
                if (cell(e).waits != kLabelled) ++start[256 - graph_.byte(e, 0)];
        }
    }
    for (int k = 1; k <= 256; ++k) start[k] += start[k - 1];
    // Every place is written below.
    fillInSteps(out, start[256], Element(0), setUp_);
    const int cols = b.cols();
    for (int r = b.lower[0]; r <= b.upper[0]; ++r) {
        checkRow(r);
        const Element first = graph_.elementOf(r, b.lower[1]);
        const Cell* x = &cell(first);
        const unsigned char* value = &graph_.byte(first, 0);
        for (int c = 0; c < cols; ++c)
            if (x[c * s1].waits != kLabelled) out[start[255 - value[3 * c * s1]]++] = Element(first + c * s1);
    }
}

void BucketFlood::popAndLabel() {
    const Level level = current_;
    Bucket& bucket = buckets_[level];
    const Entry entry = bucket.entries[bucket.head++];
    // The entries of one level come from all over the image: fetch the
    // pixels of a later entry while this one is processed.
    if (bucket.head + kAhead < bucket.size) {
        const std::ptrdiff_t ahead = bucket.entries[bucket.head + kAhead].destination;
        __builtin_prefetch(&cell(ahead - graph_.rowStride()));
        __builtin_prefetch(&cell(ahead));
        __builtin_prefetch(&cell(ahead + graph_.rowStride()));
        __builtin_prefetch(&graph_.label(ahead));
    }
    if (bucket.head == bucket.size) bucket.head = bucket.size = 0;
    if (--count_ == 0)
        current_ = 0;
    else
        while (buckets_[current_].size == 0) --current_;
    Cell& x = cell(entry.destination);
    if (x.waits == kLabelled) return;
    x.waits = kLabelled;
    graph_.label(entry.destination) = entry.label;
    pushFrom(entry.destination, entry.label, x.height, level);
    // Pops only go down from here, and a pop pushes no higher than its own
    // level: the buckets above the top wait for a seed, so they give their
    // storage back rather than each keeping its largest size to the end.
    if (current_ < level)
        for (Level l = current_ + 1; l <= level; ++l) buckets_[l] = Bucket();
}

void BucketFlood::seed(Element e, Level key) {
    keysCounted_ = false;
    const int32_t label = counter_->newLabel();
    graph_.label(e) = label;
    cell(e).waits = kLabelled;
    pushFrom(e, label, cell(e).height, key);
}

void BucketFlood::pushNeighbours(Element x, Level limit) {
    keysCounted_ = false;
    pushFrom(x, graph_.label(x), cell(x).height, limit);
}

void BucketFlood::grow(Bucket& b) {
    // The entries before the head are spent. When they are half of the
    // bucket, the live ones move down instead of the bucket growing.
    const uint32_t live = b.size - b.head;
    if (b.capacity != 0 && b.head >= b.capacity / 2) {
        std::memmove(b.entries.get(), b.entries.get() + b.head, sizeof(Entry) * live);
    } else {
        const uint32_t capacity = b.capacity == 0 ? 64 : b.capacity * 2;
        if (capacity <= b.capacity) throw std::length_error("flood: bucket too large");
        std::unique_ptr<Entry[]> entries(new Entry[capacity]);
        if (live) std::memcpy(entries.get(), b.entries.get() + b.head, sizeof(Entry) * live);
        b.entries.swap(entries);
        b.capacity = capacity;
    }
    b.head = 0;
    b.size = live;
}

void BucketFlood::pushFrom(Element x, int32_t label, int height, Level limit) {
    limit = std::min(limit, 255);
    const std::ptrdiff_t R = graph_.rowStride(), one = graph_.colStride();
    Cell* const c = &cell(x);
    const int h = height, offset = offset_;
    int top = current_;
    std::size_t added = 0;
    // A pair whose destination waits at the same or a higher level, or is
    // labelled (kLabelled is not below any level), is not queued.
    auto push = [&](std::ptrdiff_t d) {
        Cell& y = c[d];
        // A negative offset must not address a bucket below 0.
        const int level = std::max(0, std::min(limit, std::max(h, int(y.height)) + offset));
        if (y.waits >= std::max(level, 1)) return;
        y.waits = (unsigned char)std::min(level, 254);
        Bucket& b = buckets_[level];
        if (b.size == b.capacity) grow(b);
        b.entries[b.size++] = Entry{label, int32_t(x + d)};
        top = std::max(top, level);
        ++added;
    };
    push(-one);
    push(one);
    push(-R);
    push(R);
    push(R - one);
    push(R + one);
    push(-R - one);
    push(-R + one);
    current_ = top;
    count_ += added;
}

void BucketFlood::pushPair(Element x, Element y, Level limit) {
    keysCounted_ = false;
    const int level = std::max(0, std::min(std::min(limit, 255), std::max(cell(x).height, cell(y).height) + offset_));
    Cell& z = cell(y);
    if (z.waits >= std::max(level, 1)) return;
    z.waits = (unsigned char)std::min(level, 254);
    Bucket& b = buckets_[level];
    if (b.size == b.capacity) grow(b);
    b.entries[b.size++] = Entry{graph_.label(x), int32_t(y)};
    current_ = std::max(current_, level);
    ++count_;
}

}  // namespace watershed
}  // namespace ostrel
