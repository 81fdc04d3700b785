// Status selection in its painting mode, through the flat interface.
#include "CancelTestSupport.h"
#include "EngineTestSupport.h"
#include "classification/Segmentation.h"
#include "ZeInProgress.h"

#include <vector>

namespace select_test {

using namespace enginetest;
using namespace canceltest;

namespace {

// A new byte is the old one with the write bits replaced by those of the new status. So {2, 16}
// clears the forced-edge bit instead of setting Keep, since 2 has no bit 16. The allow mask holds
// the bits looked at when deciding whether a pixel may change: erasing in mode 0 gives 47, which
// is 63 without 16, so forced edges do not block it, while mode 1 gives 63. Pairs that match no
// rule get two zero masks.
TEST(StatusMasks, Rules) {
    const struct {
        uint8_t newStatus, other;
        int mode;
        uint8_t write, allow;
    } cases[] = {
        {1, 16, 0, 16, 16}, {1, 14, 0, 15, 47}, {1, 14, 1, 15, 63}, {1, 32, 0, 32, 32}, {16, 1, 0, 16, 16},
        {2, 16, 0, 16, 16}, {32, 1, 0, 32, 32}, {2, 15, 0, 15, 63}, {4, 4, 3, 15, 63},  {8, 15, 2, 15, 63},
        {0, 15, 0, 0, 0},   {64, 1, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const classification::StatusMasks m = classification::statusMasksFor(c.newStatus, c.other, c.mode);
        EXPECT_EQ(m.write, c.write) << int(c.newStatus) << "/" << int(c.other) << "/" << c.mode;
        EXPECT_EQ(m.allow, c.allow) << int(c.newStatus) << "/" << int(c.other) << "/" << c.mode;
    }
}

// One row of four pixels, painted whole with mode 0.
TEST(Select, PaintingRespectsWhatMayChange) {
    // Here other names the base statuses that may be replaced: 15 takes in all four, 14 leaves out
    // unassigned. In the erase row 2 | 16 becomes 1 | 16, because just the low four bits are
    // written and the forced edge survives.
    const struct {
        const char* what;
        uint8_t newStatus, other;
        uint8_t before[4];
        uint8_t after[4];
        bool undoable;
    } cases[] = {
        {"keep spares forced edges and protection", 2, 15, {1, 1 | 16, 1 | 32, 4}, {2, 1 | 16, 1 | 32, 2}, true},
        {"erase keeps protection but edits forced edges", 1, 14, {2, 2 | 16, 2 | 32, 1}, {1, 1 | 16, 2 | 32, 1}, true},
        {"clearing protection keeps every other bit", 1, 32, {2 | 32, 4, 1 | 32, 8 | 16 | 32}, {2, 4, 1, 8 | 16}, false},
        {"a forced edge is set once, whatever the base status", 16, 1, {1, 1 | 16, 2, 1 | 32}, {1 | 16, 1 | 16, 2 | 16, 1 | 32 | 16}, false},
        {"clearing forced edges", 1, 16, {1 | 16, 2 | 16, 4, 8}, {1, 2, 4, 8}, false},
        {"blend only over unassigned", 8, 1, {1, 2, 4, 1}, {8, 2, 4, 8}, true},
        {"outside the working area stays outside", 2, 15, {0, 1, 0, 1}, {0, 2, 0, 2}, true},
    };
    for (const auto& c : cases) {
        // A fresh engine for each row lets the undo count be compared with 0 or 1 directly.
        Engine engine;
        Rgba8 pixels(4, 1);
        ZeSession* s = beginSession(engine.e, pixels);
        ZeImage* img = newStatusImage(engine.e, 4, 1);
        for (int x = 0; x < 4; ++x) at(img, x, 0) = c.before[x];
        ASSERT_EQ(paint(s, img, 0, 0, 4, 1, c.newStatus, c.other), ZE_OK) << c.what;
        for (int x = 0; x < 4; ++x) EXPECT_EQ(at(img, x, 0), c.after[x]) << c.what << " at " << x;
        // Edits of the base status open an undo group; edits of the forced-edge or protection bit
        // do not, even though they change pixels.
        EXPECT_EQ(undoCount(s), c.undoable ? 1u : 0u) << c.what;
        if (c.undoable) {
            ASSERT_EQ(ZeUndo(s), ZE_OK);
            for (int x = 0; x < 4; ++x) EXPECT_EQ(at(img, x, 0), c.before[x]) << c.what << " undone at " << x;
        }
    }
}

TEST(Select, MaskAndChangedRegion) {
    Engine engine;
    Rgba8 pixels(8, 8);
    ZeSession* s = beginSession(engine.e, pixels);
    ZeImage* img = newStatusImage(engine.e, 8, 8);
    // A 3 x 3 mask at (2, 1) with only its middle column set.
    const uint8_t mask[] = {0, 9, 0, 0, 9, 0, 0, 9, 0};
    // The selected mask bytes are 9, so a mask value need not be 1 or 255 to count. The middle
    // column lands at x = 2 + 1 = 3, rows 1 to 3.
    ZeSelection sel = rect(2, 1, 3, 3, mask);
    ASSERT_EQ(ZeSelect(s, img, &sel, ZE_DROP, 15, 0, 0.0f, nullptr), ZE_OK);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(at(img, x, y), (x == 3 && y >= 1 && y <= 3) ? ZE_DROP : ZE_UNASSIGNED);
    // The changed region is the box around the pixels written, 1 x 3, not the 3 x 3 selection.
    expectChanged(s, 3, 1, 1, 3);

    // Partly outside: only the inside part changes.
    ASSERT_EQ(paint(s, img, 6, 6, 10, 10, ZE_KEEP), ZE_OK);
    // The 10 x 10 selection at (6, 6) is clipped to the 8 x 8 image, which leaves 2 x 2.
    expectChanged(s, 6, 6, 2, 2);
    // Wholly outside: nothing changes, nothing is recorded.
    const unsigned groups = undoCount(s);
    ASSERT_EQ(paint(s, img, 20, 20, 4, 4, ZE_KEEP), ZE_OK);
    // A call that changes nothing still succeeds, and it replaces the region of the previous call
    // with an empty one.
    expectChanged(s, 0, 0, 0, 0);
    EXPECT_EQ(undoCount(s), groups);
    // A mask with rows shorter than the selection is refused.
    ZeSelection bad = rect(0, 0, 4, 4, mask, 3);
    EXPECT_EQ(ZeSelect(s, img, &bad, ZE_KEEP, 15, 0, 0.0f, nullptr), ZE_REJECTED);
}

TEST(Select, EqualStatusesSelectWithoutChanging) {
    Engine engine;
    Rgba8 pixels(4, 4);
    ZeSession* s = beginSession(engine.e, pixels);
    ZeImage* img = newStatusImage(engine.e, 4, 4);
    // Half the image becomes Drop and half stays unassigned, so the call below meets pixels that
    // match its status as well as pixels that do not; neither kind may change.
    ASSERT_EQ(paint(s, img, 0, 0, 2, 4, ZE_DROP), ZE_OK);
    const std::vector<uint8_t> before = snapshot(img);
    const unsigned groups = undoCount(s);
    ASSERT_EQ(paint(s, img, 0, 0, 4, 4, ZE_DROP, ZE_DROP), ZE_OK);
    EXPECT_EQ(snapshot(img), before);
    expectChanged(s, 0, 0, 0, 0);
    EXPECT_EQ(undoCount(s), groups);
}

TEST(Select, StatusImageSmallerThanTheSession) {
    Engine engine;
    Rgba8 pixels(8, 8);
    ZeSession* s = beginSession(engine.e, pixels);
    // The status image, not the session's picture, bounds the edit: of the 8 x 8 selection just 3
    // x 2 pixels exist to be written and reported.
    ZeImage* img = newStatusImage(engine.e, 3, 2);
    ASSERT_EQ(paint(s, img, 0, 0, 8, 8, ZE_KEEP), ZE_OK);
    expectChanged(s, 0, 0, 3, 2);
    EXPECT_EQ(snapshot(img), std::vector<uint8_t>(6, ZE_KEEP));
}

// A cancel takes back the cancelled call's own change and nothing else: an
// earlier edit in the same undo group stays, and so does the group.
TEST(Select, CancelTakesBackOnlyItsOwnChange) {
    EveryReport every;
    // Each round cancels one report later, on a new engine, so a cancel is tried at different
    // stages of the same edit.
    for (int cancelAt = 1; cancelAt <= 3; ++cancelAt) {
        Engine engine;
        Rgba8 pixels(6, 6);
        ZeSession* s = beginSession(engine.e, pixels);
        ZeImage* img = newStatusImage(engine.e, 6, 6);
        ASSERT_EQ(paint(s, img, 0, 0, 6, 6, ZE_DROP), ZE_OK);
        // The first Drop stays in a group of its own; the Keep stroke and the edit to be cancelled
        // share the second.
        ASSERT_EQ(ZeBeginUndoStep(s), ZE_OK);
        ASSERT_EQ(paint(s, img, 0, 0, 3, 3, ZE_KEEP), ZE_OK);
        const std::vector<uint8_t> before = snapshot(img);
        // Counted from here, so that the cancel falls on a report of the call under test.
        g_calls = 0;
        g_cancelAt = cancelAt;
        // This selection overlaps the Keep stroke at pixel (2, 2), which must return to Keep, not
        // to the Drop beneath it.
        ZeSelection sel = rect(2, 2, 4, 4);
        const int result = ZeSelect(s, img, &sel, ZE_BLEND, 15, 0, 0.0f, cancelOnCall);
        if (g_calls < cancelAt) {
            // The operation had fewer reports than that: it completed.
            EXPECT_EQ(result, ZE_OK);
            break;
        }
        EXPECT_EQ(result, ZE_CANCELLED) << cancelAt;
        EXPECT_EQ(snapshot(img), before) << cancelAt;
        // Two groups remain because the Keep stroke still fills the second, and the edit taken
        // back must not turn up as something to redo.
        EXPECT_EQ(undoCount(s), 2u);
        EXPECT_EQ(redoCount(s), 0u);
        // The earlier Keep is still one undoable group of its own.
        ASSERT_EQ(ZeUndo(s), ZE_OK);
        EXPECT_EQ(snapshot(img), std::vector<uint8_t>(36, ZE_DROP)) << cancelAt;
    }
}

// Forced edges and protection are not undoable and open no group. A cancel
// of such an edit, at any of its reports, leaves the statuses as they were
// and the user's last stroke, its undo and its redo where they were.
TEST(Select, CancelledForcedEdgeOrProtectionKeepsTheEditsBefore) {
    EveryReport every;
    const struct {
        const char* what;
        uint8_t newStatus, other;
    } cases[] = {
        {"marking a forced edge", ZE_FORCED_EDGE, ZE_UNASSIGNED},
        {"clearing forced edges", ZE_UNASSIGNED, ZE_FORCED_EDGE},
        {"protecting", ZE_PROTECTED, ZE_UNASSIGNED},
        {"clearing protection", ZE_UNASSIGNED, ZE_PROTECTED},
    };
    for (const auto& c : cases) {
        // The loop has no upper bound: it cancels at report 1, 2, 3 and so on until the edit has
        // no such report left and returns ZE_OK.
        for (int cancelAt = 1;; ++cancelAt) {
            Engine engine;
            Rgba8 pixels(6, 6);
            ZeSession* s = beginSession(engine.e, pixels);
            ZeImage* img = newStatusImage(engine.e, 6, 6);
            // Two strokes in separate groups, the second undone, leave one group to undo and one
            // to redo. A cancelled edit could disturb either.
            ASSERT_EQ(paint(s, img, 0, 0, 6, 2, ZE_KEEP), ZE_OK);
            ASSERT_EQ(ZeBeginUndoStep(s), ZE_OK);
            ASSERT_EQ(paint(s, img, 0, 4, 6, 2, ZE_DROP), ZE_OK);
            ASSERT_EQ(ZeUndo(s), ZE_OK);
            // Written straight into the image, outside the undo record, so that the two clearing
            // cases have a bit to clear. Row 3 lies between the strokes, clear of both.
            at(img, 1, 3) |= ZE_FORCED_EDGE;
            at(img, 2, 3) |= ZE_PROTECTED;
            const std::vector<uint8_t> before = snapshot(img);
            g_calls = 0;
            g_cancelAt = cancelAt;
            ZeSelection sel = rect(0, 0, 6, 6);
            const int result = ZeSelect(s, img, &sel, c.newStatus, c.other, 0, 0.0f, cancelOnCall);
            if (result == ZE_OK) {
                // No cancellable report was left: the edit ran to its end.
                EXPECT_GT(cancelAt, 1) << c.what;
                // Guards against a case that passes its cancel checks merely because the edit had
                // nothing to change.
                EXPECT_NE(snapshot(img), before) << c.what << ": the edit changes something when it runs";
                break;
            }
            EXPECT_EQ(result, ZE_CANCELLED) << c.what << " at report " << cancelAt;
            EXPECT_EQ(snapshot(img), before) << c.what << " at report " << cancelAt;
            EXPECT_EQ(undoCount(s), 1u) << c.what << " at report " << cancelAt;
            EXPECT_EQ(redoCount(s), 1u) << c.what << " at report " << cancelAt;
            // Equal counts would not show that the recorded strokes still work, so they are
            // replayed: redo brings back the Drop in rows 4 and 5, then two undos remove it and
            // the Keep in rows 0 and 1. Masking with 15 compares the base status alone.
            ASSERT_EQ(ZeRedo(s), ZE_OK);
            EXPECT_EQ(at(img, 0, 5) & 15, ZE_DROP) << c.what << ": the undone stroke can still be redone";
            ASSERT_EQ(ZeUndo(s), ZE_OK);
            ASSERT_EQ(ZeUndo(s), ZE_OK);
            EXPECT_EQ(at(img, 0, 0) & 15, ZE_UNASSIGNED) << c.what << ": the first stroke is still undoable";
        }
    }
}

}  // namespace

}  // namespace select_test
