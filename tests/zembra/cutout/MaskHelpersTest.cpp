// The small helpers and stages of the cut-out: colour-vector arithmetic,
// neighbour lists, the keep/drop distances and the colour propagation.
#include "cutout/ChamferColour.h"
#include "cutout/EdgeColourLookup.h"
#include "cutout/EdgeColourPyramid.h"
#include "cutout/MembraneColours.h"
#include "cutout/ColourVector.h"
#include "cutout/Depth.h"
#include "cutout/EdgeProfile.h"
#include "cutout/AutoFillStage.h"
#include "cutout/MaskGrowStage.h"
#include "cutout/NeighbourList.h"
#include "cutout/PixelOps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace mask_helpers_test {

using namespace ostrel::matting;
using ostrel::utility::PixelBox;
using ostrel::utility::Point;

namespace {

float fromBits(uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

TEST(MaskHelpers, DistanceConstantsHaveTheirBits) {
    EXPECT_EQ(SideStep, fromBits(0x3F76415E));
    EXPECT_EQ(DiagonalStep, fromBits(0x3FAE2340));
    EXPECT_EQ(Unreached, fromBits(0x7EFFFFFF));
}

TEST(MaskHelpers, ClampedStoresTruncateBeforeClamping) {
    unsigned char b[3];
    storeClampedRGB<Depth8>(Float3{255.9f, -0.7f, 300.2f}, b);
    EXPECT_EQ(b[0], 255);
    EXPECT_EQ(b[1], 0);
    EXPECT_EQ(b[2], 255);
    unsigned short w[3];
    storeClampedRGB<Depth15>(Float3{32768.5f, 40000.0f, -1.0f}, w);
    EXPECT_EQ(w[0], 32768);
    EXPECT_EQ(w[1], 32768);
    EXPECT_EQ(w[2], 0);
    storeClampedRGB<Depth16>(Float3{65535.9f, 70000.0f, std::nanf("")}, w);  // NaN stores 0
    EXPECT_EQ(w[0], 65535);
    EXPECT_EQ(w[1], 65535);
    EXPECT_EQ(w[2], 0);
}

TEST(MaskHelpers, VectorHelpers) {
    EXPECT_TRUE(all(scaleIntVec2(Point(3, 5), Float2(1.5f, 0.5f)) == Point(4, 2)));
    EXPECT_TRUE(vec2EqualsScalar(Float2(1.0f, 1.0f), 1));
    EXPECT_FALSE(vec2EqualsScalar(Float2(1.0f, 0.99999994f), 1));
    EXPECT_TRUE(all(truncateVec2(Float2(-1.7f, 2.9f)) == Point(-1, 2)));
    const int table[2] = {7, -3};
    EXPECT_EQ(offsetTableValue(table, 0.5f, 1), -2.5f);
    EXPECT_EQ(squaredNorm3(Float3{3.0f, 4.0f, 12.0f}), 169.0);
    // (e - a) · c with e - a = (1, 2, 3) and c = (4, 5, 6).
    EXPECT_EQ(projectOnto3(Float3{2, 3, 4}, Float3{1, 1, 1}, Float3{4, 5, 6}), 32.0f);
    const Float3 s = subtractScaled3(Float3{10, 20, 30}, Float3{2, 4, 6}, 0.5f);
    EXPECT_EQ(s.x, 9.0f);
    EXPECT_EQ(s.z, 27.0f);
    const ostrel::utility::Vec<float, 4> q = scaledFloat4(ostrel::utility::Colour<unsigned char>(1, 2, 255, 0), 257.0f);
    EXPECT_EQ(q[2], 65535.0f);
}

TEST(MaskHelpers, GreyPixelLeavesAlpha) {
    ostrel::utility::Colour<unsigned char> p(10, 20, 30, 40);
    setGreyPixel<unsigned char>(p, 0, false);
    EXPECT_TRUE(all(p == ostrel::utility::Colour<unsigned char>(10, 20, 30, 40)));
    setGreyPixel<unsigned char>(p, 0, true);
    EXPECT_TRUE(all(p == ostrel::utility::Colour<unsigned char>(0, 0, 0, 40)));
    ostrel::utility::Colour<unsigned short> w(1, 2, 3, 4);
    setGreyPixel<unsigned short>(w, 500, true);
    EXPECT_TRUE(all(w == ostrel::utility::Colour<unsigned short>(500, 500, 500, 4)));
}

TEST(MaskHelpers, NeighbourOrderAndBox) {
    NeighbourList n(PixelBox(0, 0, 2, 2));
    n.collect4(1, 1);
    ASSERT_EQ(n.points.size(), 4u);
    EXPECT_TRUE(all(n.points[0] == Point(0, 1)));
    EXPECT_TRUE(all(n.points[1] == Point(1, 0)));
    EXPECT_TRUE(all(n.points[2] == Point(2, 1)));
    EXPECT_TRUE(all(n.points[3] == Point(1, 2)));
    n.collect4(0, 0);
    EXPECT_EQ(n.points.size(), 2u);
    n.collectDiagonal(2, 0);
    ASSERT_EQ(n.points.size(), 1u);
    EXPECT_TRUE(all(n.points[0] == Point(1, 1)));
}

blitz::Array<unsigned char, 2> statuses(const char* rows[], int n) {
    const int w = int(std::strlen(rows[0]));
    blitz::Array<unsigned char, 2> s(n, w);
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < w; ++c) s(r, c) = rows[r][c] == 'K' ? 2 : rows[r][c] == 'D' ? 4 : 1;
    return s;
}

TEST(MaskGrowStage, WorkedDistances) {
    const char* rows[] = {".....", ".....", "..K..", ".....", "....D"};
    const KeepDropDistance d = maskGrowStage(statuses(rows, 5), 2, ostrel::utility::ProgressRange());
    EXPECT_EQ(d(2, 2)[0], 0.0f);
    EXPECT_EQ(d(1, 2)[0], 0.9619349f);
    EXPECT_EQ(d(1, 1)[0], 1.3604507f);
    EXPECT_EQ(d(0, 2)[0], 1.9238698f);
    // A Drop pixel holds (0, 0).
    EXPECT_EQ(d(4, 4)[0], 0.0f);
    EXPECT_EQ(d(4, 4)[1], 0.0f);
    EXPECT_EQ(d(3, 4)[1], 0.9619349f);
    EXPECT_EQ(d(4, 3)[1], 0.9619349f);
}

TEST(MaskGrowStage, EnclosedPixelStaysUnreached) {
    const char* rows[] = {"K....", ".....", "..DDD", "..D.D", "..DDD"};
    const KeepDropDistance d = maskGrowStage(statuses(rows, 5), 2, ostrel::utility::ProgressRange());
    EXPECT_EQ(d(3, 3)[0], Unreached);
    EXPECT_EQ(d(3, 3)[1], 0.9619349f);
    EXPECT_LT(d(1, 1)[0], Unreached);
}

TEST(MaskGrowStage, DistancesIncreaseAlongAPath) {
    const char* rows[] = {"K.........", "..........", ".........D"};
    const KeepDropDistance d = maskGrowStage(statuses(rows, 3), 2, ostrel::utility::ProgressRange());
    for (int c = 1; c < 9; ++c) EXPECT_LT(d(0, c)[0], d(0, c + 1)[0]) << c;
    EXPECT_EQ(d(0, 3)[0], 0.9619349f + 0.9619349f + 0.9619349f);
}

// The ratios are the pass's keep / (keep + drop) of the distances, bit for
// bit: Keep and Drop pixels (0.5), unreached sides, and a box of several row
// bands with an offset domain on one and on eight threads.
TEST(MaskGrowStage, GrowthRatiosAreThoseOfTheDistances) {
    std::vector<blitz::Array<unsigned char, 2>> cases;
    const char* enclosed[] = {"K....", ".....", "..DDD", "..D.D", "..DDD"};
    cases.push_back(statuses(enclosed, 5));
    const char* keepOnly[] = {"K..", "...", "..."};
    cases.push_back(statuses(keepOnly, 3));
    blitz::Array<unsigned char, 2> large(blitz::Range(3, 202), blitz::Range(-5, 144));
    large = 1;
    for (int r = large.lbound(0); r <= large.ubound(0); ++r)
        for (int c = large.lbound(1); c <= large.ubound(1); ++c) {
            const unsigned h = unsigned(r * 7919 + c * 104729) % 97;
            if (h < 3) large(r, c) = 2;
            else if (h < 6) large(r, c) = 4;
        }
    cases.push_back(large);
    for (const auto& s : cases)
        for (int threads : {1, 8}) {
            const KeepDropDistance d = maskGrowStage(s, threads, ostrel::utility::ProgressRange());
            const GrowthRatios g = growthRatios(s, threads, ostrel::utility::ProgressRange());
            ASSERT_TRUE(all(g.lbound() == s.lbound()) && all(g.extent() == s.extent()));
            for (int r = s.lbound(0); r <= s.ubound(0); ++r)
                for (int c = s.lbound(1); c <= s.ubound(1); ++c) {
                    const float sum = d(r, c)[0] + d(r, c)[1];
                    const float expected = sum > 0.0f ? d(r, c)[0] / sum : 0.5f;
                    ASSERT_EQ(std::memcmp(&g(r, c), &expected, sizeof(float)), 0) << r << ' ' << c;
                }
        }
}

TEST(ChamferColour, StrictStepKeepsTies) {
    ChamferColour images;
    images.distance.resize(1, 2);
    images.colour.resize(1, 2);
    images.distance = 10, 10;
    images.colour(0, 0) = ostrel::utility::Vec<unsigned char, 3>(1, 2, 3);
    images.colour(0, 1) = ostrel::utility::Vec<unsigned char, 3>(9, 9, 9);
    images.relaxChamferNeighbour(0, 0, 0, 1, 0);
    EXPECT_EQ(images.colour(0, 1)[0], 9);
    images.relaxChamferNeighbour(0, 0, 0, 1, -1);
    EXPECT_EQ(images.distance(0, 1), 9);
    EXPECT_EQ(images.colour(0, 1)[2], 3);
    // The far value plus a cost never wraps.
    images.distance(0, 0) = 2147483647;
    images.relaxChamferNeighbour(0, 0, 0, 1, 76);
    EXPECT_EQ(images.distance(0, 1), 9);
}

TEST(ColourEstimation, PropagationCarriesTheNearestSeedColour) {
    const PixelBox e(0, 0, 0, 9);
    ChamferColour images;
    images.distance.resize(blitz::Range(-2, 2), blitz::Range(-2, 11));
    images.colour.resize(blitz::Range(-2, 2), blitz::Range(-2, 11));
    images.distance = FarDistance;
    images.colour = ostrel::utility::Vec<unsigned char, 3>(0, 0, 0);
    images.distance(0, 0) = 0;
    images.colour(0, 0) = ostrel::utility::Vec<unsigned char, 3>(200, 0, 0);
    images.distance(0, 9) = 0;
    images.colour(0, 9) = ostrel::utility::Vec<unsigned char, 3>(0, 0, 200);
    propagateNearestColour(e, ostrel::utility::ProgressRange(), images);
    EXPECT_EQ(images.distance(0, 3), 3 * 34);
    EXPECT_EQ(images.colour(0, 3)[0], 200);
    EXPECT_EQ(images.colour(0, 6)[2], 200);
}

TEST(ColourEstimation, RelaxationMovesTowardsNeighboursAndSkipsIsolatedPixels) {
    blitz::Array<unsigned char, 2> labels(blitz::Range(-2, 2), blitz::Range(-2, 6));
    labels = 2;
    labels(0, 0) = 1;
    labels(0, 1) = 0;
    labels(0, 2) = 1;
    labels(0, 4) = 0;  // every neighbour excluded
    ColourImage colour(blitz::Range(-2, 2), blitz::Range(-2, 6));
    colour = ostrel::utility::Vec<unsigned char, 3>(50, 50, 50);
    colour(0, 0) = colour(0, 2) = ostrel::utility::Vec<unsigned char, 3>(100, 100, 100);
    relaxUnknownColours(labels, PixelBox(0, 0, 0, 4), colour, 1, 4);
    // 0.5 - 0.5 × 50 + 1.5 × 100 = 125.5
    EXPECT_EQ(colour(0, 1)[0], 125);
    EXPECT_EQ(colour(0, 4)[0], 50);
}

TEST(ColourEstimation, PyramidOfOneCellAndItsLookup) {
    blitz::Array<unsigned char, 2> s(2, 2);
    s = 2, 4, 4, 4;
    blitz::Array<ostrel::utility::Colour<unsigned char>, 2> src(2, 2);
    src = ostrel::utility::Colour<unsigned char>(10, 20, 30, 255);
    EdgeColourPyramid levels;
    buildEdgeColourPyramid(s, PixelBox(0, 0, 1, 1), 2, levels, src, 4, ostrel::utility::ProgressRange());
    ASSERT_EQ(levels.size(), 1u);
    EXPECT_EQ(levels.at(0, 0, 0)[3], 1.0f);
    const ostrel::utility::Vec<float, 4> a = lookupEdgeColour(levels, Float2(0.0f, 0.0f));
    ASSERT_GT(a[3], 0.0f);
    EXPECT_FLOAT_EQ(a[1] / a[3], 20.0f);
    // No pixel with the bit: the list stays empty.
    EdgeColourPyramid none;
    buildEdgeColourPyramid(s, PixelBox(0, 0, 1, 1), 8, none, src, 4, ostrel::utility::ProgressRange());
    EXPECT_TRUE(none.empty());
}

// Every cell of every level holds the sums of the boundary pixels under it,
// the finest read back from its bits, and the lookup object agrees with the
// plain lookup at every pixel: over a box with an odd corner, at both
// depths, on one and on eight threads.
template <class T>
void checkPyramidSums(int threads) {
    const PixelBox box(3, 5, 140, 97);
    blitz::Array<unsigned char, 2> s(150, 110);
    blitz::Array<ostrel::utility::Colour<T>, 2> src(150, 110);
    for (int r = 0; r < 150; ++r)
        for (int c = 0; c < 110; ++c) {
            const unsigned h = unsigned(r * 7919 + c * 104729 + (r / 9) * 31);
            s(r, c) = ((r - 60) * (r - 60) + (c - 50) * (c - 50) < 900 || h % 13 == 0) ? 2 : 4;
            src(r, c) = ostrel::utility::Colour<T>(T(h % 251 * (sizeof(T) > 1 ? 9 : 1)), T(h % 241), T(h % 7), T(0));
        }
    EdgeColourPyramid levels;
    buildEdgeColourPyramid(s, box, 2, levels, src, threads, ostrel::utility::ProgressRange());
    ASSERT_EQ(levels.size(), 8u);  // cells of 2 .. 256 pixels
    for (size_t k = 0; k < levels.size(); ++k) {
        const int side = 2 << k;
        for (int r = levels.lbound(k, 0); r <= levels.ubound(k, 0); ++r)
            for (int c = levels.lbound(k, 1); c <= levels.ubound(k, 1); ++c) {
                double expected[4] = {0, 0, 0, 0};
                for (int y = std::max(r * side, box.lower[0]); y <= std::min(r * side + side - 1, box.upper[0]); ++y)
                    for (int x = std::max(c * side, box.lower[1]); x <= std::min(c * side + side - 1, box.upper[1]);
                         ++x) {
                        if (!(s(y, x) & 2)) continue;
                        const bool boundary = (y > box.lower[0] && !(s(y - 1, x) & 2)) ||
                                              (x > box.lower[1] && !(s(y, x - 1) & 2)) ||
                                              (y < box.upper[0] && !(s(y + 1, x) & 2)) ||
                                              (x < box.upper[1] && !(s(y, x + 1) & 2));
                        if (!boundary) continue;
                        for (int j = 0; j < 3; ++j) expected[j] += double(src(y, x)[j]);
                        expected[3] += 1.0;
                    }
                const ostrel::utility::Vec<float, 4> got = levels.at(k, r, c);
                for (int j = 0; j < 4; ++j) ASSERT_EQ(double(got[j]), expected[j]) << k << ' ' << r << ' ' << c;
            }
    }
    const EdgeColourLookup lookup(levels, box);
    for (int r = box.lower[0]; r <= box.upper[0]; ++r)
        for (int c = box.lower[1]; c <= box.upper[1]; ++c) {
            const ostrel::utility::Vec<float, 4> a = lookup.at(r, c), b = lookupEdgeColour(levels, Float2(float(r), float(c)));
            ASSERT_EQ(std::memcmp(&a, &b, sizeof a), 0) << r << ' ' << c;
        }
}

// Red boundary pixels in the first 28 columns, blue in the last 28, grey
// unsummed pixels between; the pyramid reads the colours it keeps.
struct TwoSides {
    static constexpr int rows = 64, cols = 256;
    blitz::Array<unsigned char, 2> s{rows, cols};
    blitz::Array<ostrel::utility::Colour<unsigned char>, 2> src{rows, cols};
    EdgeColourPyramid levels;
    TwoSides() {
        s = 4;
        src = ostrel::utility::Colour<unsigned char>(90, 90, 90, 0);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < 28; ++c) {
                s(r, c) = s(r, cols - 1 - c) = 2;
                src(r, c) = ostrel::utility::Colour<unsigned char>(200, 0, 0, 0);
                src(r, cols - 1 - c) = ostrel::utility::Colour<unsigned char>(0, 0, 200, 0);
            }
        buildEdgeColourPyramid(s, PixelBox(0, 0, rows - 1, cols - 1), 2, levels, src, 1,
                               ostrel::utility::ProgressRange());
    }
    // The red share of the colour looked up on the middle row at column x.
    double red(double x) const {
        const ostrel::utility::Vec<float, 4> a = lookupEdgeColour(levels, Float2(32.0f, float(x)));
        return double(a[0]) / (double(a[0]) + double(a[2]));
    }
};

