/*
 * Checks the masked percentile filters against results worked out separately for each pixel.
 * Random images and small drawn masks go through a filter, and the box it returns tells which
 * output pixels to compare; the others must keep their earlier value. The core forms read the
 * source at pixel plus mask offset, while rankFilter8 and rankFilter subtract the offset, so the
 * expected boxes and windows differ between them. The last tests cover progress reports, border
 * replication and the mirrored view.
 */
#include "utility/RankFilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace rank_filter_test {

using namespace ostrel::utility;
using blitz::Array;
using blitz::Range;
using blitz::TinyVector;

namespace {

// Bounds are inclusive and keep the box's own coordinates, so indices may be negative. The
// contents are undefined until the caller fills them.
template <class T>
Array<T, 2> arrayOver(const PixelBox& b) {
    return Array<T, 2>(Range(b.lower[0], b.upper[0]), Range(b.lower[1], b.upper[1]));
}

typedef Array<unsigned char, 2> Bytes;
typedef Array<int32_t, 2> Mask;

// The percentile rule written from a sorted window, independent of the
// sliding histogram.
int naivePercentile(std::vector<int> v, float p) {
    // A mask without set cells gives no values, and the rule defines the result as 0.
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    // The rank counts from 1: for 10, 20, 30, 40 and p 0.25 it is 3 * 0.25 + 1 = 1.75, so k is 1,
    // kc is 2 and w is 0.75.
    const float r = float(v.size() - 1) * p + 1.0f;
    const unsigned k = floorToUnsigned(r, 0.001f), kc = ceilMinus(r, 0.001f);
    const float w = fractionalPart(r, k);
    const int value = v[k - 1];
    // Counts the samples up to and including value, duplicates too. Once they reach rank kc, both
    // neighbouring ranks hold the same value and there is nothing to interpolate.
    const unsigned cum = unsigned(std::upper_bound(v.begin(), v.end(), value) - v.begin());
    if (cum >= kc) return value;
    // v[cum] is the next larger sample; it exists because cum is below kc, which is at most the
    // sample count for p in 0..1. In the example above this gives 10 + trunc(10 * 0.75 + 0.5) =
    // 18.
    return value + int(float(v[cum] - value) * w + 0.5f);
}

template <class T>
Array<T, 2> randomImage(const PixelBox& box, int lo, int hi, unsigned seed) {
    Array<T, 2> a = arrayOver<T>(box);
    // The seed fixes the generator's sequence, but standard libraries may map it to the range
    // differently, so tests must derive expected values from the image and not hard-code them.
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> dist(lo, hi);
    for (int r = box.lower[0]; r <= box.upper[0]; ++r)
        for (int c = box.lower[1]; c <= box.upper[1]; ++c) a(r, c) = T(dist(rng));
    return a;
}

// Draws a mask from text, '#' for a set cell. The width comes from the first row, so the list must
// not be empty and all rows must be equally long. r0 and c0 are the offsets of the top left cell
// from the filtered pixel.
Mask maskOf(const std::vector<const char*>& rows, int r0 = 0, int c0 = 0) {
    const int nr = int(rows.size()), nc = int(std::string(rows[0]).size());
    Mask m(Range(r0, r0 + nr - 1), Range(c0, c0 + nc - 1));
    for (int i = 0; i < nr; ++i)
        for (int j = 0; j < nc; ++j) m(r0 + i, c0 + j) = rows[i][j] == '#' ? 1 : 0;
    return m;
}

void expectBox(const PixelBox& b, int r0, int c0, int r1, int c1) {
    EXPECT_EQ(b.lower[0], r0);
    EXPECT_EQ(b.lower[1], c0);
    EXPECT_EQ(b.upper[0], r1);
    EXPECT_EQ(b.upper[1], c1);
}

TEST(RankFilter, WindowOfFourValues) {
    struct Case {
        int v[4];
        float p;
        int expected;
    } cases[] = {
        {{10, 20, 30, 40}, 0.5f, 25},  // r 2.5: k 2, w 0.5, 20 + trunc(10 * 0.5 + 0.5)
        {{40, 10, 30, 20}, 0.5f, 25},  // order inside the window does not matter
        {{10, 20, 20, 40}, 0.5f, 20},  // k-th and (k+1)-th share a bin: no fraction
        {{10, 20, 30, 40}, 0.0f, 10},  {{10, 20, 30, 40}, 1.0f, 40},
        {{7, 7, 7, 7}, 0.5f, 7},       {{0, 255, 255, 255}, 0.25f, 191},  // r 1.75: 0 + trunc(255 * 0.75 + 0.5)
       
        {{0, 0, 0, 255}, 0.9f, 178},   // r 3.7: 0 + trunc(255 * 0.7 + 0.5)
        // Percentiles outside 0..1 count as the nearest end, NaN as 0.
        {{10, 20, 30, 40}, -0.5f, 10}, {{10, 20, 30, 40}, 7.0f, 40},
        {{10, 20, 30, 40}, std::numeric_limits<float>::quiet_NaN(), 10},
    };
    // Four cells over a source four pixels wide fit at one position only, hence the single output
    // pixel (0, 0).
    const Mask mask = maskOf({"####"});
    for (const Case& t : cases) {
        Bytes src(1, 4), dst(1, 1);
        for (int j = 0; j < 4; ++j) src(0, j) = (unsigned char)t.v[j];
        const PixelBox out = rankFilterCore(dst, src, mask, t.p, 0, 255, ProgressRange());
        expectBox(out, 0, 0, 0, 0);
        EXPECT_EQ(int(dst(0, 0)), t.expected) << t.v[0] << " " << t.v[1] << " " << t.v[2] << " " << t.v[3]
                                              << " p " << t.p;
    }
}

// The sliding histogram against sorted windows, over masks with holes and
// several runs per row, sources with shifted bases and a value range that
// does not start at 0. Nothing outside the returned box is written.
TEST(RankFilter, CoreMatchesSortedWindows) {
    const std::vector<std::vector<const char*>> masks = {
        {"###", "###", "###"}, {"#.#.", "..##", "#..#", ".##."}, {"..#", "#..", "##."}, {"#"}, {"##.#####"},
    };
    const float ps[] = {0.0f, 0.25f, 0.5f, 0.75f, 0.9f, 1.0f};
    unsigned seed = 1;
    for (const auto& rows : masks) {
        // Starting the mask at (-1, 2) puts its cells away from the filtered pixel, so a mix-up
        // between mask index and offset would show.
        const Mask mask = maskOf(rows, -1, 2);
        const PixelBox srcBox(-3, 5, 17, 27);
        const Bytes src = randomImage<unsigned char>(srcBox, 7, 60, seed++);
        for (float p : ps) {
            // The margin of 4 leaves room around every expected box, so stray writes land in the
            // array where the loop below can see them.
            const PixelBox dstBox(srcBox.lower[0] - 4, srcBox.lower[1] - 4, srcBox.upper[0] + 4, srcBox.upper[1] + 4);
            Bytes dst = arrayOver<unsigned char>(dstBox);
            // 255 lies outside the source range 7..60, so no filtered value can be mistaken for an
            // untouched pixel.
            dst = 255;
            const PixelBox out = rankFilterCore(dst, src, mask, p, 7, 60, ProgressRange());
            // A pixel is written when its whole mask extent falls in the source. For the 3 x 3
            // mask, rows -1..1 and columns 2..4, that gives rows -3 + 1 = -2 to 17 - 1 = 16 and
            // columns 5 - 2 = 3 to 27 - 4 = 23.
            expectBox(out, srcBox.lower[0] - mask.lbound(0), srcBox.lower[1] - mask.lbound(1),
                      srcBox.upper[0] - mask.ubound(0), srcBox.upper[1] - mask.ubound(1));
            for (int y = dstBox.lower[0]; y <= dstBox.upper[0]; ++y)
                for (int x = dstBox.lower[1]; x <= dstBox.upper[1]; ++x) {
                    if (!out.contains(y, x)) {
                        ASSERT_EQ(int(dst(y, x)), 255) << y << "," << x;
                        continue;
                    }
                    std::vector<int> v;
                    for (int i = mask.lbound(0); i <= mask.ubound(0); ++i)
                        for (int j = mask.lbound(1); j <= mask.ubound(1); ++j)
                            if (mask(i, j)) v.push_back(src(y + i, x + j));
                    ASSERT_EQ(int(dst(y, x)), naivePercentile(v, p)) << y << "," << x << " p " << p;
                }
        }
    }
}

TEST(RankFilter, TwoLanesEqualTwoSingleFilters) {
    const Mask mask = maskOf({".##.", "####", "####", ".##."});
    const Bytes src = randomImage<unsigned char>(PixelBox(0, 0, 30, 25), 0, 255, 11);
    Array<TinyVector<unsigned char, 2>, 2> pair(src.shape());
    Bytes low(src.shape()), high(src.shape());
    // One pass yields both percentiles, the 0.2 result in element 0 and the 0.8 result in element
    // 1; each must equal a separate run exactly.
    const PixelBox b = rancourCore(pair, src, mask, 0.2f, 0.8f, 0, 255, ProgressRange());
    rankFilterCore(low, src, mask, 0.2f, 0, 255, ProgressRange());
    rankFilterCore(high, src, mask, 0.8f, 0, 255, ProgressRange());
    for (int y = b.lower[0]; y <= b.upper[0]; ++y)
        for (int x = b.lower[1]; x <= b.upper[1]; ++x) {
            ASSERT_EQ(pair(y, x)[0], low(y, x));
            ASSERT_EQ(pair(y, x)[1], high(y, x));
        }
}

// The mirrored form takes its window from S(x - m): with only the cells
// (0, 2) and (1, 0) set, the maximum is max(S(y, x - 2), S(y - 1, x)).
TEST(RankFilter, Filter8ReflectsTheWindow) {
    const Mask mask = maskOf({"..#", "#..", "..."});
    const Bytes src = randomImage<unsigned char>(PixelBox(0, 0, 9, 9), 0, 255, 5);
    Bytes dst(10, 10);
    dst = 0;
    const PixelBox out = rankFilter8(dst, src, mask, 1.0f, 0, 255, ProgressRange());
    // The mask's extent sets the box even where its cells are blank: its row 2 is empty, yet
    // output row 1 is not written. Subtracting offsets 0..2 moves the lost rows and columns to the
    // top and left.
    expectBox(out, 2, 2, 9, 9);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            const int expected = out.contains(y, x) ? std::max(src(y, x - 2), src(y - 1, x)) : 0;
            ASSERT_EQ(int(dst(y, x)), expected) << y << "," << x;
        }
}

