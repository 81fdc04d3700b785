#include "watershed/FloodQueue.h"

#include <algorithm>

namespace ostrel {
namespace watershed {

FloodQueue::FloodQueue(const LevelImage& values, const LabelImage& labels, RegionTable& regions, int offset)
    : graph_(values, labels), regions_(&regions), offset_(offset) {}

void FloodQueue::collectCandidates(std::vector<Candidate<Element, Level>>& out) const {
    const utility::PixelBox& b = graph_.box();
    for (int r = b.lower[0]; r <= b.upper[0]; ++r) {
        Element e = graph_.elementOf(r, b.lower[1]);
        for (int c = b.lower[1]; c <= b.upper[1]; ++c, e += graph_.colStride())
            if (graph_.label(e) == -1) out.push_back({e, Level(graph_.byte(e, 1))});
    }
}

void FloodQueue::popAndLabel() {
    const Entry top = heap_.top();
    heap_.pop();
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
    heap_.push({x, y, std::min(limit, h), h < limit ? 0 : plateau + 1, steps + 1});
}

void watershedInnerAutoComplex(FloodQueue& flood, utility::ProgressRange range) { watershedInner(flood, range); }

}  // namespace watershed
}  // namespace ostrel
