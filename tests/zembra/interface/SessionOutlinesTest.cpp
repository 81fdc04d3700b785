// The outline array a session publishes, and the mask outline of a masked
// patch through the flat interface.
#include "EngineTestSupport.h"
#include "ZeInSession.h"
#include "ZePolylineArray.h"

#include <string>
#include <vector>

namespace session_outlines_test {

using namespace enginetest;

namespace {

// Checks the flat outline records that a session hands to the application, from the array class
// alone up to sessions with masked patches and region labels. Outlines enter as lists of row,
// column points and leave as records whose points are interleaved column, row floats; the helper
// here prints them as whole numbers, cutting off fractions. Masked patches get their outline when
// the session begins, while region outlines follow from labels written into the analysis and an
// explicit publish. Throughout, a null array means nothing was traced, and a non-null array with
// count 0 means tracing found nothing.
std::string xy(const ZePolyline& line) {
    std::string s;
    for (int i = 0; i < line.count; ++i)
        s += "(" + std::to_string(int(line.points[2 * i])) + "," + std::to_string(int(line.points[2 * i + 1])) + ")";
    return s;
}

// The pointer carries meaning apart from the count: null before the first assign and after clear,
// non-null after assigning even an empty list. A reader who looked at the count alone could not
// tell these states apart.
TEST(ZePolylineArray, EmptyListsPublishANonNullArray) {
    zembra::ZePolylineArray a;
    EXPECT_EQ(a.records(), nullptr);
    a.assign(classification::FloatPolylines());
    EXPECT_NE(a.records(), nullptr);
    EXPECT_EQ(a.count(), 0);
    a.assign(classification::IntPolylines());
    EXPECT_NE(a.records(), nullptr);
    a.clear();
    EXPECT_EQ(a.records(), nullptr);
    EXPECT_EQ(a.count(), 0);
}

TEST(ZePolylineArray, PointsBecomeColumnRowPairs) {
    zembra::ZePolylineArray a;
    // Two lines, of which the second stays empty to show that a line without points keeps its
    // place in the array.
    classification::FloatPolylines f(2);
    f[0].push_back(classification::FloatPoint(1.5f, 2.25f));
    f[0].push_back(classification::FloatPoint(3.0f, 4.0f));
    a.assign(f);
    ASSERT_EQ(a.count(), 2);
    const ZePolyline* r = a.records();
    ASSERT_EQ(r[0].count, 2);
    EXPECT_EQ(r[0].reserved, 0);
    // The point is row 1.5, column 2.25, so the column comes out first.
    EXPECT_FLOAT_EQ(r[0].points[0], 2.25f);
    EXPECT_FLOAT_EQ(r[0].points[1], 1.5f);
    EXPECT_FLOAT_EQ(r[0].points[2], 4.0f);
    EXPECT_FLOAT_EQ(r[0].points[3], 3.0f);
    EXPECT_EQ(r[1].count, 0);
    // Even a line with no points gets a usable pointer.
    EXPECT_NE(r[1].points, nullptr);

    classification::IntPolylines i(1);
    i[0].push_back(ostrel::utility::Point(7, -3));
    // Assigning again replaces the old content: the count falls from 2 to 1. The records are
    // fetched anew below instead of reading through r.
    a.assign(i);
    ASSERT_EQ(a.count(), 1);
    EXPECT_EQ(xy(a.records()[0]), "(-3,7)");
}

TEST(SessionOutlines, MaskedPatchPublishesItsMaskOutlineInImageCoordinates) {
    Engine engine;
    Rgba8 pixels(20, 16);
    ZeSession* parent = beginSession(engine.e, pixels);
    ASSERT_TRUE(parent);
    // An L: the upper-right 2 x 2 of a 4 x 4 patch at x 3, y 4 is outside.
    const uint8_t mask[] = {255, 1, 0, 0, 0, 0,  //
                            9, 255, 0, 0, 0, 0,  //
                            255, 255, 7, 255, 0, 0,  //
                            255, 255, 255, 255, 0, 0};
    // The last argument is the distance between mask rows in bytes. Each row here holds 6 bytes of
    // which 4 belong to the patch. Any non-zero byte counts as inside, hence the 1, 9 and 7 among
    // the 255s.
    ZeSelection patch = rect(3, 4, 4, 4, mask, 6);
    // The mask is traced whether or not the patch is to have its own analysis.
    for (int analysable = 0; analysable <= 1; ++analysable) {
        ZeSession* sub = ZeBeginSubSession(parent, &patch, analysable);
        ASSERT_TRUE(sub);
        ASSERT_EQ(sub->outlineCount, 1);
        ASSERT_NE(sub->outlines, nullptr);
        EXPECT_EQ(sub->outlines[0].reserved, 0);
        // Corners lie on pixel edges and the first is repeated to close the line. The top mask row
        // has 2 set pixels from x 3, so the line turns at x 5, goes down two rows to y 6, out to x
        // 7 and down to y 8.
        EXPECT_EQ(xy(sub->outlines[0]), "(3,4)(5,4)(5,6)(7,6)(7,8)(3,8)(3,4)");
        // The outline is there although no analysis has run.
        EXPECT_EQ(sub->analysed, 0);
        EXPECT_EQ(ZeEndSession(sub), ZE_OK);
    }
    // The parent itself has no outlines.
    EXPECT_EQ(parent->outlines, nullptr);
    EXPECT_EQ(parent->outlineCount, 0);
}

TEST(SessionOutlines, MaskOutlinesOfClippedEmptyAndUnmaskedPatches) {
    Engine engine;
    Rgba8 pixels(6, 6);
    ZeSession* parent = beginSession(engine.e, pixels);
    ASSERT_TRUE(parent);
    // Clipped at the image's corner: only mask (3, 3), image pixel (1, 1), is set there.
    const uint8_t clipped[16] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 1, 1, 0, 1};
    // Without a row distance the mask rows follow each other directly, 4 bytes apart. The patch
    // covers x and y from -2 to 1, so mask column 2 lands on image column 0.
    ZeSelection patch = rect(-2, -2, 4, 4, clipped);
    ZeSession* sub = ZeBeginSubSession(parent, &patch, 0);
    ASSERT_TRUE(sub);
    ASSERT_EQ(sub->outlineCount, 1);
    // One pixel gives a closed unit square from its own corner to the next. The set mask pixels
    // outside the image add nothing.
    EXPECT_EQ(xy(sub->outlines[0]), "(1,1)(2,1)(2,2)(1,2)(1,1)");

