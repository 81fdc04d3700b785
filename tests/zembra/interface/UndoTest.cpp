// Undo groups, run-length steps, status-block writes and parent copies.
#include "EngineTestSupport.h"
#include "UndoStack.h"
#include "classification/Segmentation.h"

#include <vector>

namespace undo_test {

using namespace enginetest;

namespace {

// Follows status changes from the single undo step up to whole sessions and patches. A step stores
// the difference between old and new statuses as run-length words, with the run in the upper 24
// bits and the XOR in the low byte, so applying it twice restores the start. Steps gather in
// groups on a stack of limited depth, and the session tests check which edits share a group and
// which region each call publishes. The last tests contrast masked patches, which edit a copy
// until it is sent to the parent, with unmasked ones, which edit the image itself. The helper here
// builds a one-row status array for the step tests.
blitz::Array<unsigned char, 2> row(std::vector<unsigned char> v) {
    blitz::Array<unsigned char, 2> a(1, int(v.size()));
    for (size_t i = 0; i < v.size(); ++i) a(0, int(i)) = v[i];
    return a;
}

TEST(UndoStep, RunLengthWords) {
    const struct {
        std::vector<unsigned char> oldValues, newValues;
        // Each word is the run length times 256 plus the XOR of old and new. Two pixels going from
        // 2 to 4 give 2 ^ 4 = 6 and so 0x206; five going from 1 to 8 give 1 ^ 8 = 9 and so 0x509.
        // Unchanged stretches are stored too, with difference 0, because the words carry no
        // positions.
        std::vector<uint32_t> words;
    } cases[] = {
        // differences 0, 0, 0, 6, 6, 0
        {{1, 1, 1, 2, 2, 1}, {1, 1, 1, 4, 4, 1}, {0x300, 0x206, 0x100}},
        // a zero on either side means no change
        {{0, 2, 2, 2}, {4, 0, 4, 4}, {0x200, 0x206}},
        // every pixel changed alike: one word
        {{1, 1, 1, 1, 1}, {8, 8, 8, 8, 8}, {0x509}},
    };
    for (const auto& c : cases) {
        blitz::Array<unsigned char, 2> status = row(c.oldValues);
        // The new values come first, then the array the step is to change.
        classification::IiUndoModifyStatus step(row(c.newValues), status);
        EXPECT_EQ(step.runs(), c.words);
    }
}

TEST(UndoStep, LongRunsAreSplitAndRestoreExactly) {
    // 4097 x 4096 pixels: more than one 24-bit run can hold.
    const int rows = 4097, cols = 4096;
    blitz::Array<unsigned char, 2> status(rows, cols), next(rows, cols);
    status = 1;
    next = 2;
    // The last pixel differs from the rest, so a split that loses or repeats a pixel would put its
    // difference in the wrong place.
    status(rows - 1, cols - 1) = 4;
    classification::IiUndoModifyStatus step(next, status);
    // Summed in 64 bits; the runs must cover the array exactly.
    uint64_t total = 0;
    for (uint32_t w : step.runs()) {
        // A word of length 0 would cover nothing.
        EXPECT_NE(w >> 8, 0u);
        total += w >> 8;
    }
    EXPECT_EQ(total, uint64_t(rows) * cols);
    // 4097 x 4096 is 16781312 pixels and a run holds at most 16777215. The first 16781311 pixels
    // share the difference 1 ^ 2 = 3 and need two words; the last pixel, with 4 ^ 2 = 6, needs a
    // third.
    EXPECT_GE(step.runs().size(), 3u);
    // Making the step only recorded the difference. This call writes the new values into status.
    step.applyXor();
    EXPECT_EQ(status(0, 0), 2);
    EXPECT_EQ(status(rows - 1, cols - 2), 2);
    EXPECT_EQ(status(rows - 1, cols - 1), 2);
    // The same words lead back: 2 ^ 3 = 1 for the bulk and 2 ^ 6 = 4 for the last pixel.
    step.applyXor();
    EXPECT_EQ(blitz::count(status == 1), rows * cols - 1);
    EXPECT_EQ(status(rows - 1, cols - 1), 4);
}

TEST(UndoStack, PrivateStackKeepsAHundredGroups) {
    Engine engine;
    Rgba8 pixels(1, 1);
    ZeSession* s = beginSession(engine.e, pixels);
    ASSERT_TRUE(s);
    classification::UndoStack stack(100);
    // Groups count even with no step in them, so 150 openings are enough to reach the limit given
    // to the constructor.
    for (int i = 0; i < 150; ++i) stack.beginGroup();
    EXPECT_EQ(stack.undoCount(), 100u);
}

TEST(Undo, GroupsAndRedo) {
    Engine engine;
    Rgba8 pixels(4, 4);
    ZeSession* s = beginSession(engine.e, pixels);
    ZeImage* img = newStatusImage(engine.e, 4, 4);
    const std::vector<uint8_t> fresh = snapshot(img);

    // Nothing to undo: 0, and an empty changed region.
    EXPECT_EQ(ZeUndo(s), ZE_OK);
    expectChanged(s, 0, 0, 0, 0);

    // The first edit opens its own group.
    ASSERT_EQ(paint(s, img, 0, 0, 2, 2, ZE_KEEP), ZE_OK);
    // No ZeBeginUndoStep was called before this edit.
    EXPECT_EQ(undoCount(s), 1u);
    // Several edits after one ZeBeginUndoStep form one group.
    ASSERT_EQ(ZeBeginUndoStep(s), ZE_OK);
    ASSERT_EQ(paint(s, img, 2, 0, 2, 2, ZE_DROP), ZE_OK);
    // Overlaps the Drop block at pixel (2, 1), so undo has to take the two steps back in reverse
    // order to restore that pixel.
    ASSERT_EQ(paint(s, img, 1, 1, 2, 2, ZE_BLEND), ZE_OK);
    EXPECT_EQ(undoCount(s), 2u);
    const std::vector<uint8_t> afterAll = snapshot(img);

    ASSERT_EQ(ZeUndo(s), ZE_OK);
    // The union of both edits of the group: x 2 to 3, y 0 to 1 and x 1 to 2, y 1 to 2 together
    // span x 1 to 3, y 0 to 2.
    expectChanged(s, 1, 0, 3, 3);
    std::vector<uint8_t> keepOnly = fresh;
    // The snapshot holds the rows one after another, so pixel (x, y) is at y * 4 + x.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) keepOnly[size_t(y * 4 + x)] = ZE_KEEP;
    EXPECT_EQ(snapshot(img), keepOnly);
    EXPECT_EQ(undoCount(s), 1u);
    EXPECT_EQ(redoCount(s), 1u);

    ASSERT_EQ(ZeRedo(s), ZE_OK);
    EXPECT_EQ(snapshot(img), afterAll);
    ASSERT_EQ(ZeUndo(s), ZE_OK);
    ASSERT_EQ(ZeUndo(s), ZE_OK);
    EXPECT_EQ(snapshot(img), fresh);

    // An edit right after an undo opens its own group and drops the redo history.
    ASSERT_EQ(ZeRedo(s), ZE_OK);
    // The redo above left one group done and one waiting. This edit does not join the redone
    // group, so the undo count becomes 2, and the waiting group is discarded.
    ASSERT_EQ(paint(s, img, 3, 3, 1, 1, ZE_DROP), ZE_OK);
    EXPECT_EQ(undoCount(s), 2u);
    EXPECT_EQ(redoCount(s), 0u);
}

TEST(Undo, EmptyGroupsCount) {
    Engine engine;
    Rgba8 pixels(2, 2);
    ZeSession* s = beginSession(engine.e, pixels);
    ZeImage* img = newStatusImage(engine.e, 2, 2);
    ASSERT_EQ(paint(s, img, 0, 0, 2, 2, ZE_KEEP), ZE_OK);
    ASSERT_EQ(ZeBeginUndoStep(s), ZE_OK);
    ASSERT_EQ(ZeBeginUndoStep(s), ZE_OK);
    // One group from the paint and one for each ZeBeginUndoStep, although the latter two hold no
    // edit.
    EXPECT_EQ(undoCount(s), 3u);
    ASSERT_EQ(ZeUndo(s), ZE_OK);
    EXPECT_EQ(snapshot(img), std::vector<uint8_t>(4, ZE_KEEP)) << "an empty group changes nothing";
    // Takes back the second empty group. The third undo reaches the paint.
    ASSERT_EQ(ZeUndo(s), ZE_OK);
    ASSERT_EQ(ZeUndo(s), ZE_OK);
    EXPECT_EQ(snapshot(img), std::vector<uint8_t>(4, ZE_UNASSIGNED));
}

TEST(Undo, SessionStackKeepsTwoHundredGroups) {
    Engine engine;
    Rgba8 pixels(1, 1);
    ZeSession* s = beginSession(engine.e, pixels);
    ZeImage* img = newStatusImage(engine.e, 1, 1);
    ASSERT_EQ(paint(s, img, 0, 0, 1, 1, ZE_KEEP), ZE_OK);  // group 1: Unassigned -> Keep
    for (int i = 0; i < 200; ++i) {
        // Each round opens its own group and changes the pixel for real, alternating Drop and
        // Keep, so 201 groups are made in all.
        ASSERT_EQ(ZeBeginUndoStep(s), ZE_OK);
        ASSERT_EQ(paint(s, img, 0, 0, 1, 1, i % 2 ? ZE_KEEP : ZE_DROP), ZE_OK);
    }
    EXPECT_EQ(undoCount(s), 200u);
    for (int i = 0; i < 200; ++i) ASSERT_EQ(ZeUndo(s), ZE_OK);
    EXPECT_EQ(undoCount(s), 0u);
    EXPECT_EQ(redoCount(s), 200u);
    // The 200 undos end at the state before the loop. The step from Unassigned to Keep was in the
    // group that fell off the stack, so Unassigned cannot be reached any more.
    EXPECT_EQ(at(img, 0, 0), ZE_KEEP) << "the oldest group was dropped";
}

TEST(SetStatus, BlockWrites) {
    Engine engine;
    Rgba8 pixels(4, 4);
    ZeSession* s = beginSession(engine.e, pixels);
    ZeImage* img = newStatusImage(engine.e, 4, 4);
    at(img, 3, 1) = 0;  // outside the working area: never written

    const uint8_t block[] = {2, 0, 4, 8, 8, 8};
    // The block is 3 wide and starts at x 2 of a 4-pixel row, so its third column, the 4 and the
    // last 8, falls outside the image.
    ZeSelection b = rect(2, 0, 3, 2, block);
    ASSERT_EQ(ZeSetStatus(s, img, &b), ZE_OK);
    // The published region is the overlap of block and image, including the two pixels that were
    // not written.
    expectChanged(s, 2, 0, 2, 2);
    EXPECT_EQ(at(img, 2, 0), 2);
    EXPECT_EQ(at(img, 3, 0), 1) << "a zero block byte leaves the pixel";
    EXPECT_EQ(at(img, 2, 1), 8);
    // The block has an 8 here, but a zero in the image is left as it is.
    EXPECT_EQ(at(img, 3, 1), 0);
    EXPECT_EQ(undoCount(s), 1u);
    ASSERT_EQ(ZeUndo(s), ZE_OK);
    EXPECT_EQ(at(img, 2, 0), 1);
    EXPECT_EQ(at(img, 2, 1), 1);

    // All zeros: nothing changes, but a step is recorded and the overlap published.
    const uint8_t zeros[4] = {};
    ZeSelection z = rect(0, 0, 2, 2, zeros);
    ASSERT_EQ(ZeBeginUndoStep(s), ZE_OK);
    ASSERT_EQ(ZeSetStatus(s, img, &z), ZE_OK);
    expectChanged(s, 0, 0, 2, 2);
    // Wholly outside: nothing recorded, empty changed region.
    const unsigned groups = undoCount(s);
    ZeSelection away = rect(10, 10, 2, 2, block);
    ASSERT_EQ(ZeSetStatus(s, img, &away), ZE_OK);
    expectChanged(s, 0, 0, 0, 0);
    EXPECT_EQ(undoCount(s), groups);
    // Rows 2 bytes apart cannot hold 3 pixels each, so the block is refused.
    ZeSelection shortRows = rect(0, 0, 3, 2, block, 2);
    EXPECT_EQ(ZeSetStatus(s, img, &shortRows), ZE_REJECTED);
}

// Asks to cancel at any report, whatever the percentage.
int cancelling(int, void*) { return 2; }

TEST(SetStatus, CancelRollsBackWithoutPublishing) {
    Engine engine;
    Rgba8 pixels(4, 4);
    ZeSession* s = beginSession(engine.e, pixels);
    ZeImage* img = newStatusImage(engine.e, 4, 4);
    ASSERT_EQ(paint(s, img, 0, 0, 1, 1, ZE_KEEP), ZE_OK);
    // Sets the region that must still be published after the cancelled call.
    expectChanged(s, 0, 0, 1, 1);
    const uint8_t block[] = {4, 4, 4, 4};
    ZeSelection b = rect(2, 2, 2, 2, block);
    const ZeProgressCallback saved = ZeSetAppCallback(cancelling);
    const int result = ZeSetStatus(s, img, &b);
    // Restored before the checks, so that a failing one cannot leave the cancelling callback in
    // place for other tests.
    ZeSetAppCallback(saved);
    EXPECT_EQ(result, ZE_CANCELLED);
    EXPECT_EQ(at(img, 2, 2), ZE_UNASSIGNED);
    EXPECT_EQ(at(img, 0, 0), ZE_KEEP) << "an earlier edit stays";
    // Still the region of the first paint: the cancelled block at (2, 2) published nothing.
    expectChanged(s, 0, 0, 1, 1);
}

TEST(ParentCopy, MaskedPatchWorksOnItsOwnCopy) {
    Engine engine;
    Rgba8 pixels(8, 8);
    ZeSession* root = beginSession(engine.e, pixels);
    ZeImage* img = newStatusImage(engine.e, 8, 8);
    // The last byte is 0, so image pixel (4, 4) lies in the patch's rectangle but outside its
    // mask.
    const uint8_t mask[9] = {1, 1, 1, 1, 1, 1, 1, 1, 0};
    ZeSelection p = rect(2, 2, 3, 3, mask);
    ZeSession* patch = ZeBeginSubSession(root, &p, 1);
    ASSERT_TRUE(patch);

    ASSERT_EQ(paint(patch, img, 0, 0, 8, 8, ZE_KEEP), ZE_OK);
    // The paint asked for the whole image and was cut to the patch. The region is in image
    // coordinates.
    expectChanged(patch, 2, 2, 3, 3);
    EXPECT_EQ(snapshot(img), std::vector<uint8_t>(64, ZE_UNASSIGNED)) << "not visible before the copy";

    ASSERT_EQ(ZeCopyStatusToParent(patch, img), ZE_OK);
    // The copy is an edit of the parent: it publishes there, and the undo below is called on the
    // root.
    expectChanged(root, 2, 2, 3, 3);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const bool inMask = x >= 2 && x <= 4 && y >= 2 && y <= 4 && !(x == 4 && y == 4);
            EXPECT_EQ(at(img, x, y), inMask ? ZE_KEEP : ZE_UNASSIGNED) << x << "," << y;
        }
    // Undo on the parent restores the parent; the patch keeps its statuses.
    ASSERT_EQ(ZeUndo(root), ZE_OK);
    EXPECT_EQ(snapshot(img), std::vector<uint8_t>(64, ZE_UNASSIGNED));
    // Works a second time because undoing on the parent did not touch the patch's own statuses.
    ASSERT_EQ(ZeCopyStatusToParent(patch, img), ZE_OK);
    EXPECT_EQ(at(img, 2, 2), ZE_KEEP);

