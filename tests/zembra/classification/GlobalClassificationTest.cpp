// The global colour classification: level histograms, the bin flood and
// the per-pixel partition, on hand-made feature images.
#include "AnalysisTestSupport.h"
#include "classification/BinFlood.h"
#include "classification/GlobalClassification.h"
#include "watershed/HistogramFlood.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <random>
#include <vector>

namespace global_classification_test {

using classification::FeatureView;
using classification::GlobalClassification;
using ostrel::utility::ColourKey;
using ostrel::utility::ProgressRange;

namespace {

// The casts keep only the low eight bits, so callers can pass int expressions but must stay within
// 0..255 to get the value they wrote.
ColourKey key(int a, int b, int c, int d, int e, int f) {
    return ColourKey((unsigned char)a, (unsigned char)b, (unsigned char)c, (unsigned char)d, (unsigned char)e,
                     (unsigned char)f);
}

// One row holding each key as often as its count says.
FeatureView featuresOf(const std::vector<std::pair<ColourKey, int>>& bins) {
    // The view is sized once, so the counts are summed first. Bins with a larger count simply fill
    // more neighbouring pixels, in the order of the list.
    int n = 0;
    for (const auto& b : bins) n += b.second;
    FeatureView f(1, n);
    int c = 0;
    for (const auto& b : bins)
        for (int k = 0; k < b.second; ++k) f(0, c++) = b.first;
    return f;
}

// Four base colours with a little jitter, so that many pixels share or nearly share a key. C++
// leaves open in which order the arguments of key() draw from gen, so tests derive their
// expectations from the image itself and not from fixed values.
FeatureView randomFeatures(int rows, int cols, unsigned seed) {
    FeatureView f(rows, cols);
    std::mt19937 gen(seed);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const int base = int(gen() % 4) * 50;
            f(r, c) = key(base + int(gen() % 6), base + int(gen() % 5), 100 + int(gen() % 4), base + int(gen() % 3), 255 - base,
                          int(gen() % 3));
        }
    return f;
}

// The key must already be shifted to the level. A missing bin gives -2, which keeps it apart from
// a bin that exists but still carries the unlabelled -1.
int labelOf(GlobalClassification& g, int level, const ColourKey& k) {
    const auto it = g.tables[level].find(k);
    return it == g.tables[level].end() ? -2 : it->second.label;
}

// Keeps every reported value and can cancel from inside a report. The value is stored before the
// comparison, so cancelAt = 2 throws on the second report; the default -1 never equals a size and
// lets everything pass.
struct Recorder : ostrel::utility::IiUI {
    std::vector<float> values;
    int cancelAt = -1;
    void progress(float f, const std::string&) override {
        values.push_back(f);
        if (int(values.size()) == cancelAt) throw ostrel::utility::ZeExCancel();
    }
};

TEST(GlobalClassification, OneColourHasOneClassPerLevel) {
    FeatureView f(5, 7);
    f = key(255, 128, 3, 0, 77, 9);
    GlobalClassification g;
    g.takeFeatures(f);
    g.classify(ProgressRange());
    for (int L = 0; L < 7; ++L) {
        ASSERT_EQ(g.tables[L].size(), 1u) << L;
        EXPECT_EQ(g.tables[L].begin()->second.count, 35u);
        EXPECT_EQ(g.tables[L].begin()->second.label, 0);
        EXPECT_EQ(g.results[L], 1);
    }
    // Each byte is halved without rounding: 255, 128, 3, 0, 77, 9 become 127, 64, 1, 0, 38, 4.
    EXPECT_EQ(labelOf(g, 1, key(127, 64, 1, 0, 38, 4)), 0);
    // Six shifts leave the top two bits of each byte: 255 gives 3, 128 gives 2, 77 gives 1, and
    // the small values give 0.
    EXPECT_EQ(labelOf(g, 6, key(3, 2, 0, 0, 1, 0)), 0);
}

TEST(GlobalClassification, LevelsShiftKeysAndKeepTheTotal) {
    GlobalClassification g;
    // The two keys differ only in the lowest bit of the first byte. They are two bins at level 0,
    // but 10 >> 1 and 11 >> 1 are both 5, so level 1 merges them into one bin of 3 + 2 = 5 pixels.
    g.takeFeatures(featuresOf({{key(10, 20, 30, 40, 50, 60), 3}, {key(11, 20, 30, 40, 50, 60), 2}}));
    g.buildHistograms(ProgressRange());
    EXPECT_EQ(g.tables[0].size(), 2u);
    ASSERT_EQ(g.tables[1].size(), 1u);
    EXPECT_EQ(g.tables[1].begin()->second.count, 5u);

    // Large enough for the counting passes to run on the worker pool.
    const int rows = 200, cols = 181;
    const FeatureView f = randomFeatures(rows, cols, 5);
    g.takeFeatures(f);
    g.buildHistograms(ProgressRange());
    for (int L = 0; L < 7; ++L) {
        // A plain recount of the shifted keys, independent of the table under test.
        std::map<std::vector<int>, unsigned> expected;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                std::vector<int> k;
                for (int i = 0; i < 6; ++i) k.push_back(f(r, c)[i] >> L);
                ++expected[k];
            }
        // The sizes must be compared before the loop below, because expected[k] inserts a zero for
        // a key it does not know. With equal sizes, a wrong bin then shows up as a count that
        // differs from 0.
        ASSERT_EQ(g.tables[L].size(), expected.size()) << L;
        unsigned total = 0;
        for (const auto& node : g.tables[L]) {
            std::vector<int> k;
            for (int i = 0; i < 6; ++i) k.push_back(node.first[i]);
            EXPECT_EQ(node.second.count, expected[k]);
            total += node.second.count;
        }
        EXPECT_EQ(total, unsigned(rows * cols));
    }
}

