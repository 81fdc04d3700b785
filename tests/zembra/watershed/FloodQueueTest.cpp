#include "watershed/FloodQueue.h"
#include "watershed/RegionTable.h"

#include "WatershedGrid.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <queue>
#include <random>
#include <set>
#include <vector>

namespace flood_queue_test {

using namespace ostrel::watershed;
using namespace ostrel::watershed::testing;
using ostrel::utility::Point;
using ostrel::utility::ProgressRange;
using blitz::Range;
using blitz::TinyVector;

namespace {

// The Auto complex flood as it was first written, on std::priority_queue:
// the queue's own order of equal ranks is what the statuses were made with.
class ReferenceFlood {
public:
    typedef PixelGraph::Element Element;
    typedef int Level;

    ReferenceFlood(const LevelImage& values, const LabelImage& labels, RegionTable& regions, int offset)
        : graph_(values, labels), regions_(&regions), offset_(offset) {}
    const PixelGraph& graph() const { return graph_; }
    void collectCandidates(std::vector<Candidate<Element, Level>>& out) const {
        const ostrel::utility::PixelBox& b = graph_.box();
        for (int r = b.lower[0]; r <= b.upper[0]; ++r) {
            Element e = graph_.elementOf(r, b.lower[1]);
            for (int c = b.lower[1]; c <= b.upper[1]; ++c, e += graph_.colStride())
                if (graph_.label(e) == -1) out.push_back({e, Level(graph_.byte(e, 1))});
        }
    }
    bool isLabelled(Element e) const { return graph_.label(e) != -1; }
    bool empty() const { return heap_.empty(); }
    Level topLevel() const { return heap_.top().level; }
    std::size_t waiting() const { return heap_.size(); }
    void popAndLabel() {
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
    void seed(Element e, Level key) {
        graph_.label(e) = regions_->newLabel();
        pushNeighbours(e, key, 0, 0);
    }
    void pushNeighbours(Element x, Level limit, int plateau, int steps) {
        const std::ptrdiff_t s0 = graph_.rowStride(), s1 = graph_.colStride();
        pushBoundaryPair(x, x - s0, limit, plateau, steps);
        pushBoundaryPair(x, x + s0, limit, plateau, steps);
        pushBoundaryPair(x, x - s1, limit, plateau, steps);
        pushBoundaryPair(x, x + s1, limit, plateau, steps);
    }
    void pushBoundaryPair(Element x, Element y, Level limit, int plateau, int steps) {
        if (graph_.label(y) == graph_.label(x)) return;
        const int h = int(graph_.byte(y, 1)) + offset_;
        heap_.push({x, y, std::min(limit, h), h < limit ? 0 : plateau + 1, steps + 1});
    }

private:
    typedef FloodEntry<Element, Level> Entry;
    PixelGraph graph_;
    RegionTable* regions_;
    std::priority_queue<Entry, std::vector<Entry>, Entry::RanksBelow> heap_;
    int offset_;
};

// Labels and boundary lists of one flood over a grid of few heights (so
// that most pairs tie), seeded as Auto complex seeds: two sides, walls, and
// the rest for the flood.
struct FloodResult {
    std::vector<int32_t> labels;
    std::vector<std::vector<std::pair<std::ptrdiff_t, std::ptrdiff_t>>> boundaries;
};

struct FloodCase {
    const char* name;
    int rows, cols;
    int offset;
    // extraSteps > 0: one more pair, from S at (1, 2) to the free (1, 3),
    // pushed after seeding with that limit and that many steps.
    int extraLimit;
    int extraSteps;
};

template <class Flood>
FloodResult floodGrid(const FloodCase& c) {
    Grid g(c.rows + 2, c.cols + 2, 0, 100, 0);
    std::mt19937 random(unsigned(c.rows * 131 + c.cols));
    const int heights[] = {100, 100, 100, 120, 80, 100, 140};
    for (int r = 1; r <= c.rows; ++r)
        for (int col = 1; col <= c.cols; ++col) g.values(r, col)[1] = (unsigned char)heights[random() % 7];
    RegionTable regions;
    regions.cap = 3;
    regions.newLabel();
    Flood flood(g.inside(), g.labels, regions, c.offset);
    const PixelGraph& graph = flood.graph();
    int32_t S = -1, Q = -1;
    for (int r = 1; r <= c.rows; ++r)
        for (int col = 1; col <= c.cols; ++col) {
            const unsigned kind = random() % 10;
            if (c.extraSteps > 0 && r == 1 && col == 3) continue;
            int32_t* side = kind == 0 || col <= 2 ? &S : (kind == 1 || col >= c.cols - 1 ? &Q : nullptr);
            if (kind == 2) g.labels(r, col) = 0;
            if (!side) continue;
            if (*side < 0) *side = regions.newLabel();
            g.labels(r, col) = *side;
            flood.pushNeighbours(graph.elementOf(r, col), g.values(r, col)[1], 0, 0);
        }
    if (c.extraSteps > 0)
        flood.pushBoundaryPair(graph.elementOf(1, 2), graph.elementOf(1, 3), c.extraLimit, 0, c.extraSteps);
    watershedInner(flood, ProgressRange());
    FloodResult result;
    for (int r = 0; r < c.rows + 2; ++r)
        for (int col = 0; col < c.cols + 2; ++col) result.labels.push_back(g.labels(r, col));
    for (int32_t label = 0; label < regions.regionCount(); ++label) {
        result.boundaries.emplace_back();
        for (const BoundaryPair& p : regions.boundary(label))
            result.boundaries.back().push_back({p.source, p.destination});
    }
    return result;
}

// The flood's queue serves pairs of equal rank in the order
// std::priority_queue did, so every label and boundary pair, in order, is
// what the first flood gave: packed ranks, and ranks that no longer pack
// (a level below the packed ones, a path longer than the packed count).
TEST(FloodQueue, TiesServedAsTheFirstQueueServedThem) {
    const FloodCase cases[] = {
        {"small", 6, 9, 0, 0, 0},
        {"wide plateau", 40, 70, 0, 0, 0},
        {"offset", 33, 51, 25, 0, 0},
        {"negative offset", 30, 30, -20, 0, 0},
        {"large negative offset", 20, 37, -10000, 0, 0},
        {"long path after seeding", 25, 40, 0, 90, 1 << 27},
        {"level below the packed ones after seeding", 25, 40, 0, -1, 1},
    };
    for (const FloodCase& c : cases) {
        SCOPED_TRACE(c.name);
        const FloodResult mine = floodGrid<FloodQueue>(c), first = floodGrid<ReferenceFlood>(c);
        EXPECT_TRUE(mine.labels == first.labels);
        ASSERT_EQ(mine.boundaries.size(), first.boundaries.size());
        for (std::size_t k = 0; k < mine.boundaries.size(); ++k) EXPECT_TRUE(mine.boundaries[k] == first.boundaries[k]) << k;
    }
}

// Auto complex: two seeded sides in a corridor of equal heights. Every pair
// waits at the limit, and the shorter plateau run is served first, so the
// sides grow alternately and meet in the middle.
TEST(FloodQueue, PrefersShortPlateauRuns) {
    Grid g(3, 11, 0, 100, 0);
    LabelImage& L = g.labels;
    RegionTable regions;
    regions.cap = 3;
    EXPECT_EQ(regions.newLabel(), 0);  // the wall
    FloodQueue flood(g.inside(), L, regions, 0);
    const PixelGraph& graph = flood.graph();
    const int S = regions.newLabel(), Q = regions.newLabel();
    L(1, 1) = S;
    L(1, 9) = Q;
    flood.pushNeighbours(graph.elementOf(1, 1), 100, 0, 0);
    flood.pushNeighbours(graph.elementOf(1, 9), 100, 0, 0);
    watershedInnerAutoComplex(flood, ProgressRange());
    for (int c = 1; c <= 4; ++c) EXPECT_EQ(L(1, c), S) << c;
    for (int c = 6; c <= 9; ++c) EXPECT_EQ(L(1, c), Q) << c;
    EXPECT_TRUE(L(1, 5) == S || L(1, 5) == Q);
    // Every pixel of S with a neighbour outside S is the source of a pair.
    std::set<std::pair<int, int>> sources;
    for (const BoundaryPair& p : regions.boundary(S)) {
        const Point s = graph.positionOf(p.source), d = graph.positionOf(p.destination);
        EXPECT_EQ(L(s[0], s[1]), S);
        EXPECT_NE(L(d[0], d[1]), S);
        EXPECT_EQ(std::abs(s[0] - d[0]) + std::abs(s[1] - d[1]), 1);
        sources.insert({s[0], s[1]});
    }
    for (int c = 1; c <= 9; ++c) {
        if (L(1, c) == S) {
            EXPECT_TRUE(sources.count({1, c})) << c;
        }
    }
}

// Pairs of equal level: a short plateau run beats a short path. S descends
// to the contested pixel through ever lower heights (plateau count 0, five
// steps); Q, next to it, reaches it at its own limit (plateau count 1, one
// step). S wins.
TEST(FloodQueue, PlateauRankBeforeStepCount) {
    Grid g(3, 11, 0, 100, 0);
    const int heights[] = {0, 150, 140, 130, 120, 110, 100, 100, 100, 100};
    for (int c = 1; c <= 9; ++c) g.values(1, c)[1] = (unsigned char)heights[c];
    RegionTable regions;
    regions.newLabel();
    const int S = regions.newLabel(), Q = regions.newLabel();
    FloodQueue flood(g.inside(), g.labels, regions, 0);
    g.labels(1, 1) = S;
    g.labels(1, 7) = Q;
    flood.pushNeighbours(flood.graph().elementOf(1, 1), 150, 0, 0);
    flood.pushNeighbours(flood.graph().elementOf(1, 7), 100, 0, 0);
    watershedInnerAutoComplex(flood, ProgressRange());
    EXPECT_EQ(g.labels(1, 6), S);
    EXPECT_EQ(g.labels(1, 8), Q);
}

// An unlabelled pocket lower than its surroundings starts no region of its
// own: it waits until a region reaches it.
TEST(FloodQueue, FillsLowPocketFromTheSeed) {
    Grid g(5, 7, 0, 120, 0);
    g.values(2, 3)[1] = 30;
    RegionTable regions;
    regions.newLabel();
    FloodQueue flood(g.inside(), g.labels, regions, 0);
    watershedInnerAutoComplex(flood, ProgressRange());
    EXPECT_EQ(regions.regionCount(), 2);
    EXPECT_TRUE(blitz::all(g.labels(Range(1, 3), Range(1, 5)) == 1));
}
// Offsets of the box and of its frame map back to their positions, for a
// box inside a wider array and with shifted bounds.
TEST(PixelGraph, PositionsOfBoxAndFrame) {
    LevelImage values(Range(-3, 6), Range(10, 21));
    LabelImage labels(Range(-3, 6), Range(10, 21));
    LevelImage inner = values(Range(-1, 4), Range(12, 18));
    inner.reindexSelf(TinyVector<int, 2>(-1, 12));
    const PixelGraph g(inner, labels);
    for (int r = -2; r <= 5; ++r)
        for (int c = 11; c <= 19; ++c) {
            const Point p = g.positionOf(g.elementOf(r, c));
            EXPECT_EQ(p[0], r);
            EXPECT_EQ(p[1], c);
            EXPECT_EQ(&g.label(g.elementOf(r, c)), &labels(r, c));
        }
}

}  // namespace

}  // namespace flood_queue_test
