// The mask core's median of five against a sort, over every order of
// values with and without ties.
#include "cutout/generator/MaskCoreTaps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace mask_core_taps_test {

using ostrel::matting::maskcore::median5;

TEST(MaskCoreTaps, MedianOfFiveIsTheMiddleOfTheSortedFive) {
    // Every 5-tuple over four values: each order, each pattern of ties.
    const float values[4] = {0.0f, 17.0f, 17.5f, 255.0f};
    int wrong = 0;
    for (int code = 0; code < 4 * 4 * 4 * 4 * 4; ++code) {
        std::array<float, 5> v;
        for (int i = 0, n = code; i < 5; ++i, n /= 4) v[std::size_t(i)] = values[n % 4];
        std::array<float, 5> sorted = v;
        std::sort(sorted.begin(), sorted.end());
        wrong += median5(v[0], v[1], v[2], v[3], v[4]) != sorted[2];
    }
    EXPECT_EQ(wrong, 0);
}

}  // namespace mask_core_taps_test
