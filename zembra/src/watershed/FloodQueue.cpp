#include "watershed/FloodQueue.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>

namespace ostrel {
namespace watershed {

namespace {

inline void prefetch(const void* p) {
#if defined(__GNUC__)
    __builtin_prefetch(p);
#else
    (void)p;
#endif
}

// Bits that hold 0 .. n - 1.
int bitsFor(uint64_t n) {
    int b = 0;
    while (b < 64 && (uint64_t(1) << b) < n) ++b;
    return b;
}

// The push and pop of std::priority_queue on libstdc++'s binary heap, move
// for move: pairs of equal rank come out in that heap's order whatever the
// entry type. The heap is a[0 .. n - 1]; `ranksBelow(a, b)`: a is served
// after b.
template <class T, class Below>
void siftUp(T* a, std::size_t hole, const T& value, Below ranksBelow) {
    while (hole > 0) {
        const std::size_t parent = (hole - 1) / 2;
        if (!ranksBelow(a[parent], value)) break;
        a[hole] = a[parent];
        hole = parent;
    }
    a[hole] = value;
}

// The top moves to a[n - 1] (the caller drops it); the hole it leaves sinks
// to a leaf along the higher child (the right one on a tie), then the last
// entry rises from there. `ahead(i)` is told each entry the hole reaches.
template <class T, class Below, class Ahead>
void popToBack(T* a, std::size_t n, Below ranksBelow, Ahead ahead) {
    if (n < 2) return;
    const T value = a[n - 1];
    a[n - 1] = a[0];
    const std::size_t len = n - 1;
    std::size_t hole = 0, child = 0;
    while (child < (len - 1) / 2) {
        ahead(child);
        child = 2 * (child + 1);
        child -= ranksBelow(a[child], a[child - 1]) ? 1 : 0;
        a[hole] = a[child];
        hole = child;
    }
    if ((len & 1) == 0 && child == (len - 2) / 2) {
        child = 2 * (child + 1);
        a[hole] = a[child - 1];
        hole = child - 1;
    }
    siftUp(a, hole, value, ranksBelow);
}

}  // namespace

FloodQueue::FloodQueue(const LevelImage& values, const LabelImage& labels, RegionTable& regions, int offset)
    : graph_(values, labels), regions_(&regions), offset_(offset) {
    // Levels are the seeds' heights (bytes) or heights plus the offset.
    levelBase_ = std::min<int64_t>(0, offset);
    step_[0] = -graph_.rowStride();
    step_[1] = graph_.rowStride();
    step_[2] = -graph_.colStride();
    step_[3] = graph_.colStride();
    // A pair's source lies in the box or its frame.
    const utility::PixelBox& b = graph_.box();
    pairBase_ = b.isEmpty() ? 0 : graph_.elementOf(b.lower[0] - 1, b.lower[1] - 1);
    const std::ptrdiff_t last = b.isEmpty() ? 0 : graph_.elementOf(b.upper[0] + 1, b.upper[1] + 1);
    if (pairBase_ < INT32_MIN || last > INT32_MAX) throw std::length_error("flood: image too large");
    pairCount_ = 4 * uint64_t(last - pairBase_ + 1);
    pairBits_ = bitsFor(pairCount_);
    // Levels are at most a byte limit, and at least the lower of 0 and the offset.
    levelBits_ = bitsFor(uint64_t(256) + uint64_t(std::llabs(int64_t(offset))));
    countBits_ = std::max(0, std::min(30, (64 - pairBits_ - levelBits_) / 2));
    maxCount_ = int((int64_t(1) << countBits_) - 1);
    // A flood keeps at most about one pair per pixel waiting; room for that
    // spares the copies of a growing heap.
    heap_.reserve(std::size_t(std::max<int64_t>(0, graph_.box().area())));
}

FloodQueue::PackedStore::~PackedStore() { release(); }

void FloodQueue::PackedStore::reserve(std::size_t n) {
    if (n <= capacity) return;
    // One slot before the first entry: entry i sits at slot i + 1.
    auto* grown = static_cast<Packed*>(::operator new((n + 1) * sizeof(Packed), std::align_val_t(64)));
    if (!grown) throw std::bad_alloc();  // an allocator that answers null
    const std::size_t kept = size;
    if (kept) std::memcpy(grown + 1, heap(), kept * sizeof(Packed));
    release();
    slots = grown;
    size = kept;
    capacity = n;
}

void FloodQueue::PackedStore::release() {
    if (slots) ::operator delete(slots, std::align_val_t(64));
    slots = nullptr;
    size = capacity = 0;
}

bool FloodQueue::pack(Element x, int direction, Level level, int plateau, int steps, Packed& p) const {
    const int64_t l = int64_t(level) - levelBase_;
    const uint64_t pair = 4 * uint64_t(x - pairBase_) + uint64_t(direction);
    if (l < 0 || l >= (int64_t(1) << levelBits_) || plateau < 0 || plateau > maxCount_ || steps < 0 ||
        steps > maxCount_ || x < pairBase_ || pair >= pairCount_)
        return false;
    const uint64_t rank = (uint64_t(l) << (2 * countBits_)) | (uint64_t(maxCount_ - plateau) << countBits_) |
                          uint64_t(maxCount_ - steps);
    p = rank << pairBits_ | pair;
    return true;
}

FloodQueue::Entry FloodQueue::unpack(Packed p) const {
    const uint64_t pair = p & ((uint64_t(1) << pairBits_) - 1);
    const uint64_t rank = p >> pairBits_;
    const Element source = Element(std::ptrdiff_t(pair >> 2) + pairBase_);
    const uint64_t countMask = uint64_t(maxCount_);
    return Entry{source, Element(source + step_[pair & 3]), Level(int64_t(rank >> (2 * countBits_)) + levelBase_),
                 maxCount_ - int((rank >> countBits_) & countMask), maxCount_ - int(rank & countMask)};
}

void FloodQueue::widen() {
    wideHeap_.reserve(heap_.capacity);
    for (std::size_t i = 0; i < heap_.size; ++i) wideHeap_.push_back(unpack(heap_.heap()[i]));
    heap_.release();
    wide_ = true;
}

FloodQueue::Level FloodQueue::topLevel() const {
    return wide_ ? wideHeap_.front().level
                 : Level(int64_t(heap_.heap()[0] >> (pairBits_ + 2 * countBits_)) + levelBase_);
}

void FloodQueue::collectCandidates(std::vector<Element>& out) const {
    const utility::PixelBox& b = graph_.box();
    if (b.isEmpty()) return;
    const std::ptrdiff_t s1 = graph_.colStride();
    // start[k]: where the candidates of key 255 - k begin.
    std::size_t start[257] = {0};
    for (int r = b.lower[0]; r <= b.upper[0]; ++r) {
        Element e = Element(graph_.elementOf(r, b.lower[1]));
        for (int c = b.lower[1]; c <= b.upper[1]; ++c, e += s1)
            if (graph_.label(e) == -1) ++start[256 - graph_.byte(e, 1)];
    }
    for (int k = 1; k <= 256; ++k) start[k] += start[k - 1];
    out.resize(start[256]);
    for (int r = b.lower[0]; r <= b.upper[0]; ++r) {
        Element e = Element(graph_.elementOf(r, b.lower[1]));
        for (int c = b.lower[1]; c <= b.upper[1]; ++c, e += s1)
            if (graph_.label(e) == -1) out[start[255 - graph_.byte(e, 1)]++] = e;
    }
}

void FloodQueue::popAndLabel() {
    Entry top;
    if (wide_) {
        top = wideHeap_.front();
        popToBack(wideHeap_.data(), wideHeap_.size(), RanksBelow(), [](std::size_t) {});
        wideHeap_.pop_back();
    } else {
        Packed* const a = heap_.heap();
        const std::size_t n = heap_.size;
        top = unpack(a[0]);
        const int shift = pairBits_;
        // The eight great-grandchildren of the hole fill one line: fetched
        // two levels before they are compared, the sinking hole waits less
        // on memory.
        popToBack(a, n, [shift](Packed x, Packed y) { return (x >> shift) < (y >> shift); },
                  [a, n](std::size_t hole) {
                      const std::size_t next = 8 * hole + 7;
                      if (next < n) prefetch(a + next);
                  });
        --heap_.size;
    }
    int32_t& label = graph_.label(top.destination);
    const int32_t sourceLabel = graph_.label(top.source);
    if (label == -1) {
        label = sourceLabel;
        pushNeighbours(top.destination, top.level, top.plateau, top.steps);
    } else if (label != sourceLabel) {
        regions_->addBoundary(sourceLabel, top.source, top.destination);
    }
}

void FloodQueue::seed(Element e, Level key) {
    graph_.label(e) = regions_->newLabel();
    pushNeighbours(e, key, 0, 0);
}

void FloodQueue::pushNeighbours(Element x, Level limit, int plateau, int steps) {
    for (int d = 0; d < 4; ++d) pushDirection(x, d, limit, plateau, steps);
}

void FloodQueue::pushBoundaryPair(Element x, Element y, Level limit, int plateau, int steps) {
    const std::ptrdiff_t* direction = std::find(step_, step_ + 4, y - x);
    if (direction != step_ + 4) {
        pushDirection(x, int(direction - step_), limit, plateau, steps);
        return;
    }
    // Not a neighbour: only the wide entries hold such a pair.
    if (graph_.label(y) == graph_.label(x)) return;
    const int h = int(graph_.byte(y, 1)) + offset_;
    if (!wide_) widen();
    const Entry entry{x, y, std::min(limit, h), h < limit ? 0 : plateau + 1, steps + 1};
    wideHeap_.push_back(entry);
    siftUp(wideHeap_.data(), wideHeap_.size() - 1, entry, RanksBelow());
}

void FloodQueue::pushDirection(Element x, int direction, Level limit, int plateau, int steps) {
    const Element y = Element(x + step_[direction]);
    if (graph_.label(y) == graph_.label(x)) return;
    const int h = int(graph_.byte(y, 1)) + offset_;
    const Entry entry{x, y, std::min(limit, h), h < limit ? 0 : plateau + 1, steps + 1};
    if (!wide_) {
        Packed p;
        if (pack(x, direction, entry.level, entry.plateau, entry.steps, p)) {
            heap_.push_back(p);
            const int shift = pairBits_;
            siftUp(heap_.heap(), heap_.size - 1, p, [shift](Packed a, Packed b) { return (a >> shift) < (b >> shift); });
            return;
        }
        widen();
    }
    wideHeap_.push_back(entry);
    siftUp(wideHeap_.data(), wideHeap_.size() - 1, entry, RanksBelow());
}

void watershedInnerAutoComplex(FloodQueue& flood, utility::ProgressRange range) { watershedInner(flood, range); }

}  // namespace watershed
}  // namespace ostrel
