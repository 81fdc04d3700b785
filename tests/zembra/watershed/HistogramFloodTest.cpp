/*
 * Floods tables of counted six-byte colour keys and checks the labels the bins receive. One test
 * works out the expected labels by hand on a small table; the other floods seven levels of random
 * tables with one and with eight threads and requires the same label for every key. Both use an
 * unordered_map with the hash and equality defined here.
 */
#include "watershed/HistogramFlood.h"

#include "utility/PixelBox.h"

#include <gtest/gtest.h>

#include <random>
#include <unordered_map>
#include <vector>

namespace histogram_flood_test {

using namespace ostrel::watershed;
using ostrel::utility::ColourKey;
using ostrel::utility::ProgressRange;
using ostrel::utility::WorkDispenser;

namespace {

struct Bin {
    int32_t label = -1;
    uint32_t count = 0;
};
struct KeyHash {
    size_t operator()(const ColourKey& k) const {
        // Different keys can share a hash: byte 0 equal to 16 and byte 4 equal to 1, all else
        // zero, both give 16. KeyEqual therefore has to compare all six bytes.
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
TEST(HistogramFlood, FollowsCountsAndStopsAtByteEnds) {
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
    // Regions are numbered by falling count of their peaks: 60 gets 0, 50 gets 1, 30 gets 2 and 20
    // gets 3. Bin (255, 5), with count 2, comes last as region 4, because it does not touch (0, 5)
    // across the byte end.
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
            // The generator is called in a fixed order, so equal seeds build equal tables. Each
            // level draws its own increment of 1 to 3, so totals differ between levels.
            tables[size_t(level)][ostrel::utility::shiftKeyBits(k, level)].count += 1 + rng() % 3;
        }
    }
    return tables;
}

TEST(HistogramFlood, LevelsSameAtOneAndEightThreads) {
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
            // Labels are matched by key, not by iteration order, and at() throws if the other
            // table lacks the key.
            ASSERT_EQ(node.second.label, eight[size_t(level)].at(node.first).label);
        }
    }
}

}  // namespace

}  // namespace histogram_flood_test
