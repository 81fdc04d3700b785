// Boundary tracing of label images and masks, point modes, simplification,
// smoothing and the region outlines of an analysis object.
#include "classification/BoundaryTracer.h"
#include "classification/EdgePolylines.h"
#include "classification/Segmentation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

namespace region_outlines_test {

using classification::BoundaryChain;
using classification::FloatPoint;
using classification::FloatPolyline;
using classification::FloatPolylines;
using classification::IntPolyline;
using classification::IntPolylines;
using classification::Segmentation;
using ostrel::utility::PixelBox;
using ostrel::utility::Point;

namespace {

typedef blitz::Array<int32_t, 2> Labels;

// Labels over `box` grown by 2 from rows of digits; the margin is -1.
Labels labelsFrom(const std::vector<std::string>& rows, int r0 = 0, int c0 = 0) {
    // Each label is one digit, so values are 0..9, and all rows must be as long as the first.
    // Three rows at r0 = 5 fill rows 5..7 of an array over 3..9.
    const int h = int(rows.size()), w = int(rows[0].size());
    Labels a(blitz::Range(r0 - 2, r0 + h + 1), blitz::Range(c0 - 2, c0 + w + 1));
    a = -1;
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) a(r0 + r, c0 + c) = rows[r][c] - '0';
    return a;
}

// Points are (row, column) positions on the grid of pixel corners, not pixels: pixel (r, c) lies
// between corners (r, c) and (r + 1, c + 1). A box of h rows therefore has corner rows 0..h.
IntPolyline corners(std::initializer_list<std::pair<int, int>> pts) {
    IntPolyline v;
    for (const auto& p : pts) v.push_back(Point(p.first, p.second));
    return v;
}

FloatPolyline floats(std::initializer_list<std::pair<float, float>> pts) {
    FloatPolyline v;
    for (const auto& p : pts) v.push_back(FloatPoint(p.first, p.second));
    return v;
}

// The text form lets whole polylines be compared in a single expectation and makes a mismatch
// readable.
std::string str(const IntPolyline& v) {
    std::string s;
    for (const Point& p : v) s += "(" + std::to_string(p[0]) + "," + std::to_string(p[1]) + ")";
    return s;
}

void expectPoints(const FloatPolyline& got, const FloatPolyline& want, const std::string& what) {
    // A size mismatch leaves this helper before the loop, which would otherwise index past the
    // shorter polyline. The calling test carries on.
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i][0], want[i][0], 1e-5) << what << " point " << i;
        EXPECT_NEAR(got[i][1], want[i][1], 1e-5) << what << " point " << i;
    }
}

// The match is exact, so the start corner and the walking direction count as well as the shape.
// The result points into chains and is valid only while that vector is unchanged; nullptr means no
// such chain.
const BoundaryChain* chainWithCorners(const std::vector<BoundaryChain>& chains, const IntPolyline& c) {
    for (const BoundaryChain& ch : chains)
        if (str(ch.corners) == str(c)) return &ch;
    return nullptr;
}

// A unit segment between two pixels, as (pixel, neighbour) in a fixed order.
typedef std::tuple<int, int, int, int> Segment;

