#include "watershed/FloodQueue.h"
#include "watershed/RegionTable.h"

#include "WatershedGrid.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <vector>

using namespace ostrel::watershed;
using namespace ostrel::watershed::testing;
using ostrel::utility::Point;
using ostrel::utility::ProgressRange;
using blitz::Range;
using blitz::TinyVector;

namespace {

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
