// The mask core on hand-made statuses, distances and blend ratios.
#include "classification/Segmentation.h"
#include "cutout/AutoFillStage.h"
#include "cutout/CutoutGenerator.h"
#include "cutout/MaskGrowStage.h"

#include <gtest/gtest.h>

namespace mask_core_test {

using classification::Segmentation;
using namespace ostrel::matting;
using ostrel::utility::PixelBox;
typedef ostrel::utility::Colour<unsigned char> Rgba;

namespace {

// Columns 0-1 Keep, 2-5 unassigned, 6-7 Drop, every pixel pending.
struct CoreFixture {
    blitz::Array<Rgba, 2> image{4, 8};
    // Members are initialised in declaration order, so image must stay ahead of seg, and seg ahead
    // of generator.
    Segmentation seg{image, nullptr, true, 4};
    CutoutGenerator generator{seg};
    blitz::Array<unsigned char, 2> status{4, 8};
    blitz::Array<unsigned char, 2> ratios{4, 8};
    blitz::Array<Rgba, 2> output{4, 8};
    AutoFillResult fill;
    Float2 k{1.0f, 1.0f};
    // Both corners are inclusive: rows 0 to 3 and columns 0 to 7, the whole 4 x 8 image.
    PixelBox box{0, 0, 3, 7};
    MaskRegion blank;

    CoreFixture() {
        for (int c = 0; c < 8; ++c) {
            // Bit 2 marks Keep, 4 Drop and 1 unassigned; 128 marks the pixel pending.
            const unsigned char s = c < 2 ? 2 : c > 5 ? 4 : 1;
            for (int r = 0; r < 4; ++r) {
                status(r, c) = s | 128;
                // The colours split at column 4, so the unassigned columns are half red (2-3) and
                // half blue (4-5).
                image(r, c) = c < 4 ? Rgba(220, 30, 30, 255) : Rgba(30, 30, 220, 255);
            }
        }
        ratios = 255;
        // A value no expected result has, so that a pixel the pass leaves alone can be told from a
        // written one.
        output = Rgba(7, 7, 7, 7);
        fill.box = box;
        fill.keepPresent = fill.dropPresent = true;
    }
    // The growth ratios are taken from status here, so a test must make its changes to status
    // before the call. A failed ASSERT leaves only this function; the test's own checks still run.
    void run() {
        const GrowthRatios d = growthRatios(status, 2, ostrel::utility::ProgressRange());
        ASSERT_EQ(generator.maskCore<Depth8>(output, image, image, status, box, fill, k, ratios, d, PassKind::Plain,
                                             blank, ostrel::utility::ProgressRange()),
                  0);
    }
};

// Column 3 is two side steps from Keep column 1 and three from Drop column 6, hence 2/5. With t =
// 0.6, 6t^5 - 15t^4 + 10t^3 = 0.68256, and 255 times that is about 174.
TEST(MaskCore, EachPixelByItsOwnStatusAtFactorOne) {
    CoreFixture f;
    f.run();
    for (int r = 0; r < 4; ++r) {
        EXPECT_TRUE(all(f.output(r, 0) == Rgba(220, 30, 30, 255)));
        EXPECT_TRUE(all(f.output(r, 7) == Rgba(0, 0, 0, 0)));
        // Blend ratio 1: the smoothstep of the growth transparency 2/5 alone.
        EXPECT_NEAR(f.output(r, 3)[3], 174, 1);
    }
}

TEST(MaskCore, SkipsTranslucentSourcesAndProducedPixels) {
    CoreFixture f;
    f.image(0, 3)[3] = 254;
    f.status(2, 4) |= 64;
    // Clears the pending bit alone: the pixel is still Keep, yet must stay unwritten.
    f.status(3, 0) &= 127;
    f.run();
    EXPECT_TRUE(all(f.output(0, 3) == Rgba(7, 7, 7, 7)));
    EXPECT_TRUE(all(f.output(2, 4) == Rgba(7, 7, 7, 7)));
    EXPECT_TRUE(all(f.output(3, 0) == Rgba(7, 7, 7, 7)));
    // An untouched neighbour is written, so the pass did run.
    EXPECT_NE(f.output(1, 3)[3], 7);
}

TEST(MaskCore, MembraneModeEstimatesFromTheNearestSides) {
    CoreFixture f;
    MaskRegion membrane;
    membrane.membrane = true;
    membrane.membrane1 = 0.5f;
    const GrowthRatios d = growthRatios(f.status, 2, ostrel::utility::ProgressRange());
    f.ratios = 0;
    // Called directly, since run() passes PassKind::Plain and the blank region.
    ASSERT_EQ(f.generator.maskCore<Depth8>(f.output, f.image, f.image, f.status, f.box, f.fill, f.k, f.ratios, d,
                                           PassKind::Membrane, membrane, ostrel::utility::ProgressRange()),
              0);
    for (int r = 0; r < 4; ++r) {
        // Red source with red foreground and blue background: opaque red.
        EXPECT_EQ(f.output(r, 2)[3], 255);
        EXPECT_EQ(f.output(r, 2)[0], 220);
        // Blue source: transparent.
        EXPECT_EQ(f.output(r, 5)[3], 0);
    }
}

}  // namespace

}  // namespace mask_core_test