TEST(GlobalClassification, BinsDrainToTheirMode) {
    // A chain of bins one step apart: 10 pixels, 3, then 8. The first mode
    // floods the middle bin at level min(10, 10 >> 1) = 5; the third bin
    // (8 > 5) starts a class of its own. A far bin is a class by itself.
    GlobalClassification g;
    const ColourKey a = key(100, 0, 0, 0, 0, 0), b = key(101, 0, 0, 0, 0, 0), c = key(102, 0, 0, 0, 0, 0),
                    far = key(0, 0, 0, 0, 0, 200);
    // The largest bin is listed last on purpose: labels must follow decreasing count (a 10, c 8,
    // far 1), not the order in which the pixels are met.
    g.takeFeatures(featuresOf({{b, 3}, {c, 8}, {far, 1}, {a, 10}}));
    g.classify(ProgressRange());
    EXPECT_EQ(labelOf(g, 0, a), 0);
    EXPECT_EQ(labelOf(g, 0, b), 0);
    EXPECT_EQ(labelOf(g, 0, c), 1);
    EXPECT_EQ(labelOf(g, 0, far), 2);
    EXPECT_EQ(g.results[0], 3);
    // At level 1, a and b share a bin of 13 pixels; c's bin (8 > 13 >> 1)
    // still starts its own class.
    EXPECT_EQ(labelOf(g, 1, key(50, 0, 0, 0, 0, 0)), 0);
    // 102 >> 1 is 51, one step from the merged bin at 50, and its 8 pixels exceed 13 >> 1 = 6.
    // With the far bin that makes three classes again.
    EXPECT_EQ(labelOf(g, 1, key(51, 0, 0, 0, 0, 0)), 1);
    EXPECT_EQ(g.results[1], 3);
}

TEST(GlobalClassification, PartitionLabelsPixelsAtALevel) {
    const FeatureView f = randomFeatures(33, 29, 9);
    GlobalClassification g;
    g.takeFeatures(f);
    g.classify(ProgressRange());
    blitz::Array<int32_t, 2> classes(33, 29);
    // A value that is no label, so a pixel the partition skipped would fail the checks below.
    classes = -7;
    EXPECT_EQ(g.partition(3, classes, ProgressRange()), g.results[3]);
    for (int r = 0; r < 33; ++r)
        for (int c = 0; c < 29; ++c) {
            ASSERT_EQ(classes(r, c), labelOf(g, 3, ostrel::utility::shiftKeyBits(f(r, c), 3)));
            ASSERT_GE(classes(r, c), 0);
            ASSERT_LT(classes(r, c), g.results[3]);
        }
    // A value that was never counted gets no class.
    FeatureView other(1, 1);
    other = key(1, 1, 1, 1, 1, 1);
    // Swaps the image under the finished tables. Going through takeFeatures instead would empty
    // them. The third byte of every counted key is 100 or more, so this key has no bin.
    g.features.reference(other);
    blitz::Array<int32_t, 2> one(1, 1);
    g.partition(0, one, ProgressRange());
    EXPECT_EQ(one(0, 0), -1);
}