TEST(RankFilter, Filter8OverMarginGivesWholeImage) {
    // Source box -(n-1)..H-1: the written box is the image 0..H-1 by 0..W-1.
    const Mask mask = maskOf({"##", "##"});
    const Bytes src = randomImage<unsigned char>(PixelBox(-1, -1, 6, 8), 0, 255, 9);
    Bytes dst(Range(-1, 6), Range(-1, 8));
    const PixelBox out = rankFilter8(dst, src, mask, 0.0f, 0, 255, ProgressRange());
    expectBox(out, 0, 0, 6, 8);
    for (int y = 0; y <= 6; ++y)
        for (int x = 0; x <= 8; ++x)
            ASSERT_EQ(dst(y, x), std::min(std::min(src(y, x), src(y - 1, x)), std::min(src(y, x - 1), src(y - 1, x - 1))));
}

TEST(RankFilter, SingleCellCopiesAndEmptyMaskZeroes) {
    // Source values start at 1, so a 0 in the output of the empty mask can only have been written
    // by the filter.
    const Bytes src = randomImage<unsigned char>(PixelBox(0, 0, 4, 5), 1, 255, 3);
    Bytes dst(src.shape());
    dst = 9;
    Mask one(1, 1);
    one = 1;
    rankFilterCore(dst, src, one, 0.5f, 0, 255, ProgressRange());
    EXPECT_TRUE(blitz::all(dst == src));
    Mask none(3, 3);
    none = 0;
    dst = 9;
    // A 3 x 3 extent on the 5 x 6 source leaves rows 0..2 and columns 0..3, which are zeroed
    // although no cell is set.
    const PixelBox out = rankFilterCore(dst, src, none, 0.5f, 0, 255, ProgressRange());
    for (int y = 0; y <= 4; ++y)
        for (int x = 0; x <= 5; ++x) EXPECT_EQ(int(dst(y, x)), out.contains(y, x) ? 0 : 9);
}