// Checks every chain against the label image: unit steps, the right label on
// the walker's right-hand side, closed chains ending where they start, and
// every boundary segment inside the box and its ring walked exactly once.
void checkChains(const std::vector<BoundaryChain>& chains, const Labels& labels, const PixelBox& box,
                 const std::string& what) {
    std::map<Segment, int> walked;
    for (const BoundaryChain& ch : chains) {
        ASSERT_GE(ch.corners.size(), 2u) << what;
        for (size_t k = 1; k < ch.corners.size(); ++k) {
            const Point p = ch.corners[k - 1], q = ch.corners[k];
            const int dr = q[0] - p[0], dc = q[1] - p[1];
            ASSERT_EQ(std::abs(dr) + std::abs(dc), 1) << what << " " << str(ch.corners);
            // Pixel on the right-hand side (rows down, columns right) and across.
            Point right, left;
            // The side follows from the direction of the step. Going from (0, 0) to (0, 1) with
            // rows pointing down, the right-hand pixel is (0, 0) and the left-hand one is (-1, 0).
            // Going back from (0, 1) to (0, 0) swaps the two.
            if (dc == 1) right = Point(p[0], p[1]), left = Point(p[0] - 1, p[1]);
            else if (dc == -1) right = Point(p[0] - 1, q[1]), left = Point(p[0], q[1]);
            else if (dr == 1) right = Point(p[0], p[1] - 1), left = Point(p[0], p[1]);
            else right = Point(q[0], p[1]), left = Point(q[0], p[1] - 1);
            EXPECT_EQ(labels(right), ch.rightLabel) << what << " " << str(ch.corners) << " at " << k;
            EXPECT_EQ(labels(left), ch.leftLabel) << what << " " << str(ch.corners) << " at " << k;
            // The pixel that comes first in scan order leads the key, so a segment has the same
            // key whichever way it is walked. Walking it twice then gives a count of 2 and fails
            // the comparison with the expected 1.
            const Segment s = (right[0] < left[0] || (right[0] == left[0] && right[1] < left[1]))
                                  ? Segment(right[0], right[1], left[0], left[1])
                                  : Segment(left[0], left[1], right[0], right[1]);
            ++walked[s];
        }
    }
    std::map<Segment, int> expected;
    // The loop starts in the ring and pairs each pixel with its right and lower neighbour, so the
    // segments between the ring and the box are included. A box of one pixel surrounded by -1
    // expects exactly four. Pairs lying within the ring have equal labels and add nothing.
    for (int r = box.lower[0] - 1; r <= box.upper[0] + 1; ++r)
        for (int c = box.lower[1] - 1; c <= box.upper[1] + 1; ++c) {
            if (c <= box.upper[1] && labels(r, c) != labels(r, c + 1)) expected[Segment(r, c, r, c + 1)] = 1;
            if (r <= box.upper[0] && labels(r, c) != labels(r + 1, c)) expected[Segment(r, c, r + 1, c)] = 1;
        }
    EXPECT_EQ(walked, expected) << what;
}

TEST(BoundaryTracer, SinglePixelIsOneClosedClockwiseChain) {
    Labels l = labelsFrom({"111", "121", "111"}, 5, 7);
    const PixelBox box(5, 7, 7, 9);
    std::vector<BoundaryChain> chains;
    classification::traceLabelChains(chains, l, box);
    const BoundaryChain* inner = chainWithCorners(chains, corners({{6, 8}, {6, 9}, {7, 9}, {7, 8}, {6, 8}}));
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->rightLabel, 2);
    EXPECT_EQ(inner->leftLabel, 1);
    // Chains with -1 on one side run along the edge of the box. Leaving them out must leave just
    // the loop around the pixel.
    int interior = 0;
    for (const BoundaryChain& ch : chains) interior += (ch.rightLabel != -1 && ch.leftLabel != -1);
    EXPECT_EQ(interior, 1);
    checkChains(chains, l, box, "single pixel");
}

TEST(BoundaryTracer, JunctionsSplitChainsAndDiagonalsFollowTheWalkedSide) {
    // Around corner (2, 2) the 1s touch diagonally, and so do the 2s. The
    // 2-chain reaches the corner first and keeps to its own pixel; the
    // 1-chain arrives after it and crosses to the diagonal pixel.
    Labels l = labelsFrom({"2122", "2122", "2211", "2211"});
    const PixelBox box(0, 0, 3, 3);
    std::vector<BoundaryChain> chains;
    classification::traceLabelChains(chains, l, box);
    // Walking down from (0, 1), this chain has the 2s of column 0 on its right. At (2, 2) it turns
    // down again around pixel (2, 1), which is also a 2, instead of crossing to the 2 at (1, 2).
    const BoundaryChain* first = chainWithCorners(chains, corners({{0, 1}, {1, 1}, {2, 1}, {2, 2}, {3, 2}, {4, 2}}));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->rightLabel, 2);  // open, halves joined, labels swapped
    EXPECT_EQ(first->leftLabel, 1);
    // Pixel (1, 1) is on the right before corner (2, 2) and pixel (2, 2) after it: both hold 1 and
    // touch only at that corner, so the chain passes from one to the other.
    const BoundaryChain* second = chainWithCorners(chains, corners({{0, 2}, {1, 2}, {2, 2}, {2, 3}, {2, 4}}));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->rightLabel, 1);
    EXPECT_EQ(second->leftLabel, 2);
    EXPECT_LT(first, second);  // scan order
    checkChains(chains, l, box, "diagonal");
}

