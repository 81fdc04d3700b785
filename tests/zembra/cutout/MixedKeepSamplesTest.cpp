// Which keep samples look like hair over the background, and how far they
// reach: a subject above a blue background with a Blend band between, whose
// keep edge is painted in a colour of the case.
#include "cutout/MixedKeepSamples.h"
#include "zembra.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace mixed_keep_samples_test {

using namespace ostrel::matting;
using ostrel::utility::Colour;
using ostrel::utility::PixelBox;

namespace {

typedef Colour<unsigned char> P8;

const P8 brown(90, 60, 40, 255), blue(60, 60, 200, 255), nearBlack(6, 5, 4, 255);

// rows x cols at factor `k`: keep above row `keepRows` (its last 10 rows
// in `edge`, and with `strands` every fifth column of the rest of the keep
// as well), Blend for 40 rows, drop below in `background`; statuses at 1/k.
struct Scene {
    int rows, k, cols;
    blitz::Array<P8, 2> input;
    blitz::Array<unsigned char, 2> status;
    Scene(P8 edge, int rows = 400, int k = 1, bool strands = false, P8 background = blue, int keepRows = 100,
          int cols = 200)
        : rows(rows), k(k), cols(cols), input(rows, cols), status(rows / k, cols / k) {
        const int bandTo = keepRows + 40;
        for (int i = 0; i < rows; ++i)
            for (int j = 0; j < cols; ++j) {
                const P8 keep = strands && j % 5 == 0 ? edge : brown;
                set(i, j,
                    i >= keepRows - 10 && i < keepRows ? edge
                    : i < keepRows                     ? keep
                    : i < bandTo                       ? P8(75, 60, 120, 255)
                                                       : background);
            }
        for (int i = 0; i < rows / k; ++i)
            for (int j = 0; j < cols / k; ++j) {
                const int r = i * k + k / 2;
                status(i, j) = (unsigned char)(128 | (r < keepRows ? ZE_KEEP : r < bandTo ? ZE_BLEND : ZE_DROP));
            }
    }
    // Rows [top, bottom) of columns [left, right) in colour c (the statuses
    // stay).
    Scene& paint(int top, int bottom, int left, int right, P8 c) {
        for (int i = top; i < bottom; ++i)
            for (int j = left; j < right; ++j) set(i, j, c);
        return *this;
    }
    MixedKeepSamples find(int threads = 1) const {
        return MixedKeepSamples(input, status, PixelBox(0, 0, rows / k - 1, cols / k - 1), Float2(float(k), float(k)),
                                1.0f, threads);
    }

private:
    void set(int i, int j, P8 c) {
        // A little texture, so that no colour is the mean itself.
        const int n = (i * 7 + j * 13) % 5 - 2;
        input(i, j) = P8((unsigned char)(c[0] + n), (unsigned char)(c[1] + n), (unsigned char)(c[2] + n), 255);
    }
};

}  // namespace

// Half-way from brown to blue is a mix; so is a quarter way off by a little.
// The clean brown is not, nor a green strand off the line between them, nor
// a colour beyond the blue, nor a shift too small to tell from texture, nor
// a colour the keep holds deeper as well (a lighter strand, not a mix).
// Over a near-black background a mix is a darker shade of the keep colour:
// a shade half-way down may be the subject's own shadow; only the
// background itself showing through is taken for a mix.
TEST(MixedKeepSamples, MarksKeepSamplesBetweenTheKeepColourAndTheBackground) {
    const struct {
        const char* what;
        P8 edge;
        bool marked;
        bool strands;
        bool overNearBlack;
    } cases[] = {
        {"clean", brown, false, false, false},
        {"half-way", P8(75, 60, 120, 255), true, false, false},
        {"two fifths, a little off", P8(78, 64, 104, 255), true, false, false},
        {"a fifth", P8(84, 60, 72, 255), false, false, false},
        {"green strand", P8(60, 160, 60, 255), false, false, false},
        {"beyond the blue", P8(50, 60, 250, 255), false, false, false},
        {"half-way, in strands deeper too", P8(75, 60, 120, 255), false, true, false},
        {"a shade half-way to near-black", P8(50, 33, 22, 255), false, false, true},
        {"near-black itself", P8(12, 9, 7, 255), true, false, true},
    };
    for (const auto& c : cases) {
        const MixedKeepSamples mixed = Scene(c.edge, 400, 1, c.strands, c.overNearBlack ? nearBlack : blue).find();
        EXPECT_EQ(mixed.any(), c.marked) << c.what << ": " << mixed.marked() << " marked";
        // The band's pixels lie within reach of the edge's mixed samples.
        EXPECT_EQ(mixed.near(120, 100), c.marked) << c.what;
    }
}

// A mixed sample reaches some 256 pixels, and further where the wider
// searches find it too (here up to four times: their deeper keep samples
// must lie inside the subject): the band beside it, not a band far below;
// nor anything outside the statuses.
TEST(MixedKeepSamples, ReachesTheBlendPixelsAroundTheMixedSamples) {
    const MixedKeepSamples mixed = Scene(P8(75, 60, 120, 255), 1600).find();
    ASSERT_TRUE(mixed.any());
    EXPECT_TRUE(mixed.near(139, 0));
    EXPECT_TRUE(mixed.near(300, 199));
    EXPECT_FALSE(mixed.near(1400, 100));
    EXPECT_FALSE(mixed.near(-1, 100));
    EXPECT_FALSE(mixed.near(120, 200));
}