TEST(RankFilter, SixteenBitValues) {
    // Leaving out the centre gives eight samples, so the median rank is 7 * 0.5 + 1 = 4.5 and
    // falls between two samples.
    const Mask mask = maskOf({"###", "#.#", "###"});
    const Array<uint16_t, 2> src = randomImage<uint16_t>(PixelBox(0, 0, 12, 12), 1000, 1300, 21);
    Array<uint16_t, 2> dst(src.shape());
    const PixelBox out = rankFilter<uint16_t>(dst, src, mask, 0.5f, 1000, 1300, ProgressRange());
    for (int y = out.lower[0]; y <= out.upper[0]; ++y)
        for (int x = out.lower[1]; x <= out.upper[1]; ++x) {
            std::vector<int> v;
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j)
                    if (mask(i, j)) v.push_back(src(y - i, x - j));
            ASSERT_EQ(int(dst(y, x)), naivePercentile(v, 0.5f));
        }
}

// Keeps the fractions in the order they arrive, so both their number and their values can be
// compared.
struct Reports : IiUI {
    std::vector<float> fractions;
    void progress(float f, const std::string&) override { fractions.push_back(f); }
};

TEST(RankFilter, ReportsEveryTwoHundredFiftySixthRow) {
    const Bytes src = randomImage<unsigned char>(PixelBox(0, 0, 599, 2), 0, 255, 1);
    Bytes dst(src.shape());
    Reports ui;
    ProgressRange range(&ui, 0.0f, 1.0f, 0.0f);
    rankFilterCore(dst, src, maskOf({"#"}), 0.5f, 0, 255, range);
    // Output rows 0, 256 and 512 report, each as (row + 1) / 600; the last row brings no report of
    // its own.
    EXPECT_EQ(ui.fractions, (std::vector<float>{1.0f / 600, 257.0f / 600, 513.0f / 600}));
}

