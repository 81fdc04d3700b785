// The sample outliers against a plain gather-and-select of each sample's
// window, on random images whose ties and exact distances sit on the rule's
// edges, and on a small patch that shows what is marked; the median network
// on every 0/1 input.
#include "cutout/MedianOf25.h"
#include "cutout/SampleOutliers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bitset>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>

namespace sample_outliers_test {

using namespace ostrel::matting;
using ostrel::utility::Colour;

namespace {

template <class C>
using Image = blitz::Array<Colour<C>, 2>;
typedef blitz::Array<unsigned char, 2> Bytes;

// The rule as the header states it, one sample at a time.
template <class C>
void plainMarks(const Image<C>& image, const SampleSelector& side, float delta, const float* towards, Bytes& marks) {
    for (int i = image.lbound(0); i <= image.ubound(0); ++i)
        for (int j = image.lbound(1); j <= image.ubound(1); ++j) {
            if (!side.selects(i, j)) continue;
            int values[3][25], n = 0;
            for (int a = std::max(i - 2, image.lbound(0)); a <= std::min(i + 2, image.ubound(0)); ++a)
                for (int b = std::max(j - 2, image.lbound(1)); b <= std::min(j + 2, image.ubound(1)); ++b)
                    if (side.selects(a, b)) {
                        for (int k = 0; k < 3; ++k) values[k][n] = image(a, b)[k];
                        ++n;
                    }
            float d2 = 0.0f, dot = 0.0f;
            for (int k = 0; k < 3; ++k) {
                int* v = values[k];
                std::nth_element(v, v + n / 2, v + n);
                const float m = float(v[n / 2]);
                const float d = float(image(i, j)[k]) - m;
                d2 += d * d;
                if (towards) dot += d * (towards[k] - m);
            }
            if (d2 > delta * delta && (!towards || dot > 0.0f)) marks(i, j) = 1;
        }
}

struct Scale {
    float rowFactor, columnFactor;
    bool short_;  // the status ends a row early, so the last image rows select nothing
};

struct RandomCase {
    int rows, cols;
    Scale scale;
    double density;  // share of status pixels that select
    int levels;      // distinct values of a channel: few make ties and exact distances
    bool towards, leftOut, shifted;
};

std::string describe(const RandomCase& c, int depth) {
    std::ostringstream s;
    s << depth << "-bit " << c.rows << "x" << c.cols << ", factors " << c.scale.rowFactor << " "
      << c.scale.columnFactor << (c.scale.short_ ? " short" : "") << ", density " << c.density << ", levels "
      << c.levels << (c.towards ? ", towards" : "") << (c.leftOut ? ", left out" : "")
      << (c.shifted ? ", shifted" : "");
    return s.str();
}

// Returns how many samples it marked.
template <class C>
int expectPlainMarks(const RandomCase& c, std::mt19937& rng) {
    const int top = C(~C(0));
    const int depth = 8 * int(sizeof(C));
    const blitz::TinyVector<int, 2> base(c.shifted ? 3 : 0, c.shifted ? 5 : 0);
    std::uniform_int_distribution<int> level(0, c.levels - 1);
    const int step = top / (c.levels - 1);
    auto value = [&] { return level(rng) * step; };

    Image<C> image(base, blitz::shape(c.rows, c.cols));
    for (int i = image.lbound(0); i <= image.ubound(0); ++i)
        for (int j = image.lbound(1); j <= image.ubound(1); ++j)
            image(i, j) = Colour<C>(C(value()), C(value()), C(value()), C(top));

    // Covering the image's last pixel at the factors, less a row when short.
    const int statusRows = int(float(image.ubound(0)) * c.scale.rowFactor) + (c.scale.short_ ? 0 : 1);
    const int statusCols = int(float(image.ubound(1)) * c.scale.columnFactor) + 1;
    Bytes status(statusRows, statusCols);
    // The KEEP side is asked for: a pixel needs both KEEP and PENDING.
    const unsigned char yes[] = {ZE_MASK_PENDING | ZE_KEEP, ZE_MASK_PENDING | ZE_KEEP | ZE_DROP};
    const unsigned char no[] = {0, ZE_MASK_PENDING, ZE_KEEP, ZE_MASK_PENDING | ZE_DROP};
    std::bernoulli_distribution selects(c.density);
    std::uniform_int_distribution<int> pick(0, 3);
    for (int r = 0; r < statusRows; ++r)
        for (int s = 0; s < statusCols; ++s) status(r, s) = selects(rng) ? yes[pick(rng) & 1] : no[pick(rng)];

    Bytes leftOut(base, blitz::shape(c.rows, c.cols));
    std::bernoulli_distribution out(0.2);
    std::uniform_int_distribution<int> anyByte(1, 255);
    for (int i = leftOut.lbound(0); i <= leftOut.ubound(0); ++i)
        for (int j = leftOut.lbound(1); j <= leftOut.ubound(1); ++j) leftOut(i, j) = out(rng) ? anyByte(rng) : 0;
    const PixelBits leftOutBits(leftOut);

    const SampleSelector side{&status, c.scale.rowFactor, c.scale.columnFactor, ZE_KEEP,
                              c.leftOut ? &leftOutBits : nullptr};
    const float towards[3] = {float(value()), float(value()), float(value()) + 0.5f};
    // With few levels, a sample one level off in one channel (two levels
    // off when five) lies at delta exactly.
    const float delta = c.levels == 2 ? float(step) : c.levels == 5 ? float(2 * step) : 0.4f * float(top);

    // Pixels that are not marked keep what they held.
    Bytes before(base, blitz::shape(c.rows, c.cols));
    std::bernoulli_distribution held(0.1);
    for (int i = before.lbound(0); i <= before.ubound(0); ++i)
        for (int j = before.lbound(1); j <= before.ubound(1); ++j) before(i, j) = held(rng) ? 7 : 0;

    Bytes expected(before.copy());
    plainMarks(image, side, delta, c.towards ? towards : nullptr, expected);
    for (int threads : {1, 4}) {
        Bytes marks(before.copy());
        markSampleOutliers(image, side, delta, c.towards ? towards : nullptr, threads, marks);
        for (int i = marks.lbound(0); i <= marks.ubound(0); ++i)
            for (int j = marks.lbound(1); j <= marks.ubound(1); ++j)
                if (marks(i, j) != expected(i, j)) {
                    ADD_FAILURE() << "at " << i << ", " << j << " " << int(marks(i, j)) << " for "
                                  << int(expected(i, j)) << ": " << describe(c, depth) << ", threads " << threads;
                    return -1;
                }
    }
    return int(blitz::count(expected == 1));
}

template <class C>
void expectPlainMarksForAll(std::uint32_t seed) {
    std::mt19937 rng(seed);
    // Narrow ones, and ones over several bands of rows.
    const int sizes[][2] = {{1, 1}, {1, 9}, {9, 1}, {2, 3}, {3, 40}, {40, 4}, {4, 4}, {37, 41}, {70, 19}};
    const Scale scales[] = {{1.0f, 1.0f, false}, {0.5f, 0.5f, false}, {1.0f / 3.0f, 0.5f, true}};
    int marked = 0;
    for (const auto& size : sizes)
        for (const Scale& scale : scales)
            for (double density : {0.08, 0.6, 1.0})
                for (int levels : {2, 5, 1 << (8 * sizeof(C))})
                    for (int flags = 0; flags < 8; ++flags) {
                        const bool towards = flags & 1, leftOut = flags & 2, shifted = flags & 4;
                        const RandomCase c{size[0], size[1], scale, density, levels, towards, leftOut, shifted};
                        const int n = expectPlainMarks<C>(c, rng);
                        if (n < 0) return;
                        marked += n;
                    }
    // Not a rule that marks nothing.
    EXPECT_GT(marked, 1000);
}

TEST(SampleOutliers, SameAsPlainWindows8Bit) { expectPlainMarksForAll<unsigned char>(11); }

TEST(SampleOutliers, SameAsPlainWindows16Bit) { expectPlainMarksForAll<unsigned short>(12); }

// A network of min and max alone is right for every input once it is right
// for every 0/1 input: 16 of them a call, lane l holding the low four bits.
TEST(SampleOutliers, MedianOf25EveryZeroOneInput) {
    typedef unsigned char Lanes __attribute__((vector_size(16)));
    Lanes bit[4];
    for (int k = 0; k < 4; ++k)
        for (int l = 0; l < 16; ++l) bit[k][l] = (unsigned char)((l >> k) & 1);
    Lanes zero{}, one{};
    for (int l = 0; l < 16; ++l) one[l] = 1;
    int wrong = 0;
    for (std::uint32_t high = 0; high < (1u << 21); ++high) {
        Lanes v[25];
        for (int k = 0; k < 4; ++k) v[k] = bit[k];
        for (int k = 4; k < 25; ++k) v[k] = (high >> (k - 4)) & 1 ? one : zero;
        const Lanes m = medianOf25(v);
        const int ones = int(std::bitset<21>(high).count());
        for (int l = 0; l < 16; ++l) wrong += m[l] != (ones + int(std::bitset<4>(unsigned(l)).count()) >= 13 ? 1 : 0);
    }
    EXPECT_EQ(wrong, 0);
}

// A thin dark line across a smooth bright patch: the line's pixels are a
// minority of every window, so they stand out and the patch does not; with
// `towards`, only when the line is darker in the direction of it.
TEST(SampleOutliers, ThinLineAcrossSmoothPatch) {
    const int rows = 12, cols = 14, line = 6;
    Image<unsigned char> image(rows, cols);
    auto rgb = [](int r, int g, int b) { return Colour<unsigned char>(r, g, b, 255); };
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j)
            image(i, j) = i == line ? rgb(40, 45, 50) : rgb(200 + i, 190 + j, 180);
    Bytes status(rows, cols);
    status = ZE_MASK_PENDING | ZE_DROP;
    const SampleSelector side{&status, 1.0f, 1.0f, ZE_DROP};
    const float dark[3] = {0.0f, 0.0f, 0.0f}, white[3] = {255.0f, 255.0f, 255.0f};
    const struct {
        const float* towards;
        bool lineMarked;
    } cases[] = {{nullptr, true}, {dark, true}, {white, false}};
    for (const auto& c : cases) {
        Bytes marks(rows, cols);
        marks = 0;
        markSampleOutliers(image, side, 30.0f, c.towards, 2, marks);
        for (int i = 0; i < rows; ++i)
            for (int j = 0; j < cols; ++j)
                EXPECT_EQ(int(marks(i, j)), i == line && c.lineMarked ? 1 : 0) << "at " << i << ", " << j;
    }
}

}  // namespace

}  // namespace sample_outliers_test