// A partition gives its level's slots back, and the next one at that level
// labels as the first did, uncounted values included.
TEST(GlobalClassification, PartitionsAgainAfterItsSlotsWereReleased) {
    FeatureView f = randomFeatures(40, 31, 4);
    GlobalClassification g;
    g.takeFeatures(f);
    g.classify(ProgressRange());
    // Written after classify, so the tables do not know it, while the partition still sees it
    // because g shares the pixels of f. Its third byte is 10, or 2 at level 2, where counted keys
    // have at least 100, or 25, so it is missing at both levels tried.
    f(5, 7) = key(250, 250, 10, 250, 10, 250);  // never counted
    for (int level : {0, 2}) {
        blitz::Array<int32_t, 2> first(40, 31), second(40, 31);
        first = -7;
        second = -7;
        const int count = g.partition(level, first, ProgressRange());
        EXPECT_FALSE(g.tables[level].hasSlots());
        EXPECT_EQ(g.partition(level, second, ProgressRange()), count);
        EXPECT_FALSE(g.tables[level].hasSlots());
        EXPECT_TRUE(blitz::all(first == second));
        EXPECT_EQ(first(5, 7), -1);
        // Rows from 6 on lie below the changed pixel, so every one of their keys was counted and
        // must have a label.
        EXPECT_GE(blitz::min(first(blitz::Range(6, 39), blitz::Range::all())), 0);
    }
}

// New features clear the tables and set the results to -1, but the label counter runs on. The
// first run uses label 0, the second gives 1 to the bin of 15 pixels and 2 to the single pixel. A
// result is therefore one past the highest label, here 3, and not the number of classes.
TEST(GlobalClassification, LabelsContinueAfterNewFeatures) {
    FeatureView f(4, 4);
    f = key(1, 2, 3, 4, 5, 6);
    GlobalClassification g;
    g.takeFeatures(f);
    g.classify(ProgressRange());
    ASSERT_EQ(g.results[0], 1);
    // A deep copy is needed, since a plain blitz copy would share its pixels with f.
    FeatureView h = f.copy();
    h(0, 0) = key(200, 2, 3, 4, 5, 6);
    g.takeFeatures(h);
    EXPECT_EQ(g.results[0], -1);
    EXPECT_EQ(g.tables[0].size(), 0u);
    g.classify(ProgressRange());
    EXPECT_EQ(g.results[0], 3);
    EXPECT_EQ(labelOf(g, 0, key(1, 2, 3, 4, 5, 6)), 1);
    EXPECT_EQ(labelOf(g, 0, key(200, 2, 3, 4, 5, 6)), 2);
}

TEST(GlobalClassification, ProgressInItsFifthAndCancel) {
    const FeatureView f = randomFeatures(5000, 3, 1);
    Recorder rec;
    GlobalClassification g;
    g.takeFeatures(f);
    g.classify(ProgressRange(&rec, 0.1f, 0.3f, 0.0f));
    ASSERT_FALSE(rec.values.empty());
    for (size_t i = 1; i < rec.values.size(); ++i) EXPECT_GE(rec.values[i], rec.values[i - 1]);
    EXPECT_GE(rec.values.front(), 0.1f);
    // The range runs from 0.1 to 0.3 and classification may use its first fifth, so the last
    // report is at most 0.1 + 0.2 * 0.2 = 0.14, plus room for float rounding.
    EXPECT_LE(rec.values.back(), 0.1f + 0.2f * 0.2f + 1e-6f);
    EXPECT_TRUE(g.classified());

    Recorder cancel;
    // The first report passes and the second throws, so the run stops after it has begun. The
    // exception must reach the caller and the object must not count as classified.
    cancel.cancelAt = 2;
    GlobalClassification h;
    h.takeFeatures(f);
    EXPECT_THROW(h.classify(ProgressRange(&cancel, 0.0f, 1.0f, 0.0f)), ostrel::utility::ZeExCancel);
    EXPECT_FALSE(h.classified());
}

