// The histogram updater: the per-block weight kernels, the raw cell
// histograms, the smoothing window, progress and thread independence.
#include "RefinementTestSupport.h"
#include "classification/CellHistogramBuilder.h"
#include "classification/RangeWeights.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace histogram_updater_test {

using namespace refinementtest;
using classification::addBlock;
using classification::addRangeWeighted;

namespace {

// Bins first..last (shift applied by the kernel) after one call.
std::map<int, int32_t> spread(int shift, int mode, int x00, int x01, int x10, int x11) {
    std::vector<int32_t> bins(300, 0);
    addBlock(bins.data(), shift, mode, x00, x01, x10, x11);
    std::map<int, int32_t> out;
    for (int i = 0; i < 300; ++i)
        if (bins[size_t(i)]) out[i] = bins[size_t(i)];
    return out;
}

TEST(HistogramUpdater, BlockKernels) {
    const struct {
        int shift, mode, x00, x01, x10, x11;
        std::map<int, int32_t> bins;
    } cases[] = {
        // Range: one value adds 1024; 10..11 adds 1024 to each; 10..12 512 to each.
        {0, 0, 100, 100, 100, 100, {{100, 1024}}},
        {0, 0, 10, 11, 11, 10, {{10, 1024}, {11, 1024}}},
        {0, 0, 10, 12, 11, 10, {{10, 512}, {11, 512}, {12, 512}}},
        // Shift 2, values 5..13: partial first and last bins.
        {2, 0, 5, 13, 9, 9, {{1, 384}, {2, 512}, {3, 256}}},
        // Range fast: per bin 1024 / (bins spanned - 1).
        {2, 1, 5, 13, 9, 9, {{1, 512}, {2, 512}, {3, 512}}},
        {0, 1, 7, 7, 7, 7, {{7, 1024}}},
        // Median: 10 10 20 20 splits at 15 into two half-weights.
        {0, 2, 20, 10, 20, 10, {{10, 102}, {11, 102}, {12, 102}, {13, 102}, {14, 102}, {15, 204},
                                {16, 102}, {17, 102}, {18, 102}, {19, 102}, {20, 102}}},
        // Median fast on shifted values 0 0 4 4 (shift 2): 0..2 and 2..4.
        {2, 3, 1, 2, 17, 18, {{0, 256}, {1, 256}, {2, 512}, {3, 256}, {4, 256}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(spread(c.shift, c.mode, c.x00, c.x01, c.x10, c.x11), c.bins)
            << "mode " << c.mode << " shift " << c.shift << " values " << c.x00 << " " << c.x11;
}

TEST(HistogramUpdater, RangeWeightOfEveryValueIsEven) {
    // Every value of a..b adds 2^e / (b - a), up to rounding per bin.
    for (int shift = 0; shift <= 3; ++shift)
        for (int a = 0; a < 40; a += 7)
            for (int b = a + 1; b < 90; b += 11) {
                std::vector<int32_t> bins(256, 0);
                addRangeWeighted(bins.data(), shift, a, b, 10);
                int64_t total = 0;
                for (int32_t v : bins) total += v;
                const int64_t expected = int64_t(b - a + 1) * 1024 / (b - a);
                EXPECT_NEAR(double(total), double(expected), 3.0 * (1 + (b >> shift) - (a >> shift)))
                    << a << ".." << b << " shift " << shift;
            }
}

// Runs the updater from a fresh state and returns whether it rebuilt.
bool update(Segmentation& s) { return s.runHistogramUpdater(ostrel::utility::ProgressRange()); }

TEST(HistogramUpdater, UniformImageWithoutSmoothing) {
    // 9 x 9 pixels, spacing 3: cells 0..2, the last one 2 positions wide.
    auto s = makeSegmentation(9, 9, [](int, int) { return grey(100); }, 3, 0);
    EXPECT_TRUE(update(*s));
    ASSERT_EQ(s->analysis.cellHistograms.extent(0), 3);
    for (int i = 0; i <= 2; ++i)
        for (int j = 0; j <= 2; ++j)
            for (int k = 0; k < 6; ++k) {
                const Histogram1D& h = s->analysis.cellHistograms(i, j)[size_t(k)];
                EXPECT_EQ(h.minimum, 100);
                EXPECT_EQ(h.maximum, 100);
                EXPECT_EQ(h.shift, 0);
                ASSERT_EQ(h.bins.size(), 1);
                EXPECT_EQ(h.bins(100), 1024 * (i == 2 ? 2 : 3) * (j == 2 ? 2 : 3));
            }
}

TEST(HistogramUpdater, SmoothingWindowSumsNeighboursAndCopiesBorder) {
    const struct {
        int size, spacing;
        int32_t expected;  // every cell after the window sum and the border copy
    } cases[] = {
        {9, 3, 1024 * 8 * 8},  // 3 x 3 cells: the centre sums all nine, the rest copy it
        {6, 3, 1024 * 5 * 5},  // 2 x 2 cells, windows of 2: cell (0, 0) sums all four
    };
    for (const auto& c : cases) {
        auto s = makeSegmentation(c.size, c.size, [](int, int) { return grey(100); }, c.spacing, 1);
        update(*s);
        for (int i = s->analysis.cellHistograms.lbound(0); i <= s->analysis.cellHistograms.ubound(0); ++i)
            for (int j = s->analysis.cellHistograms.lbound(1); j <= s->analysis.cellHistograms.ubound(1); ++j)
                EXPECT_EQ(s->analysis.cellHistograms(i, j)[2].bins(100), c.expected) << c.size << ": " << i << "," << j;
    }
}

TEST(HistogramUpdater, SmoothedSumMergesRangesAtTheCoarserShift) {
    // Left cells hold 0, right cells 200: the sum covers 0..200 with 16 bins.
    auto s = makeSegmentation(6, 6, [](int, int c) { return grey(c < 3 ? 0 : 200); }, 3, 1);
    update(*s);
    const Histogram1D& h = s->analysis.cellHistograms(0, 0)[0];
    EXPECT_EQ(h.minimum, 0);
    EXPECT_EQ(h.maximum, 200);
    EXPECT_EQ(h.shift, 4);
    int64_t total = 0;
    for (int b = h.bins.lbound(0); b <= h.bins.ubound(0); ++b) total += h.bins(b);
    // 25 positions: 10 spread over 0..200 (1024 * 201 / 200 each), the
    // others one value; all weights are then shifted right by 4.
    EXPECT_NEAR(double(total), (15 * 1024 + 10 * 1029) / 16.0, 16.0);
    EXPECT_GE(h.bins(0), 1);
    EXPECT_GE(h.bins(12), 1);
}

TEST(HistogramUpdater, EmptyCellsGetEvenWeights) {
    // 7 x 7 pixels (last row 6), spacing 3: cell row 2 has no positions;
    // cell (2, 1) takes its range from row 6, columns 3..6.
    auto s = makeSegmentation(7, 7, [](int r, int c) { return grey(10 * ((r + c) % 2)); }, 3, 0);
    update(*s);
    EXPECT_EQ(s->analysis.cellHistograms(2, 2)[1].maximum, 0);
    const Histogram1D& h = s->analysis.cellHistograms(2, 1)[1];
    EXPECT_EQ(h.minimum, 0);
    EXPECT_EQ(h.maximum, 10);
    ASSERT_EQ(h.bins.size(), 11);
    for (int b = 0; b <= 10; ++b) EXPECT_EQ(h.bins(b), 1024 / 11);
}

TEST(HistogramUpdater, EndBinsRaisedToOne) {
    // One block with values 15 and 255 at 4 bits: the first bin's weight
    // shifts down to 0 and is raised to 1.
    auto s = makeSegmentation(2, 2, [](int r, int) { return grey(r == 0 ? 15 : 255); }, 4, 1);
    update(*s);
    const Histogram1D& h = s->analysis.cellHistograms(0, 0)[3];
    EXPECT_EQ(h.shift, 4);
    ASSERT_EQ(h.bins.lbound(0), 0);
    ASSERT_EQ(h.bins.ubound(0), 15);
    EXPECT_EQ(h.bins(0), 1);
    for (int b = 1; b <= 15; ++b) EXPECT_EQ(h.bins(b), 4) << b;
}

TEST(HistogramUpdater, SkipsChannelsWhoseSettingsMatch) {
    auto s = makeSegmentation(8, 8, [](int r, int c) { return grey(r * 8 + c); });
    for (auto& p : s->analysis.storedParams) p = s->analysis.analysisSettings;
    EXPECT_FALSE(update(*s));
    // A stored grade above 2 counts as current whatever the setting.
    s->analysis.storedParams[4].histogramGrade = 5;
    s->analysis.analysisSettings.histogramGrade = 3;
    EXPECT_FALSE(update(*s));
    s->analysis.storedParams[4].histogramGrade = 1;
    EXPECT_TRUE(update(*s));
    s->analysis.analysisSettings.histogramGrade = 4;
    s->analysis.storedParams[2].colourBits = 3;
    EXPECT_TRUE(update(*s));
}

TEST(HistogramUpdater, ProgressOfHandOuts) {
    auto s = makeSegmentation(8, 8, [](int, int) { return grey(1); });
    s->threads = 1;
    for (auto& p : s->analysis.storedParams) p = s->analysis.analysisSettings;
    Recorder rec;
    ostrel::utility::ProgressRange range(&rec, 0.0f, 1.0f, 0.0f);
    EXPECT_FALSE(s->runHistogramUpdater(range));
    const std::vector<float> expected = {1 / 6.0f, 2 / 6.0f, 3 / 6.0f, 4 / 6.0f, 5 / 6.0f, 1.0f, 1.0f};
    ASSERT_EQ(rec.values.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(rec.values[i], expected[i], 1e-6f);
}

// Every field and bin of every channel histogram.
std::vector<int32_t> flatten(const Segmentation& s) {
    std::vector<int32_t> out;
    for (auto it = s.analysis.cellHistograms.begin(); it != s.analysis.cellHistograms.end(); ++it)
        for (const Histogram1D& h : *it) {
            out.insert(out.end(), {h.minimum, h.maximum, h.shift, int32_t(h.bins.lbound(0))});
            for (int b = h.bins.lbound(0); b <= h.bins.ubound(0); ++b) out.push_back(h.bins(b));
        }
    return out;
}

TEST(HistogramUpdater, SameHistogramsWithOneAndEightThreads) {
    for (int mode = 0; mode <= 3; ++mode) {
        std::vector<int32_t> results[2];
        for (int t = 0; t < 2; ++t) {
            Lcg rng(7);
            auto s = makeSegmentation(37, 53, [&](int r, int c) {
                Feature f;
                for (int k = 0; k < 6; ++k) f[k] = (unsigned char)(((r / 9 + c / 13 + k) % 3) * 80 + rng.next(30));
                return f;
            }, 3, 1);
            s->threads = t == 0 ? 1 : 8;
            s->analysis.analysisSettings.interpolation = mode;
            s->analysis.analysisSettings.colourBits = 5;
            EXPECT_TRUE(update(*s));
            results[t] = flatten(*s);
        }
        EXPECT_EQ(results[0], results[1]) << "mode " << mode;
        EXPECT_GT(results[0].size(), 6u * 19 * 13 * 5);
    }
}

TEST(HistogramUpdater, StripsOfAnySizeGiveTheSameHistograms) {
    for (int overlap = 0; overlap <= 3; ++overlap) {
        Lcg rng(3);
        auto s = makeSegmentation(41, 23, [&](int r, int c) { return grey((r * 7 + c * 3) % 200 + rng.next(40)); }, 2,
                                  overlap);
        s->analysis.cellHistograms.resize(21, 12);
        classification::CellHistogramBuilder builder(*s);
        builder.build(0, 0, 20);
        const std::vector<int32_t> whole = flatten(*s);
        for (int rows : {1, 2, 5}) {
            s->analysis.cellHistograms.free();
            s->analysis.cellHistograms.resize(21, 12);
            for (int i0 = 0; i0 <= 20; i0 += rows) builder.build(0, i0, std::min(i0 + rows - 1, 20));
            EXPECT_EQ(flatten(*s), whole) << "overlap " << overlap << ", strips of " << rows;
        }
    }
}

TEST(HistogramUpdater, SameHistogramsInStripsWithOneAndEightThreads) {
    // 140 cell rows: four strips per channel.
    std::vector<int32_t> results[2];
    for (int t = 0; t < 2; ++t) {
        Lcg rng(9);
        auto s = makeSegmentation(141, 30, [&](int r, int c) { return grey((r / 5 + c / 7) % 5 * 50 + rng.next(20)); },
                                  1, 1);
        s->threads = t == 0 ? 1 : 8;
        Recorder rec;
        EXPECT_TRUE(s->runHistogramUpdater(rangeOf(rec)));
        EXPECT_EQ(rec.values.size(), 24u + size_t(t == 0 ? 1 : 8));
        results[t] = flatten(*s);
    }
    EXPECT_EQ(results[0], results[1]);
}

TEST(HistogramUpdater, CancelAtAHandOutJoinsAndRaises) {
    for (size_t stopAt : {1u, 3u, 6u}) {
        auto s = makeSegmentation(40, 40, [](int r, int c) { return grey((r * c) % 256); });
        s->threads = stopAt == 3 ? 1 : 8;
        Recorder rec;
        rec.stop = Recorder::Cancel;
        rec.stopAt = stopAt;
        EXPECT_THROW(s->runHistogramUpdater(rangeOf(rec)), ostrel::utility::ZeExCancel) << stopAt;
        // The next run starts over.
        Recorder quiet;
        EXPECT_TRUE(s->runHistogramUpdater(rangeOf(quiet)));
    }
}

TEST(HistogramUpdater, FailureInAReportBecomesTheWorkerFailure) {
    auto s = makeSegmentation(16, 16, [](int r, int c) { return grey(r + c); });
    s->threads = 1;
    Recorder rec;
    rec.stop = Recorder::Fail;
    rec.stopAt = 3;  // drawn by the worker
    try {
        s->runHistogramUpdater(rangeOf(rec));
        FAIL() << "no failure raised";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Unhandled exception in worker thread.");
    }
}

}  // namespace

}  // namespace histogram_updater_test