    // From the parent: the parent's statuses replace the patch's copy.
    ASSERT_EQ(paint(root, img, 0, 0, 8, 8, ZE_DROP), ZE_OK);
    ASSERT_EQ(ZeCopyStatusFromParent(patch, img), ZE_OK);
    ASSERT_EQ(ZeCopyStatusToParent(patch, img), ZE_OK);
    // Without the copy from the parent, copying back would have put the patch's old Keep here.
    EXPECT_EQ(at(img, 3, 3), ZE_DROP);
    EXPECT_EQ(undoCount(patch), 1u) << "no ZeBeginUndoStep: one group";
}

TEST(ParentCopy, UnmaskedPatchEditsTheImageDirectly) {
    Engine engine;
    Rgba8 pixels(8, 8);
    ZeSession* root = beginSession(engine.e, pixels);
    ZeImage* img = newStatusImage(engine.e, 8, 8);
    // No mask, so the patch has no statuses of its own and the paint shows in the image without a
    // copy to the parent.
    ZeSelection p = rect(4, 2, 3, 3);
    ZeSession* patch = ZeBeginSubSession(root, &p, 0);
    ASSERT_TRUE(patch);
    ASSERT_EQ(paint(patch, img, 0, 0, 8, 8, ZE_DROP), ZE_OK);
    // The whole image was painted, but just x 4 to 6 and y 2 to 4 may change.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(at(img, x, y), (x >= 4 && x <= 6 && y >= 2 && y <= 4) ? ZE_DROP : ZE_UNASSIGNED);
    // The step belongs to the session that painted, so it is undone on the patch and not on the
    // root.
    ASSERT_EQ(ZeUndo(patch), ZE_OK);
    EXPECT_EQ(snapshot(img), std::vector<uint8_t>(64, ZE_UNASSIGNED));
}

}  // namespace

}  // namespace undo_test
