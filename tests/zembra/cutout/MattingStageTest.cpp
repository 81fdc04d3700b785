// The matting stage called directly: what it leaves alone and how it
// treats 15-bit inputs beyond their range.
#include <gtest/gtest.h>

#include "cutout/Matte.h"

using namespace ostrel::matting;
using ostrel::utility::Colour;
using ostrel::utility::PixelBox;
using ostrel::utility::ProgressRange;

namespace {

typedef Colour<unsigned short> P16;

struct Stage {
    blitz::Array<P16, 2> input{8, 8}, output{8, 8};
    blitz::Array<unsigned char, 2> status{8, 8};
    MaskRegion patch;
    Stage(unsigned short red) {
        for (int i = 0; i < 8; ++i)
            for (int j = 0; j < 8; ++j) {
                const bool left = j<3, right = j> 4;
                input(i, j) = left    ? P16(red, 1000, 1000, 32768)
                              : right ? P16(1000, 1000, 30000, 32768)
                                      : P16(16000, 1000, 15000, 32768);
                status(i, j) = (unsigned char)(128 | (left ? 2 : right ? 4 : 8));
            }
        output = P16(5, 5, 5, 5);
        patch.choices = true;
        patch.choices1 = patch.choices2 = 0.5f;
    }
    int run() {
        return computeMatte<Depth15>(input, status, output, PixelBox(0, 0, 7, 7), Float2(1, 1), patch, 4, ProgressRange());
    }
};

TEST(MattingStage, FifteenBitValuesBeyondTheRangeAreClamped) {
    for (unsigned short red : {30000, 40000, 65535}) {
        Stage s(red);
        ASSERT_EQ(s.run(), 0);
        for (int i = 0; i < 8; ++i)
            for (int j = 3; j <= 7; ++j)
                for (int c = 0; c < 4; ++c) EXPECT_LE(s.output(i, j)[c], 32768) << red << " " << i << "," << j;
        // The blend band is half see-through.
        EXPECT_GT(s.output(3, 3)[3], 0);
        EXPECT_LT(s.output(3, 3)[3], 32768);
    }
}

TEST(MattingStage, NothingPendingLeavesOutputAndStatuses) {
    for (unsigned char extra : {0, 64}) {
        Stage s(30000);
        for (int i = 0; i < 8; ++i)
            for (int j = 0; j < 8; ++j)
                s.status(i, j) = (unsigned char)((s.status(i, j) & 63) | extra | (extra ? 128 : 0));
        const blitz::Array<unsigned char, 2> before = s.status.copy();
        EXPECT_EQ(s.run(), 0);
        for (int i = 0; i < 8; ++i)
            for (int j = 0; j < 8; ++j) {
                EXPECT_EQ(s.output(i, j)[3], 5);
                EXPECT_EQ(s.status(i, j), before(i, j));
            }
    }
}

TEST(MattingStage, RegionWithoutDropSamplesIsLeftToThePlainPass) {
    Stage s(30000);
    for (int i = 0; i < 8; ++i)
        for (int j = 5; j < 8; ++j) s.status(i, j) = 8;  // the drop side outside the region
    EXPECT_EQ(s.run(), 0);
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j) {
            EXPECT_EQ(s.output(i, j)[3], 5);                      // nothing written
            EXPECT_EQ(s.status(i, j) & 128, 0) << i << "," << j;  // not pending any more
        }
}

// A dark speck of a bright background inside the blend band: its own
// estimate (brown over the dark drop colour) explains it exactly, while the
// 3x3 medians hand it the bright background of its neighbours, against
// which it would look like opaque foreground. It must stay see-through.
TEST(MattingStage, BackgroundSpeckKeepsItsOwnFittingPair) {
    typedef Colour<unsigned char> P8;
    const int n = 12;
    blitz::Array<P8, 2> input(n, n), output(n, n);
    blitz::Array<unsigned char, 2> status(n, n);
    const P8 brown(150, 100, 50, 255), dark(20, 60, 20, 255), bright(200, 230, 200, 255);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const bool keep = j < 3, speck = i % 3 == 1 && j % 3 == 1;
            input(i, j) = keep ? brown : speck ? dark : bright;
            status(i, j) = (unsigned char)(128 | (keep ? 2 : j >= 6 ? 4 : 8));
        }
    output = P8(5, 5, 5, 5);
    MaskRegion patch;
    patch.choices = true;
    patch.choices1 = patch.choices2 = 0.5f;
    ASSERT_EQ(computeMatte<Depth8>(input, status, output, PixelBox(0, 0, n - 1, n - 1), Float2(1, 1), patch, 4,
                                   ProgressRange()),
              0);
    for (int i : {1, 4, 7, 10}) {
        EXPECT_EQ(output(i, 4)[3], 0) << i;  // the dark specks of the band
        EXPECT_EQ(output(i, 3)[3], 0) << i;  // and the bright background beside them
    }
}

}  // namespace
