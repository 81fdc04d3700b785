// An active complex-hair patch with nothing to matte against: its pixels
// come from the plain passes, as if the patch were a plain blend patch.
#include "GenerateMaskSupport.h"

#include <gtest/gtest.h>

namespace hair_patch_fallback_test {

using namespace masktest;

namespace {

const int W = 48, H = 32;

// Red left, blue right, their mix between; Keep, Blend and Drop columns.
struct ThreeBands {
    // Declared first, so it is built before the constructor body uses engine.e and is destroyed
    // after the other members.
    enginetest::Engine engine;
    enginetest::Rgba8 image{W, H};
    ZeSession* session = nullptr;
    ZeImage* status = nullptr;
    ThreeBands() {
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                uint8_t* p = &image.pixels[(size_t(y) * W + size_t(x)) * 4];
                // The middle band is the even mix of the sides: (200 + 30) / 2 = 115 in red and in
                // blue.
                p[0] = x < 16 ? 200 : x >= 32 ? 30 : 115;
                p[1] = 30;
                p[2] = x < 16 ? 30 : x >= 32 ? 200 : 115;
            }
        session = enginetest::beginSession(engine.e, image);
        status = enginetest::newStatusImage(engine.e, W, H);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                enginetest::at(status, x, y) = x < 16 ? ZE_KEEP : x >= 32 ? ZE_DROP : ZE_BLEND;
        // Analysis must come before any generate call, which reads this session; one analysis
        // serves every case.
        EXPECT_EQ(ZeAnalyseImage(session, nullptr), ZE_OK);
    }
    // Runs one active patch over the whole image. The session and status image are shared between
    // calls, but the output buffer is new each time, so no pixels carry over from an earlier call.
    std::vector<uint8_t> generate(const ZeSelection& box, uint8_t kind) {
        // The output starts as 7 in every channel, which lets the test spot pixels that were never
        // written.
        Buffer<uint8_t> in(W, H, 0), out(W, H, 7);
        std::copy(image.pixels.begin(), image.pixels.end(), in.pixels.begin());
        ZeMaskRegion patch{};
        patch.selection = box;
        patch.active = 1;
        patch.blendKind = kind;
        patch.value1 = 0.5f;
        patch.value2 = 0.5f;
        EXPECT_EQ(ZeGenerateMask(session, nullptr, out.descriptor(0), in.descriptor(1), status, nullptr, 0, 1.0f,
                                 0.0f, &patch, 1),
                  ZE_OK);
        return out.pixels;
    }
};

TEST(HairPatchFallback, PatchWithoutKeepOrDropIsProducedByThePlainPasses) {
    ThreeBands f;
    // With Keep at x 0..15, Blend at 16..31 and Drop at 32..47, the boxes span x 20..47 (Blend and
    // Drop), 0..27 (Keep and Blend) and 18..29 (Blend alone).
    const struct {
        const char* what;
        ZeSelection box;
    } cases[] = {
        {"no Keep under the patch", enginetest::rect(20, 0, 28, H)},
        {"no Drop under the patch", enginetest::rect(0, 0, 28, H)},
        {"only Blend under the patch", enginetest::rect(18, 4, 12, 20)},
    };
    for (const auto& c : cases) {
        // Kind 1 is the complex-hair patch, kind 0 the plain blend patch; all else is equal.
        const std::vector<uint8_t> hair = f.generate(c.box, 1);
        const std::vector<uint8_t> plain = f.generate(c.box, 0);
        EXPECT_EQ(hair, plain) << c.what;
        // The patch's pixels were produced: none kept the caller's filler.
        for (int y = c.box.y; y < c.box.y + c.box.height; ++y)
            for (int x = c.box.x; x < c.box.x + c.box.width; ++x) {
                const uint8_t* p = &hair[(size_t(y) * W + size_t(x)) * 4];
                // Equality alone would also hold if both runs left a pixel unwritten, so the
                // filler is ruled out separately. One channel other than 7 is enough to pass.
                EXPECT_FALSE(p[0] == 7 && p[1] == 7 && p[2] == 7 && p[3] == 7) << c.what << " at " << x << "," << y;
            }
    }
}

}  // namespace

}  // namespace hair_patch_fallback_test
