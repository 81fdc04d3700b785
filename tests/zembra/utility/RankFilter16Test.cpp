// rankFilter16: the masked rank filter on 16-bit channels, as the 16- and
// 15-bit matting stages use it.
#include "utility/RankFilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace rank_filter16_test {

using ostrel::utility::PixelBox;
using ostrel::utility::ProgressRange;
using ostrel::utility::rankFilter16;

namespace {

// The window is centred on its pixel, with offsets -1 to 1 on both axes; a value of 0 gives a
// window that selects no pixel.
blitz::Array<int32_t, 2> window3(int32_t value) {
    blitz::Array<int32_t, 2> w(blitz::Range(-1, 1), blitz::Range(-1, 1));
    w = value;
    return w;
}

blitz::Array<unsigned short, 2> noise(int rows, int cols, int top) {
    blitz::Array<unsigned short, 2> a(rows, cols);
    unsigned s = 99;
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) {
            s = s * 1664525u + 1013904223u;
            // The modulus top + 1 keeps values within 0..top, both ends possible, which the filter
            // is then told as its value range.
            a(i, j) = (unsigned short)((s >> 8) % unsigned(top + 1));
        }
    return a;
}

TEST(RankFilter16, MinimumMedianAndMaximumOfNine) {
    struct Row {
        float p;
        int rank;  // index into the sorted nine
        int top;
    };
    // With nine values, 8 * p is a whole number for each p here (0, 4 and 8), so the result is an
    // actual sample and needs no interpolation.
    for (const Row& r : {Row{0.0f, 0, 65535}, Row{0.5f, 4, 65535}, Row{1.0f, 8, 65535}, Row{0.5f, 4, 32768}}) {
        const blitz::Array<unsigned short, 2> src = noise(7, 9, r.top);
        blitz::Array<unsigned short, 2> out(7, 9);
        out = 4242;
        const PixelBox box = rankFilter16(out, src, window3(1), r.p, 0, r.top, ProgressRange());
        // Only pixels whose whole window fits are written: a 7 x 9 image loses one row and one
        // column at each side.
        EXPECT_TRUE(PixelBox::equals(box, PixelBox(1, 1, 5, 7)));
        for (int i = 0; i < 7; ++i)
            for (int j = 0; j < 9; ++j) {
                if (!box.contains(i, j)) {
                    EXPECT_EQ(out(i, j), 4242);  // the frame keeps its values
                    continue;
                }
                std::vector<int> v;
                for (int u = -1; u <= 1; ++u)
                    for (int w = -1; w <= 1; ++w) v.push_back(src(i + u, j + w));
                std::sort(v.begin(), v.end());
                EXPECT_EQ(out(i, j), v[size_t(r.rank)]) << r.p << " at " << i << "," << j;
            }
    }
}

TEST(RankFilter16, FourCellsMedianGoesHalfwayAndUp) {
    blitz::Array<unsigned short, 2> src(2, 2), out(2, 2);
    src = 1000, 60000, 3, 40001;
    out = 0;
    // Offsets 0..1 are subtracted from the pixel, so (1, 1) is the one position that sees all four
    // cells: 1000 + 39001 / 2 = 20500.5, giving 20501.
    blitz::Array<int32_t, 2> w(blitz::Range(0, 1), blitz::Range(0, 1));
    w = 1;
    rankFilter16(out, src, w, 0.5f, 0, 65535, ProgressRange());
    // Window values 3, 1000, 40001, 60000: halfway between 1000 and 40001, rounded up.
    EXPECT_EQ(out(1, 1), 20501);
}

TEST(RankFilter16, EmptyWindowZeroesAndLargeWindowWritesNothing) {
    const blitz::Array<unsigned short, 2> src = noise(5, 5, 65535);
    blitz::Array<unsigned short, 2> out(5, 5);
    out = 7;
    // The box depends on the window's extent, not on its set cells, so a window of zeros still has
    // a box to clear.
    const PixelBox box = rankFilter16(out, src, window3(0), 0.5f, 0, 65535, ProgressRange());
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) EXPECT_EQ(out(i, j), box.contains(i, j) ? 0 : 7);
    // Seven rows cannot fit in five, so the returned box is empty and the output must stay
    // untouched.
    blitz::Array<int32_t, 2> huge(blitz::Range(-3, 3), blitz::Range(-3, 3));
    huge = 1;
    out = 7;
    EXPECT_TRUE(rankFilter16(out, src, huge, 0.5f, 0, 65535, ProgressRange()).isEmpty());
    EXPECT_TRUE(blitz::all(out == 7));
}

}  // namespace

}  // namespace rank_filter16_test
