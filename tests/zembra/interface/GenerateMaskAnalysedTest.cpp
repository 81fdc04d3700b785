// Generate Mask after a real Analyse Image of a synthetic picture.
#include "GenerateMaskSupport.h"

#include <vector>

namespace generate_mask_analysed_test {

using namespace enginetest;
using masktest::Buffer;

namespace {

// Red on the left, blue on the right, a purple mix in the middle columns.
struct Picture {
    static const int W = 48, H = 32;
    Engine engine;
    Rgba8 image{W, H};
    ZeSession* session = nullptr;
    ZeImage* status = nullptr;
    Picture() {
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                uint8_t* p = &image.pixels[(size_t(y) * W + x) * 4];
                // Columns 20 to 27 are neither left nor right and get (110, 20, 110), the midpoint
                // of the two side colours in red and blue.
                const bool left = x < 20, right = x >= 28;
                p[0] = left ? 200 : (right ? 20 : 110);
                p[1] = 20;
                p[2] = left ? 20 : (right ? 200 : 110);
            }
        session = beginSession(engine.e, image);
        status = newStatusImage(engine.e, W, H);
        EXPECT_EQ(ZeAnalyseImage(session, nullptr), ZE_OK);
        // Statuses are written straight into the image, not through ZeSetStatus, so the session's
        // undo count is still 0 when a test starts.
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) at(status, x, y) = x < 20 ? ZE_KEEP : (x >= 28 ? ZE_DROP : ZE_BLEND);
    }
    Buffer<uint8_t> input() {
        Buffer<uint8_t> in(W, H, 0);
        in.pixels = image.pixels;
        return in;
    }
};

TEST(GenerateMaskAnalysed, KeepDropAndBlend) {
    Picture pic;
    // The 7 is neither 0 nor 255, so a pixel the call leaves unwritten fails the opacity checks
    // for Keep and for Drop.
    Buffer<uint8_t> in = pic.input(), out(Picture::W, Picture::H, 7);
    ASSERT_EQ(ZeGenerateMask(pic.session, nullptr, out.descriptor(0), in.descriptor(1), pic.status, nullptr, 0, 1.0f,
                             0.0f, nullptr, 0),
              ZE_OK);
    for (int y = 0; y < Picture::H; ++y) {
        EXPECT_EQ(out.at(5, y)[3], 255);
        EXPECT_EQ(out.at(5, y)[0], 200);
        EXPECT_EQ(out.at(42, y)[3], 0);
        const uint8_t* mid = out.at(24, y);
        EXPECT_GT(mid[3], 0) << y;
        EXPECT_LT(mid[3], 255) << y;
        // In the source the middle columns have equal red and blue, 110 each, so red can exceed
        // blue only if the call has changed the colour as well as the opacity.
        EXPECT_GT(mid[0], mid[2]) << "the blue background is taken out of the blended colour";
    }
    // 192 is bits 64 and 128 together; neither may remain set in any status once the call has
    // returned.
    for (uint8_t s : snapshot(pic.status)) EXPECT_EQ(s & 192, 0);
}