// Between the two sides the looked-up colour turns from red to blue without
// a jump, however small the step. Where the climb stopped at a level, the
// pixels beside that place took one more level's cells whole, and the colour
// jumped along a line.
TEST(EdgeColourPyramid, LookedUpColourHasNoJumpBetweenTwoSides) {
    const TwoSides sides;
    // Steps of 1/64 pixel: the steepest smooth change moves the share by
    // some 0.1 over a pixel, a jump by its whole height at once.
    float largest = 0.0f, at = 0.0f;
    for (float x = 28.0f; x < 227.0f; x += 1.0f / 64.0f) {
        const float step = std::fabs(sides.red(x + 1.0f / 64.0f) - sides.red(x));
        if (step > largest) largest = step, at = x;
    }
    EXPECT_GT(sides.red(28.0f), 0.9f);
    EXPECT_LT(sides.red(227.0f), 0.1f);
    EXPECT_LT(largest, 0.005f) << "at column " << at;
}

// The same two sides: the looked-up colour also bends without a crease.
// Taken between two cells only, its slope jumped at every cell's middle, and
// where the colour turned between coarse cells the cut-out drew square tiles
// with straight sides along those lines.
TEST(EdgeColourPyramid, LookedUpColourBendsWithoutACrease) {
    const TwoSides sides;
    const double h = 1.0 / 16.0;
    double steepest = 0.0, crease = 0.0, at = 0.0;
    for (double x = 28.0; x < 227.0; x += h) {
        const double before = (sides.red(x) - sides.red(x - h)) / h;
        const double after = (sides.red(x + h) - sides.red(x)) / h;
        steepest = std::max(steepest, std::fabs(after));
        if (std::fabs(after - before) > crease) crease = std::fabs(after - before), at = x;
    }
    EXPECT_LT(crease, 0.05 * steepest) << "at column " << at << ", steepest slope " << steepest;
}

