#include "watershed/BucketFlood.h"
#include "watershed/FloodQueue.h"
#include "watershed/HistogramFlood.h"
#include "watershed/RegionTable.h"

#include "utility/PixelBox.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <unordered_map>
#include <vector>

using namespace ostrel::watershed;
using ostrel::utility::ColourKey;
using ostrel::utility::IiUI;
using ostrel::utility::Point;
using ostrel::utility::ProgressRange;
using ostrel::utility::WorkDispenser;
using ostrel::utility::ZeExCancel;
using blitz::Range;
using blitz::TinyVector;

namespace {

typedef TinyVector<unsigned char, 3> Rec;

// A rows x cols grid whose outer ring is labelled `frame` (the wall that
// stops the pixel floods) and whose inside is unlabelled.
struct Grid {
    LevelImage values;
    LabelImage labels;
    Grid(int rows, int cols, int seedKey, int height, int frame = -2) : values(rows, cols), labels(rows, cols) {
        values = Rec(seedKey, height, 0);
        labels = frame;
        labels(Range(1, rows - 2), Range(1, cols - 2)) = -1;
    }
    // Blitz++ subarrays keep the parent's base; the flood needs the view in
    // the coordinates of the label image.
    LevelImage inside() {
        LevelImage v = values(Range(1, values.rows() - 2), Range(1, values.cols() - 2));
        v.reindexSelf(TinyVector<int, 2>(1, 1));
        return v;
    }
};

// Final watershed, offset 0: one corridor of height 50 with seed keys 200
// and 100. The first seed makes region 0, the second region 1 (100 is above
// the waiting level 50), and the two grow in alternating first-in-first-out
// waves that meet halfway.
TEST(Watershed, BucketFloodGrowsInAlternatingWaves) {
    Grid g(3, 21, 0, 50);
    g.values(1, 3)[0] = 200;
    g.values(1, 15)[0] = 100;
    LabelCounter counter;
    BucketFlood flood(g.inside(), g.labels, counter, 0);
    watershedInner(flood, ProgressRange());
    for (int c = 1; c <= 19; ++c) EXPECT_EQ(g.labels(1, c), c <= 9 ? 0 : 1) << c;
    EXPECT_EQ(counter.next, 2);
    EXPECT_TRUE(flood.empty());
    EXPECT_EQ(g.labels(0, 5), -2);
}

// Two plateaus of height 200 joined only through a valley two pixels wide
// of height 10 (a pair's level takes the higher of its two heights): each
// plateau, reached diagonally too, belongs wholly to the region seeded in
// it, and each side of the valley to the plateau next to it.
TEST(Watershed, BucketFloodKeepsPlateausApart) {
    Grid g(9, 20, 0, 200);
    for (int r = 1; r <= 7; ++r) g.values(r, 9)[1] = g.values(r, 10)[1] = 10;
    g.values(6, 2)[0] = 90;
    g.values(2, 15)[0] = 80;
    // A diagonal staircase of wall pixels makes parts of the left plateau
    // reachable only through corners.
    g.labels(2, 3) = -2;
    g.labels(3, 4) = -2;
    g.labels(4, 5) = -2;
    LabelCounter counter(2147483646, 7);
    BucketFlood flood(g.inside(), g.labels, counter, 0);
    watershedInner(flood, ProgressRange());
    for (int r = 1; r <= 7; ++r)
        for (int c = 1; c <= 18; ++c) {
            if (g.labels(r, c) == -2) continue;
            EXPECT_EQ(g.labels(r, c), c <= 9 ? 7 : 8) << r << "," << c;
        }
    EXPECT_EQ(counter.next, 9);
}

struct Reports : IiUI {
    std::vector<std::pair<float, std::string>> calls;
    int cancelAt = -1;
    void progress(float f, const std::string& label) override {
        calls.emplace_back(f, label);
        if (int(calls.size()) == cancelAt) throw ZeExCancel();
    }
};

TEST(Watershed, NothingUnlabelledReportsNothing) {
    Grid g(4, 4, 9, 9);
    g.labels = 3;
    LabelCounter counter;
    BucketFlood flood(g.inside(), g.labels, counter, 0);
    Reports ui;
    watershedInner(flood, ProgressRange(&ui, 0.0f, 1.0f, 0.0f));
    EXPECT_TRUE(ui.calls.empty());
    EXPECT_EQ(counter.next, 0);
}

TEST(Watershed, ReportsWithinRangeAndCancels) {
    Grid g(202, 202, 0, 0);
    std::mt19937 rng(2);
    for (int r = 1; r <= 200; ++r)
        for (int c = 1; c <= 200; ++c) g.values(r, c) = Rec(rng() % 256, rng() % 256, 0);
    LabelCounter counter;
    {
        BucketFlood flood(g.inside(), g.labels, counter, 3);
        Reports ui;
        watershedInner(flood, ProgressRange(&ui, 0.2f, 0.6f, 0.5f));  // sub-range 0.4 .. 0.58
        ASSERT_FALSE(ui.calls.empty());
        float last = 0.0f;
        for (const auto& call : ui.calls) {
            EXPECT_GE(call.first, 0.4f - 1e-6f);
            EXPECT_LE(call.first, 0.58f + 1e-6f);
            EXPECT_GE(call.first, last);
            last = call.first;
            EXPECT_NE(call.second.find("Watershed inner"), std::string::npos);
        }
        for (int r = 1; r <= 200; ++r)
            for (int c = 1; c <= 200; ++c) ASSERT_GE(g.labels(r, c), 0);
    }
    g.labels(Range(1, 200), Range(1, 200)) = -1;
    BucketFlood flood(g.inside(), g.labels, counter, 3);
    Reports ui;
    ui.cancelAt = 1;
    EXPECT_THROW(watershedInner(flood, ProgressRange(&ui, 0.0f, 1.0f, 0.0f)), ZeExCancel);
    EXPECT_GT(int(blitz::count(g.labels == -1)), 0);
}

TEST(Watershed, FloodNeedsMatchingLayouts) {
    LevelImage values(5, 5);
    LabelImage labels(5, 6);
    EXPECT_THROW(BucketFlood(values, labels, *new LabelCounter(), 0), std::invalid_argument);
}

TEST(Watershed, LabelCountersShareTheCap) {
    RegionTable table;
    table.cap = 3;
    std::vector<int> got;
    for (int i = 0; i < 6; ++i) got.push_back(table.newLabel());
    EXPECT_EQ(got, (std::vector<int>{0, 1, 2, 3, 3, 3}));
    EXPECT_EQ(table.regionCount(), 4);
    LabelCounter counter(2, 0);
    got.clear();
    for (int i = 0; i < 5; ++i) got.push_back(counter.newLabel());
    EXPECT_EQ(got, (std::vector<int>{0, 1, 2, 2, 2}));
}

// Auto complex: two seeded sides in a corridor of equal heights. Every pair
// waits at the limit, and the shorter plateau run is served first, so the
// sides grow alternately and meet in the middle.
TEST(Watershed, FloodQueuePrefersShortPlateauRuns) {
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
TEST(Watershed, FloodQueuePlateauRankBeforeStepCount) {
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
TEST(Watershed, FloodQueueFillsLowPocketFromTheSeed) {
    Grid g(5, 7, 0, 120, 0);
    g.values(2, 3)[1] = 30;
    RegionTable regions;
    regions.newLabel();
    FloodQueue flood(g.inside(), g.labels, regions, 0);
    watershedInnerAutoComplex(flood, ProgressRange());
    EXPECT_EQ(regions.regionCount(), 2);
    EXPECT_TRUE(blitz::all(g.labels(Range(1, 3), Range(1, 5)) == 1));
}

struct Bin {
    int32_t label = -1;
    uint32_t count = 0;
};
struct KeyHash {
    size_t operator()(const ColourKey& k) const {
        const uint32_t w = k[0] | (uint32_t(k[1]) << 8) | (uint32_t(k[2]) << 16) | (uint32_t(k[3]) << 24);
        return ((((uint32_t(k[5]) << 16) ^ uint32_t(k[4])) << 4) ^ w);
    }
};
struct KeyEqual {
    bool operator()(const ColourKey& a, const ColourKey& b) const {
        for (int i = 0; i < 6; ++i)
            if (a[i] != b[i]) return false;
        return true;
    }
};
typedef std::unordered_map<ColourKey, Bin, KeyHash, KeyEqual> Table;

ColourKey key(int b0, int b1 = 0) { return ColourKey(b0, b1, 0, 0, 0, 0); }

// Counts along byte 0: two peaks at 1 and 6 joined through the low bins 3
// and 4 (a bin passes on half its count as the level of its pairs), and bins
// at the byte ends that are neighbours only if a key byte wrapped around.
TEST(Watershed, HistogramFloodFollowsCountsAndStopsAtByteEnds) {
    Table t;
    const int counts[] = {8, 20, 8, 1, 1, 10, 30, 10};
    for (int i = 0; i < 8; ++i) t[key(i)].count = uint32_t(counts[i]);
    t[key(0, 5)].count = 60;
    t[key(255, 5)].count = 2;
    t[key(255)].count = 50;
    t[key(255, 1)].count = 3;
    LabelCounter counter;
    HistogramFlood<Table> flood(t, counter);
    watershedInner(flood, ProgressRange());
    EXPECT_EQ(t[key(0, 5)].label, 0);
    EXPECT_EQ(t[key(255)].label, 1);
    EXPECT_EQ(t[key(255, 1)].label, 1);
    const int expected[] = {3, 3, 3, 3, 2, 2, 2, 2};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(t[key(i)].label, expected[i]) << i;
    EXPECT_EQ(t[key(255, 5)].label, 4);
    EXPECT_EQ(counter.next, 5);
}

std::vector<Table> randomLevels(unsigned seed) {
    std::vector<Table> tables(7);
    std::mt19937 rng(seed);
    for (int n = 0; n < 3000; ++n) {
        ColourKey k;
        for (int i = 0; i < 6; ++i) k[i] = (unsigned char)(rng() % 12);
        for (int level = 0; level < 7; ++level) {
            tables[size_t(level)][ostrel::utility::shiftKeyBits(k, level)].count += 1 + rng() % 3;
        }
    }
    return tables;
}

TEST(Watershed, HistogramLevelsSameAtOneAndEightThreads) {
    std::vector<Table> one = randomLevels(7), eight = randomLevels(7);
    LabelCounter c1[7], c8[7];
    int32_t r1[7], r8[7];
    WorkDispenser d;
    floodHistogramLevels(d, one.data(), c1, r1, 6, 1);
    floodHistogramLevels(d, eight.data(), c8, r8, 6, 8);
    for (int level = 0; level < 7; ++level) {
        EXPECT_EQ(r1[level], r8[level]);
        EXPECT_GT(r1[level], 0);
        EXPECT_EQ(r1[level], c1[level].next);
        for (const auto& node : one[size_t(level)]) {
            ASSERT_NE(node.second.label, -1);
            ASSERT_EQ(node.second.label, eight[size_t(level)].at(node.first).label);
        }
    }
}

}  // namespace