TEST(BoundaryTracer, EverySegmentOfRandomLabelImagesIsWalkedOnce) {
    // The seed is constant and the output of mt19937 is fixed by the standard, so a failing trial
    // can be repeated by its number.
    std::mt19937 rng(7);
    for (int trial = 0; trial < 200; ++trial) {
        // Sizes of 1..9 and 1..4 labels include single rows, single pixels and images of one
        // label, where the only boundary is the one against the ring.
        const int h = 1 + int(rng() % 9), w = 1 + int(rng() % 9), n = 1 + int(rng() % 4);
        std::vector<std::string> rows(h, std::string(w, '0'));
        for (auto& row : rows)
            for (auto& ch : row) ch = char('0' + rng() % n);
        // Origins of -2..2 catch index arithmetic that assumes the box starts at 0.
        const int r0 = int(rng() % 5) - 2, c0 = int(rng() % 5) - 2;
        Labels l = labelsFrom(rows, r0, c0);
        const PixelBox box(r0, c0, r0 + h - 1, c0 + w - 1);
        std::vector<BoundaryChain> chains;
        classification::traceLabelChains(chains, l, box);
        checkChains(chains, l, box, "trial " + std::to_string(trial));
        for (const BoundaryChain& ch : chains) {
            const bool closed =
                ch.corners.front()[0] == ch.corners.back()[0] && ch.corners.front()[1] == ch.corners.back()[1];
            if (closed) {
                // The shortest closed chain goes around one pixel: four steps, and so five corners
                // with the start repeated at the end.
                EXPECT_GE(ch.corners.size(), 5u) << str(ch.corners);
            }
        }
        // Stops at the first bad image, so its messages are not buried under those of later
        // trials.
        if (HasFailure()) break;
    }
}

TEST(BoundaryTracer, RefusesValuesThatLeaveTheRing) {
    Labels l = labelsFrom({"12", "21"});
    std::vector<BoundaryChain> chains;
    // The ring around a box one row larger holds labels of the image.
    EXPECT_THROW(classification::traceLabelChains(chains, l, PixelBox(0, 0, 0, 1)), std::invalid_argument);
    // Not covering the ring at all.
    Labels small(blitz::Range(0, 1), blitz::Range(0, 1));
    small = 1;
    // Here the array ends at the box itself, so reading the ring at index -1 or 2 would leave it;
    // the tracer has to refuse before reading.
    EXPECT_THROW(classification::traceLabelChains(chains, small, PixelBox(0, 0, 1, 1)), std::invalid_argument);
}

TEST(BoundaryTracer, SelectionOutlineKeepsTheBorder) {
    // The array extends one pixel beyond the box on each side, and those zeros are what closes the
    // outline along the box edge.
    blitz::Array<unsigned char, 2> m(blitz::Range(-1, 3), blitz::Range(-1, 2));
    m = 0;
    m(0, 0) = m(0, 1) = m(1, 0) = m(1, 1) = m(2, 0) = 1;
    IntPolylines out;
    classification::traceSelectionOutline(out, m, PixelBox(0, 0, 2, 1));
    ASSERT_EQ(out.size(), 1u);
    // Five pixels in this shape have a perimeter of ten unit steps, which gives eleven corners
    // with the start repeated. Corners in the middle of straight runs stay, so this outline is not
    // simplified.
    EXPECT_EQ(str(out[0]), str(corners({{0, 0}, {0, 1}, {0, 2}, {1, 2}, {2, 2}, {2, 1}, {3, 1}, {3, 0}, {2, 0}, {1, 0},
                                        {0, 0}})));
}

