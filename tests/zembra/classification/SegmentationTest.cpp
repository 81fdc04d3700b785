// The analysis object's own state: histograms, edit frame, shared analysis
// and the label-following selections, driven directly.
#include "classification/Segmentation.h"
#include "SelectionArea.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace segmentation_test {

using classification::Histogram1D;
using classification::Segmentation;
using ostrel::utility::PixelBox;

namespace {

// The expected first and last bins are the ends of the range shifted right by the chosen shift.
// With a least shift of 1, 12..40 gives bins 12 >> 1 = 6 to 40 >> 1 = 20. The range 0..40 needs
// shift 2, because shift 1 would give 21 bins, more than the 17 that four bits allow here.
TEST(Histogram1D, SetRange) {
    const struct {
        int lo, hi, bits, minShift;
        int shift, first, last;
    } cases[] = {
        {0, 255, 4, 0, 4, 0, 15}, {10, 10, 4, 0, 0, 10, 10}, {0, 1, 4, 0, 0, 0, 1},
        {0, 15, 4, 0, 0, 0, 15},  {12, 40, 4, 1, 1, 6, 20},  {0, 40, 4, 0, 2, 0, 10},
    };
    for (const auto& c : cases) {
        Histogram1D h;
        h.setRange(c.lo, c.hi, c.bits, c.minShift);
        EXPECT_EQ(h.shift, c.shift) << c.lo << ".." << c.hi;
        EXPECT_EQ(h.bins.lbound(0), c.first);
        EXPECT_EQ(h.bins.ubound(0), c.last);
        EXPECT_LE(h.bins.size(), (1 << c.bits) + 1);
    }
}

TEST(Histogram1D, SumAcrossShifts) {
    Histogram1D a, b, r;
    a.setRange(0, 15, 4, 0);
    a.bins = 1;  // 16 bins of weight 1
    b.setRange(12, 40, 4, 0);
    ASSERT_EQ(b.shift, 1);
    // The weights differ from bin to bin, so a bin added in the wrong place changes the sums
    // checked below.
    for (int i = 6; i <= 20; ++i) b.bins(i) = 10 * i;
    Histogram1D::sum(a, b, 4, 0, r);
    EXPECT_EQ(r.minimum, 0);
    EXPECT_EQ(r.maximum, 40);
    EXPECT_EQ(r.shift, 2);
    ASSERT_EQ(r.bins.lbound(0), 0);
    ASSERT_EQ(r.bins.ubound(0), 10);
    // At shift 2 a result bin covers four values: four bins of a, or two of b. Bin 0 takes a's
    // bins 0 to 3, and bin 3 takes a's 12 to 15 plus b's 6 and 7. Bin 4 lies past the end of a and
    // takes only b's 8 and 9, and bin 10 takes b's last bin, 20.
    EXPECT_EQ(r.bins(0), 4);
    EXPECT_EQ(r.bins(3), 4 + 60 + 70);
    EXPECT_EQ(r.bins(4), 80 + 90);
    EXPECT_EQ(r.bins(10), 200);
    // Summing into one of the inputs gives the same result.
    Histogram1D::sum(a, b, 4, 0, a);
    // Both totals must be all the weight put in: 16 from a and 10 * (6 + ... + 20) = 1950 from b,
    // 1966 together.
    EXPECT_EQ(std::accumulate(a.bins.data(), a.bins.data() + a.bins.size(), 0),
              std::accumulate(r.bins.data(), r.bins.data() + r.bins.size(), 0));
    // Assignment copies the bins, not the mode records.
    Histogram1D c;
    c.bestRecord = 3;
    c = r;
    // Writing to the source after the assignment shows that c has its own storage; a shared blitz
    // array would show the 99.
    r.bins(0) = 99;
    EXPECT_EQ(c.bins(0), 4);
    EXPECT_EQ(c.bestRecord, 3);
}

// r0 and c0 become the lower bounds of the array, so a patch is indexed by its place in the larger
// image and not from zero.
blitz::Array<Segmentation::Rgba, 2> image(int rows, int cols, int r0 = 0, int c0 = 0) {
    blitz::Array<Segmentation::Rgba, 2> a(blitz::Range(r0, r0 + rows - 1), blitz::Range(c0, c0 + cols - 1));
    a = Segmentation::Rgba(0, 0, 0, 255);
    return a;
}

TEST(Segmentation, FreshState) {
    Segmentation s(image(3, 4), nullptr, true, 4);
    EXPECT_EQ(s.edit.editFrame.extent(0), 5);
    EXPECT_EQ(s.edit.editFrame.extent(1), 6);
    EXPECT_EQ(s.edit.editBuffer.extent(0), 3);
    EXPECT_EQ(s.edit.editBuffer.extent(1), 4);
    // Counts the cells of the one-pixel border that hold 1. The corners belong to the two rows of
    // 6, which leaves 3 cells on each side: 18 for a 3 x 4 image.
    int ring = 0;
    for (int r = -1; r <= 3; ++r)
        for (int c = -1; c <= 4; ++c)
            if (r == -1 || r == 3 || c == -1 || c == 4) ring += s.edit.editFrame(r, c) == 1;
    EXPECT_EQ(ring, 2 * 6 + 2 * 3);
    EXPECT_EQ(s.classes.partitionLevel, -1);
    EXPECT_EQ(s.classes.classCount, 0);
    EXPECT_FALSE(s.edit.pendingChange.has_value());
    EXPECT_EQ(s.edit.undoStack.undoCount(), 0u);
    EXPECT_EQ(s.edit.undoStack.redoCount(), 0u);
    // A patch's frame is in image coordinates.
    Segmentation patch(image(5, 10, 30, 20), &s, false, 4);
    // The patch covers rows 30 to 34 and columns 20 to 29, and its frame reaches one pixel further
    // on every side.
    EXPECT_EQ(patch.edit.editFrame.lbound(0), 29);
    EXPECT_EQ(patch.edit.editFrame.ubound(0), 35);
    EXPECT_EQ(patch.edit.editFrame.lbound(1), 19);
    EXPECT_EQ(patch.edit.editFrame.ubound(1), 30);
}

// With an image tolerance of 1 the patch gets the class labels but no region labels; with 2 it
// also gets a view of the region labels. Both cases index the patch with the parent's coordinates.
TEST(Segmentation, SharedAnalysisIsAView) {
    for (float imageTol : {1.0f, 2.0f}) {
        Segmentation parent(image(8, 8), nullptr, true, 4);
        parent.analysis.analysisSettings.imageTol = imageTol;
        parent.analysis.regionLabels.resize(8, 8);
        // Each pixel has its own label, so a view with a wrong offset reads a wrong number.
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 8; ++c) parent.analysis.regionLabels(r, c) = r * 8 + c;
        // reference() shares the storage instead of copying it, so the parent's three label arrays
        // are one block of memory, and the write to (6, 6) further down reaches them all.
        parent.analysis.regionLabelsInBox.reference(parent.analysis.regionLabels);
        parent.classes.classLabels.reference(parent.analysis.regionLabels);
        parent.classes.classCount = 64;
        Segmentation patch(image(3, 2, 4, 5), &parent, false, 4);
        patch.shareParentAnalysis();
        EXPECT_EQ(patch.classes.classCount, 64);
        EXPECT_EQ(patch.classes.classLabels(4, 5), 4 * 8 + 5);
        if (imageTol > 1.0f) {
            EXPECT_EQ(patch.analysis.regionLabelsInBox(6, 6), 6 * 8 + 6);
            parent.analysis.regionLabels(6, 6) = -7;
            EXPECT_EQ(patch.analysis.regionLabelsInBox(6, 6), -7) << "a view, not a copy";
        } else {
            EXPECT_EQ(patch.analysis.regionLabelsInBox.size(), 0);
            EXPECT_EQ(patch.analysis.regionLabels.size(), 0);
        }
    }
}

