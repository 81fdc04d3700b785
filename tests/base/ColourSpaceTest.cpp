// The colour properties must be identical wherever they are computed, so
// the reference values are exact, not within a tolerance.
#include "colourSpace.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

using namespace Ot::colour;

namespace {

using uchar = unsigned char;

// Packs a pixel as 0xAARRGGBB, so (200, 100, 50) with the default alpha becomes 0xFFC86432.
// Nothing is masked: an argument above 255 would spill into the next channel.
unsigned rgb(unsigned r, unsigned g, unsigned b, unsigned a = 255)
{
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// Gives the exact bits of a float. The copy through memcpy is well defined, whereas reading the
// float through an integer pointer would break the aliasing rules.
uint32_t bitsOf(float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

}  // namespace

// The patterns are the floats nearest to 1/255 and 1/6. A constant off by one bit could tip a
// truncated result to the neighbouring integer.
TEST(ColourSpace, ConstantsHaveTheirBitPatterns)
{
    EXPECT_EQ(bitsOf(kByteToUnit), 0x3B808081u);
    EXPECT_EQ(bitsOf(kOneSixth), 0x3E2AAAABu);
}

TEST(ColourSpace, ReferenceTable)
{
    struct Row {
        unsigned r, g, b;
        int hue, lightness, saturation;
    };
    // Hue, lightness and saturation are all scaled to 0..255 and cut off, not rounded: yellow's
    // hue is a sixth of 255, 42.5, and becomes 42. For (200, 100, 50) the lightness is (200 + 50)
    // / 2 = 125, the saturation 150 / 250 * 255 = 153, and the hue (100 - 50) / 150 / 6 * 255 =
    // 14.2, so 14.
    const Row rows[] = {
        {255, 0, 0, 0, 127, 255},     {0, 255, 0, 85, 127, 255},    {0, 0, 255, 170, 127, 255},
        {255, 255, 0, 42, 127, 255},  {0, 255, 255, 127, 127, 255}, {255, 0, 255, 212, 127, 255},
        {128, 128, 128, 0, 128, 0},   {255, 255, 255, 0, 255, 0},   {0, 0, 0, 0, 0, 0},
        {200, 100, 50, 14, 125, 153},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.r << "," << row.g << "," << row.b);
        const unsigned pixel = rgb(row.r, row.g, row.b);
        EXPECT_EQ(rgbToHue(pixel), row.hue);
        EXPECT_EQ(rgbToLightness(pixel), row.lightness);
        EXPECT_EQ(rgbToHslSaturation(pixel), row.saturation);
        EXPECT_EQ(channelValue(pixel, hue), row.hue);
        EXPECT_EQ(channelValue(pixel, lightness), row.lightness);
        EXPECT_EQ(channelValue(pixel, saturation), row.saturation);
        // The third way to the same values, after the single functions and channelValue. It
        // overwrites the red, green and blue bytes with hue, lightness and saturation, in that
        // order.
        RgbBytes bytes{uchar(row.r), uchar(row.g), uchar(row.b)};
        rgbToHls(bytes);
        EXPECT_EQ(bytes.b0, row.hue);
        EXPECT_EQ(bytes.b1, row.lightness);
        EXPECT_EQ(bytes.b2, row.saturation);
    }
}

// In a grey the largest and smallest component are equal, so the hue and saturation quotients have
// no usable divisor and must come out as 0. All 256 levels are tried because the lightness has to
// return exactly, and a truncated float could fall one short at single levels.
TEST(ColourSpace, EveryGreyHasNoHueNoSaturationAndItsLevel)
{
    for (unsigned v = 0; v < 256; ++v) {
        SCOPED_TRACE(v);
        const unsigned pixel = rgb(v, v, v);
        EXPECT_EQ(rgbToHue(pixel), 0);
        EXPECT_EQ(rgbToHslSaturation(pixel), 0);
        EXPECT_EQ(rgbToLightness(pixel), int(v));
        RgbBytes bytes{uchar(v), uchar(v), uchar(v)};
        rgbToHls(bytes);
        EXPECT_EQ(bytes.b0, 0);
        EXPECT_EQ(bytes.b1, v);
        EXPECT_EQ(bytes.b2, 0);
    }
}

TEST(ColourSpace, ComponentsAreTheRawBytesAndAlphaIsIgnored)
{
    // Even alpha 0 leaves the results alone, so the components are not scaled by alpha.
    for (unsigned alpha : {0u, 1u, 128u, 255u}) {
        const unsigned pixel = rgb(200, 100, 50, alpha);
        EXPECT_EQ(channelValue(pixel, red), 200);
        EXPECT_EQ(channelValue(pixel, green), 100);
        EXPECT_EQ(channelValue(pixel, blue), 50);
        EXPECT_EQ(channelValue(pixel, hue), 14);
        EXPECT_EQ(channelValue(pixel, lightness), 125);
        EXPECT_EQ(channelValue(pixel, saturation), 153);
    }
}

// The in-place conversion and the single functions agree on hue and
// lightness for every colour of a grid (the saturation quotients are
// formed differently and may part in the last bit).
TEST(ColourSpace, InPlaceConversionAgreesWithTheSingleFunctions)
{
    // The steps 5, 3 and 7 give 52 * 86 * 37 = 165,464 colours. The fatal ASSERT forms stop at the
    // first mismatch instead of printing thousands.
    for (unsigned r = 0; r < 256; r += 5)
        for (unsigned g = 0; g < 256; g += 3)
            for (unsigned b = 0; b < 256; b += 7) {
                RgbBytes bytes{uchar(r), uchar(g), uchar(b)};
                rgbToHls(bytes);
                const unsigned pixel = rgb(r, g, b);
                ASSERT_EQ(bytes.b0, rgbToHue(pixel)) << r << "," << g << "," << b;
                ASSERT_EQ(bytes.b1, rgbToLightness(pixel)) << r << "," << g << "," << b;
                ASSERT_LE(std::abs(int(bytes.b2) - rgbToHslSaturation(pixel)), 1);
            }
}

TEST(ColourSpace, PairsAreTwoChannelsOfOneFamily)
{
    struct Row {
        int h, v;
        bool pair;
    };
    // The order within a pair doesn't matter, but the two channels must differ and both come from
    // red, green, blue or both from hue, lightness, saturation. nonRgb belongs to neither family.
    const Row rows[] = {{hue, lightness, true}, {saturation, hue, true}, {red, blue, true},
                        {green, red, true},     {hue, hue, false},       {red, red, false},
                        {hue, red, false},      {blue, saturation, false}, {nonRgb, hue, false}};
    for (const Row& row : rows)
        EXPECT_EQ(isChannelPair(row.h, row.v), row.pair) << row.h << "," << row.v;
}
