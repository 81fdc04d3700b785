#include "watershed/FloodQueue.h"

#include <algorithm>

namespace ostrel {
namespace watershed {

namespace {

// The push and pop of std::priority_queue on libstdc++'s binary heap, move
// for move: pairs of equal rank come out in that heap's order whatever the
// entry type. `ranksBelow(a, b)`: a is served after b.
template <class T, class Below>
void heapPush(std::vector<T>& heap, const T& value, Below ranksBelow) {
    heap.push_back(value);
    T* const a = heap.data();
    std::size_t hole = heap.size() - 1;
    while (hole > 0) {
        const std::size_t parent = (hole - 1) / 2;
        if (!ranksBelow(a[parent], value)) break;
        a[hole] = a[parent];
        hole = parent;
    }
    a[hole] = value;
}

// The hole left by the top sinks to a leaf along the higher child (the
// right one on a tie), then the last entry rises from there.
template <class T, class Below>
void heapPop(std::vector<T>& heap, Below ranksBelow) {
    const std::size_t n = heap.size();
    if (n > 1) {
        T* const a = heap.data();
        const T value = a[n - 1];
        a[n - 1] = a[0];
        const std::size_t len = n - 1;
        std::size_t hole = 0, child = 0;
        while (child < (len - 1) / 2) {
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
        while (hole > 0) {
            const std::size_t parent = (hole - 1) / 2;
            if (!ranksBelow(a[parent], value)) break;
            a[hole] = a[parent];
            hole = parent;
        }
        a[hole] = value;
    }
    heap.pop_back();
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
    // A flood keeps at most about one pair per pixel waiting; room for that
    // spares the copies of a growing heap.
    heap_.reserve(std::size_t(std::max<int64_t>(0, graph_.box().area())));
}

bool FloodQueue::packRank(Level level, int plateau, int steps, uint64_t& rank) const {
    const int64_t l = int64_t(level) - levelBase_;
    if (l < 0 || l >= (int64_t(1) << kLevelBits) || plateau < 0 || plateau > kMaxCount || steps < 0 ||
        steps > kMaxCount)
        return false;
    rank = (uint64_t(l) << (2 * kCountBits)) | (uint64_t(kMaxCount - plateau) << kCountBits) |
           uint64_t(kMaxCount - steps);
    return true;
}

FloodQueue::Entry FloodQueue::unpack(const Packed& p) const {
    const std::ptrdiff_t source = p.pair >> 2;
    const int countMask = kMaxCount;
    return Entry{source, source + step_[p.pair & 3], Level(int64_t(p.rank >> (2 * kCountBits)) + levelBase_),
                 kMaxCount - int((p.rank >> kCountBits) & uint64_t(countMask)),
                 kMaxCount - int(p.rank & uint64_t(countMask))};
}

void FloodQueue::widen() {
    wideHeap_.reserve(heap_.capacity());
    for (const Packed& p : heap_) wideHeap_.push_back(unpack(p));
    std::vector<Packed>().swap(heap_);
    wide_ = true;
}

FloodQueue::Level FloodQueue::topLevel() const {
    return wide_ ? wideHeap_.front().level : Level(int64_t(heap_.front().rank >> (2 * kCountBits)) + levelBase_);
}

void FloodQueue::collectCandidates(std::vector<Element>& out) const {
    const utility::PixelBox& b = graph_.box();
    if (b.isEmpty()) return;
    const std::ptrdiff_t s1 = graph_.colStride();
    // start[k]: where the candidates of key 255 - k begin.
    std::size_t start[257] = {0};
    for (int r = b.lower[0]; r <= b.upper[0]; ++r) {
        Element e = graph_.elementOf(r, b.lower[1]);
        for (int c = b.lower[1]; c <= b.upper[1]; ++c, e += s1)
            if (graph_.label(e) == -1) ++start[256 - graph_.byte(e, 1)];
    }
    for (int k = 1; k <= 256; ++k) start[k] += start[k - 1];
    out.resize(start[256]);
    for (int r = b.lower[0]; r <= b.upper[0]; ++r) {
        Element e = graph_.elementOf(r, b.lower[1]);
        for (int c = b.lower[1]; c <= b.upper[1]; ++c, e += s1)
            if (graph_.label(e) == -1) out[start[255 - graph_.byte(e, 1)]++] = e;
    }
}

void FloodQueue::popAndLabel() {
    Entry top;
    if (wide_) {
        top = wideHeap_.front();
        heapPop(wideHeap_, RanksBelow());
    } else {
        top = unpack(heap_.front());
        heapPop(heap_, [](const Packed& a, const Packed& b) { return a.rank < b.rank; });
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
    const std::ptrdiff_t s0 = graph_.rowStride(), s1 = graph_.colStride();
    pushBoundaryPair(x, x - s0, limit, plateau, steps);
    pushBoundaryPair(x, x + s0, limit, plateau, steps);
    pushBoundaryPair(x, x - s1, limit, plateau, steps);
    pushBoundaryPair(x, x + s1, limit, plateau, steps);
}

void FloodQueue::pushBoundaryPair(Element x, Element y, Level limit, int plateau, int steps) {
    if (graph_.label(y) == graph_.label(x)) return;
    const int h = int(graph_.byte(y, 1)) + offset_;
    const Entry entry{x, y, std::min(limit, h), h < limit ? 0 : plateau + 1, steps + 1};
    if (!wide_) {
        const std::ptrdiff_t* direction = std::find(step_, step_ + 4, y - x);
        uint64_t rank;
        if (direction != step_ + 4 && packRank(entry.level, entry.plateau, entry.steps, rank)) {
            heapPush(heap_, Packed{rank, x * 4 + (direction - step_)},
                     [](const Packed& a, const Packed& b) { return a.rank < b.rank; });
            return;
        }
        widen();
    }
    heapPush(wideHeap_, entry, RanksBelow());
}

void watershedInnerAutoComplex(FloodQueue& flood, utility::ProgressRange range) { watershedInner(flood, range); }

}  // namespace watershed
}  // namespace ostrel