TEST(GenerateMaskAnalysed, DepthsAndFactors) {
    const struct {
        int depth;
        int factor;
        // The last value is the opacity of a fully kept pixel at that depth. Rows with depth 2 or
        // 3 must keep factor 1: their branch indexes the picture with output coordinates and would
        // read past its end at a larger size.
        unsigned full;
    } cases[] = {{2, 1, 65535}, {3, 1, 32768}, {1, 2, 255}, {1, 4, 255}, {1, 8, 255}};
    for (const auto& c : cases) {
        Picture pic;
        const int w = Picture::W * c.factor, h = Picture::H * c.factor;
        if (c.depth == 1) {
            Buffer<uint8_t> in(w, h, 0), out(w, h, 7);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    // Integer division repeats each picture pixel factor times per side. At factor
                    // 4, output column 79 reads picture column 19, the last red one, and column 80
                    // reads column 20, the first mixed one.
                    const uint8_t* p = &pic.image.pixels[(size_t(y / c.factor) * Picture::W + x / c.factor) * 4];
                    in.set(x, y, p[0], p[1], p[2], 255);
                }
            ASSERT_EQ(ZeGenerateMask(pic.session, nullptr, out.descriptor(0), in.descriptor(1), pic.status, nullptr, 0,
                                     1.0f, 0.0f, nullptr, 0),
                      ZE_OK)
                << c.factor;
            // Scaling the column by the factor keeps the probe on picture column 2, inside Keep,
            // while the last output column always falls on picture column 47, inside Drop.
            EXPECT_EQ(out.at(2 * c.factor, h / 2)[3], c.full) << c.factor;
            EXPECT_EQ(out.at(w - 1, h / 2)[3], 0u) << c.factor;
        } else {
            Buffer<uint16_t> in(w, h, 0), out(w, h, 7);
            // Both scales take 255 to the depth's full value. A red of 200 becomes 51400 at depth
            // 2 and, after truncation, 25700 at depth 3.
            const double scale = c.depth == 2 ? 257.0 : 32768.0 / 255.0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const uint8_t* p = &pic.image.pixels[(size_t(y) * Picture::W + x) * 4];
                    in.set(x, y, uint16_t(p[0] * scale), uint16_t(p[1] * scale), uint16_t(p[2] * scale),
                           uint16_t(c.full));
                }
            ASSERT_EQ(ZeGenerateMask(pic.session, nullptr, out.descriptor(0), in.descriptor(c.depth), pic.status,
                                     nullptr, 0, 1.0f, 0.0f, nullptr, 0),
                      ZE_OK)
                << c.depth;
            EXPECT_EQ(out.at(2, h / 2)[3], c.full) << c.depth;
            EXPECT_EQ(out.at(w - 1, h / 2)[3], 0u) << c.depth;
        }
    }
}

// Both calls share one session and one status image. The patch call goes first and must leave no
// undo step, so the single step counted at the end belongs to the whole-image call.
TEST(GenerateMaskAnalysed, WholeImageFillsAreUndoablePatchesLeaveStatuses) {
    Picture pic;
    // Only Keep on the left: the rest is filled (Drop with a Blend band).
    for (int y = 0; y < Picture::H; ++y)
        for (int x = 0; x < Picture::W; ++x) at(pic.status, x, y) = x < 20 ? ZE_KEEP : ZE_UNASSIGNED;
    const std::vector<uint8_t> before = snapshot(pic.status);
    Buffer<uint8_t> in = pic.input(), out(Picture::W, Picture::H, 7);
    // The patch spans columns 0 to 29, so it holds both Keep and unassigned pixels, and a fill
    // that leaked into the statuses would show in the snapshot.
    const ZePatchRect patch{0, 0, 30, 32};
    ASSERT_EQ(ZeGenerateMask(pic.session, &patch, out.descriptor(0), in.descriptor(1), pic.status, nullptr, 0, 1.0f,
                             0.0f, nullptr, 0),
              ZE_OK);
    EXPECT_EQ(snapshot(pic.status), before) << "a patch generation leaves the statuses";
    EXPECT_EQ(undoCount(pic.session), 0u);

    ASSERT_EQ(ZeGenerateMask(pic.session, nullptr, out.descriptor(0), in.descriptor(1), pic.status, nullptr, 0, 1.0f,
                             0.0f, nullptr, 0),
              ZE_OK);
    EXPECT_NE(snapshot(pic.status), before);
    // Column 45 was unassigned and lies outside the earlier patch, so both its Drop status and its
    // zero opacity come from the whole-image call.
    EXPECT_EQ(at(pic.status, 45, 10), ZE_DROP);
    EXPECT_EQ(out.at(45, 10)[3], 0);
    EXPECT_EQ(undoCount(pic.session), 1u);
    // One undo must bring back every filled pixel, Drop and Blend alike, because the fill is
    // recorded as a single step.
    ASSERT_EQ(ZeUndo(pic.session), ZE_OK);
    EXPECT_EQ(snapshot(pic.status), before);
}

}  // namespace

}  // namespace generate_mask_analysed_test
