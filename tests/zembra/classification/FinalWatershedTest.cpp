// Pixel statistics (edge widths and the chamfer bound) and the final
// watershed (offset from imageTol, frame, thread independence of the whole
// chain from the gradient levels on).
#include "RefinementTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace final_watershed_test {

using namespace refinementtest;
using ostrel::utility::PixelBox;
// Byte 0 is the seed key, byte 1 the height the flood climbs and byte 2 the edge scale that
// pixelStatistics writes.
typedef ostrel::utility::Vec<unsigned char, 3> Level;

namespace {

TEST(PixelStatistics, CellEdgeWidth) {
    // In the third row a distance of 1 bin at shift 4 is 16 values: sqrt(256 / (1 / 100)) = 160.
    // Without a valley the width is the upper limit, since nothing bounds the edge; with an empty
    // valley it is the lower one.
    const struct {
        const char* what;
        int bits;              // 8: shift 0; 4: shift 4
        int distance, count;   // the best valley of channel 0; count < 0: no valley
        int lower, upper;
        int expected;
    } cases[] = {
        {"no channel with two modes", 8, 0, -1, 10, 5000, 5000},
        {"sqrt(16 / (1 / 100))", 8, 4, 10, 0, 5000, 40},
        {"distances count in values", 4, 1, 10, 0, 5000, 160},
        {"clamped to the lower limit", 8, 4, 10, 100, 5000, 100},
        {"clamped to the upper limit", 8, 4, 10, 0, 30, 30},
        {"an empty valley gives the lower limit", 8, 4, 0, 7, 5000, 7},
    };
    for (const auto& c : cases) {
        auto s = makeSegmentation(4, 4, [](int, int) { return grey(0); }, 4, 1);
        // Channels 1 to 5 get a single mode and thus no valley, so channel 0 alone decides the
        // width.
        setModes(*s, c.bits, [&](int, int, int k) {
            if (k != 0 || c.count < 0) return std::vector<ModeRecord>{mode(0, 5, 256, 0)};
            return std::vector<ModeRecord>{mode(0, 50, 2, c.count, 40, c.distance), mode(4, 40, 256, 0)};
        });
        EXPECT_EQ(s->cellEdgeWidth(s->analysis.cellHistograms(0, 0), c.lower, c.upper), c.expected) << c.what;
    }
}

// Runs pixel statistics on a 12 x 12 image at spacing 1, overlap 1 and edge
// width 2 (limits 6144 .. 24576, divisor 22), with an empty valley only in
// the cells listed.
std::unique_ptr<Segmentation> edgeScaleOf(const std::vector<std::pair<int, int>>& narrowCells) {
    auto s = makeSegmentation(12, 12, [](int, int) { return grey(0); }, 1, 1);
    setModes(*s, 8, [&](int i, int j, int) {
        if (std::find(narrowCells.begin(), narrowCells.end(), std::make_pair(i, j)) == narrowCells.end())
            return std::vector<ModeRecord>{mode(0, 5, 256, 0)};
        // A valley count of 0 puts the cell at the lower limit, 6144; the single mode above leaves
        // the others at 24576.
        return std::vector<ModeRecord>{mode(0, 50, 2, 0, 40, 4), mode(4, 40, 256, 0)};
    });
    // The gradient levels must exist before pixelStatistics, which stores its result in their byte
    // 2.
    s->runGradientUpdaters(false, ostrel::utility::ProgressRange());
    EXPECT_TRUE(s->pixelStatistics(true, ostrel::utility::ProgressRange()));
    return s;
}

TEST(PixelStatistics, WideCellsGiveEdgeScaleEight) {
    // 24576 / 22 = 1117; 1117 / 145.54 + 0.5 = 8.17.
    auto s = edgeScaleOf({});
    // The loops reach two pixels beyond the 12 x 12 image: the border of the levels needs its edge
    // scale too.
    for (int r = -2; r <= 13; ++r)
        for (int c = -2; c <= 13; ++c) EXPECT_EQ(s->analysis.gradientLevels(r, c)[2], 8) << r << "," << c;
    EXPECT_EQ(s->analysis.edgeScale(5, 5), 8);
    // edgeScale is a view into the levels, not a copy, so a write through one shows in the other.
    EXPECT_EQ(&s->analysis.edgeScale(0, 0), &s->analysis.gradientLevels(0, 0)[2]);
}

TEST(PixelStatistics, EdgeScaleGrowsAtMostByTheChamferDistance) {
    // One narrow cell (6144 / 22 = 279) at (6, 5): widths around it are at
    // most 279 + 70 per straight and 99 per diagonal step.
    auto s = edgeScaleOf({{6, 5}});
    for (int r = 0; r < 12; ++r)
        for (int c = 0; c < 12; ++c) {
            const int dr = std::abs(r - 6), dc = std::abs(c - 5);
            // The shortest path takes min(dr, dc) diagonal steps and goes straight for the rest.
            // Pixel (3, 4) has dr = 3 and dc = 1: 99 + 2 * 70 = 239, so e = 279 + 239 = 518 and
            // the scale is int(3.56 + 0.5) = 4.
            const int chamfer = 99 * std::min(dr, dc) + 70 * (std::max(dr, dc) - std::min(dr, dc));
            // 1117 is the width of the wide cells, which caps the growth far from the narrow one.
            const int e = std::min(1117, 279 + chamfer);
            EXPECT_EQ(s->analysis.edgeScale(r, c), int(float(e) / 145.54f + 0.5f)) << r << "," << c;
        }
    EXPECT_EQ(s->analysis.edgeScale(6, 5), 2);
    // The border repeats the edge pixel instead of growing on: row 0 has 279 + 6 * 70 = 699, scale
    // 5, while two more steps would give 839 and scale 6.
    EXPECT_EQ(s->analysis.gradientLevels(-2, 5)[2], s->analysis.gradientLevels(0, 5)[2]);
}

TEST(PixelStatistics, SkipsWhenTheEdgeWidthIsStored) {
    auto s = edgeScaleOf({});
    s->analysis.storedParams[6] = s->analysis.analysisSettings;
    // A different stored imageTol must not cause a run, because the edge scale does not depend on
    // it; a different edge width must.
    s->analysis.storedParams[6].imageTol = 3.0f;
    EXPECT_FALSE(s->pixelStatistics(false, ostrel::utility::ProgressRange()));
    s->analysis.storedParams[6].inFocusEdgeWidth = 3;
    EXPECT_TRUE(s->pixelStatistics(false, ostrel::utility::ProgressRange()));
}

TEST(PixelStatistics, ProgressRisesAndACancelRaisesAfterTheJoin) {
    for (int threads : {1, 8}) {
        auto s = makeSegmentation(300, 20, [](int r, int) { return grey(r); }, 2, 1);
        s->threads = threads;
        setModes(*s, 8, [](int, int, int) { return std::vector<ModeRecord>{mode(0, 5, 256, 0)}; });
        // Sets up the levels without computing gradients, as this test looks at progress alone.
        s->bindGradientLevels();
        Recorder rec;
        EXPECT_TRUE(s->pixelStatistics(true, rangeOf(rec)));
        ASSERT_GE(rec.values.size(), 6u);  // 0.1, five bands, the passes
        EXPECT_FLOAT_EQ(rec.values[0], 0.1f);
        // With eight threads the bands may report out of order, so rising values are required of
        // one thread only.
        if (threads == 1) {
            EXPECT_TRUE(std::is_sorted(rec.values.begin(), rec.values.end()));
        }
        for (float v : rec.values) EXPECT_LE(v, 1.0f);
        Recorder cancel;
        cancel.stop = Recorder::Cancel;
        // The first report is the 0.1, so the third falls among the five bands. The exception has
        // to reach the calling thread even when the bands run on others.
        cancel.stopAt = 3;  // a band of the interpolation
        EXPECT_THROW(s->pixelStatistics(true, rangeOf(cancel)), ostrel::utility::ZeExCancel);
    }
}

// Levels drawn as heights (byte 1) with seeds (byte 0) equal to them: two
// plateaus of 200 split by a trench of 100 two columns wide.
std::unique_ptr<Segmentation> trench(float imageTol, float levelScale) {
    auto s = makeSegmentation(8, 10, [](int, int) { return grey(0); }, 2, 1);
    // This creates the level arrays; the loops then overwrite their seeds and heights, including
    // the border of two pixels.
    s->runGradientUpdaters(false, ostrel::utility::ProgressRange());
    for (int r = -2; r <= 9; ++r)
        for (int c = -2; c <= 11; ++c) {
            const unsigned char h = (c == 4 || c == 5) ? 100 : 200;
            s->analysis.gradientLevels(r, c) = Level(h, h, 0);
        }
    // Both values enter the offset of the watershed, which is why the cases below vary them
    // together.
    s->analysis.levelScale = levelScale;
    s->analysis.analysisSettings.imageTol = imageTol;
    return s;
}

TEST(FinalWatershed, ImageTolDecidesWhetherTheTrenchSplits) {
    // The offsets noted in the rows agree with levelScale times the natural logarithm of imageTol,
    // cut to an integer: 200 * ln 1.2 = 36.46 gives 36, 200 * ln 2 = 138.6 gives 138 and 10 * ln 2
    // = 6.9 gives 6. In the second row 100 + 138 exceeds the plateau height, so the level stops at
    // 200.
    const struct {
        float imageTol, levelScale;
        int regions;  // the frame's label 0 included
    } cases[] = {
        {1.2f, 200.0f, 3},  // offset 36: the trench pair waits at 136, below the other plateau's seeds
        {2.0f, 200.0f, 2},  // offset 138: the pair reaches the limit 200 and floods across
        {2.0f, 10.0f, 3},   // offset 6
    };
    for (const auto& c : cases) {
        auto s = trench(c.imageTol, c.levelScale);
        EXPECT_TRUE(s->finalWatershed(true, ostrel::utility::ProgressRange()));
        EXPECT_EQ(s->analysis.regionCount, c.regions) << c.imageTol << " " << c.levelScale;
        // The full label array carries the same two-pixel border as the levels; the second one
        // covers just the 8 x 10 image.
        EXPECT_TRUE(PixelBox::equals(PixelBox::domainOf(s->analysis.regionLabels), PixelBox(-2, -2, 9, 11)));
        EXPECT_TRUE(PixelBox::equals(PixelBox::domainOf(s->analysis.regionLabelsInBox), PixelBox(0, 0, 7, 9)));
        for (int r = -1; r <= 8; ++r)
            for (int col = -1; col <= 10; ++col) {
                // The ring directly around the image keeps label 0, the wall that holds the flood
                // inside, so regions start at 1.
                const bool frame = r == -1 || r == 8 || col == -1 || col == 10;
                if (frame)
                    EXPECT_EQ(s->analysis.regionLabels(r, col), 0);
                else
                    EXPECT_GE(s->analysis.regionLabels(r, col), 1);
            }
        EXPECT_EQ(s->analysis.regionLabels(3, 0), 1);
        // The right plateau has a label of its own when the trench splits, and that of the left
        // one when the flood crosses.
        EXPECT_EQ(s->analysis.regionLabels(3, 9), c.regions == 3 ? 2 : 1);
    }
}

TEST(FinalWatershed, ImageTolOneReleasesTheLabels) {
    auto s = trench(2.0f, 10.0f);
    // A first run fills the labels, so that the second one has something to release.
    s->finalWatershed(true, ostrel::utility::ProgressRange());
    s->analysis.analysisSettings.imageTol = 1.0f;
    EXPECT_TRUE(s->finalWatershed(true, ostrel::utility::ProgressRange()));
    EXPECT_EQ(s->analysis.regionLabels.size(), 0);
    EXPECT_EQ(s->analysis.regionLabelsInBox.size(), 0);
    EXPECT_EQ(s->analysis.regionCount, -1);
}

TEST(FinalWatershed, SkipsOnlyWhenImageTolAndEdgeWidthAreStored) {
    auto s = trench(2.0f, 10.0f);
    // With equal stored settings the stage is current and returns false.
    s->analysis.storedParams[6] = s->analysis.analysisSettings;
    EXPECT_FALSE(s->finalWatershed(false, ostrel::utility::ProgressRange()));
    s->analysis.storedParams[6].inFocusEdgeWidth = 5;
    EXPECT_TRUE(s->finalWatershed(false, ostrel::utility::ProgressRange()));
    // Restoring the stored settings leaves imageTol as the sole difference in the last check.
    s->analysis.storedParams[6] = s->analysis.analysisSettings;
    s->analysis.analysisSettings.imageTol = 1.5f;
    EXPECT_TRUE(s->finalWatershed(false, ostrel::utility::ProgressRange()));
}

// The refinement from the histograms on, with hand-made modes on a random
// scene; the labels and levels must not depend on the thread count.
std::vector<int32_t> refineScene(int threads, int row0 = 0, int col0 = 0) {
    // The fixed seed gives the compared runs the same scene.
    Lcg rng(5);
    auto s = makeSegmentation(131, 77, [&](int r, int c) {
        Feature f;
        // Blocks of 17 rows by 11 columns take one of four levels 60 apart, plus noise, and k
        // shifts the level per channel. For r = 20, c = 30, k = 1: (1 ^ 2) + 1 = 4, and 4 % 4 * 60
        // = 0.
        for (int k = 0; k < 6; ++k) f[k] = (unsigned char)((((r / 17) ^ (c / 11)) + k) % 4 * 60 + rng.next(25));
        return f;
    }, 3, 1, row0, col0);
    s->threads = threads;
    s->runHistogramUpdater(ostrel::utility::ProgressRange());
    // Modes by hand over the computed histograms: a split at every fourth bin.
    for (int k = 0; k < 6; ++k) s->analysis.modeRecords[k].assign(1, mode(0, 1, 256, 0));
    for (auto it = s->analysis.cellHistograms.begin(); it != s->analysis.cellHistograms.end(); ++it)
        for (int k = 0; k < 6; ++k) {
            Histogram1D& h = (*it)[size_t(k)];
            auto& list = s->analysis.modeRecords[k];
            // All cells share one list per channel. A histogram owns the half-open range from
            // firstRecord to endRecord, so its records must be appended without a break between
            // these two assignments.
            h.firstRecord = int(list.size());
            // Bins 0 to 15 would be split at 3, 7 and 11, with modes at 1, 5 and 9; the record
            // after the loop adds the last mode at 15 and ends at 256. std::max keeps the fifth
            // argument at 1 or more when the mode's bin is empty.
            for (int b = h.bins.lbound(0) + 3; b < h.bins.ubound(0); b += 4)
                list.push_back(mode(b - 2, h.bins(b - 2), b, h.bins(b), std::max(h.bins(b - 2), 1), 2));
            list.push_back(mode(h.bins.ubound(0), h.bins(h.bins.ubound(0)), 256, 0));
            h.endRecord = int(list.size());
            // A best valley needs two modes; -1 says there is none.
            h.bestRecord = h.endRecord - h.firstRecord > 1 ? h.firstRecord : -1;
        }
    // The order matters: the edge scale goes into the levels of the gradient stage, and the
    // watershed floods those levels.
    EXPECT_TRUE(s->runGradientUpdaters(true, ostrel::utility::ProgressRange()));
    EXPECT_TRUE(s->pixelStatistics(true, ostrel::utility::ProgressRange()));
    EXPECT_TRUE(s->finalWatershed(true, ostrel::utility::ProgressRange()));
    const PixelBox& box = s->analysis.analysisBox;
    for (int r = box.lower[0] - 1; r <= box.upper[0] + 1; ++r)
        for (int c = box.lower[1] - 1; c <= box.upper[1] + 1; ++c)
            EXPECT_EQ(s->analysis.regionLabels(r, c) == 0, !box.contains(r, c)) << r << "," << c;
    // Labels, all three level bytes and the region count go into one vector, so a single
    // comparison covers every stage.
    std::vector<int32_t> out(s->analysis.regionLabels.begin(), s->analysis.regionLabels.end());
    for (auto it = s->analysis.gradientLevels.begin(); it != s->analysis.gradientLevels.end(); ++it)
        out.insert(out.end(), {(*it)[0], (*it)[1], (*it)[2]});
    out.push_back(s->analysis.regionCount);
    // Label 0 counts as a region, so more than 2 means that the scene really was divided.
    EXPECT_GT(s->analysis.regionCount, 2);
    return out;
}

TEST(FinalWatershed, SameLabelsWithOneAndEightThreads) { EXPECT_EQ(refineScene(1), refineScene(8)); }

TEST(FinalWatershed, PatchInImageCoordinates) {
    // A patch whose box starts off the grid's lines, at (29, 40).
    EXPECT_EQ(refineScene(1, 29, 40), refineScene(8, 29, 40));
}

TEST(FinalWatershed, ProgressEndsWithinTheRange) {
    auto s = trench(1.2f, 200.0f);
    Recorder rec;
    // The start lies halfway between 0.2 and 0.6, at 0.4, so reports must stay within 0.4 and 0.6.
    ostrel::utility::ProgressRange range(&rec, 0.2f, 0.6f, 0.5f);
    s->finalWatershed(true, range);
    for (float v : rec.values) {
        EXPECT_GE(v, 0.4f);
        EXPECT_LE(v, 0.6f);
    }
}

}  // namespace

}  // namespace final_watershed_test