    // An empty mask: traced, nothing found, still an array.
    const uint8_t none[4] = {0, 0, 0, 0};
    patch = rect(1, 1, 2, 2, none);
    ZeSession* empty = ZeBeginSubSession(parent, &patch, 1);
    ASSERT_TRUE(empty);
    // Compare with the unmasked patch below, whose pointer is null: there was no mask to trace.
    EXPECT_NE(empty->outlines, nullptr);
    EXPECT_EQ(empty->outlineCount, 0);

    patch = rect(1, 1, 2, 2);
    ZeSession* plain = ZeBeginSubSession(parent, &patch, 1);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->outlines, nullptr);
    EXPECT_EQ(plain->outlineCount, 0);
}

}  // namespace

namespace {

// Region labels over the session's image grown by 2, as after an analysis.
void setRegions(ZeSession* handle, const std::vector<std::string>& rows) {
    // The handle has to come from a real session, since the cast is not checked. Labels are
    // written straight into the analysis, so no segmentation needs to run.
    classification::Segmentation& s = *static_cast<zembra::ZeInSession*>(handle)->segmentation;
    // Needs at least one row, and rows of equal length made of digits, because each character
    // becomes a label by subtracting '0'.
    const int h = int(rows.size()), w = int(rows[0].size());
    // The box includes its last row and column, hence the minus 1.
    s.analysis.analysisBox = ostrel::utility::PixelBox(0, 0, h - 1, w - 1);
    s.analysis.analysisSettings.imageTol = 2.0f;
    // Two extra cells on each side: 3 rows give the indices -2 to 4.
    s.analysis.regionLabels.resize(blitz::Range(-2, h + 1), blitz::Range(-2, w + 1));
    // Resizing leaves the cells undefined. Zeroing them all first gives the border label 0, and
    // the loop then fills the inside.
    s.analysis.regionLabels = 0;
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) s.analysis.regionLabels(r, c) = rows[r][c] - '0';
}

TEST(SessionOutlines, RegionOutlinesFollowTheOutlineVariables) {
    Engine engine;
    Rgba8 pixels(4, 3);
    ZeSession* session = beginSession(engine.e, pixels);
    ASSERT_TRUE(session);
    zembra::ZeInSession* in = static_cast<zembra::ZeInSession*>(session);
    setRegions(session, {"1122", "1122", "1122"});

    // Defaults: mode 5, simplified and smoothed, one line down the middle.
    in->publishRegionOutlines(ostrel::utility::ProgressRange());
    EXPECT_EQ(in->segmentation->analysis.outlinePointMode, 5);
    EXPECT_FLOAT_EQ(in->segmentation->analysis.outlineSimplify, 0.6f);
    EXPECT_FLOAT_EQ(in->segmentation->analysis.outlineSmooth, 0.4f);
    // Two regions, yet one line: their common border is traced and the edge of the image is not.
    ASSERT_EQ(session->outlineCount, 1);
    ASSERT_EQ(session->outlines[0].count, 2);
    // The border runs between columns 1 and 2, so at x 2, from y 0 to y 3. The points between its
    // ends lie on a straight line and are simplified away.
    EXPECT_EQ(xy(session->outlines[0]), "(2,0)(2,3)");

    // Plain corners, neither simplified nor smoothed.
    ASSERT_EQ(ZeSetVariable(session, "v-mdPt", 1.0f), ZE_OK);
    ASSERT_EQ(ZeSetVariable(session, "v-smplf", 0.0f), ZE_OK);
    ASSERT_EQ(ZeSetVariable(session, "v-smth", 0.0f), ZE_OK);
    // The labels are laid down again, so the second result depends on the changed variables and
    // not on anything the first publish left behind.
    setRegions(session, {"1122", "1122", "1122"});
    in->publishRegionOutlines(ostrel::utility::ProgressRange());
    // The variables reach the analysis when the outlines are published: position 1.0 becomes mode
    // 10, where the default gave 5.
    EXPECT_EQ(in->segmentation->analysis.outlinePointMode, 10);
    ASSERT_EQ(session->outlineCount, 1);
    // Without simplifying, every pixel corner along the border stays: 3 rows give 4 points.
    EXPECT_EQ(xy(session->outlines[0]), "(2,0)(2,1)(2,2)(2,3)");

    // One region: an array with no outlines, as the application expects of
    // every completed analysis.
    setRegions(session, {"7777", "7777", "7777"});
    // With a single label there is no border between regions, so the earlier line has to disappear
    // while the array stays.
    in->publishRegionOutlines(ostrel::utility::ProgressRange());
    EXPECT_NE(session->outlines, nullptr);
    EXPECT_EQ(session->outlineCount, 0);
}

}  // namespace

}  // namespace session_outlines_test