TEST(BoundaryTracer, MaskOutlineIsSimplifiedAndIgnoresInsideValues) {
    // An L of mixed non-zero bytes with a one-pixel hole, at rows 4.., columns 3..
    const std::vector<std::string> rows = {"1200", "9100", "1311", "1011", "1111"};
    // The mask has no margin of its own, and the shape reaches all four of its sides, so the
    // outline has to be closed where the array ends.
    blitz::Array<unsigned char, 2> mask(blitz::Range(4, 8), blitz::Range(3, 6));
    // The bytes become 20, 40, 60 and 180 besides 0. Only zero against non-zero counts as a
    // boundary; a tracer comparing the values themselves would also draw lines between 20 and 40.
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 4; ++c) mask(4 + r, 3 + c) = (unsigned char)((rows[r][c] - '0') * 20);
    IntPolylines out;
    classification::traceMaskOutline(mask, out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(str(out[0]), str(corners({{4, 3}, {4, 5}, {6, 5}, {6, 7}, {9, 7}, {9, 3}, {4, 3}})));
    // The hole is the pixel (7, 4). Its loop runs clockwise like the outer one, so the direction
    // of a loop does not tell a hole from an outline.
    EXPECT_EQ(str(out[1]), str(corners({{7, 4}, {7, 5}, {8, 5}, {8, 4}, {7, 4}}))) << "the hole";
}

// An open chain keeps its two end points whatever the mode; a closed one has no fixed end and
// repeats its first resulting point as the last. Modes 0 to 2 place points on each unit segment.
// Modes 3 to 5 replace a corner by a weighted mean with its neighbours: for corner (0, 1) between
// (0, 0) and (1, 1), weights 1-2-1 give (1 / 4, 3 / 4) and weights 1-4-1 give (1 / 6, 5 / 6). The
// other modes tried, -1, 6 and 10, return the corners as they are.
TEST(PointModes, ConvertChains) {
    const IntPolyline open = corners({{0, 0}, {0, 1}, {1, 1}});
    const IntPolyline square = corners({{0, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 0}});
    const float t = 1.0f / 3.0f;
    const struct {
        const char* what;
        const IntPolyline* chain;
        int mode;
        FloatPolyline want;
    } cases[] = {
        {"open midpoints", &open, 0, floats({{0, 0}, {0, 0.5f}, {0.5f, 1}, {1, 1}})},
        {"open thirds", &open, 1, floats({{0, 0}, {0, t}, {0, 2 * t}, {t, 1}, {2 * t, 1}, {1, 1}})},
        {"open quarters", &open, 2, floats({{0, 0}, {0, 0.25f}, {0, 0.75f}, {0.25f, 1}, {0.75f, 1}, {1, 1}})},
        {"open 1-2-1", &open, 3, floats({{0, 0}, {0.25f, 0.75f}, {1, 1}})},
        {"open 1-3-1", &open, 4, floats({{0, 0}, {0.2f, 0.8f}, {1, 1}})},
        {"open 1-4-1", &open, 5, floats({{0, 0}, {1.0f / 6, 5.0f / 6}, {1, 1}})},
        {"open plain", &open, 6, floats({{0, 0}, {0, 1}, {1, 1}})},
        {"open plain (negative)", &open, -1, floats({{0, 0}, {0, 1}, {1, 1}})},
        {"closed midpoints", &square, 0, floats({{0, 0.5f}, {0.5f, 1}, {1, 0.5f}, {0.5f, 0}, {0, 0.5f}})},
        {"closed 1-2-1", &square, 3,
         floats({{0.25f, 0.75f}, {0.75f, 0.75f}, {0.75f, 0.25f}, {0.25f, 0.25f}, {0.25f, 0.75f}})},
        {"closed plain", &square, 10, floats({{0, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 0}})},
    };
    for (const auto& c : cases) {
        FloatPolyline got;
        classification::convertChain(*c.chain, c.mode, got);
        expectPoints(got, c.want, c.what);
    }
    // Point counts of an open chain of k unit segments.
    IntPolyline line;
    // Seven corners make six segments. Mode 0 gives six midpoints and two ends, 8 points; mode 5
    // gives five averaged inner corners and two ends, 7 points.
    for (int k = 0; k <= 6; ++k) line.push_back(Point(3, k));
    FloatPolyline got;
    classification::convertChain(line, 0, got);
    EXPECT_EQ(got.size(), 8u);
    // got still holds the previous result, so a size of 7 also shows that convertChain replaces
    // the contents instead of appending.
    classification::convertChain(line, 5, got);
    EXPECT_EQ(got.size(), 7u);
}

