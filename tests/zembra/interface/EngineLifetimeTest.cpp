// Finishing an engine: once begun it completes, whatever memory is left.
#include "AllocationLimit.h"
#include "EngineTestSupport.h"

namespace engine_lifetime_test {

using namespace enginetest;

namespace {

TEST(EngineLifetime, FinishCompletesWithoutFreeMemory) {
    ZeEngine* e = ZeInit();
    ASSERT_NE(e, nullptr);
    Rgba8 pixels(8, 8);
    ZeSession* root = beginSession(e, pixels);
    ASSERT_NE(root, nullptr);
    const ZeSelection patch = rect(1, 1, 4, 4);
    ZeSession* child = ZeBeginSubSession(root, &patch, 0);
    ASSERT_NE(child, nullptr);
    ASSERT_NE(ZeBeginSubSession(child, &patch, 0), nullptr);
    ASSERT_NE(beginSession(e, pixels), nullptr);
    ASSERT_NE(newStatusImage(e, 8, 8), nullptr);
    ASSERT_NE(newStatusImage(e, 4, 4), nullptr);
    {
        AllocationLimit nothing(0);
        EXPECT_EQ(ZeFinish(e), ZE_OK);
    }
    // Finished: the handle is no longer an engine (the leak checker sees the rest).
    EXPECT_EQ(ZeFinish(e), ZE_BAD_ENGINE);
    EXPECT_EQ(ZeEndSession(root), ZE_BAD_SESSION);
}

}  // namespace

}  // namespace engine_lifetime_test
