// Label refinement, the partition into classes and regions, and the chain
// features -> classification -> partition at one and eight threads.
#include "AnalysisTestSupport.h"
#include "SelectionArea.h"
#include "utility/Views.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace partition_test {

using analysistest::Rgba;
using classification::Segmentation;
using ostrel::utility::PixelBox;
using ostrel::utility::ProgressRange;

namespace {

typedef std::vector<std::vector<int>> Grid;

// All pixels are equal, so the outcome of a test on this image cannot come from colour
// differences; the labels written by hand decide it.
blitz::Array<Rgba, 2> plainImage(int rows, int cols) {
    blitz::Array<Rgba, 2> im(rows, cols);
    im = Rgba(1, 2, 3, 255);
    return im;
}

// Region labels as the final watershed leaves them: over the box grown by
// 2, the ring holding garbage that refinement must not read as labels.
void setRegions(Segmentation& s, const Grid& g, int count) {
    // The width is taken from the first row, so g needs at least one row and no row may be shorter
    // than the first. A 3 x 3 grid gives an array over -2..4 in both directions.
    const int rows = int(g.size()), cols = int(g[0].size());
    s.analysis.analysisBox = PixelBox(0, 0, rows - 1, cols - 1);
    s.analysis.regionLabels.resize(blitz::Range(-2, rows + 1), blitz::Range(-2, cols + 1));
    s.analysis.regionLabels = 9999;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) s.analysis.regionLabels(r, c) = g[r][c];
    // The view is bound again after the resize, because the resize can give regionLabels new
    // storage and an earlier view would keep the old one.
    s.analysis.regionLabelsInBox.reference(ostrel::utility::viewOf(s.analysis.regionLabels, s.analysis.analysisBox));
    // The count is the caller's word and is not derived from g. It has to lie above the largest
    // label, but may be larger than the number of labels in use, as the 10 in the first test is.
    s.analysis.regionCount = count;
}

// Reads the box alone, so the two-pixel ring never enters a comparison of grids; tests that care
// about the ring look at regionLabels directly.
Grid regionsOf(const Segmentation& s) {
    Grid g;
    for (int r = s.analysis.analysisBox.lower[0]; r <= s.analysis.analysisBox.upper[0]; ++r) {
        g.emplace_back();
        for (int c = s.analysis.analysisBox.lower[1]; c <= s.analysis.analysisBox.upper[1]; ++c) g.back().push_back(s.analysis.regionLabels(r, c));
    }
    return g;
}

// The expected grids show the numbering after refinement: regions count from 0 in scan order, and
// pixels that touch only diagonally do not connect. In the third case the 3s at (0, 2) and (1, 1)
// meet at a corner and become regions 1 and 2, while the centre pixel joins the 4s to its right
// and below as region 3.
TEST(LabelRefinement, CasesOfSinglePixels) {
    const struct {
        const char* what;
        Grid in;
        Grid out;
        int count;
    } cases[] = {
        {"single 5 inside 7 joins it", {{7, 7, 7}, {7, 5, 7}, {7, 7, 7}}, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, 1},
        {"3 reaches two votes first",
         {{3, 3, 3, 3, 3}, {3, 3, 9, 4, 4}, {4, 4, 4, 4, 4}},
         {{0, 0, 0, 0, 0}, {0, 0, 0, 1, 1}, {1, 1, 1, 1, 1}},
         2},
        {"a diagonal gives 4 a third vote",
         {{4, 4, 3, 3, 3}, {3, 3, 9, 4, 4}, {4, 4, 4, 4, 4}},
         {{0, 0, 1, 1, 1}, {2, 2, 3, 3, 3}, {3, 3, 3, 3, 3}},
         4},
        {"two adjacent singles are set apart together",
         {{1, 1, 1, 1}, {1, 8, 9, 1}, {1, 1, 1, 1}},
         {{0, 0, 0, 0}, {0, 1, 1, 0}, {0, 0, 0, 0}},
         2},
        {"a single on the border is set apart", {{7, 5, 7}, {7, 7, 7}}, {{0, 1, 0}, {0, 0, 0}}, 2},
        {"two parts of one label become two regions",
         {{2, 2, 5, 2, 2}, {2, 2, 5, 2, 2}},
         {{0, 0, 1, 2, 2}, {0, 0, 1, 2, 2}},
         3},
    };
    for (const auto& k : cases) {
        Segmentation s(plainImage(int(k.in.size()), int(k.in[0].size())), nullptr, true, 4);
        // A tolerance above 1 is needed here; at 1.0 the call leaves the labels untouched, as a
        // later test checks.
        s.analysis.analysisSettings.imageTol = 2.0f;
        setRegions(s, k.in, 10);
        s.refineLabels(ostrel::utility::ProgressRange());
        EXPECT_EQ(regionsOf(s), k.out) << k.what;
        EXPECT_EQ(s.analysis.regionCount, k.count) << k.what;
        // The 9999 written by setRegions must be gone from the ring. One probe lies two rows above
        // the box, the other one column to its left, so both depths of the margin are sampled.
        EXPECT_EQ(s.analysis.regionLabels(-2, 0), -1) << k.what;
        EXPECT_EQ(s.analysis.regionLabels(0, -1), -1) << k.what;
    }
}