TEST(GlobalClassification, BinGraphHoldsEveryKeyNeighbour) {
    GlobalClassification g;
    g.takeFeatures(randomFeatures(60, 50, 13));
    g.buildHistograms(ProgressRange());
    classification::BinGraph graphs[7];
    classification::buildBinGraphs(g.tables, graphs, 7, g.dispenser, 4);
    for (int L : {0, 3, 6}) {
        classification::HistogramTable& t = g.tables[L];
        for (auto it = t.begin(); it != t.end(); ++it) {
            // A bin is named by its position in the table, so the table must not change between
            // building the graph and reading it.
            const int32_t bin = int32_t(it - t.begin());
            for (int i = 0; i < 6; ++i)
                for (int d : {-1, 1}) {
                    ColourKey k = it->first;
                    const int b = k[i] + d;
                    // Neighbours are stored as position + 1, which leaves 0 free to mean that
                    // there is none.
                    int32_t expected = 0;
                    // Without this check 255 + 1 would wrap to 0 and 0 - 1 to 255 in the cast, and
                    // the lookup could find a bin that is no neighbour.
                    if (b >= 0 && b <= 255) {
                        k[i] = (unsigned char)b;
                        const auto nb = t.find(k);
                        if (nb != t.end()) expected = int32_t(nb - t.begin()) + 1;
                    }
                    // Each byte has two places, the step down first: byte 2 with step +1 is read
                    // at 2 * 2 + 1 = 5.
                    ASSERT_EQ(graphs[L].neighbour(bin, 2 * i + (d > 0)), expected) << "level " << L << " byte " << i << " step " << d;
                }
        }
    }
}

TEST(GlobalClassification, BinFloodListsUnlabelledBinsByDecreasingCount) {
    // Counts of a narrow range are counted into place, wide ones sorted;
    // both must give the order of a stable sort by decreasing count, with
    // the labelled bins left out.
    for (uint32_t maxCount : {7u, 1000000u}) {
        // Every fifth of the 300 bins already has label 3, which leaves 240 candidates. With
        // counts of only 1 to 7 many are equal, so the order among ties is tested too.
        std::mt19937 gen(5);
        std::vector<classification::HistogramTable::value_type> nodes;
        for (int k = 0; k < 300; ++k)
            nodes.push_back({key(k & 255, k >> 8, 0, 0, 0, 0),
                             classification::HistogramBin{k % 5 == 0 ? 3 : -1, uint32_t(gen() % maxCount) + 1}});
        classification::HistogramTable table;
        table.assign(nodes);
        classification::BinGraph graph;
        ostrel::watershed::LabelCounter counter;
        classification::BinFlood flood(table, graph, counter);
        std::vector<int32_t> listed;
        flood.collectCandidates(listed);
        std::vector<int32_t> expected;
        for (int k = 0; k < 300; ++k)
            if (k % 5 != 0) expected.push_back(k);
        std::stable_sort(expected.begin(), expected.end(), [&](int32_t a, int32_t b) {
            return nodes[size_t(a)].second.count > nodes[size_t(b)].second.count;
        });
        EXPECT_EQ(listed, expected) << "counts up to " << maxCount;
        for (int32_t e : listed) ASSERT_EQ(flood.keyOf(e), nodes[size_t(e)].second.count);
    }
}

