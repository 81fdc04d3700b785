// Deleting a status image frees its bytes once nothing refers to them: at
// once when no undo step does, else when the session holding the steps ends.
#include "AllocationLimit.h"
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

namespace status_image_lifetime_test {

using namespace enginetest;

namespace {

const int kSide = 1000;
const std::size_t kBytes = std::size_t(kSide) * kSide;

}  // namespace

TEST(StatusImageLifetime, DeletedImagesDoNotPileUp) {
    Engine engine;
    ZeImage* first = newStatusImage(engine.e, kSide, kSide);
    ASSERT_TRUE(first);
    ASSERT_EQ(ZeDeleteStatusImage(first), ZE_OK);
    // One image made and deleted per change of working resolution.
    const std::size_t before = liveHeapBytes();
    for (int round = 0; round < 8; ++round) {
        ZeImage* image = newStatusImage(engine.e, kSide, kSide);
        ASSERT_TRUE(image);
        EXPECT_GE(liveHeapBytes(), before + kBytes);
        ASSERT_EQ(ZeDeleteStatusImage(image), ZE_OK);
        EXPECT_LT(liveHeapBytes(), before + kBytes / 2) << "round " << round;
    }
    // The handle is gone with the image.
    EXPECT_EQ(ZeDeleteStatusImage(first), ZE_BAD_IMAGE);
}

TEST(StatusImageLifetime, UndoStepsKeepTheBytesUntilTheirSessionEnds) {
    Engine engine;
    Rgba8 pixels(kSide, kSide);
    ZeSession* session = beginSession(engine.e, pixels);
    ZeImage* image = newStatusImage(engine.e, kSide, kSide);
    ASSERT_TRUE(session && image);
    ASSERT_EQ(paint(session, image, 10, 10, 20, 20, ZE_KEEP), ZE_OK);
    const std::size_t withImage = liveHeapBytes();

    ASSERT_EQ(ZeDeleteStatusImage(image), ZE_OK);
    EXPECT_EQ(paint(session, image, 0, 0, 2, 2, ZE_DROP), ZE_BAD_IMAGE);
    EXPECT_GT(liveHeapBytes() + kBytes / 2, withImage) << "freed while an undo step still refers to it";
    // Undoing writes into the kept bytes (the address sanitizer watches).
    EXPECT_EQ(ZeUndo(session), ZE_OK);
    EXPECT_EQ(ZeRedo(session), ZE_OK);

    ASSERT_EQ(ZeEndSession(session), ZE_OK);
    EXPECT_LT(liveHeapBytes() + kBytes / 2, withImage) << "kept after its session ended";
}

TEST(StatusImageLifetime, APatchForgetsItsCopyOfADeletedImage) {
    Engine engine;
    Rgba8 pixels(32, 32);
    ZeSession* session = beginSession(engine.e, pixels);
    ASSERT_TRUE(session);
    std::vector<uint8_t> mask(16 * 16, 1);
    ZeSelection patchArea = rect(8, 8, 16, 16, mask.data());
    ZeSession* patch = ZeBeginSubSession(session, &patchArea, 0);
    ASSERT_TRUE(patch);

    ZeImage* old = newStatusImage(engine.e, 32, 32);
    ASSERT_TRUE(old);
    fill(old, ZE_KEEP);
    ASSERT_EQ(ZeCopyStatusFromParent(patch, old), ZE_OK);
    ASSERT_EQ(ZeDeleteStatusImage(old), ZE_OK);

    // A new image, quite possibly at the old one's address: the patch works
    // on its statuses, not on its copy of the deleted image.
    ZeImage* fresh = newStatusImage(engine.e, 32, 32);
    ASSERT_TRUE(fresh);
    ASSERT_EQ(ZeCopyStatusToParent(patch, fresh), ZE_OK);
    EXPECT_EQ(at(fresh, 12, 12), ZE_UNASSIGNED);
    EXPECT_EQ(ZeEndSession(session), ZE_OK);
}

}  // namespace status_image_lifetime_test