// Every report until the n-th, which cancels.
struct CancellingReports : ostrel::utility::IiUI {
    // calls is incremented before the comparison, so it is at least 1 there and the default
    // cancelAt of 0 never cancels.
    int calls = 0, cancelAt = 0;
    std::vector<float> fractions;
    void progress(float f, const std::string&) override {
        // Recorded before the throw, so the cancelling report is counted among the fractions too.
        fractions.push_back(f);
        if (++calls == cancelAt) throw ostrel::utility::ZeExCancel();
    }
};

// The refinement reports through its range while it runs over the rows,
// so a cancel is heard inside it; a cancelled refinement clears the stored
// settings, so the next run floods the half-done labels again.
TEST(LabelRefinement, ReportsWithinItsRangeAndHearsACancel) {
    // Tiles of 10 x 10 pixels, four to a row: pixel (199, 39) gets 19 * 4 + 3 = 79, so the labels
    // run over 0..79 and 80 is the matching count.
    Grid g(200, std::vector<int>(40));
    for (int r = 0; r < 200; ++r)
        for (int c = 0; c < 40; ++c) g[size_t(r)][size_t(c)] = (r / 10) * 4 + c / 10;
    {
        Segmentation s(plainImage(200, 40), nullptr, true, 4);
        s.analysis.analysisSettings.imageTol = 2.0f;
        setRegions(s, g, 80);
        CancellingReports ui;
        // A range that starts at 0.5 and ends at 0.7 shows that the reports are scaled into the
        // caller's share; fractions of 0..1 would fail the bounds below.
        s.refineLabels(ProgressRange(&ui, 0.5f, 0.7f, 0.0f));
        EXPECT_GT(ui.fractions.size(), 10u);
        float last = 0.5f;
        for (float f : ui.fractions) {
            EXPECT_GE(f, last);
            EXPECT_LE(f, 0.7f + 1e-6f);
            last = f;
        }
        // No tile is a single pixel and each is one connected piece, so refinement has nothing to
        // merge or split.
        EXPECT_EQ(s.analysis.regionCount, 80);
    }
    Segmentation s(plainImage(200, 40), nullptr, true, 4);
    s.analysis.analysisSettings.imageTol = 2.0f;
    // Stored beforehand so that the last check has something to detect: the stored tolerance must
    // move away from 2.0 because of the cancel.
    s.storeAnalysisParams(s.analysis.analysisSettings);
    setRegions(s, g, 80);
    CancellingReports ui;
    // The uncancelled run above makes more than ten reports on the same grid, so the eighth falls
    // inside the work and not at its end.
    ui.cancelAt = 8;
    EXPECT_THROW(s.refineLabels(ProgressRange(&ui, 0.0f, 1.0f, 0.0f)), ostrel::utility::ZeExCancel);
    EXPECT_EQ(ui.calls, 8);
    EXPECT_NE(s.analysis.storedParams[6].imageTol, 2.0f) << "the next run floods again";
}

TEST(LabelRefinement, NothingAtImageTolOne) {
    Segmentation s(plainImage(3, 3), nullptr, true, 4);
    s.analysis.analysisSettings.imageTol = 1.0f;
    const Grid g{{7, 7, 7}, {7, 5, 7}, {7, 7, 7}};
    setRegions(s, g, 8);
    s.refineLabels(ostrel::utility::ProgressRange());
    EXPECT_EQ(regionsOf(s), g);
    EXPECT_EQ(s.analysis.regionCount, 8);
}