TEST(RankFilter, ReplicateBorderCopiesNearestInner) {
    Array<TinyVector<unsigned char, 2>, 2> a(5, 5);
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) a(i, j) = TinyVector<unsigned char, 2>(i * 10 + j, 100 + i);
    // Pixels outside the box take the one at their coordinates clamped to it, so the corner (0, 0)
    // gets the pixel of (1, 1), which is 11 and 101.
    replicateBorder(a, PixelBox(1, 1, 3, 3));
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) {
            const int ni = std::min(std::max(i, 1), 3), nj = std::min(std::max(j, 1), 3);
            EXPECT_EQ(int(a(i, j)[0]), ni * 10 + nj) << i << "," << j;
            EXPECT_EQ(int(a(i, j)[1]), 100 + ni);
        }
}

TEST(RankFilter, MirrorThroughOriginIndexesNegated) {
    Bytes a(Range(2, 4), Range(-1, 3));
    for (int i = 2; i <= 4; ++i)
        for (int j = -1; j <= 3; ++j) a(i, j) = (unsigned char)(i * 10 + j + 1);
    Bytes m = mirrorThroughOrigin(a);
    // Negation swaps the ends of each axis: rows 2..4 become -4..-2 and columns -1..3 become
    // -3..1.
    expectBox(PixelBox::domainOf(m), -4, -3, -2, 1);
    for (int i = 2; i <= 4; ++i)
        for (int j = -1; j <= 3; ++j) EXPECT_EQ(m(-i, -j), a(i, j));
    // The mirror is a view on the same storage, so a write through it must appear in the original
    // array.
    m(-3, 0) = 99;
    EXPECT_EQ(int(a(3, 0)), 99);
}

}  // namespace

}  // namespace rank_filter_test
