// The colour counts over a synthetic image: which bins, how many pixels,
// which bin colours, per channel pair, status filter and patch mask.
#include "options/colour/ColourCounts.h"

#include <gtest/gtest.h>

using namespace Ot::colour;

namespace {

// Columns 0-3 red, 4-7 green, 8-11 blue, 12-15 grey 128; columns 0-7 keep,
// the rest unassigned.
struct Fixture {
    QImage source{16, 16, QImage::Format_RGBA8888};
    QImage statuses{16, 16, QImage::Format_Indexed8};
    Fixture()
    {
        // An indexed image takes only indices below the size of its colour table, so the table
        // must exist before setPixel writes the statuses.
        statuses.setColorCount(256);
        const QColor colours[] = {QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255), QColor(128, 128, 128)};
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                // x / 4 picks the colour, so each one fills 4 columns of 16 rows: the 64 pixels
                // behind the expected counts.
                source.setPixelColor(x, y, colours[x / 4]);
                statuses.setPixel(x, y, x < 8 ? ZE_KEEP : ZE_UNASSIGNED);
            }
    }
};

}  // namespace

// A bin holds the top 8 - shift bits of a value, and repeating them in the low bits lets the
// highest bin reach 255. With shift 3, bin 16 is 10000 and becomes 10000100 = 132, while bin 1
// becomes 00001000 = 8.
TEST(ColourCounts, ExpandBitsRepeatsTheBinDownward)
{
    struct Row {
        int bin, shift, value;
    };
    const Row rows[] = {{200, 0, 200}, {127, 1, 255}, {63, 2, 255}, {31, 3, 255}, {1, 3, 8},
                        {16, 3, 132}, {15, 4, 255}, {1, 4, 17},  {7, 5, 255},  {3, 6, 255}, {1, 7, 255}};
    for (const Row& row : rows)
        EXPECT_EQ(ColourCounts::expandBits(row.bin, row.shift), row.value) << row.bin << " >> " << row.shift;
}

TEST(ColourCounts, BinsPerPairFilterAndMask)
{
    struct Bin {
        int h, v;
        unsigned count;
        QRgb colour;
    };
    struct Row {
        const char* what;
        channel horizontal, vertical;
        ZeStatus filter;
        // With the mask, 4 columns of 8 rows remain per colour, so red and green count 32 each.
        bool leftHalfMask;
        std::vector<Bin> bins;
    };
    // Bins have 5 bits here, so grey 128 falls into 128 >> 3 = 16. Its colour takes red and green
    // from the expanded bin (132) and blue, which is no axis, from the pixels (128). Grey has no
    // hue and is expected at hue 0.
    const Row rows[] = {
        {"red/green", red, green, 15, false,
         {{0, 0, 64, qRgb(0, 0, 255)}, {0, 31, 64, qRgb(0, 255, 0)}, {16, 16, 64, qRgb(132, 132, 128)},
          {31, 0, 64, qRgb(255, 0, 0)}}},
        {"blue/red, keep only", blue, red, ZE_KEEP, false,
         {{0, 0, 64, qRgb(0, 255, 0)}, {0, 31, 64, qRgb(255, 0, 0)}}},
        {"hue/lightness", hue, lightness, 15, false,
         {{0, 15, 64, qRgb(255, 0, 0)}, {0, 16, 64, qRgb(128, 128, 128)}, {10, 15, 64, qRgb(0, 255, 0)},
          {21, 15, 64, qRgb(0, 0, 255)}}},
        {"saturation/hue in the mask", saturation, hue, 15, true,
         {{31, 0, 32, qRgb(255, 0, 0)}, {31, 10, 32, qRgb(0, 255, 0)}}},
        {"drop only: nothing", red, green, ZE_DROP, false, {}},
        {"mixed pair: nothing", hue, red, 15, false, {}},
    };
    Fixture f;
    // The mask covers columns 0-7 of rows 0-7 at (0, 0) (index 0 elsewhere).
    QImage mask(16, 16, QImage::Format_Indexed8);
    mask.setColorCount(2);
    mask.fill(0);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            mask.setPixel(x, y, 1);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ColourCounts counts;
        counts.horizontal = row.horizontal;
        counts.vertical = row.vertical;
        counts.countFilter = row.filter;
        counts.recount(f.source, f.statuses, row.leftHalfMask ? &mask : nullptr, f.source.rect());
        EXPECT_FALSE(counts.countsOutOfDate);
        // The loop below steps through both lists together, so a size mismatch must stop the test
        // before the iterator passes the end. Rows list their bins by rising h, then v, to match
        // the walk.
        ASSERT_EQ(counts.bins.size(), row.bins.size());
        auto it = counts.bins.begin();
        for (const Bin& bin : row.bins) {
            EXPECT_EQ(it->first.h, bin.h);
            EXPECT_EQ(it->first.v, bin.v);
            EXPECT_EQ(it->second.count, bin.count);
            EXPECT_EQ(QColor(counts.binColour(it->first, it->second)), QColor(bin.colour)) << bin.h << "," << bin.v;
            ++it;
        }
    }
}

TEST(ColourCounts, LargestColumnAndMapPicture)
{
    Fixture f;
    ColourCounts counts;
    counts.horizontal = red;
    counts.vertical = green;
    counts.recount(f.source, f.statuses, nullptr, f.source.rect());
    // Red 0 holds the blue and the green pixels.
    EXPECT_EQ(counts.largestColumn(), 128u);
    const QImage& map = counts.mapImage(QColor(240, 240, 240));
    const int n = counts.binsPerAxis();
    // Row 0 is the top of the picture, so bin v sits in row n - 1 - v. With 32 bins, red is pixel
    // (31, 31) and green is pixel (0, 0).
    EXPECT_EQ(QColor(map.pixel(31, n - 1 - 0)), QColor(255, 0, 0));
    EXPECT_EQ(QColor(map.pixel(0, n - 1 - 31)), QColor(0, 255, 0));
    // Column 5 has no bin, so the background given to mapImage shows through.
    EXPECT_EQ(QColor(map.pixel(5, 5)), QColor(240, 240, 240));
    // Nothing to count: no bins, no column.
    counts.recount(QImage(), f.statuses, nullptr, f.source.rect());
    EXPECT_TRUE(counts.bins.empty());
    EXPECT_EQ(counts.largestColumn(), 0u);
}