// Each region takes the class held by most of its pixels, and on a tie the class that reaches the
// winning count first in scan order. For 6 2 2 6 / 2 6 6 2 both classes have two votes after the
// first row; 6 gets its fourth at the third pixel of the second row, 2 only at the last pixel.
// Pixels of region -1 do not vote, and a region without pixels gets class 0.
TEST(Partition, RegionClassesFollowTheMajority) {
    const struct {
        const char* what;
        Grid regions;
        Grid classes;
        std::vector<int32_t> out;
    } cases[] = {
        {"majority", {{0, 0, 0, 1}}, {{4, 5, 4, 5}}, {4, 5}},
        {"tie: 6 reaches four first", {{0, 0, 0, 0}, {0, 0, 0, 0}}, {{6, 2, 2, 6}, {2, 6, 6, 2}}, {6}},
        {"tie: 2 reaches four first", {{0, 0, 0, 0}, {0, 0, 0, 0}}, {{6, 2, 2, 6}, {2, 2, 6, 6}}, {2}},
        {"region without pixels and masked pixels", {{-1, 0, -1}}, {{3, 1, 3}}, {1, 0}},
        {"regions interleaved", {{1, 0, 1, 0}, {0, 1, 1, 0}}, {{2, 3, 4, 3}, {5, 4, 4, 5}}, {3, 4}},
    };
    // Spread classes go through the sorting path instead of the counters.
    for (int32_t spread : {1, 1 << 21}) {
        for (const auto& k : cases) {
            const int rows = int(k.regions.size()), cols = int(k.regions[0].size());
            blitz::Array<int32_t, 2> R(rows, cols), K(rows, cols);
            for (int r = 0; r < rows; ++r)
                for (int c = 0; c < cols; ++c) {
                    R(r, c) = k.regions[r][c];
                    // The largest product, 6 * 2^21 = 12582912, still fits int32_t, and class 0
                    // stays 0, so the empty region's result is the same for both spreads.
                    K(r, c) = k.classes[r][c] * spread;
                }
            std::vector<int32_t> out, expected;
            for (int32_t c : k.out) expected.push_back(c * spread);
            classification::processRegionList(out, int(k.out.size()), R, K, 4, ProgressRange());
            EXPECT_EQ(out, expected) << k.what << " spread " << spread;
        }
    }
}

// A 16 x 16 two-colour session with its features and classification.
struct TwoColourSession {
    Segmentation s{analysistest::twoColourImage(16, 16), nullptr, true, 4};
    // The order matters: partition works on the classification, which comes after the features in
    // the chain.
    TwoColourSession() {
        s.analysis.textureSmoothing = 1;
        s.classes.maxColourBits = 7;
        s.computeFeatures(ProgressRange());
        s.classes.globalClassification.classify(ProgressRange());
    }
};

// No region labels are set up here: at tolerance 1 the classes come straight from the pixels. The
// labels cover the box 0..15, while their backing array is two pixels larger on each side, -2..17.
TEST(Partition, PixelClassesAtImageTolOne) {
    TwoColourSession t;
    t.s.analysis.analysisSettings.imageTol = 1.0f;
    t.s.partition(ProgressRange());
    EXPECT_TRUE(PixelBox::equals(PixelBox::domainOf(t.s.classes.classLabels), PixelBox(0, 0, 15, 15)));
    EXPECT_TRUE(PixelBox::equals(PixelBox::domainOf(t.s.classes.classLabelBacking), PixelBox(-2, -2, 17, 17)));
    EXPECT_EQ(t.s.classes.classCount, t.s.classes.globalClassification.results[0]);
    const int left = t.s.classes.classLabels(0, 0), right = t.s.classes.classLabels(0, 15);
    EXPECT_NE(left, right);
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 16; ++c) ASSERT_EQ(t.s.classes.classLabels(r, c), c < 8 ? left : right);
    // Another level reuses the backing array.
    const int32_t* backing = t.s.classes.classLabelBacking.data();
    // The class count must follow the chosen level, from results[0] before to results[3] now.
    t.s.classes.partitionLevel = 3;
    t.s.partition(ProgressRange());
    EXPECT_EQ(t.s.classes.classLabelBacking.data(), backing);
    EXPECT_EQ(t.s.classes.classCount, t.s.classes.globalClassification.results[3]);
}

