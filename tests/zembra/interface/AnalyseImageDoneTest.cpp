// Analyse Image on synthetic pictures with known boundaries and classes.
#include "EngineTestSupport.h"
#include "ZeInProgress.h"
#include "ZeInSession.h"

#include <cmath>
#include <vector>

namespace analyse_image_done_test {

using namespace enginetest;

namespace {

// Pixels are four bytes each, row after row: in a 64 wide picture (32, 1) starts at byte (1 * 64 +
// 32) * 4 = 384. The fourth byte keeps whatever the constructor gave it, and nothing checks x and
// y, so callers must stay inside the picture.
void put(Rgba8& img, int x, int y, uint8_t r, uint8_t g, uint8_t b) {
    uint8_t* p = &img.pixels[(size_t(y) * img.width + x) * 4];
    p[0] = r;
    p[1] = g;
    p[2] = b;
}

// Left half dark red, right half light blue.
Rgba8 twoColours(int w, int h) {
    Rgba8 img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) x < w / 2 ? put(img, x, y, 150, 20, 20) : put(img, x, y, 60, 120, 230);
    return img;
}

// The colours change between columns 31 and 32 of 64. Points are stored as x, y pairs, so index 2
// * k is an x and has to lie within 30.5 to 33.5.
TEST(AnalyseImageDone, OutlinesFollowTheColourBoundary) {
    Engine engine;
    Rgba8 img = twoColours(64, 48);
    ZeSession* s = beginSession(engine.e, img);
    ASSERT_EQ(ZeAnalyseImage(s, nullptr), ZE_OK);
    ASSERT_NE(s->outlines, nullptr);
    ASSERT_GT(s->outlineCount, 0);
    // Outlines with a zero count would pass the loop without one comparison; counting the points
    // makes sure something was checked.
    int points = 0;
    for (int i = 0; i < s->outlineCount; ++i)
        for (int k = 0; k < s->outlines[i].count; ++k, ++points)
            EXPECT_NEAR(s->outlines[i].points[2 * k], 32.0f, 1.5f) << "outline " << i << " point " << k;
    EXPECT_GT(points, 1);
}

// The callback ignores its user pointer and records here instead, so a test has to clear the list
// before its run.
std::vector<int> g_percents;
int recordPercent(int percent, void*) {
    g_percents.push_back(percent);
    return 0;
}

TEST(AnalyseImageDone, ProgressRisesToAHundred) {
    // The interval is shared by the tests in this process. At zero, reports are not held back for
    // coming too soon after one another, which a short run on a small picture needs; it is put
    // back after the call.
    zembra::ZeInProgress::setThrottleInterval(0.0);
    Engine engine;
    Rgba8 img = twoColours(64, 48);
    ZeSession* s = beginSession(engine.e, img);
    g_percents.clear();
    ASSERT_EQ(ZeAnalyseImage(s, recordPercent), ZE_OK);
    zembra::ZeInProgress::setThrottleInterval(double(0.1f));
    ASSERT_FALSE(g_percents.empty());
    // Equal neighbours are allowed, a step back is not. The check for an empty list above also
    // guards the call to back().
    for (size_t i = 1; i < g_percents.size(); ++i) EXPECT_LE(g_percents[i - 1], g_percents[i]) << i;
    EXPECT_EQ(g_percents.back(), 100);
}

int cancelAtOnce(int, void*) { return 2; }

// The cancelled run must neither replace the feature array nor let the next run reuse it. A new
// imageTol is the one setting changed, so the recomputation at the end comes from the cancel.
TEST(AnalyseImageDone, AfterACancelTheNextRunIsFull) {
    Engine engine;
    Rgba8 img = twoColours(64, 48);
    ZeSession* s = beginSession(engine.e, img);
    ASSERT_EQ(ZeAnalyseImage(s, nullptr), ZE_OK);
    classification::Segmentation& seg = *static_cast<zembra::ZeInSession*>(s)->segmentation;
    // Kept to compare addresses only; it must not be read through once a later run has replaced
    // the array.
    const void* features = seg.analysis.features.data();
    ASSERT_EQ(ZeSetVariable(s, "imageTol", 0.8f), ZE_OK);
    zembra::ZeInProgress::setThrottleInterval(0.0);
    EXPECT_EQ(ZeAnalyseImage(s, cancelAtOnce), ZE_CANCELLED);
    zembra::ZeInProgress::setThrottleInterval(double(0.1f));
    EXPECT_EQ(s->analysed, 0);
    EXPECT_EQ(seg.analysis.features.data(), features) << "cancelled before any stage";
    ASSERT_EQ(ZeAnalyseImage(s, nullptr), ZE_OK);
    EXPECT_NE(seg.analysis.features.data(), features) << "features computed again";
}

// Vertical bands on blue: red, green, red. Bands span the full height, so
// no corner pixels form classes of their own.
Rgba8 bands() {
    Rgba8 img(64, 48);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            if ((x >= 8 && x < 24) || (x >= 44 && x < 56))
                put(img, x, y, 220, 30, 30);
            else if (x >= 30 && x < 38)
                put(img, x, y, 30, 200, 40);
            else
                put(img, x, y, 30, 40, 210);
        }
    return img;
}

