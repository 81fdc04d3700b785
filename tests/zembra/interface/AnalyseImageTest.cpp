// Analyse Image end to end through the flat interface.
#include "EngineTestSupport.h"
#include "ZeInProgress.h"
#include "ZeInSession.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace analyse_image_test {

using namespace enginetest;

namespace {

// The same label selection is tried before and after the analysis: first it must be refused, then
// accepted with no other change to the session.
TEST(AnalyseImage, PublishesOutlinesAndEnablesLabelModes) {
    Engine engine;
    Rgba8 img = stripesAndDisc(96, 64);
    ZeSession* s = beginSession(engine.e, img);
    ZeImage* status = newStatusImage(engine.e, 96, 64);
    ZeSelection point = rect(img.width / 3, img.height / 2, 1, 1);
    EXPECT_EQ(ZeSelect(s, status, &point, ZE_KEEP, 15, 1, 0.0f, nullptr), ZE_NOT_ANALYSED);

    ASSERT_EQ(ZeAnalyseImage(s, nullptr), ZE_OK);
    EXPECT_EQ(s->analysed, 1);
    ASSERT_NE(s->outlines, nullptr);
    EXPECT_GT(s->outlineCount, 0);
    for (int i = 0; i < s->outlineCount; ++i)
        for (int k = 0; k < s->outlines[i].count; ++k) {
            const float x = s->outlines[i].points[2 * k], y = s->outlines[i].points[2 * k + 1];
            EXPECT_TRUE(std::isfinite(x) && std::isfinite(y));
            EXPECT_GE(x, 0.0f);
            EXPECT_LE(x, 96.0f);
            EXPECT_GE(y, 0.0f);
            EXPECT_LE(y, 64.0f);
        }
    // Flood-selecting inside the disc keeps part of the image, not all of it.
    ASSERT_EQ(ZeSelect(s, status, &point, ZE_KEEP, 15, 1, 0.0f, nullptr), ZE_OK);
    int kept = 0;
    for (uint8_t v : snapshot(status)) kept += v == ZE_KEEP;
    // The bounds rule out both a selection of the seed pixel alone and one that spills over all
    // 6144 pixels.
    EXPECT_GT(kept, 1);
    EXPECT_LT(kept, 96 * 64);
    EXPECT_EQ(at(status, img.width / 3, img.height / 2), ZE_KEEP);
    EXPECT_EQ(at(status, 95, 0), ZE_UNASSIGNED);
}

// No outlines means a count of zero with a pointer that is still not null. This is checked for a
// picture without any edges and for one with edges whose imageTol position is 0.
TEST(AnalyseImage, UniformImageHasAnEmptyOutlineArray) {
    Engine engine;
    Rgba8 img(40, 30);
    ZeSession* s = beginSession(engine.e, img);
    ASSERT_EQ(ZeAnalyseImage(s, nullptr), ZE_OK);
    EXPECT_NE(s->outlines, nullptr);
    EXPECT_EQ(s->outlineCount, 0);
    // At an image tolerance of 1 there are no region outlines either.
    ASSERT_EQ(ZeSetVariable(s, "imageTol", 0.0f), ZE_OK);
    Rgba8 other = stripesAndDisc(40, 30);
    ZeSession* t = beginSession(engine.e, other);
    ASSERT_EQ(ZeSetVariable(t, "imageTol", 0.0f), ZE_OK);
    ASSERT_EQ(ZeAnalyseImage(t, nullptr), ZE_OK);
    EXPECT_NE(t->outlines, nullptr);
    EXPECT_EQ(t->outlineCount, 0);
}

int g_calls = 0;
int g_cancelAt = 0;
// The counter is raised before the comparison, so calls are numbered from 1: with g_cancelAt at 3
// the answers are 0, 0, 2. A value of -1 never matches a count that starts at 0 and rises.
int cancelOnCall(int, void*) { return ++g_calls == g_cancelAt ? 2 : 0; }

TEST(AnalyseImage, CancelRevertsVariablesAndLeavesTheSessionUnanalysed) {
    zembra::ZeInProgress::setThrottleInterval(0.0);
    Rgba8 img = stripesAndDisc(64, 48);
    // Cancelling at the first, third and sixth report stops the run at different depths. Each case
    // gets a fresh engine, so no analysis has completed before the cancel.
    for (int cancelAt : {1, 3, 6}) {
        Engine engine;
        ZeSession* s = beginSession(engine.e, img);
        // Read before the change, this is the position the cancel must bring back in place of 0.9.
        ZeVariable before{};
        ASSERT_EQ(ZeGetVariable(s, &before, "featureTol"), ZE_OK);
        ASSERT_EQ(ZeSetVariable(s, "featureTol", 0.9f), ZE_OK);
        g_calls = 0;
        g_cancelAt = cancelAt;
        EXPECT_EQ(ZeAnalyseImage(s, cancelOnCall), ZE_CANCELLED) << cancelAt;
        EXPECT_EQ(s->analysed, 0);
        ZeVariable after{};
        ASSERT_EQ(ZeGetVariable(s, &after, "featureTol"), ZE_OK);
        EXPECT_EQ(after.position, before.position) << "back to the last completed analysis";
        // The engine stays live and the next analysis completes.
        g_cancelAt = -1;
        EXPECT_EQ(ZeAnalyseImage(s, cancelOnCall), ZE_OK);
        EXPECT_EQ(s->analysed, 1);
    }
    zembra::ZeInProgress::setThrottleInterval(double(0.1f));
}

// Feature extraction takes the first 7.2 % of an analysis (up to 7 when
// truncated to whole percent); on a large photo it alone takes seconds.
std::vector<int> g_percents;
// A negative value means the run is never cancelled; otherwise it is the number of reports
// answered with 0 before the cancel.
int g_cancelFrom = -1;
// The percent is stored before the size is tested. With g_cancelFrom at 1 the first report gives
// size 1 and answers 0, the second gives size 2 and answers 2, as would any later one.
int recordPercent(int percent, void*) {
    g_percents.push_back(percent);
    return g_cancelFrom >= 0 && int(g_percents.size()) > g_cancelFrom ? 2 : 0;
}

TEST(AnalyseImage, FeatureExtractionReportsAndAnswersCancel) {
    zembra::ZeInProgress::setThrottleInterval(0.0);
    Rgba8 img = stripesAndDisc(256, 192);
    Engine engine;
    ZeSession* s = beginSession(engine.e, img);
    ASSERT_TRUE(s);
    // Every work item of both feature passes reports.
    g_percents.clear();
    g_cancelFrom = -1;
    ASSERT_EQ(ZeAnalyseImage(s, recordPercent), ZE_OK);
    // The first entry is the report at the start, so it is left out of the count. The limit is 7
    // because 7.2 is truncated to 7, which may already belong to the end of the extraction.
    const long early = std::count_if(g_percents.begin() + 1, g_percents.end(), [](int p) { return p < 7; });
    EXPECT_GE(early, 12) << "reports before the classification";

    // A cancel answered at the first report after the start ends the call
    // there: nothing after the feature extraction reports.
    ASSERT_EQ(ZeSetVariable(s, "t%", 0.2f), ZE_OK);  // the features must be made again
    g_percents.clear();
    g_cancelFrom = 1;
    EXPECT_EQ(ZeAnalyseImage(s, recordPercent), ZE_CANCELLED);
    // Two reports show that the cancel was really answered, and max_element below needs a list
    // that is not empty.
    ASSERT_GE(g_percents.size(), 2u);
    EXPECT_LT(*std::max_element(g_percents.begin(), g_percents.end()), 7);
    EXPECT_EQ(s->analysed, 0);
    zembra::ZeInProgress::setThrottleInterval(double(0.1f));
}

// The last argument of ZeBeginSubSession decides: with 0 the patch uses its parent's analysis,
// with 1 it needs its own. Both patches are made before the parent is analysed, so the shared one
// has to pick up a result that arrives later.
TEST(AnalyseImage, PatchesShareOrRunTheirOwnAnalysis) {
    Engine engine;
    Rgba8 img = stripesAndDisc(96, 64);
    ZeSession* s = beginSession(engine.e, img);
    ZeImage* status = newStatusImage(engine.e, 96, 64);
    // Covers columns 10 to 49 and rows 10 to 39, the limits used by the loop at the end.
    ZeSelection p = rect(10, 10, 40, 30);
    ZeSession* shared = ZeBeginSubSession(s, &p, 0);
    ZeSession* own = ZeBeginSubSession(s, &p, 1);
    ASSERT_TRUE(shared && own);
    ZeSelection point = rect(20, 20, 1, 1);
    EXPECT_EQ(ZeSelect(shared, status, &point, ZE_KEEP, 15, 3, 0.0f, nullptr), ZE_NOT_ANALYSED);
    ASSERT_EQ(ZeAnalyseImage(s, nullptr), ZE_OK);
    // A sharing patch cannot be analysed itself, even when its parent already has been.
    EXPECT_EQ(ZeAnalyseImage(shared, nullptr), ZE_NOT_ANALYSED);
    EXPECT_EQ(ZeSelect(shared, status, &point, ZE_KEEP, 15, 3, 0.0f, nullptr), ZE_OK) << "follows the parent";
    // The parent's finished analysis does not count for a patch that was begun with its own.
    EXPECT_EQ(ZeSelect(own, status, &point, ZE_KEEP, 15, 3, 0.0f, nullptr), ZE_NOT_ANALYSED);
    ASSERT_EQ(ZeAnalyseImage(own, nullptr), ZE_OK);
    EXPECT_NE(own->outlines, nullptr);
    EXPECT_EQ(ZeSelect(own, status, &point, ZE_DROP, 15, 1, 0.0f, nullptr), ZE_OK);
    // A patch never writes outside its rectangle.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 96; ++x)
            if (x < 10 || x >= 50 || y < 10 || y >= 40) {
                EXPECT_EQ(at(status, x, y), ZE_UNASSIGNED) << x << "," << y;
            }
}

TEST(AnalyseImage, ReanalysingAfterImageTolKeepsTheFeatures) {
    Engine engine;
    Rgba8 img = stripesAndDisc(96, 64);
    ZeSession* s = beginSession(engine.e, img);
    ASSERT_EQ(ZeAnalyseImage(s, nullptr), ZE_OK);
    // Baseline for both later runs: an unchanged rerun must match it exactly, a rerun with
    // imageTol at 0.9 may only equal it or fall below.
    const int first = s->outlineCount;
    ASSERT_EQ(ZeAnalyseImage(s, nullptr), ZE_OK);
    EXPECT_EQ(s->outlineCount, first) << "nothing changed, nothing differs";
    ASSERT_EQ(ZeSetVariable(s, "imageTol", 0.9f), ZE_OK);
    ASSERT_EQ(ZeAnalyseImage(s, nullptr), ZE_OK);
    EXPECT_LE(s->outlineCount, first) << "a higher tolerance never makes more regions here";
}

// Labels must not depend on the number of worker threads.
std::vector<int32_t> labelsWith(int threads, const Rgba8& img, bool classes) {
    // The engine lives only for this call, so the labels are returned as a copy. The check below
    // is an EXPECT because an ASSERT cannot be used in a function that returns a value.
    Engine engine(threads);
    ZeSession* s = beginSession(engine.e, img);
    EXPECT_EQ(ZeAnalyseImage(s, nullptr), ZE_OK);
    zembra::ZeInSession* in = static_cast<zembra::ZeInSession*>(s);
    const blitz::Array<int32_t, 2>& labels = classes ? in->segmentation->classes.classLabels : in->segmentation->analysis.regionLabelsInBox;
    std::vector<int32_t> out(labels.begin(), labels.end());
    return out;
}

TEST(AnalyseImage, SameLabelsForOneAndManyThreads) {
    Rgba8 img = stripesAndDisc(300, 200);
    for (bool classes : {false, true}) {
        const std::vector<int32_t> one = labelsWith(1, img, classes);
        const std::vector<int32_t> many = labelsWith(8, img, classes);
        // Two empty lists would compare equal, so the labels must exist before the comparison
        // means anything.
        ASSERT_FALSE(one.empty());
        EXPECT_TRUE(one == many) << (classes ? "class labels" : "region labels");
    }
}

}  // namespace

}  // namespace analyse_image_test
