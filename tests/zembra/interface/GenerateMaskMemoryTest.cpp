// Generate Mask without the memory for its working copy of the output.
#include "AllocationLimit.h"
#include "GenerateMaskSupport.h"

namespace generate_mask_memory_test {

using namespace masktest;

namespace {

TEST(GenerateMaskMemory, NoRoomForTheWorkingCopyAnswersOutOfMemoryAndStaysUsable) {
    const int W = 16, H = 16;
    AnalysedSession a(W, H);
    a.columns(0, 5, ZE_KEEP);
    a.columns(6, 9, ZE_BLEND);
    a.columns(10, 15, ZE_DROP);
    const std::vector<uint8_t> statuses = enginetest::snapshot(a.status);
    for (int depth : {1, 2, 3}) {
        Buffer<uint16_t> in(W, H, 1000), out(W, H, 7);
        const std::vector<uint16_t> before = out.pixels;
        // At depth 1 the buffers hold bytes; the same vectors serve, read as bytes.
        const size_t copyBytes = size_t(W) * H * (depth == 1 ? 4 : 8);
        {
            enginetest::AllocationLimit limit(copyBytes - 1);
            EXPECT_EQ(generate(a, out.descriptor(depth), in.descriptor(depth)), ZE_OUT_OF_MEMORY) << depth;
        }
        EXPECT_EQ(out.pixels, before) << depth;
        EXPECT_EQ(enginetest::snapshot(a.status), statuses) << depth;
        EXPECT_EQ(generate(a, out.descriptor(depth), in.descriptor(depth)), ZE_OK) << depth;
    }
}

}  // namespace

}  // namespace generate_mask_memory_test
