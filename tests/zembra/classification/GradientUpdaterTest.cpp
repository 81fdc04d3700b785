// The gradient updaters: per-cell mode likelihoods, the row bands, the
// level bytes (including valleys of count 0), progress, cancel and failure
// across the join, and thread independence.
#include "RefinementTestSupport.h"
#include "classification/GradientUpdater.h"
#include "classification/RowBandDispenser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace gradient_updater_test {

using namespace refinementtest;
using classification::GradientUpdater;
using classification::RowBand;
using classification::RowBandDispenser;
using ostrel::utility::PixelBox;
using ostrel::utility::Point;

namespace {

TEST(GradientUpdater, ModeLikelihoodsPickTheModeOrTheStrongestValley) {
    // Three modes at 4 bits (values >> 4): 0..5, 6..10, 11..15.
    const struct {
        const char* what;
        int mn, mx;
        int saddle1, count1;  // the second mode's valley
        float a, b;
    } cases[] = {
        {"inside the first mode", 16, 47, 40, 20, 50, 50},
        {"inside the second mode", 100, 140, 40, 20, 40, 40},
        {"inside the last mode", 200, 255, 40, 20, 30, 30},
        {"crossing one valley", 40, 100, 40, 20, 40, 10},
        {"crossing two, the first is stronger", 40, 200, 40, 20, 40, 10},
        {"equal ratios keep the first", 40, 200, 80, 20, 40, 10},
        {"a stronger second valley", 80, 200, 90, 20, 90, 20},
        {"a valley of count 0 wins", 40, 200, 40, 0, 40, 0},
    };
    for (const auto& c : cases) {
        auto s = makeSegmentation(4, 4, [](int, int) { return grey(0); }, 4, 1);
        setModes(*s, 4, [&](int, int, int) {
            return std::vector<ModeRecord>{mode(2, 50, 5, 10, 40, 6), mode(8, 40, 10, c.count1, c.saddle1, 4),
                                           mode(12, 30, 256, 0)};
        });
        const int mn[6] = {c.mn, c.mn, c.mn, c.mn, c.mn, c.mn}, mx[6] = {c.mx, c.mx, c.mx, c.mx, c.mx, c.mx};
        float A, B;
        GradientUpdater::modeLikelihoods(s->analysis.cellHistograms(0, 0), s->analysis.modeRecords, mn, mx, A, B);
        EXPECT_FLOAT_EQ(A, 6.0f / (c.a * c.a)) << c.what;
        if (c.b == 0)
            EXPECT_TRUE(std::isinf(B)) << c.what;
        else
            EXPECT_FLOAT_EQ(B, 6.0f / (c.b * c.b)) << c.what;
    }
}

TEST(GradientUpdater, RowBandsOfSixtyFourRows) {
    const struct {
        int lastRow;
        std::vector<std::pair<int, int>> bands;  // lower and upper row
    } cases[] = {
        {129, {{0, 64}, {64, 128}, {128, 129}}},
        {128, {{0, 64}, {64, 128}, {128, 128}}},  // the third band is empty
        {0, {{0, 0}}},
    };
    for (const auto& c : cases) {
        RowBandDispenser d;
        Recorder rec;
        d.init(Point(0, 0), Point(c.lastRow, 9), ostrel::utility::ProgressRange(&rec, 0.0f, 1.0f, 0.0f));
        std::vector<std::pair<int, int>> got;
        for (RowBand b = d.next(); !b.isEnd(); b = d.next()) {
            got.push_back({b.lower[0], b.upper[0]});
            EXPECT_EQ(b.lower[1], 0);
            EXPECT_EQ(b.upper[1], 9);
        }
        EXPECT_EQ(got, c.bands) << c.lastRow;
        ASSERT_EQ(rec.values.size(), c.bands.size());
        for (size_t i = 0; i < c.bands.size(); ++i)
            EXPECT_FLOAT_EQ(rec.values[i], c.lastRow ? float(c.bands[i].first) / float(c.lastRow) : 1.0f);
    }
    RowBandDispenser d;
    d.init(Point(0, 0), Point(500, 9), ostrel::utility::ProgressRange());
    d.setCancelled();
    EXPECT_TRUE(d.next().isEnd());
}

// Left half 50, right half 200 in every channel; every cell has the modes
// of both colours, with an empty valley between them.
std::unique_ptr<Segmentation> twoColours(int rows, int cols) {
    auto s = makeSegmentation(rows, cols, [cols](int, int c) { return grey(c < cols / 2 ? 50 : 200); }, 4, 1);
    setModes(*s, 4, [](int, int, int) {
        return std::vector<ModeRecord>{mode(3, 100, 7, 0, 100, 9), mode(12, 400, 256, 0)};
    });
    return s;
}

TEST(GradientUpdater, EmptyValleyIsTheLowestLevelNotANaN) {
    auto s = twoColours(12, 16);
    EXPECT_TRUE(s->runGradientUpdaters(true, ostrel::utility::ProgressRange()));
    // Finite values span -0.5 ln(6 / 100^2) .. -0.5 ln(6 / 400^2).
    EXPECT_NEAR(s->analysis.levelScale, 255.99f / std::log(4.0f), 1e-3f);
    ASSERT_EQ(s->analysis.gradientLevels.lbound(0), -2);
    ASSERT_EQ(s->analysis.gradientLevels.ubound(1), 17);
    for (int r = -2; r <= 13; ++r)
        for (int c = -2; c <= 17; ++c) {
            // Blocks at columns 0..6 are 0, the edge block 7 has an upper
            // level 0 and an empty valley, blocks 8.. are 255; a pixel takes
            // the max (byte 0) or min (byte 1) of the blocks around it.
            EXPECT_EQ(s->analysis.gradientLevels(r, c)[0], c >= 8 ? 255 : 0) << r << "," << c;
            EXPECT_EQ(s->analysis.gradientLevels(r, c)[1], c >= 9 ? 255 : 0) << r << "," << c;
        }
}

TEST(GradientUpdater, TinyImagesGetZeroLevels) {
    for (int rows : {1, 2}) {
        auto s = twoColours(rows, 16);
        s->analysis.gradientLevels.resize(blitz::Range(-2, rows + 1), blitz::Range(-2, 17));
        s->analysis.gradientLevels = ostrel::utility::Vec<unsigned char, 3>(7, 7, 7);
        EXPECT_TRUE(s->runGradientUpdaters(true, ostrel::utility::ProgressRange()));
        const unsigned char* p = &s->analysis.gradientLevels(-2, -2)[0];
        EXPECT_EQ(std::count(p, p + 3 * s->analysis.gradientLevels.size(), 0), 3 * s->analysis.gradientLevels.size()) << rows;
        if (rows == 1) {
            EXPECT_EQ(s->analysis.levelScale, 1.0f);
        }
    }
}

TEST(GradientUpdater, NotForcedOnlyRebindsTheLevels) {
    auto s = twoColours(6, 7);
    EXPECT_FALSE(s->runGradientUpdaters(false, ostrel::utility::ProgressRange()));
    EXPECT_TRUE(PixelBox::equals(PixelBox::domainOf(s->analysis.gradientLevels), PixelBox(-2, -2, 7, 8)));
    EXPECT_TRUE(PixelBox::equals(PixelBox::domainOf(s->analysis.gradientLevelsInBox), PixelBox(0, 0, 5, 6)));
}

TEST(GradientUpdater, ProgressWithOneThread) {
    auto s = twoColours(200, 10);
    s->threads = 1;
    Recorder rec;
    s->runGradientUpdaters(true, rangeOf(rec));
    // The zeroing of the new level array (four bands of 64 rows, at 0), the
    // label, each band drawn followed by a check after each further part of
    // 16 rows, then each band of the four passes over the levels.
    std::vector<float> expected = {0.0f, 0.0f, 0.0f, 0.0f, 0.1f};
    for (int first : {0, 64, 128, 192}) {
        const float share = 0.1f + 0.5f * float(first) / 199.0f;
        expected.insert(expected.end(), first == 192 ? 1 : 4, share);
    }
    for (float from : {0.6f, 0.7f, 0.8f, 0.9f}) {
        if (from >= 0.8f) expected.push_back(from);
        for (int band = 0; band < 4; ++band) expected.push_back(from + 0.1f * float(band) / 4.0f);
    }
    ASSERT_EQ(rec.values.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(rec.values[i], expected[i], 1e-6f) << i;
    EXPECT_NE(rec.labels[4].find("After array creation"), std::string::npos);
}

TEST(GradientUpdater, CancelOrFailureJoinsEveryThreadThenRaises) {
    // Report 2 is the first band drawn by the starter, report 6 one drawn by
    // a worker (with 8 threads, the starter draws bands 1..8).
    const struct {
        Recorder::Stop stop;
        size_t at;
        int threads;
    } cases[] = {
        {Recorder::Cancel, 2, 8}, {Recorder::Cancel, 5, 8}, {Recorder::Cancel, 4, 1},
        {Recorder::Fail, 2, 8},   {Recorder::Fail, 4, 1},
    };
    for (const auto& c : cases) {
        auto s = twoColours(1100, 40);
        s->threads = c.threads;
        Recorder rec;
        rec.stop = c.stop;
        rec.stopAt = c.at;
        if (c.stop == Recorder::Cancel) {
            EXPECT_THROW(s->runGradientUpdaters(true, rangeOf(rec)), ostrel::utility::ZeExCancel) << c.at;
        } else {
            try {
                s->runGradientUpdaters(true, rangeOf(rec));
                ADD_FAILURE() << "no failure raised at " << c.at;
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "Unhandled exception in worker thread.");
            }
        }
        // No thread outlives the call: the next run works on the same object.
        Recorder quiet;
        EXPECT_TRUE(s->runGradientUpdaters(true, rangeOf(quiet)));
    }
}

// A random image whose cells have one to three random modes, some valleys
// empty.
std::unique_ptr<Segmentation> randomScene(uint32_t seed) {
    Lcg rng(seed);
    auto s = makeSegmentation(150, 97, [&](int r, int c) {
        Feature f;
        for (int k = 0; k < 6; ++k) f[k] = (unsigned char)(((r / 20 + c / 15 + k) % 4) * 60 + rng.next(25));
        return f;
    }, 3, 1);
    setModes(*s, 4, [&](int, int, int) {
        std::vector<ModeRecord> rec;
        const int n = 1 + rng.next(3);
        int valley = 0;
        for (int m = 0; m < n - 1; ++m) {
            valley += 1 + rng.next(5);
            rec.push_back(mode(valley - 1, 20 + rng.next(300), valley, rng.next(4) == 0 ? 0 : 1 + rng.next(40),
                               20 + rng.next(200), 1 + rng.next(6)));
        }
        rec.push_back(mode(15, 20 + rng.next(300), 256, 0));
        return rec;
    });
    return s;
}

TEST(GradientUpdater, SameLevelsWithOneAndEightThreads) {
    std::vector<unsigned char> levels[2];
    float scale[2];
    for (int t = 0; t < 2; ++t) {
        auto s = randomScene(11);
        s->threads = t == 0 ? 1 : 8;
        s->runGradientUpdaters(true, ostrel::utility::ProgressRange());
        const unsigned char* p = &s->analysis.gradientLevels(-2, -2)[0];
        levels[t].assign(p, p + 3 * s->analysis.gradientLevels.size());
        scale[t] = s->analysis.levelScale;
    }
    EXPECT_EQ(levels[0], levels[1]);
    EXPECT_EQ(scale[0], scale[1]);
    // The scene has both low and high levels.
    EXPECT_NE(std::count(levels[0].begin(), levels[0].end(), 0), 0);
    EXPECT_GT(*std::max_element(levels[0].begin(), levels[0].end()), 200);
}

}  // namespace

}  // namespace gradient_updater_test