TEST(EdgeColourPyramid, LookupsEqualThoseOfSumsAtEveryLevel) {
    for (int threads : {1, 8}) {
        checkPyramidSums<unsigned char>(threads);
        checkPyramidSums<unsigned short>(threads);
    }
}

}  // namespace

namespace {

TEST(EdgeProfile, NearerEdgeWinsAndEachPositionIsListedOnce) {
    ProfileArray profile = makeProfileArray(PixelBox(0, 0, 1, 1));
    std::vector<Point> written;
    storeProfileCode(profile, written, 0, 0, 5000);
    storeProfileCode(profile, written, 0, 0, -3000);
    storeProfileCode(profile, written, 0, 0, 4000);
    storeProfileCode(profile, written, 1, 1, 32768);  // never stored
    EXPECT_EQ(profile(0, 0), -3000);
    EXPECT_EQ(profile(1, 1), NoEdge);
    EXPECT_EQ(written.size(), 1u);
    EXPECT_EQ(profileCode(0.0f, 2.0f), 0);
    EXPECT_EQ(profileCode(2.0f, 2.0f), 8192);
    EXPECT_EQ(profileCode(-100.0f, 2.0f), -32768);  // four widths at most
}

TEST(EdgeProfile, FarPointsGiveAnEmptyBoxNotAnOverflow) {
    const PixelBox clip(0, 0, 9, 9);
    EXPECT_TRUE(grownBoxAround(Float2(1e30f, 1e30f), Float2(2e30f, 2e30f), 3.0f, clip).isEmpty());
    const PixelBox b = grownBoxAround(Float2(5.5f, 5.5f), Float2(5.5f, 5.5f), 1e30f, clip);
    EXPECT_TRUE(PixelBox::equals(b, clip));
}

}  // namespace

}  // namespace mask_helpers_test
