// Modes of the cell histograms: the mode scan, the valley ranking and the
// per-channel pass with its skip rule.
#include "classification/Segmentation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace watershed_first_test {

using classification::Histogram1D;
using classification::ModeRecord;
using classification::Segmentation;
using ostrel::utility::PixelBox;

namespace {

// Sets the bins and bounds directly instead of through setRange(), so a case decides the exact bin
// indices. An empty list gives a maximum one below the minimum.
Histogram1D histogram(const std::vector<int>& bins, int first = 0) {
    Histogram1D h;
    h.bins.resize(blitz::Range(first, first + int(bins.size()) - 1));
    for (size_t i = 0; i < bins.size(); ++i) h.bins(first + int(i)) = bins[i];
    h.minimum = first;
    h.maximum = first + int(bins.size()) - 1;
    return h;
}

// A valleyBin of -1 means that no valley follows the peak, as in the last mode of each list.
struct Mode {
    int peakBin, valleyBin;
};

// The ratio decides whether a dip separates two modes: 100 / 96 is about 1.04, below 1.05, so that
// dip is ignored, while 10 / 2 passes. On a plateau the first bin counts: in {3, 5, 5, 1, 1, 4, 4}
// starting at bin 4, the peaks are at 5 and 9 and the valley at 7. A drop with no rise after it
// makes no valley, and an empty histogram still gives one record.
TEST(WatershedFirst, FindModes) {
    const struct {
        const char* what;
        std::vector<int> bins;
        int first;
        float ratio;
        std::vector<Mode> want;
    } cases[] = {
        {"flat", {7, 7, 7, 7}, 0, 1.05f, {{0, -1}}},
        {"one valley", {10, 2, 10}, 0, 1.05f, {{0, 1}, {2, -1}}},
        {"too shallow", {100, 96, 100}, 0, 1.05f, {{0, -1}}},
        {"equal values move neither peak nor valley", {3, 5, 5, 1, 1, 4, 4}, 4, 1.05f, {{5, 7}, {9, -1}}},
        {"two valleys", {10, 1, 4, 2, 8}, 0, 1.05f, {{0, 1}, {2, 3}, {4, -1}}},
        {"a drop right at the end", {1, 9, 2}, 0, 1.05f, {{1, -1}}},
        {"single bin", {5}, 3, 1.05f, {{3, -1}}},
        {"empty", {}, 0, 1.05f, {{0, -1}}},
        {"NaN ratio finds no valley", {10, 1, 10}, 0, std::nanf(""), {{0, -1}}},
    };
    for (const auto& c : cases) {
        const Histogram1D h = histogram(c.bins, c.first);
        std::vector<ModeRecord> records(1);  // something before: only appended to
        Segmentation::findModes(h, records, c.ratio);
        // Stops the test on a wrong count, before the loop could index past the end of records.
        ASSERT_EQ(records.size(), c.want.size() + 1) << c.what;
        for (size_t i = 0; i < c.want.size(); ++i) {
            EXPECT_EQ(records[i + 1].peakBin, c.want[i].peakBin) << c.what << " record " << i;
            EXPECT_EQ(records[i + 1].valleyBin, c.want[i].valleyBin) << c.what << " record " << i;
        }
    }
}

// saddleHeight is the lower of the two peaks chosen around a valley, and peakDistance is the
// number of bins between them.
struct Ranked {
    int saddleHeight, peakDistance;
};

// In {10, 1, 4, 2, 8} the first valley passes the peak of 4 and pairs 10 at bin 0 with 8 at bin 4,
// which gives height 8 and distance 4. In {8, 2, 4, 1, 10} both valleys come out at height 8 and
// distance 4, so the lower count, 1 against 2, makes the second one best.
TEST(WatershedFirst, RankValleys) {
    const struct {
        const char* what;
        std::vector<int> bins;
        std::vector<Ranked> want;  // every record but the last
        int best;                  // index among the histogram's records, -1 for none
    } cases[] = {
        {"one valley", {10, 2, 10}, {{10, 2}}, 0},
        {"right search passes a lower peak", {10, 1, 4, 2, 8}, {{8, 4}, {4, 2}}, 0},
        {"left search passes a lower peak", {8, 2, 4, 1, 10}, {{8, 4}, {8, 4}}, 1},
        {"an empty valley wins", {10, 3, 10, 0, 5}, {{10, 2}, {5, 2}}, 1},
        {"a later empty valley does not replace an earlier one", {10, 0, 10, 0, 5}, {{10, 2}, {5, 2}}, 0},
        {"single mode", {4, 4, 4}, {}, -1},
    };
    for (const auto& c : cases) {
        Histogram1D h = histogram(c.bins);
        std::vector<ModeRecord> records(2);
        // Two records already stand in the vector, so the histogram's own start at index 2. An
        // index counted from the histogram instead of from the vector would show up here.
        h.firstRecord = int(records.size());
        Segmentation::findModes(h, records, 1.05f);
        h.endRecord = int(records.size());
        // findModes() gives only bin positions, so the other fields that ranking needs are filled
        // in here.
        for (size_t i = h.firstRecord; i < records.size(); ++i) {
            ModeRecord& r = records[i];
            r.histogram = &h;
            r.peakCount = h.bins(r.peakBin);
            // The count has to be read while -1 still marks a missing valley. Once that is
            // replaced by 256, this test would no longer catch it and would read a bin that does
            // not exist.
            r.valleyCount = r.valleyBin == -1 ? 0 : h.bins(r.valleyBin);
            if (r.valleyBin == -1) r.valleyBin = 256;
        }
        ASSERT_EQ(h.endRecord - h.firstRecord, int(c.want.size()) + 1) << c.what;
        Segmentation::rankValleys(h, records);
        for (size_t i = 0; i < c.want.size(); ++i) {
            EXPECT_EQ(records[h.firstRecord + i].saddleHeight, c.want[i].saddleHeight) << c.what << " " << i;
            EXPECT_EQ(records[h.firstRecord + i].peakDistance, c.want[i].peakDistance) << c.what << " " << i;
        }
        // bestRecord is an index into the whole vector, or -1 when the histogram has a single mode
        // and so nothing to rank.
        EXPECT_EQ(h.bestRecord, c.best < 0 ? -1 : h.firstRecord + c.best) << c.what;
    }
}

// Records every fraction reported.
struct Recorder : ostrel::utility::IiUI {
    std::vector<float> fractions;
    void progress(float f, const std::string&) override { fractions.push_back(f); }
};

blitz::Array<Segmentation::Rgba, 2> image(int rows, int cols) {
    blitz::Array<Segmentation::Rgba, 2> a(rows, cols);
    a = Segmentation::Rgba(0, 0, 0, 255);
    return a;
}

// A 1 x 2 cell grid: cell (0, 0) with one valley, cell (0, 1) flat, in every channel.
void fillCells(Segmentation& s) {
    s.analysis.cellHistograms.resize(1, 2);
    for (int k = 0; k < 6; ++k) {
        // The bins start at 2, so the peaks fall on bins 2 and 4 and the valley on 3, and a bin
        // index cannot be mistaken for an offset into the array.
        s.analysis.cellHistograms(0, 0)[k] = histogram({10, 2, 10}, 2);
        s.analysis.cellHistograms(0, 1)[k] = histogram({5, 5});
    }
    s.analysis.analysisSettings.featureTol = 1.05f;
}

TEST(WatershedFirst, ChannelPassFillsRecordsAndIndices) {
    Segmentation s(image(4, 4), nullptr, true, 4);
    fillCells(s);
    Recorder ui;
    ostrel::utility::ProgressRange range(&ui);
    // Nothing is forced, yet all six channels run, because the tolerances stored in a new object
    // do not match the 1.05 set by fillCells().
    EXPECT_TRUE(s.runWatershedFirst(false, range));
    for (int k = 0; k < 6; ++k) {
        const std::vector<ModeRecord>& r = s.analysis.modeRecords[k];
        // One sentinel, two modes from cell (0, 0) and one from the flat cell (0, 1) make four
        // records.
        ASSERT_EQ(r.size(), 4u) << k;
        // The sentinel on the one-bin unit histogram.
        EXPECT_EQ(r[0].peakBin, 0);
        EXPECT_EQ(r[0].peakCount, 1);
        EXPECT_EQ(r[0].valleyBin, 256);
        EXPECT_EQ(r[0].valleyCount, 0);
        EXPECT_EQ(r[0].histogram, &s.analysis.unitHistogram);
        const Histogram1D& a = s.analysis.cellHistograms(0, 0)[k];
        const Histogram1D& b = s.analysis.cellHistograms(0, 1)[k];
        // Each cell owns the half-open range from firstRecord to endRecord, and the ranges follow
        // each other without a gap: 1 to 3, then 3 to 4. Index 0 stays with the sentinel.
        EXPECT_EQ(a.firstRecord, 1);
        EXPECT_EQ(a.endRecord, 3);
        EXPECT_EQ(a.bestRecord, 1);
        EXPECT_EQ(b.firstRecord, 3);
        EXPECT_EQ(b.endRecord, 4);
        EXPECT_EQ(b.bestRecord, -1);
        EXPECT_EQ(r[1].peakBin, 2);
        EXPECT_EQ(r[1].peakCount, 10);
        EXPECT_EQ(r[1].valleyBin, 3);
        EXPECT_EQ(r[1].valleyCount, 2);
        EXPECT_EQ(r[1].saddleHeight, 10);
        EXPECT_EQ(r[1].peakDistance, 2);
        // Records point at the histograms inside the analysis object, not at copies, so resizing
        // cellHistograms would leave these pointers dangling.
        EXPECT_EQ(r[1].histogram, &a);
        EXPECT_EQ(r[2].valleyBin, 256);
        EXPECT_EQ(r[3].histogram, &b);
        EXPECT_EQ(r[3].peakCount, 5);
    }
    // Progress runs forwards inside the range and ends near its end.
    ASSERT_FALSE(ui.fractions.empty());
    for (size_t i = 1; i < ui.fractions.size(); ++i) EXPECT_LE(ui.fractions[i - 1], ui.fractions[i]);
    // The last of the six channels starts at 5/6, and its final report adds 0.165, just under its
    // share of 1/6, so the pass ends at about 0.998 and not at 1.
    EXPECT_NEAR(ui.fractions.back(), 5 / 6.0 + 0.165, 1e-6);
}

TEST(WatershedFirst, SkipsChannelsWithAnUnchangedTolerance) {
    Segmentation s(image(4, 4), nullptr, true, 4);
    fillCells(s);
    // Storing the current tolerance for every channel makes them all count as unchanged.
    for (auto& p : s.analysis.storedParams) p.featureTol = 1.05f;
    // Nine blank records serve as a marker: a real pass over these cells leaves four, so the size
    // alone tells whether channel 2 was recomputed.
    s.analysis.modeRecords[2].assign(9, ModeRecord());
    EXPECT_FALSE(s.runWatershedFirst(false, ostrel::utility::ProgressRange()));
    EXPECT_EQ(s.analysis.modeRecords[2].size(), 9u) << "untouched";

    // One changed channel recomputes only itself, and the result is true.
    s.analysis.storedParams[4].featureTol = 1.2f;
    EXPECT_TRUE(s.runWatershedFirst(false, ostrel::utility::ProgressRange()));
    EXPECT_EQ(s.analysis.modeRecords[2].size(), 9u);
    EXPECT_EQ(s.analysis.modeRecords[4].size(), 4u);

    // Forced, every channel runs.
    EXPECT_TRUE(s.runWatershedFirst(true, ostrel::utility::ProgressRange()));
    EXPECT_EQ(s.analysis.modeRecords[2].size(), 4u);

    // A NaN tolerance never counts as unchanged.
    s.analysis.analysisSettings.featureTol = std::nanf("");
    // Both sides are NaN here, and NaN does not compare equal even to itself, so channel 0 must
    // still run.
    for (auto& p : s.analysis.storedParams) p.featureTol = std::nanf("");
    EXPECT_TRUE(s.watershedFirst(false, 0, ostrel::utility::ProgressRange()));
    // Cell (0, 0) had two modes at 1.05. No comparison with a NaN ratio holds, so its valley is
    // not found and a single record remains.
    EXPECT_EQ(s.analysis.cellHistograms(0, 0)[0].endRecord - s.analysis.cellHistograms(0, 0)[0].firstRecord, 1);
}

}  // namespace

}  // namespace watershed_first_test
