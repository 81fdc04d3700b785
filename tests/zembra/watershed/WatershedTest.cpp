#include "watershed/BucketFlood.h"
#include "watershed/FloodQueue.h"
#include "watershed/RegionTable.h"

#include "WatershedGrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <random>
#include <vector>

namespace watershed_test {

using namespace ostrel::watershed;
using namespace ostrel::watershed::testing;
using ostrel::utility::IiUI;
using ostrel::utility::ProgressRange;
using ostrel::utility::ZeExCancel;
using blitz::Range;
using blitz::TinyVector;

namespace {

// Final watershed, offset 0: one corridor of height 50 with seed keys 200
// and 100. The first seed makes region 0, the second region 1 (100 is above
// the waiting level 50), and the two grow in alternating first-in-first-out
// waves that meet halfway.
TEST(BucketFlood, GrowsInAlternatingWaves) {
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
TEST(BucketFlood, KeepsPlateausApart) {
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

// The final watershed as written: every pair queued with its source, in
// first-in-first-out buckets, candidates through the generic stable sort.
class LiteralBucketFlood {
public:
    typedef std::ptrdiff_t Element;
    typedef int Level;
    LiteralBucketFlood(const LevelImage& v, const LabelImage& l, LabelCounter& c, int offset)
        : g_(v, l), counter_(&c), offset_(offset) {}
    void collectCandidates(std::vector<Candidate<Element, Level>>& out) const {
        const auto& b = g_.box();
        for (int r = b.lower[0]; r <= b.upper[0]; ++r)
            for (int c = b.lower[1]; c <= b.upper[1]; ++c) {
                const Element e = g_.elementOf(r, c);
                if (g_.label(e) == -1) out.push_back({e, g_.byte(e, 0)});
            }
    }
    bool isLabelled(Element e) const { return g_.label(e) != -1; }
    bool empty() const { return count_ == 0; }
    Level topLevel() const { return current_; }
    std::size_t waiting() const { return count_; }
    void popAndLabel() {
        const int v = current_;
        const auto entry = buckets_[v].front();
        buckets_[v].pop_front();
        if (--count_ == 0)
            current_ = 0;
        else
            while (buckets_[current_].empty()) --current_;
        if (g_.label(entry.second) == -1) {
            g_.label(entry.second) = g_.label(entry.first);
            pushNeighbours(entry.second, v);
        }
    }
    void seed(Element e, Level key) {
        g_.label(e) = counter_->newLabel();
        pushNeighbours(e, key);
    }

private:
    void pushNeighbours(Element x, int limit) {
        const std::ptrdiff_t R = g_.rowStride();
        for (std::ptrdiff_t d : {std::ptrdiff_t(-1), std::ptrdiff_t(1), -R, R, R - 1, R + 1, -R - 1, -R + 1}) {
            const Element y = x + d;
            if (g_.label(y) == g_.label(x)) continue;
            const int level = std::max(0, std::min(limit, std::max(g_.byte(x, 1), g_.byte(y, 1)) + offset_));
            buckets_[level].push_back({x, y});
            current_ = std::max(current_, level);
            ++count_;
        }
    }
    PixelGraph g_;
    LabelCounter* counter_;
    int offset_;
    std::deque<std::pair<Element, Element>> buckets_[256];
    int current_ = 0;
    std::size_t count_ = 0;
};

// Smooth and noisy level images, walls inside, offsets from negative to
// large: the bucket flood gives exactly the labels of the literal flood.
TEST(BucketFlood, MatchesLiteralFlood) {
    std::mt19937 rng(17);
    for (int trial = 0; trial < 12; ++trial) {
        const int rows = 20 + int(rng() % 40), cols = 20 + int(rng() % 40);
        const int noise = trial % 3 == 0 ? 255 : 1 + int(rng() % 24);
        const int offset = int(rng() % 40) - 8;
        Grid a(rows, cols, 0, 0, 0);
        for (int r = 1; r < rows - 1; ++r)
            for (int c = 1; c < cols - 1; ++c) {
                const int base = int(100 + 80 * std::sin(r / 6.0 + trial) * std::cos(c / 9.0));
                const int upper = std::min(255, std::max(0, base + int(rng() % noise)));
                const int lower = std::max(0, upper - int(rng() % 12));
                a.values(r, c) = Rec(upper, lower, 0);
                if (rng() % 50 == 0) a.labels(r, c) = 0;
            }
        Grid b(rows, cols, 0, 0, 0);  // own memory; Blitz++ assignment copies elements
        b.values = a.values;
        b.labels = a.labels;
        LabelCounter ca(2147483646, 1), cb(2147483646, 1);
        BucketFlood fast(a.inside(), a.labels, ca, offset);
        watershedInner(fast, ProgressRange());
        LiteralBucketFlood literal(b.inside(), b.labels, cb, offset);
        watershedInner(literal, ProgressRange());
        EXPECT_EQ(ca.next, cb.next) << trial;
        ASSERT_TRUE(blitz::all(a.labels == b.labels)) << trial;
    }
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
    LabelCounter counter;
    EXPECT_THROW(BucketFlood(values, labels, counter, 0), std::invalid_argument);
    LabelImage shifted(Range(1, 5), Range(0, 4));  // same layout, does not cover row 0
    EXPECT_THROW(BucketFlood(values, shifted, counter, 0), std::invalid_argument);
    LevelImage transposedValues = values.transpose(1, 0);
    LabelImage transposedLabels = LabelImage(5, 5).transpose(1, 0);
    RegionTable regions;
    EXPECT_THROW(FloodQueue(transposedValues, transposedLabels, regions, 0), std::invalid_argument);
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

}  // namespace

}  // namespace watershed_test