// A point is kept only if its distance from the chord is greater than the tolerance: (1, 5) lies
// exactly 1 from the line (0, 0)-(0, 10), so it goes at 1.0 and stays at 0.99. In a closed chain
// both ends coincide and the chord has no direction, so the farthest point serves as the split.
// For the square that is (2, 2), and (0, 2) then lies about 1.41 from the diagonal and stays.
TEST(Simplify, KeepsEndsFarthestPointAndWhatLeavesTheTolerance) {
    const struct {
        const char* what;
        IntPolyline in;
        float tolerance;
        IntPolyline want;
    } cases[] = {
        {"collinear", corners({{0, 0}, {0, 1}, {0, 2}, {0, 3}}), 0.1f, corners({{0, 0}, {0, 3}})},
        {"exactly at the tolerance is dropped", corners({{0, 0}, {1, 5}, {0, 10}}), 1.0f, corners({{0, 0}, {0, 10}})},
        {"just beyond it is kept", corners({{0, 0}, {1, 5}, {0, 10}}), 0.99f, corners({{0, 0}, {1, 5}, {0, 10}})},
        {"two points", corners({{0, 0}, {5, 5}}), 0.5f, corners({{0, 0}, {5, 5}})},
        {"closed square keeps its corners",
         corners({{0, 0}, {0, 1}, {0, 2}, {1, 2}, {2, 2}, {2, 1}, {2, 0}, {1, 0}, {0, 0}}), 0.1f,
         corners({{0, 0}, {0, 2}, {2, 2}, {2, 0}, {0, 0}})},
        {"closed thin loop keeps the farthest point", corners({{0, 0}, {0, 1}, {0, 2}, {0, 1}, {0, 0}}), 0.6f,
         corners({{0, 0}, {0, 2}, {0, 0}})},
    };
    for (const auto& c : cases) {
        // Works on a copy, because c.in is needed again for the float run below.
        IntPolylines ints{c.in};
        classification::simplifyPolylines(ints, c.tolerance);
        EXPECT_EQ(str(ints[0]), str(c.want)) << c.what;
        // The float version gives the same points.
        FloatPolylines fl(1);
        // These small integers convert to float exactly, so both versions see the same distances,
        // including the case that sits right on the tolerance.
        for (const Point& p : c.in) fl[0].push_back(FloatPoint(float(p[0]), float(p[1])));
        classification::simplifyEdgePolylines(fl, c.tolerance);
        FloatPolyline want;
        for (const Point& p : c.want) want.push_back(FloatPoint(float(p[0]), float(p[1])));
        expectPoints(fl[0], want, c.what);
    }
}