std::vector<bool> keepMask(ZeImage* status) {
    std::vector<bool> v;
    for (uint8_t s : snapshot(status)) v.push_back(s == ZE_KEEP);
    return v;
}

// The upper bounds are exclusive, and the order is row by row for a 64 x 48 picture, to match
// keepMask entry for entry.
std::vector<bool> squareMask(int x0, int y0, int x1, int y1) {
    std::vector<bool> v;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) v.push_back(x >= x0 && x < x1 && y >= y0 && y < y1);
    return v;
}

// The point (12, 12) lies in the first red band, columns 8 to 23. Mode 3 must keep that band
// alone, mode 2 also the other red band, columns 44 to 55, which it does not touch.
TEST(AnalyseImageDone, ClassModesSelectTheTouchedBandOrClass) {
    Rgba8 img = bands();
    std::vector<bool> both = squareMask(8, 0, 24, 48), second = squareMask(44, 0, 56, 48);
    for (size_t i = 0; i < both.size(); ++i) both[i] = both[i] || second[i];
    const struct {
        int mode;
        std::vector<bool> expected;
    } cases[] = {{3, squareMask(8, 0, 24, 48)}, {2, both}};
    for (const auto& c : cases) {
        Engine engine;
        ZeSession* s = beginSession(engine.e, img);
        ZeImage* status = newStatusImage(engine.e, 64, 48);
        ASSERT_EQ(ZeSetVariable(s, "imageTol", 0.0f), ZE_OK);  // follow the classes
        ASSERT_EQ(ZeAnalyseImage(s, nullptr), ZE_OK);
        ZeSelection point = rect(12, 12, 1, 1);
        ASSERT_EQ(ZeSelect(s, status, &point, ZE_KEEP, 15, c.mode, 0.0f, nullptr), ZE_OK);
        EXPECT_TRUE(keepMask(status) == c.expected) << "mode " << c.mode;
    }
}

TEST(AnalyseImageDone, PatchSharesItsParentsClasses) {
    Rgba8 img = bands();
    Engine engine;
    ZeSession* s = beginSession(engine.e, img);
    ZeImage* status = newStatusImage(engine.e, 64, 48);
    ASSERT_EQ(ZeSetVariable(s, "imageTol", 0.0f), ZE_OK);
    ASSERT_EQ(ZeAnalyseImage(s, nullptr), ZE_OK);
    // The patch covers rows 10..37 of the green band and the second red band.
    ZeSelection p = rect(30, 10, 34, 28);
    ZeSession* patch = ZeBeginSubSession(s, &p, 0);
    ASSERT_TRUE(patch);
    // The point is given in image coordinates, not relative to the patch: column 45 is in the
    // second red band. The first red band has the same class but lies left of the patch, so it
    // must stay unkept.
    ZeSelection point = rect(45, 30, 1, 1);
    ASSERT_EQ(ZeSelect(patch, status, &point, ZE_KEEP, 15, 2, 0.0f, nullptr), ZE_OK);
    EXPECT_TRUE(keepMask(status) == squareMask(44, 10, 56, 38)) << "the class, within the patch only";
}

}  // namespace

}  // namespace analyse_image_done_test