TEST(GlobalClassification, BinFloodLabelsAsTheLookupFlood) {
    // The neighbour-list flood against the flood that looks every neighbour
    // up in the table. Distinct counts 4k + 2 leave no two regions a tie
    // (a level is either some bin's odd count / 2 or some seed's even count,
    // and both belong to one region), so even the free order of equal pairs
    // cannot tell the floods apart.
    for (unsigned seed : {3u, 8u}) {
        std::mt19937 gen(seed);
        std::vector<ColourKey> keys;
        std::set<std::vector<int>> seen;
        // Draws until 160 different keys are found among 4^6 = 4096. Five bytes lie in 0..3 and
        // the last in 252..255, so the bins touch both ends of the byte range.
        while (keys.size() < 160) {
            std::vector<int> k;
            for (int i = 0; i < 6; ++i) k.push_back(int(gen() % 4) + (i == 5 ? 252 : 0));
            if (seen.insert(k).second) keys.push_back(key(k[0], k[1], k[2], k[3], k[4], k[5]));
        }
        std::vector<int> counts;
        // Counts 2, 6, 10 up to 638 have the odd halves 1, 3, 5 up to 319, so a halved count can
        // never equal another bin's even count.
        for (int k = 0; k < 160; ++k) counts.push_back(4 * k + 2);
        std::shuffle(counts.begin(), counts.end(), gen);
        std::vector<std::pair<ColourKey, int>> bins;
        for (int k = 0; k < 160; ++k) bins.push_back({keys[size_t(k)], counts[size_t(k)]});

        GlobalClassification g;
        g.takeFeatures(featuresOf(bins));
        g.buildHistograms(ProgressRange());
        ASSERT_EQ(g.tables[0].size(), 160u);
        classification::BinGraph graphs[7];
        classification::buildBinGraphs(g.tables, graphs, 7, g.dispenser, 4);
        // Copied before either flood runs, because labels are written into the tables and both
        // floods must start from unlabelled bins.
        classification::HistogramTable literal = g.tables[0];
        // One counter for each flood, so that both number their classes from the same start and
        // the labels can be compared directly.
        ostrel::watershed::LabelCounter c1, c2;
        classification::BinFlood lists(g.tables[0], graphs[0], c1);
        ostrel::watershed::watershedInner(lists, ProgressRange());
        // The comparison below reads labels from the table, so the list flood has to write its own
        // back first.
        lists.storeLabels();
        ostrel::watershed::HistogramFlood<classification::HistogramTable> lookups(literal, c2);
        ostrel::watershed::watershedInner(lookups, ProgressRange());
        EXPECT_GT(c1.next, 1);
        EXPECT_EQ(c1.next, c2.next);
        int differ = 0;
        // The copy keeps the bin order, so both iterators stand on the same key at each step.
        for (auto a = g.tables[0].begin(), b = literal.begin(); a != g.tables[0].end(); ++a, ++b)
            differ += a->second.label != b->second.label;
        EXPECT_EQ(differ, 0) << "seed " << seed;
    }
}

TEST(GlobalClassification, SameClassesOnOneAndEightThreads) {
    const FeatureView f = randomFeatures(220, 190, 21);
    std::vector<int32_t> labels[2];
    const int threads[2] = {1, 8};
    for (int k = 0; k < 2; ++k) {
        GlobalClassification g;
        g.threads = threads[k];
        g.takeFeatures(f);
        g.classify(ProgressRange());
        for (int L = 0; L < 7; ++L) {
            blitz::Array<int32_t, 2> classes(220, 190);
            // The class count goes in ahead of the pixel labels, so the final comparison covers
            // both at every level.
            labels[k].push_back(g.partition(L, classes, ProgressRange()));
            labels[k].insert(labels[k].end(), classes.begin(), classes.end());
        }
    }
    EXPECT_TRUE(labels[0] == labels[1]);
}


// The slots are dropped after the histograms are built; lookups without
// them, a restore and an insertion all find the same bins.
TEST(GlobalClassification, TableLooksUpTheSameWithoutItsSlots) {
    classification::HistogramTable t;
    std::vector<classification::HistogramTable::value_type> nodes;
    // Each bin's label is its own index, so a lookup that lands on the wrong bin is noticed.
    for (int i = 0; i < 100; ++i) nodes.push_back({key(i, 2 * i, 3, 4, 5, i % 7), classification::HistogramBin{i, 1u}});
    t.assign(nodes);
    t.releaseSlots();
    // 42 % 7 is 0, so this key exists, while the same key ending in 1 does not.
    ASSERT_NE(t.find(key(42, 84, 3, 4, 5, 0)), t.end());
    EXPECT_EQ(t.find(key(42, 84, 3, 4, 5, 0))->second.label, 42);
    EXPECT_EQ(t.find(key(42, 84, 3, 4, 5, 1)), t.end());
    t.restoreSlots();
    EXPECT_EQ(t.find(key(99, 198, 3, 4, 5, 1))->second.label, 99);
    t.releaseSlots();
    // Inserting while the slots are released must still tell new keys from known ones: this one
    // becomes bin 101, while key(7, 14, 3, 4, 5, 0) is the bin of i = 7 and is refused.
    const auto added = t.try_emplace(key(1, 1, 1, 1, 1, 1), classification::HistogramBin{-1, 0u});
    EXPECT_TRUE(added.second);
    EXPECT_FALSE(t.try_emplace(key(7, 14, 3, 4, 5, 0), classification::HistogramBin{-1, 0u}).second);
    EXPECT_EQ(t.size(), 101u);
    EXPECT_EQ(t.find(key(1, 1, 1, 1, 1, 1))->second.label, -1);
}


}  // namespace

}  // namespace global_classification_test