TEST(Smooth, RoundsCornersWithinAQuarterOfEachEdge) {
    // Cutting a right angle at distance k along both edges leaves the corner k * sqrt(0.5) away
    // from the cut. Setting that to 0.4 gives k of about 0.566, below a quarter of the edges of
    // length 4, which is 1. On edges of length 1 the quarter is the limit, hence the points at
    // 0.75 and 1.25 in the second case.
    const float k = 0.4f / std::sqrt(0.5f);  // a right angle with distance 0.4
    const struct {
        const char* what;
        FloatPolyline in;
        FloatPolyline want;
    } cases[] = {
        {"right angle", floats({{0, 0}, {0, 4}, {4, 4}}), floats({{0, 0}, {0, 4 - k}, {k, 4}, {4, 4}})},
        {"straight, short edges", floats({{0, 0}, {0, 1}, {0, 2}}),
         floats({{0, 0}, {0, 0.75f}, {0, 1.25f}, {0, 2}})},
        {"folding back stays", floats({{0, 0}, {0, 2}, {0, 1}}), floats({{0, 0}, {0, 2}, {0, 1}})},
        {"repeated point stays, once", floats({{0, 0}, {0, 0}, {0, 1}}), floats({{0, 0}, {0, 1}})},
        {"closed square", floats({{0, 0}, {0, 4}, {4, 4}, {4, 0}, {0, 0}}),
         floats({{0, 4 - k}, {k, 4}, {4 - k, 4}, {4, 4 - k}, {4, k}, {4 - k, 0}, {k, 0}, {0, k}, {0, 4 - k}})},
    };
    for (const auto& c : cases) {
        FloatPolylines lines{c.in};
        // In the closed square the start corner is rounded like the others, so four corners give
        // eight points and the first is repeated to close the line. A corner that folds back on
        // itself stays, and a repeated point is reduced to one.
        classification::smoothEdgePolylines(lines, 0.4f);
        expectPoints(lines[0], c.want, c.what);
    }
}

// An analysis object whose region labels come from rows of digits.
struct Analysed {
    // Declared before seg because seg is constructed from it, and members are initialised in the
    // order of declaration.
    blitz::Array<Segmentation::Rgba, 2> pixels;
    Segmentation seg;
    Analysed(const std::vector<std::string>& rows, int r0 = 0, int c0 = 0)
        : pixels(blitz::Range(r0, r0 + int(rows.size()) - 1), blitz::Range(c0, c0 + int(rows[0].size()) - 1)),
          seg(pixels, nullptr, true, 4) {
        seg.analysis.analysisBox = PixelBox::domainOf(pixels);
        seg.analysis.regionLabels.reference(labelsFrom(rows, r0, c0));
        seg.analysis.regionLabels(seg.analysis.analysisBox.domain()) += 10;  // the -1 margin must come from the build
        // Spoils one corner of the margin with a value that is not -1, so a build that trusted the
        // margin as given would leave the 5 behind.
        seg.analysis.regionLabels(PixelBox(r0 - 2, c0 - 2, r0 - 2, c0 - 2).domain()) = 5;
        seg.analysis.analysisSettings.imageTol = 2.0f;
        // Plain corners without simplifying or smoothing, so the expected points are whole
        // numbers; tests switch on the other steps as they need them.
        seg.analysis.outlinePointMode = 6;
        seg.analysis.outlineSimplify = 0.0f;
        seg.analysis.outlineSmooth = 0.0f;
    }
    // Each call starts with an empty result but works on the same session, so a test can change a
    // setting and build again. From the second call on, the margin already holds what the first
    // one wrote.
    FloatPolylines build() {
        FloatPolylines out;
        seg.buildEdgePolylines(out, ostrel::utility::ProgressRange());
        return out;
    }
};

TEST(RegionOutlines, SinglePixelInPlainMode) {
    Analysed a({"111", "121", "111"}, 10, 20);
    FloatPolylines out = a.build();
    // Just the loop around the pixel comes out: the edge of the box is a boundary against the
    // margin, not between two regions, and gives no outline.
    ASSERT_EQ(out.size(), 1u);
    expectPoints(out[0], floats({{11, 21}, {11, 22}, {12, 22}, {12, 21}, {11, 21}}), "pixel");
    // The margin now holds -1.
    EXPECT_EQ(a.seg.analysis.regionLabels(8, 18), -1);
    EXPECT_EQ(a.seg.analysis.regionLabels(9, 21), -1);
    // The labels inside the box must come through unchanged: the digit 2 plus the 10 added by the
    // constructor.
    EXPECT_EQ(a.seg.analysis.regionLabels(11, 21), 12);
}