// Down a column away from the mixed samples, the share within reach falls
// from 1 to 0 over rows, not at one block's edge: no step between
// neighbouring rows is larger than the first reach's block allows (16
// picture pixels, 4 status pixels at factor 4). Wherever
// the share is above 0, nearAtAll says so, as the stage reads it to decide
// whether any pixel is checked.
TEST(MixedKeepSamples, TheShareWithinReachFadesAcrossTheReachedBlocksEdges) {
    for (const int k : {1, 4}) {
        const MixedKeepSamples mixed = Scene(P8(75, 60, 120, 255), 4000, k).find();
        ASSERT_TRUE(mixed.any());
        const int rows = 4000 / k, cols = 200 / k;
        const float firstBlock = 16.0f / float(k);
        EXPECT_EQ(mixed.reachShare(100.5f / float(k), 100.5f / float(k)), 1.0f) << "factor " << k;
        EXPECT_EQ(mixed.reachShare(float(rows) - 0.5f, 0.5f), 0.0f) << "factor " << k;
        int between = 0;
        for (int r = 0; r < rows; ++r)
            for (int j = 0; j < cols; j += std::max(1, cols / 8)) {
                const float here = mixed.reachShare(float(r) + 0.5f, float(j) + 0.5f);
                if (here > 0.0f && here < 1.0f) ++between;
                if (here > 0.0f) {
                    EXPECT_TRUE(mixed.nearAtAll(r, j)) << "factor " << k << " at " << r << "," << j;
                }
                if (r == 0) continue;
                const float above = mixed.reachShare(float(r) - 0.5f, float(j) + 0.5f);
                EXPECT_LE(std::abs(here - above), 1.0f / firstBlock + 1e-4f)
                    << "factor " << k << " at " << r << "," << j << ": " << above << " -> " << here;
            }
        EXPECT_GT(between, 0) << "factor " << k;
    }
}

// Keep samples deeper than 32 pixels inside the keep edge, which only the
// two widest searches reach (a stripe 40-60 pixels deep) or the widest alone
// (80-100): a spill reaches that deep only from the edge, so without a mixed
// sample at the edge none is marked. Beside one (the edge's first 50
// columns, two fifths of the way to the background), a shade half-way to
// the background is still the subject's own, and only a colour most of the
// way there adds marked blocks; a stripe beyond the widest reach of that
// edge (2,400 columns on) adds none either.
TEST(MixedKeepSamples, DeepKeepSamplesAreMarkedOnlyMostOfTheWayToTheBackgroundNearAMixedEdge) {
    const P8 halfWay(75, 60, 120, 255), mostOfTheWay(65, 60, 176, 255), twoFifths(78, 64, 104, 255);
    const int keepRows = 600;
    const struct {
        const char* what;
        P8 stripe;
        int depth, left;
        bool marked;
    } cases[] = {
        {"half-way, 40-60 deep", halfWay, 40, 0, false},
        {"0.85 of the way, 40-60 deep", mostOfTheWay, 40, 0, true},
        {"half-way, 80-100 deep", halfWay, 80, 0, false},
        {"0.85 of the way, 80-100 deep", mostOfTheWay, 80, 0, true},
        {"0.85 of the way, 40-60 deep, far", mostOfTheWay, 40, 2400, false},
    };
    for (const auto& c : cases) {
        const int top = keepRows - c.depth - 20, bottom = keepRows - c.depth, right = c.left + 200;
        auto scene = [&] { return Scene(brown, 800, 1, false, blue, keepRows, right); };
        const std::int64_t edgeAlone = scene().paint(keepRows - 10, keepRows, 0, 50, twoFifths).find().marked();
        ASSERT_GT(edgeAlone, 0);
        EXPECT_FALSE(scene().paint(top, bottom, c.left, right, c.stripe).find().any()) << c.what << ", alone";
        const std::int64_t beside = scene()
                                        .paint(keepRows - 10, keepRows, 0, 50, twoFifths)
                                        .paint(top, bottom, c.left, right, c.stripe)
                                        .find()
                                        .marked();
        EXPECT_EQ(beside > edgeAlone, c.marked) << c.what << ": " << beside << " marked, the edge alone " << edgeAlone;
    }
}

// At factor 4 the statuses are a quarter of the picture each way: the same
// samples are marked, with the distances in picture pixels.
TEST(MixedKeepSamples, ReadsStatusesAtTheirOwnSize) {
    const MixedKeepSamples mixed = Scene(P8(75, 60, 120, 255), 1600, 4).find();
    ASSERT_TRUE(mixed.any());
    EXPECT_TRUE(mixed.near(30, 25));
    EXPECT_FALSE(mixed.near(350, 25));
    EXPECT_FALSE(Scene(brown, 1600, 4).find().any());
}

// The walks go in bands of rows on several threads: the same samples are
// marked, and reach the same pixels, as on one.
TEST(MixedKeepSamples, FindsTheSameSamplesOnAnyCountOfThreads) {
    const struct {
        P8 edge;
        int k;
        bool strands;
    } cases[] = {{P8(75, 60, 120, 255), 1, false}, {P8(75, 60, 120, 255), 4, false}, {P8(75, 60, 120, 255), 1, true}};
    for (const auto& c : cases) {
        const Scene scene(c.edge, 1600, c.k, c.strands);
        const MixedKeepSamples one = scene.find(1), several = scene.find(6);
        EXPECT_EQ(several.marked(), one.marked()) << "factor " << c.k << " strands " << c.strands;
        int differ = 0;
        for (int r = 0; r < 1600 / c.k; ++r)
            for (int j = 0; j < 200 / c.k; ++j) differ += one.near(r, j) != several.near(r, j);
        EXPECT_EQ(differ, 0) << "factor " << c.k << " strands " << c.strands;
    }
}

}  // namespace mixed_keep_samples_test
