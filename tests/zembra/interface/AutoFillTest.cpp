// Auto fill: free pixels take the opposite status; Blend discs as wide as
// the edge scale follow the border between marked and free pixels.
#include "EditTestSupport.h"
#include "EngineTestSupport.h"

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace auto_fill_test {

using namespace edittest;
using ostrel::utility::ProgressRange;

namespace {

// One string is one row of the grid and one character one pixel: K is Keep, D Drop, B Blend and a
// dot a free pixel, while P, F and 0 are protected, forced-edge and out-of-area pixels.
typedef std::vector<std::string> Rows;

Rows repeat(const std::string& row, int n) { return Rows(size_t(n), row); }

// Discs sit on both sides of the border, on the marked pixel and on the free one. With Drop in
// columns 0 to 2 the centres are columns 2 and 3, so radius 2.49 turns columns 0 to 5 to Blend and
// radius 1.49 columns 1 to 4. The fill needs no connected path: in DD.0.. the pixels behind the 0
// still become Keep.
TEST(AutoFill, FillsAndBands) {
    const struct {
        const char* what;
        Rows before;
        // Bits that may be combined: 2 is Keep, 4 Drop, 16 forced edge. Drop alone fills with
        // Keep, Keep with or without Drop fills with Drop, and 2 | 16 fills with Keep.
        unsigned char marked;
        // Scale 4 gives e = 2 and, at factor 1, radius 2.49; scale 2 with factor 2 comes to the
        // same. Scale 0 still turns the two border pixels to Blend, whereas factor 0 leaves no
        // band at all.
        unsigned char scale;  // edge scale byte: e = scale / 2
        float factor;
        Rows after;
    } cases[] = {
        {"Drop marked: Keep fill, band of radius 2.49", repeat("DDD.........", 5), 4, 4, 1.0f,
         repeat("BBBBBBKKKKKK", 5)},
        {"radius 1.49", repeat("DDD.........", 5), 4, 2, 1.0f, repeat("DBBBBKKKKKKK", 5)},
        {"the factor scales the radius", repeat("DDD.........", 5), 4, 2, 2.0f, repeat("BBBBBBKKKKKK", 5)},
        {"edge scale 0: the boundary pixels alone", repeat("DDD.........", 3), 4, 0, 1.0f,
         repeat("DDBBKKKKKKKK", 3)},
        {"factor 0: a pure fill", repeat("DDD.........", 3), 4, 4, 0.0f, repeat("DDDKKKKKKKKK", 3)},
        {"Keep marked fills with Drop", repeat("KK....", 2), 2, 0, 0.0f, repeat("KKDDDD", 2)},
        {"Keep and Drop marked fill with Drop", repeat("KD....", 2), 6, 0, 0.0f, repeat("KDDDDD", 2)},
        {"marked forced-edge Keep fills with Keep", repeat("KD....", 2), 2 | 16, 0, 0.0f, repeat("KDKKKK", 2)},
        {"protected and Blend pixels keep their status", {"DD....P", "DD.B..."}, 4, 2, 1.0f,
         {"BBBBKKP", "BBBBKKK"}},
        {"a forced edge in reach drops the discs that would reach it",
         {"DD...F..", "DD......", "DD......"}, 4, 4, 1.0f, {"BBBBKFKK", "BBBBKKKK", "BBBBKKKK"}},
        {"no marked pixel: every free pixel fills", repeat("BB..", 2), 4, 4, 1.0f, repeat("BBKK", 2)},
        {"outside the working area stays, in reach of a disc", {"DD.0.."}, 4, 2, 1.0f, {"BBB0KK"}},
        {"only the forced edge's own discs drop", {"F..DD......"}, 4, 2, 1.0f, {"FKBBBBBKKKK"}},
    };
    // In F..DD...... the centres are columns 2 to 5. The disc on column 2 would turn column 1 to
    // Blend but is dropped because of the F in column 0, so column 1 ends as Keep; the disc on
    // column 3 still paints column 2.
    for (const auto& c : cases) {
        Grid g(c.before);
        giveAnalysis(*g.seg, 100, c.scale);
        g.seg->autoFillRegion(g.status, std::nullopt, c.marked, c.factor, &g.seg->edit.undoStack, ProgressRange());
        EXPECT_EQ(g.text(), c.after) << c.what;
    }
}

// Marked statuses without Keep or Drop, or an empty region, leave
// everything as it was, the undo stack included.
TEST(AutoFill, NothingToDo) {
    for (unsigned char marked : {0, 1, 8, 16}) {
        Grid g({"DD..", "DD.."});
        g.seg->autoFillRegion(g.status, std::nullopt, marked, 1.0f, &g.seg->edit.undoStack, ProgressRange());
        EXPECT_EQ(g.text(), Rows({"DD..", "DD.."})) << int(marked);
        EXPECT_EQ(g.seg->edit.undoStack.undoCount(), 0u);
    }
    Grid g({"DD..", "DD.."});
    // The box lies wholly outside the 2 x 4 grid, so it holds no pixel to fill, and not even an
    // empty undo step may be recorded.
    g.seg->autoFillRegion(g.status, PixelBox(5, 5, 9, 9), 4, 1.0f, &g.seg->edit.undoStack, ProgressRange());
    EXPECT_EQ(g.seg->edit.undoStack.undoCount(), 0u);
}

TEST(AutoFill, RegionAndEditState) {
    Grid g({"DD....", "DD....", "DD...."});
    giveAnalysis(*g.seg, 100, 0);
    // The box gives first row, first column, last row, last column, both ends included: here row
    // 1, columns 1 to 3. The border pixels in columns 1 and 2 become Blend and column 3 Keep,
    // while column 4 stays free because it is outside the box.
    g.seg->autoFillRegion(g.status, PixelBox(1, 1, 1, 3), 4, 1.0f, &g.seg->edit.undoStack, ProgressRange());
    EXPECT_EQ(g.text(), Rows({"DD....", "DBBK..", "DD...."}));
    EXPECT_TRUE(PixelBox::equals(g.seg->edit.editBox, PixelBox(1, 1, 1, 3)));
    // The edit state holds the fill status, Keep, even though the band wrote Blend as well.
    EXPECT_EQ(g.seg->edit.editStatus, 2);
    EXPECT_EQ(g.seg->edit.editWriteMask, 15);
    EXPECT_EQ(g.seg->edit.editAllowMask, 63);
    EXPECT_EQ(g.seg->edit.editOtherStatus, 7);
}

// Without a stack nothing is recorded; with one, undo restores every bit,
// including bits the edit does not own.
TEST(AutoFill, UndoRestoresExactly) {
    const Rows before = {"kkuuu", "kkuuu"};
    Grid g(before);
    giveAnalysis(*g.seg, 100, 2);
    // Radius 1.49 around columns 1 and 2 makes columns 0 to 3 Blend (8), and column 4 gets the
    // fill, Drop (4). Bit 64 must survive in every pixel, which the next check adds to both
    // values.
    g.seg->autoFillRegion(g.status, std::nullopt, 2, 1.0f, &g.seg->edit.undoStack, ProgressRange());
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 5; ++c) EXPECT_EQ(g.status(r, c), (c < 4 ? 8 : 4) | 64) << r << "," << c;
    g.seg->edit.undoStack.undo(*g.seg);
    EXPECT_EQ(g.text(), before);

    Grid h({"KK..", "KK.."});
    h.seg->autoFillRegion(h.status, std::nullopt, 2, 0.0f, nullptr, ProgressRange());
    EXPECT_EQ(h.text(), Rows({"KKDD", "KKDD"}));
    EXPECT_EQ(h.seg->edit.undoStack.undoCount(), 0u);
}

// A huge blend factor cannot overflow the disc's box.
TEST(AutoFill, HugeFactorBandsEverything) {
    Grid g({"DD..", "DD.."});
    giveAnalysis(*g.seg, 100, 255);
    // 3.0e38 times half of 255 is past the largest float, about 3.4e38, and converting such a
    // reach to int unchecked would be undefined behaviour. The expected result is a band that
    // covers the whole grid.
    g.seg->autoFillRegion(g.status, std::nullopt, 4, 3.0e38f, &g.seg->edit.undoStack, ProgressRange());
    EXPECT_EQ(g.text(), Rows({"BBBB", "BBBB"}));
}

using namespace enginetest;

// Returning 2 asks for a cancel. Waiting for 100 percent puts the request at the end of the work,
// when there can be changes to roll back.
int cancelAtEnd(int percent, void*) { return percent == 100 ? 2 : 0; }

TEST(AutoFillEntry, RejectedArguments) {
    Engine engine;
    Rgba8 pixels(6, 4);
    ZeSession* s = beginSession(engine.e, pixels);
    ZeImage* img = newStatusImage(engine.e, 6, 4);
    // Both handles are null here, so the result also fixes the order of the checks: image before
    // session.
    EXPECT_EQ(ZeAutoFill(nullptr, nullptr, nullptr, 4, 1.0f), ZE_BAD_IMAGE);
    EXPECT_EQ(ZeAutoFill(nullptr, img, nullptr, 4, 1.0f), ZE_BAD_SESSION);
    // The entry point is stricter than autoFillRegion, which accepts combinations such as 6: here
    // the marked status must be Keep or Drop alone, or 0 to have it looked up.
    for (int marked : {1, 3, 6, 8, 16}) EXPECT_EQ(ZeAutoFill(s, img, nullptr, marked, 1.0f), ZE_REJECTED) << marked;
    EXPECT_EQ(ZeAutoFill(s, img, nullptr, 4, std::numeric_limits<float>::quiet_NaN()), ZE_REJECTED);
    EXPECT_EQ(ZeAutoFill(s, img, nullptr, 4, std::numeric_limits<float>::infinity()), ZE_REJECTED);
    // No Keep or Drop to take the marked status from.
    EXPECT_EQ(ZeAutoFill(s, img, nullptr, 0, 1.0f), ZE_REJECTED);
    EXPECT_EQ(snapshot(img), std::vector<uint8_t>(24, ZE_UNASSIGNED));
    EXPECT_EQ(undoCount(s), 0u);
    // A region on a patch session.
    ZeSelection patch = rect(1, 1, 3, 2);
    ZeSession* sub = ZeBeginSubSession(s, &patch, 1);
    ASSERT_TRUE(sub);
    EXPECT_EQ(ZeAutoFill(sub, img, &patch, 4, 1.0f), ZE_REJECTED);
    // Only the low byte counts.
    ASSERT_EQ(paint(s, img, 0, 0, 1, 4, ZE_DROP), ZE_OK);
    // 0x104 keeps 4, Drop, in its low byte, so the free pixels become Keep up to the last one at
    // (5, 3).
    EXPECT_EQ(ZeAutoFill(s, img, nullptr, 0x104, 0.0f), ZE_OK);
    EXPECT_EQ(at(img, 5, 3), ZE_KEEP);
}

// Marked 0 takes the first Keep or Drop pixel's status; the blend factor
// counts only once the session is analysed.
TEST(AutoFillEntry, MarkedFromTheImageAndBandAfterAnalysis) {
    Engine engine;
    Rgba8 pixels(6, 2);
    ZeSession* s = beginSession(engine.e, pixels);
    ZeImage* img = newStatusImage(engine.e, 6, 2);
    ASSERT_EQ(paint(s, img, 0, 0, 2, 2, ZE_DROP), ZE_OK);
    // Each fill in its own group, so that undo keeps the painted Drop.
    ASSERT_EQ(ZeBeginUndoStep(s), ZE_OK);
    // Factor 1 paints no Blend yet, as the session has no edge scale before analysis.
    ASSERT_EQ(ZeAutoFill(s, img, nullptr, 0, 1.0f), ZE_OK);
    EXPECT_EQ(snapshot(img), std::vector<uint8_t>({4, 4, 2, 2, 2, 2, 4, 4, 2, 2, 2, 2}));
    expectChanged(s, 0, 0, 6, 2);
    ASSERT_EQ(ZeUndo(s), ZE_OK);

    analysed(s, 100, 2);
    ASSERT_EQ(ZeBeginUndoStep(s), ZE_OK);
    ASSERT_EQ(ZeAutoFill(s, img, nullptr, 0, 1.0f), ZE_OK);
    // With edge scale 2 the radius is 1.49 around columns 1 and 2, so columns 0 to 3 become Blend
    // and columns 4 and 5 Keep.
    EXPECT_EQ(snapshot(img), std::vector<uint8_t>({8, 8, 8, 8, 2, 2, 8, 8, 8, 8, 2, 2}));

    // A region: only its pixels change.
    ASSERT_EQ(ZeUndo(s), ZE_OK);
    EXPECT_EQ(snapshot(img), std::vector<uint8_t>({4, 4, 1, 1, 1, 1, 4, 4, 1, 1, 1, 1}));
    ZeSelection region = rect(1, 1, 3, 1);
    // The region is row 1, columns 1 to 3. Column 1 already holds Drop and keeps it, so two pixels
    // change, yet the changed rectangle reported below is the whole region.
    ASSERT_EQ(ZeAutoFill(s, img, &region, 0, 0.0f), ZE_OK);
    EXPECT_EQ(snapshot(img), std::vector<uint8_t>({4, 4, 1, 1, 1, 1, 4, 4, 2, 2, 1, 1}));
    expectChanged(s, 1, 1, 3, 1);
}

TEST(AutoFillEntry, CancelRollsBack) {
    Engine engine;
    Rgba8 pixels(6, 2);
    ZeSession* s = beginSession(engine.e, pixels);
    ZeImage* img = newStatusImage(engine.e, 6, 2);
    ASSERT_EQ(paint(s, img, 0, 0, 2, 2, ZE_KEEP), ZE_OK);
    ASSERT_EQ(ZeBeginUndoStep(s), ZE_OK);
    const std::vector<uint8_t> before = snapshot(img);
    {
        AppCallback cancel(cancelAtEnd);
        EXPECT_EQ(ZeAutoFill(s, img, nullptr, 2, 0.0f), ZE_CANCELLED);
    }
    EXPECT_EQ(snapshot(img), before);
    // The rolled-back fill must not remain as a step that redo could bring back.
    EXPECT_EQ(redoCount(s), 0u);
    EXPECT_EQ(ZeAutoFill(s, img, nullptr, 2, 0.0f), ZE_OK) << "the engine stays live";
}

}  // namespace

}  // namespace auto_fill_test