// Labels: two regions side by side (0 left of column 3, 1 from it), and a
// second patch of label 0 at the far right that touches neither.
struct LabelledSession {
    Segmentation s{image(4, 8), nullptr, true, 4};
    blitz::Array<unsigned char, 2> status{4, 8};
    LabelledSession() {
        s.analysis.analysisSettings.imageTol = 1.0f;  // follow class labels
        s.classes.classLabels.resize(4, 8);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 8; ++c) s.classes.classLabels(r, c) = c < 3 ? 0 : (c < 7 ? 1 : 0);
        s.classes.classCount = 2;
        status = 1;
    }
    // Lists the columns of a row whose status is exactly 2, in ascending order. A status with
    // further bits set is not counted.
    std::vector<int> keepColumns(int rowIndex) {
        std::vector<int> v;
        for (int c = 0; c < 8; ++c)
            if (status(rowIndex, c) == 2) v.push_back(c);
        return v;
    }
};

TEST(Segmentation, LabelModes) {
    ZeSelection point{};
    point.x = 1;
    point.y = 1;
    point.width = point.height = 1;
    const struct {
        int mode;
        std::vector<int> keep;
    } cases[] = {
        {0, {1}},           // the pixel only
        {3, {0, 1, 2}},     // its connected label
        {1, {0, 1, 2}},     // connected label, grown through touched labels
        {2, {0, 1, 2, 7}},  // every pixel of a touched label
    };
    for (const auto& c : cases) {
        // Each mode needs a new session, because select() writes its result into the status.
        LabelledSession t;
        zembra::SelectionArea area(point);
        t.s.select(area, t.status, c.mode, 2, 15, 15, 63, 0, ostrel::utility::ProgressRange());
        EXPECT_EQ(t.keepColumns(1), c.keep) << "mode " << c.mode;
        // Row 3 is two rows below the selected pixel. The label modes must get there because the
        // labels run the full height, while mode 0 must leave it alone.
        EXPECT_EQ(t.keepColumns(3), c.mode == 0 ? std::vector<int>{} : c.keep) << "mode " << c.mode;
    }
    // A protected pixel stops the flood.
    LabelledSession t;
    // Bit 32 on the whole of column 2 leaves no way round it, so the flood from (1, 1) keeps only
    // columns 0 and 1, although column 2 has the same label.
    for (int r = 0; r < 4; ++r) t.status(r, 2) = 1 | 32;
    zembra::SelectionArea area(point);
    t.s.select(area, t.status, 3, 2, 15, 15, 63, 0, ostrel::utility::ProgressRange());
    EXPECT_EQ(t.keepColumns(0), (std::vector<int>{0, 1}));
}

}  // namespace

}  // namespace segmentation_test