TEST(RegionOutlines, ImagesWithoutInteriorBoundariesGiveNone) {
    Analysed one({"333", "333"});
    EXPECT_TRUE(one.build().empty());
    Analysed tol({"12", "12"});
    // The two columns have different labels, so only the tolerance of 1 can be the reason for an
    // empty result.
    tol.seg.analysis.analysisSettings.imageTol = 1.0f;
    EXPECT_TRUE(tol.build().empty());
    // Comparisons with NaN are false, so this fixes the form of the early exit: a test like
    // imageTol <= 1 lets NaN through and builds the outline, while !(imageTol > 1) would return
    // nothing.
    tol.seg.analysis.analysisSettings.imageTol = std::nanf("");
    EXPECT_EQ(tol.build().size(), 1u);
    Analysed unlabelled({"12"});
    // Without a label array the build has to return an empty result before it reads a label.
    unlabelled.seg.analysis.regionLabels.free();
    EXPECT_TRUE(unlabelled.build().empty());
}

TEST(RegionOutlines, TwoRegionsAndAHole) {
    Analysed halves({"1122", "1122", "1122"});
    FloatPolylines out = halves.build();
    ASSERT_EQ(out.size(), 1u);
    // The line runs from the top edge of the box to the bottom edge, so three rows give four
    // corners; it stays open because it ends at the box edge. Simplifying then leaves only the two
    // ends.
    expectPoints(out[0], floats({{0, 2}, {1, 2}, {2, 2}, {3, 2}}), "halves, plain");
    halves.seg.analysis.outlineSimplify = 0.6f;
    out = halves.build();
    ASSERT_EQ(out.size(), 1u);
    expectPoints(out[0], floats({{0, 2}, {3, 2}}), "halves, simplified");

    Analysed hole({"11111", "12221", "12221", "11111"});
    // The raw loop around the 2 x 3 block has ten unit steps; all corners between the four turns
    // lie on straight lines and drop out.
    hole.seg.analysis.outlineSimplify = 0.6f;
    out = hole.build();
    ASSERT_EQ(out.size(), 1u);
    expectPoints(out[0], floats({{1, 1}, {1, 4}, {3, 4}, {3, 1}, {1, 1}}), "hole, simplified");
}

TEST(RegionOutlines, DefaultSettingsGiveFinitePointsInsideTheBox) {
    std::vector<std::string> rows(12, std::string(12, '1'));
    // The right side of the block ends at columns 6, 7 and 8 in turn, so simplifying and smoothing
    // get a jagged edge to work on. Together with the lone 3 at (10, 10) this makes two separate
    // loops.
    for (int r = 3; r < 9; ++r)
        for (int c = 2; c < 7 + r % 3; ++c) rows[r][c] = '2';
    rows[10][10] = '3';
    for (int mode = 0; mode <= 6; ++mode) {
        Analysed a(rows, 40, 50);
        a.seg.analysis.outlinePointMode = mode;
        a.seg.analysis.outlineSimplify = 0.6f;
        a.seg.analysis.outlineSmooth = 0.4f;
        FloatPolylines out = a.build();
        ASSERT_EQ(out.size(), 2u) << mode;
        for (const FloatPolyline& line : out) {
            ASSERT_GE(line.size(), 2u);
            for (const FloatPoint& p : line) {
                EXPECT_TRUE(std::isfinite(p[0]) && std::isfinite(p[1]));
                // The twelve rows are 40..51, so their corners reach 52, and the columns likewise
                // 50..62. Averaging, simplifying and smoothing must not push a point beyond these.
                EXPECT_GE(p[0], 40.0f);
                EXPECT_LE(p[0], 52.0f);
                EXPECT_GE(p[1], 50.0f);
                EXPECT_LE(p[1], 62.0f);
            }
            // Only neighbouring points are compared, so a closed line may still end on the point
            // it started from.
            for (size_t k = 1; k < line.size(); ++k)
                EXPECT_FALSE(line[k][0] == line[k - 1][0] && line[k][1] == line[k - 1][1]) << "repeated point";
        }
    }
}

}  // namespace

}  // namespace region_outlines_test
