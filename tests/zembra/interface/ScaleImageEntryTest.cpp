// ZeScaleImage through the flat interface: a destination the scalers cannot
// fill whole is refused before a byte of it is written.
#include "zembra.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace scale_image_entry_test {

namespace {

TEST(ScaleImageEntry, ADestinationOtherThanTheReducedSourceIsRefusedUntouched) {
    struct Row {
        int srcW, srcH, dstW, dstH;
        int expected;
    };
    const Row rows[] = {
        {100, 100, 50, 50, ZE_OK},        // factor 2, ceil(100 / 2) a side
        {101, 101, 51, 51, ZE_OK},        // factor 2, the last row and column overlap
        {100, 100, 25, 25, ZE_OK},        // factor 4
        {100, 100, 50, 40, ZE_REJECTED},  // factor 3 taken as 4: 25 x 25 would be made
        {100, 100, 30, 30, ZE_REJECTED},  // likewise
        {100, 100, 50, 49, ZE_REJECTED},  // factor 3 taken as 4 from one row short
        {12, 12, 5, 5, ZE_REJECTED},      // factor 3 taken as 4: 3 x 3
        {64, 64, 9, 8, ZE_REJECTED},      // factor 8: 8 x 8
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.srcW << "x" << row.srcH << " to " << row.dstW << "x" << row.dstH);
        const std::vector<uint8_t> source(std::size_t(row.srcW) * std::size_t(row.srcH) * 4, 200);
        std::vector<uint8_t> destination(std::size_t(row.dstW) * std::size_t(row.dstH) * 4, 0xAB);
        EXPECT_EQ(ZeScaleImage(row.dstW, row.dstH, row.dstW * 4, ZE_FORMAT_RGBA8, destination.data(), row.srcW,
                               row.srcH, row.srcW * 4, ZE_FORMAT_RGBA8, source.data()),
                  row.expected);
        const uint8_t want = row.expected == ZE_OK ? 200 : 0xAB;
        EXPECT_EQ(std::count(destination.begin(), destination.end(), want), std::ptrdiff_t(destination.size()));
    }
}

}  // namespace

}  // namespace scale_image_entry_test