TEST(Partition, RegionsTakeTheirMajorityClass) {
    TwoColourSession t;
    t.s.analysis.analysisSettings.imageTol = 2.0f;
    Grid g(16, std::vector<int>(16));
    // The colours change at column 8 but the regions at column 10, so region 0 holds 128 left and
    // 32 right pixels and must turn wholly left. Pixel (0, 15) belongs to no region and is still
    // expected to carry the right-hand class.
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 16; ++c) g[r][c] = r == 0 && c == 15 ? -1 : (c < 10 ? 0 : 1);
    setRegions(t.s, g, 2);
    t.s.partition(ProgressRange());
    TwoColourSession pixelwise;
    // A second session at tolerance 1 supplies the class numbers of the two colours, so the test
    // need not assume which number each gets.
    pixelwise.s.analysis.analysisSettings.imageTol = 1.0f;
    pixelwise.s.partition(ProgressRange());
    const int left = pixelwise.s.classes.classLabels(0, 0), right = pixelwise.s.classes.classLabels(0, 15);
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 16; ++c) ASSERT_EQ(t.s.classes.classLabels(r, c), c < 10 ? left : right) << r << "," << c;
}

TEST(Partition, SubSessionCountsClassesOfTheTarget) {
    // The parent was re-partitioned into three classes after the patch
    // copied its count of two; a class-based edit on the patch must see
    // class 2.
    Segmentation parent(plainImage(4, 8), nullptr, true, 4);
    parent.analysis.analysisSettings.imageTol = 1.0f;
    parent.classes.classLabels.resize(4, 8);
    parent.classes.classLabels = 0;
    parent.classes.classCount = 2;
    blitz::Array<Rgba, 2> view = plainImage(4, 8);
    Segmentation patch(view, &parent, false, 4);
    patch.shareParentAnalysis();
    // Pins the starting point: without the old count of 2 in the patch, the check for 3 after the
    // edit would prove nothing.
    ASSERT_EQ(patch.classes.classCount, 2);
    for (int r = 0; r < 4; ++r) parent.classes.classLabels(r, 6) = 2;
    parent.classes.classCount = 3;

    blitz::Array<unsigned char, 2> status(4, 8);
    status = 1;
    // x is the column and y the row, so this is the single pixel (1, 6), inside the column that
    // now has class 2.
    ZeSelection point{};
    point.x = 6;
    point.y = 1;
    point.width = point.height = 1;
    zembra::SelectionArea area(point);
    patch.select(area, status, 2, 2, 15, 15, 63, 0, ProgressRange());
    EXPECT_EQ(patch.classes.classCount, 3);
    // One selected pixel marks the whole of column 6, since the edit spreads to the pixels of the
    // same class; the others keep status 1.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 8; ++c) EXPECT_EQ(status(r, c), c == 6 ? 2 : 1) << r << "," << c;
}

// Features, classification, label refinement and partition of one image.
std::vector<int32_t> analyse(const blitz::Array<Rgba, 2>& im, int threads) {
    Segmentation s(im, nullptr, true, threads);
    s.analysis.textureSmoothing = 2;
    s.classes.maxColourBits = 7;
    s.analysis.analysisSettings.imageTol = 2.0f;
    s.computeFeatures(ProgressRange());
    s.classes.globalClassification.classify(ProgressRange());
    Grid g(im.extent(0), std::vector<int>(im.extent(1)));
    for (int r = 0; r < im.extent(0); ++r)
        for (int c = 0; c < im.extent(1); ++c) g[r][c] = 1 + (r / 9) * 20 + (c / 7) + ((r * 7 + c * 3) % 29 == 0);
    setRegions(s, g, 1000);
    s.refineLabels(ostrel::utility::ProgressRange());
    // Iterates over the whole array, so the ring around the box is compared between thread counts
    // as well.
    std::vector<int32_t> out(s.analysis.regionLabels.begin(), s.analysis.regionLabels.end());
    // The levels share one session, so the results also cover switching levels on arrays that are
    // already in use.
    for (int level = -1; level < 7; ++level) {
        s.classes.partitionLevel = level;
        s.partition(ProgressRange());
        out.push_back(s.classes.classCount);
        out.insert(out.end(), s.classes.classLabels.begin(), s.classes.classLabels.end());
    }
    return out;
}

TEST(Partition, SameLabelsOnOneAndEightThreads) {
    const blitz::Array<Rgba, 2> im = analysistest::blobImage(190, 211, 17);
    EXPECT_TRUE(analyse(im, 1) == analyse(im, 8));
}

}  // namespace

}  // namespace partition_test
