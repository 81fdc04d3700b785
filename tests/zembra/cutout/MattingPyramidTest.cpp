// Palette pyramids of keep and drop samples, and the per-pixel estimate
// that walks them.
#include "cutout/ForegroundEstimate.h"
#include "cutout/MattingTesting.h"
#include "cutout/PalettePyramid.h"
#include "utility/RankFilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <stdexcept>
#include <string>

namespace matting_pyramid_test {

using namespace ostrel::matting;
using ostrel::utility::Colour;
using ostrel::utility::ProgressRange;

namespace {

typedef cbbTypes8 T8;
typedef ColourCluster<T8>::Colour C8;

struct Recorder : ostrel::utility::IiUI {
    std::vector<float> seen;
    void progress(float f, const std::string&) override { seen.push_back(f); }
};

struct Fixture {
    blitz::Array<Colour<unsigned char>, 2> image;
    blitz::Array<unsigned char, 2> status;
    Fixture(int rows, int cols) : image(rows, cols), status(rows, cols) {
        image = Colour<unsigned char>(0, 0, 0, 255);
        status = 0;
    }
    SampleSelector keep() const { return SampleSelector{&status, 1.0f, 1.0f, 2}; }
};

TEST(MattingPyramid, LevelsAndProgress) {
    struct Row {
        int rows, cols;
        std::vector<float> reported;
    };
    for (const Row& r : {Row{2, 2, {0.5f}}, Row{1, 1, {0.5f}}, Row{9, 5, {0.5f, 0.75f, 0.875f, 0.9375f}}}) {
        Fixture f(r.rows, r.cols);
        f.status = 128 | 2;
        Recorder ui;
        const PalettePyramid<T8> p = buildPalettePyramid<T8>(f.image, f.keep(), 10.0, 4, ProgressRange(&ui, 0, 1, 0));
        EXPECT_EQ(p.size(), r.reported.size()) << r.rows << "x" << r.cols;
        EXPECT_EQ(p.back().domain.area(), 1);
        EXPECT_EQ(ui.seen, r.reported);
        // Every sample reaches the top once per level-0 cell summary.
        EXPECT_FALSE(p.back().at(0, 0).isEmpty());
    }
}

TEST(MattingPyramid, SelectorSamplesOnlyMarkedPixelsOfItsStatus) {
    Fixture f(4, 4);
    f.image(0, 0) = Colour<unsigned char>(10, 20, 30, 255);
    f.image(0, 1) = Colour<unsigned char>(40, 50, 60, 255);
    f.image(1, 1) = Colour<unsigned char>(70, 80, 90, 255);
    f.status(0, 0) = 128 | 2;
    f.status(0, 1) = 2;        // keep outside the region: never sampled
    f.status(1, 1) = 128 | 4;  // drop
    const PaletteLevel<T8> level = buildBaseLevel<T8>(f.image, f.keep(), 4);
    ASSERT_EQ(level.at(0, 0).clusterCount(), 1);
    ASSERT_EQ(level.at(0, 0).clusterSize(0), 1u);
    EXPECT_EQ(level.at(0, 0).member(0, 0)[0], 10);
    EXPECT_TRUE(level.at(1, 1).isEmpty());
    // At twice the status size, pixel (i, j) reads status (i / 2, j / 2).
    Fixture big(8, 8);
    big.status.resize(4, 4);
    big.status = 0;
    big.status(1, 2) = 128 | 2;
    const SampleSelector half{&big.status, 0.5f, 0.5f, 2};
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j) EXPECT_EQ(half.selects(i, j), i / 2 == 1 && j / 2 == 2) << i << "," << j;
}

// The per-row and per-column lookups select the very pixels selects does,
// for scales that truncate unevenly, image pixels beyond the status on
// either side, and boxes and statuses that do not start at 0.
TEST(MattingPyramid, SelectorMapSelectsAsTheSelector) {
    struct Row {
        int statusRow0, statusCol0, statusRows, statusCols;
        float rowFactor, columnFactor;
        int row0, col0, rows, cols;  // image pixels
        int bit;
    };
    std::mt19937 random(7);
    for (const Row& r : {Row{0, 0, 9, 7, 1.0f, 1.0f, 0, 0, 9, 7, 2}, Row{0, 0, 5, 4, 0.5f, 0.5f, 0, 0, 10, 8, 4},
                         Row{0, 0, 6, 5, 1.0f / 3.0f, 0.37f, 0, 0, 19, 14, 2},
                         Row{0, 0, 12, 9, 2.0f, 1.5f, 0, 0, 8, 7, 2},  // beyond the status at the end
                         Row{3, 5, 6, 6, 1.0f, 1.0f, 0, 2, 12, 13, 4},  // and before its start
                         Row{0, 0, 7, 7, 1.0f / 1.5f, 1.0f / 0.7f, -4, -3, 15, 9, 2},  // negative pixels
                         Row{-2, 1, 8, 5, 0.9999f, 1.0001f, -3, 0, 11, 8, 2}}) {
        blitz::Array<unsigned char, 2> status(blitz::Range(r.statusRow0, r.statusRow0 + r.statusRows - 1),
                                              blitz::Range(r.statusCol0, r.statusCol0 + r.statusCols - 1));
        const unsigned char values[] = {0, 2, 4, 128, 128 | 2, 128 | 4, 128 | 6, 255};
        for (int i = status.lbound(0); i <= status.ubound(0); ++i)
            for (int j = status.lbound(1); j <= status.ubound(1); ++j) status(i, j) = values[random() % 8];
        const SampleSelector selector{&status, r.rowFactor, r.columnFactor, r.bit};
        const ostrel::utility::PixelBox box(r.row0, r.col0, r.row0 + r.rows - 1, r.col0 + r.cols - 1);
        const SelectorMap map(selector, box);
        int selected = 0;
        for (int i = box.lower[0]; i <= box.upper[0]; ++i) {
            const SelectorMap::Row row = map.row(i);
            for (int j = box.lower[1]; j <= box.upper[1]; ++j) {
                const bool expected = selector.selects(i, j);
                EXPECT_EQ(row && row.selects(j), expected) << r.rowFactor << " " << i << "," << j;
                selected += expected;
            }
        }
        EXPECT_GT(selected, 0) << r.rowFactor;
    }
}

TEST(MattingPyramid, FindPaletteClimbsToTheNearestNonEmptyAncestor) {
    Fixture f(8, 8);
    f.status(6, 7) = 128 | 2;
    f.image(6, 7) = Colour<unsigned char>(200, 0, 0, 255);
    const PalettePyramid<T8> p = buildPalettePyramid<T8>(f.image, f.keep(), 10.0, 4, ProgressRange());
    ASSERT_EQ(p.size(), 3u);
    struct Row {
        int r, c, start, level;
    };
    for (const Row& row : {Row{6, 7, 0, 0}, Row{7, 6, 0, 0}, Row{5, 5, 0, 1}, Row{0, 0, 0, 2}, Row{0, 0, 2, 2},
                           Row{6, 7, 1, 1}}) {
        const FoundPalette<T8> found = findPalette<T8>(p, row.r, row.c, row.start);
        ASSERT_TRUE(found.found);
        EXPECT_EQ(found.level, row.level) << row.r << "," << row.c << " from " << row.start;
        EXPECT_EQ(found.palette.member(0, 0)[0], 200);
    }
    Fixture none(8, 8);
    const PalettePyramid<T8> empty = buildPalettePyramid<T8>(none.image, none.keep(), 10.0, 4, ProgressRange());
    EXPECT_FALSE(findPalette<T8>(empty, 3, 3, 0).found);
}

ColourPalette<T8> paletteOf(std::initializer_list<std::initializer_list<C8>> clusters) {
    ColourPalette<T8> p;
    for (const auto& members : clusters) {
        ColourCluster<T8> c;
        c.members.assign(members.begin(), members.end());
        c.computeStatistics();
        c.freeze();
        p.push_back(c);
    }
    return p;
}

TEST(MattingPyramid, BestColourPairTakesTheFirstOfEqualPairs) {
    const RealColour X{{0, 0, 0}};
    const ColourPalette<T8> bg = paletteOf({{C8(0, 0, 0)}});
    // Both foreground clusters explain X exactly: the first in palette order wins.
    ColourPair pair = bestColourPair<T8>(paletteOf({{C8(10, 0, 0)}, {C8(0, 10, 0)}}), bg, X);
    ASSERT_TRUE(pair.recorded);
    EXPECT_EQ(pair.F.c[0], 10.0);
    EXPECT_EQ(pair.score, 0.0f);
    // Within the chosen cluster, the first member of equal totals wins.
    pair = bestColourPair<T8>(paletteOf({{C8(0, 10, 0), C8(10, 0, 0)}}), bg, X);
    EXPECT_EQ(pair.F.c[1], 10.0);
    // Only pairs with F = B: nothing recorded.
    pair = bestColourPair<T8>(paletteOf({{C8(5, 5, 5)}}), paletteOf({{C8(5, 5, 5)}}), RealColour{{1, 2, 3}});
    EXPECT_FALSE(pair.recorded);
    EXPECT_EQ(pair.score, -3.4028235e38f);
}

TEST(MattingPyramid, EstimateFailsOnEmptyPalettesAndFallsBackWithoutAPair) {
    Fixture f(4, 4);
    f.image = Colour<unsigned char>(50, 60, 70, 255);
    f.status = 128 | 2;
    const PalettePyramid<T8> fg = buildPalettePyramid<T8>(f.image, f.keep(), 10.0, 4, ProgressRange());
    const PalettePyramid<T8> none = buildPalettePyramid<T8>(f.image, SampleSelector{&f.status, 1, 1, 4}, 10.0, 4,
                                                            ProgressRange());
    const float X[3] = {1, 2, 3};
    struct Row {
        const PalettePyramid<T8>* fg;
        const PalettePyramid<T8>* bg;
        const char* text;
    };
    for (const Row& r : {Row{&none, &fg, "Empty foreground palette"}, Row{&none, &none, "Empty foreground palette"},
                         Row{&fg, &none, "Empty background palette"}}) {
        try {
            estimateForegroundBackground<T8>(1, 1, X, *r.fg, *r.bg, 0, 0, -0.01f);
            ADD_FAILURE() << "no exception";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), r.text);
        }
    }
    // Keep and drop of one colour: no pair has a score. The pixel's own
    // colour stands for both, never the (-1, -1, -1) of an unset pair.
    const ForegroundBackground e = estimateForegroundBackground<T8>(1, 1, X, fg, fg, 0, 0, -0.01f);
    EXPECT_FALSE(e.recorded);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(e.F[k], X[k]);
        EXPECT_EQ(e.B[k], X[k]);
    }
    EXPECT_EQ(e.alpha, 1.0f);
}

TEST(MattingPyramid, AlphaFromPair) {
    const float F[3] = {10, 0, 0}, B[3] = {0, 0, 0};
    struct Row {
        float x, alpha;
    };
    for (const Row& r : {Row{5, 0.5f}, Row{15, 1.0f}, Row{-3, 0.0f}, Row{0, 0.0f}}) {
        const float X[3] = {r.x, 4, 0};
        EXPECT_FLOAT_EQ(alphaFromPair(F, B, X), r.alpha) << r.x;
    }
}

TEST(MattingPyramid, ReplicateBorder) {
    typedef ostrel::utility::Vec<unsigned short, 3> P;
    blitz::Array<P, 2> img(blitz::Range(-1, 3), blitz::Range(-1, 4));
    for (int i = -1; i <= 3; ++i)
        for (int j = -1; j <= 4; ++j) img(i, j) = P(ushort(i + 10), ushort(j + 20), ushort(7));
    blitz::Array<P, 2> same(img.copy());
    ostrel::utility::replicateBorder(same, ostrel::utility::PixelBox::domainOf(same));
    for (int i = -1; i <= 3; ++i)
        for (int j = -1; j <= 4; ++j) EXPECT_TRUE(same(i, j)[0] == i + 10 && same(i, j)[1] == j + 20);
    blitz::Array<P, 2> grown(img.copy());
    ostrel::utility::replicateBorder(grown, ostrel::utility::PixelBox(0, 0, 2, 3));
    for (int i = -1; i <= 3; ++i)
        for (int j = -1; j <= 4; ++j) {
            const int ci = std::min(std::max(i, 0), 2), cj = std::min(std::max(j, 0), 3);
            EXPECT_EQ(grown(i, j)[0], ci + 10) << i << "," << j;
            EXPECT_EQ(grown(i, j)[1], cj + 20) << i << "," << j;
        }
    blitz::Array<P, 2> one(img.copy());
    ostrel::utility::replicateBorder(one, ostrel::utility::PixelBox(1, 2, 1, 2));
    for (int i = -1; i <= 3; ++i)
        for (int j = -1; j <= 4; ++j) EXPECT_TRUE(one(i, j)[0] == 11 && one(i, j)[1] == 22);
}


// Keep on the left, drop on the right, an unknown band between; colours
// drawn from `shades` grey-blue steps with noise, so some repeat.
struct BandFixture : Fixture {
    blitz::Array<unsigned char, 2> unknown;
    BandFixture(int rows, int cols, int shades, unsigned seed) : Fixture(rows, cols), unknown(rows, cols) {
        std::mt19937 random(seed);
        unknown = 0;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                const int s = int(random() % unsigned(shades)) * (200 / shades);
                const int side = c < cols / 3 ? 0 : (c >= 2 * cols / 3 ? 2 : 1);
                const int red = side == 0 ? 220 - s / 2 : (side == 2 ? 20 + s / 4 : 120);
                image(r, c) = Colour<unsigned char>((unsigned char)red, (unsigned char)(s / 2 + 30),
                                                    (unsigned char)(s + 20), 255);
                status(r, c) = (unsigned char)(side == 0 ? 128 | 2 : (side == 2 ? 128 | 4 : 128 | 8));
                unknown(r, c) = side == 1;
            }
    }
    SampleSelector drop() const { return SampleSelector{&status, 1.0f, 1.0f, 4}; }
};

void expectSameEstimate(const ForegroundBackground& a, const ForegroundBackground& b, int r, int c) {
    EXPECT_EQ(a.recorded, b.recorded) << r << "," << c;
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(a.F[k], b.F[k]) << r << "," << c;
        EXPECT_EQ(a.B[k], b.B[k]) << r << "," << c;
    }
    EXPECT_EQ(a.alpha, b.alpha) << r << "," << c;
}

bool sameMembers(const PaletteLevel<T8>& a, const PaletteLevel<T8>& b) {
    if (a.members.size() != b.members.size() || a.affinities != b.affinities) return false;
    for (std::size_t i = 0; i < a.members.size(); ++i)
        for (int k = 0; k < 3; ++k)
            if (a.members[i][k] != b.members[i][k]) return false;
    return true;
}

// Cells that no read pixel reaches are emptied below the top; every read
// pixel still finds the palettes, and so the estimate, it found before.
TEST(MattingPyramid, ReadPixelsKeepTheirEstimatesWhileOtherCellsAreDropped) {
    BandFixture f(37, 61, 12, 5);
    blitz::Array<unsigned char, 2> read(f.unknown.shape());
    read = f.unknown;
    // Pixels right beside the keep and drop sides start at the lowest levels.
    read(3, 61 / 3 - 1) = 1;
    read(30, 2 * 61 / 3) = 1;
    const PalettePyramid<T8> fg = buildPalettePyramid<T8>(f.image, f.keep(), 10.0, 4, ProgressRange());
    const PalettePyramid<T8> bg = buildPalettePyramid<T8>(f.image, f.drop(), 10.0, 4, ProgressRange());
    const PalettePyramid<T8> fgRead = buildPalettePyramid<T8>(f.image, f.keep(), 10.0, 4, ProgressRange(), &read);
    const PalettePyramid<T8> bgRead = buildPalettePyramid<T8>(f.image, f.drop(), 10.0, 4, ProgressRange(), &read);
    ASSERT_EQ(fgRead.size(), fg.size());
    EXPECT_LT(fgRead[0].members.size(), fg[0].members.size() / 4);
    EXPECT_LT(bgRead[0].members.size(), bg[0].members.size() / 4);
    EXPECT_TRUE(sameMembers(fgRead.back(), fg.back()));
    for (int r = 0; r < read.rows(); ++r)
        for (int c = 0; c < read.cols(); ++c) {
            if (!read(r, c)) continue;
            const Colour<unsigned char>& p = f.image(r, c);
            const float X[3] = {float(p[0]), float(p[1]), float(p[2])};
            expectSameEstimate(estimateForegroundBackground<T8>(r, c, X, fg, bg, 0, 0, -0.01f),
                               estimateForegroundBackground<T8>(r, c, X, fgRead, bgRead, 0, 0, -0.01f), r, c);
        }
    // With every pixel read, every level is the one built without.
    blitz::Array<unsigned char, 2> all(f.unknown.shape());
    all = 1;
    const PalettePyramid<T8> full = buildPalettePyramid<T8>(f.image, f.keep(), 10.0, 4, ProgressRange(), &all);
    ASSERT_EQ(full.size(), fg.size());
    for (std::size_t l = 0; l < fg.size(); ++l) {
        EXPECT_TRUE(sameMembers(full[l], fg[l])) << l;
        EXPECT_EQ(full[l].cellStart, fg[l].cellStart) << l;
        ASSERT_EQ(full[l].clusters.size(), fg[l].clusters.size()) << l;
        for (std::size_t k = 0; k < fg[l].clusters.size(); ++k) {
            EXPECT_EQ(full[l].clusters[k].first, fg[l].clusters[k].first) << l;
            EXPECT_EQ(full[l].clusters[k].count, fg[l].clusters[k].count) << l;
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(full[l].clusters[k].representative[c], fg[l].clusters[k].representative[c]) << l;
        }
    }
    // Without a read pixel the levels below the shifted ones are empty;
    // those a pixel reads by a moved place keep every cell.
    blitz::Array<unsigned char, 2> none(f.unknown.shape());
    none = 0;
    const PalettePyramid<T8> bare = buildPalettePyramid<T8>(f.image, f.keep(), 10.0, 4, ProgressRange(), &none);
    ASSERT_GT(bare.size(), std::size_t(kFirstShiftedLevel));
    for (std::size_t l = 0; l < bare.size(); ++l) {
        if (int(l) < kFirstShiftedLevel)
            EXPECT_TRUE(bare[l].members.empty()) << l;
        else
            EXPECT_TRUE(sameMembers(bare[l], fg[l])) << l;
    }
}

// The cells a read pixel reaches are found from both rows of each cell, on
// either side of the row bands the search is split into: below the shifted
// levels only that pixel's cell of each level keeps its clusters.
TEST(MattingPyramid, ReadCellsFollowEveryPixelRow) {
    Fixture f(300, 9);
    f.status = 128 | 2;
    for (int r = 0; r < 300; ++r)
        for (int c = 0; c < 9; ++c)
            f.image(r, c) = Colour<unsigned char>((unsigned char)r, (unsigned char)(c * 20), 9, 255);
    for (int row : {0, 1, 127, 128, 129, 255, 256, 299}) {
        blitz::Array<unsigned char, 2> read(300, 9);
        read = 0;
        read(row, 5) = 1;
        const PalettePyramid<T8> p = buildPalettePyramid<T8>(f.image, f.keep(), 10.0, 4, ProgressRange(), &read);
        ASSERT_GT(p.size(), 2u);
        for (std::size_t l = 0; l + 1 < p.size(); ++l) {
            const int i = row >> (l + 1), j = 5 >> (l + 1);
            const ostrel::utility::PixelBox& d = p[l].domain;
            for (int a = d.lower[0]; a <= d.upper[0]; ++a)
                for (int b = d.lower[1]; b <= d.upper[1]; ++b)
                    EXPECT_EQ(p[l].at(a, b).isEmpty(), int(l) < kFirstShiftedLevel && (a != i || b != j))
                        << "row " << row << " level " << l;
        }
        EXPECT_FALSE(p.back().at(0, 0).isEmpty()) << row;
    }
}

// A remembered estimate is the one the pixel would get afresh, whichever
// pixel left it: few shades make colours repeat under the same cells, many
// make the slots change hands.
TEST(MattingPyramid, RememberedEstimatesEqualFreshOnes) {
    for (int shades : {3, 40}) {
        BandFixture f(48, 90, shades, 11);
        const PalettePyramid<T8> fg = buildPalettePyramid<T8>(f.image, f.keep(), 10.0, 4, ProgressRange());
        const PalettePyramid<T8> bg = buildPalettePyramid<T8>(f.image, f.drop(), 10.0, 4, ProgressRange());
        EstimateCache cache;
        for (int pass = 0; pass < 2; ++pass)
            for (int r = 0; r < f.image.rows(); ++r)
                for (int c = 0; c < f.image.cols(); ++c) {
                    if (!f.unknown(r, c) && (r + c) % 7 != 0) continue;
                    const Colour<unsigned char>& p = f.image(r, c);
                    const float X[3] = {float(p[0]), float(p[1]), float(p[2])};
                    expectSameEstimate(estimateForegroundBackground<T8>(r, c, X, fg, bg, 0, 0, -0.01f),
                                       estimateForegroundBackground<T8>(r, c, X, fg, bg, 0, 0, -0.01f, cache), r,
                                       c);
                }
        // Colours that are no whole numbers are estimated afresh.
        const float odd[3] = {120.5f, 80.0f, 90.0f};
        expectSameEstimate(estimateForegroundBackground<T8>(5, 40, odd, fg, bg, 0, 0, -0.01f),
                           estimateForegroundBackground<T8>(5, 40, odd, fg, bg, 0, 0, -0.01f, cache), 5, 40);
    }
}

void expectSameCell(const FoundPalette<T8>& want, const FoundPalette<T8>& got, const std::string& where) {
    ASSERT_EQ(want.found, got.found) << where;
    if (!want.found) return;
    EXPECT_EQ(want.level, got.level) << where;
    EXPECT_EQ(want.palette.firstCluster(), got.palette.firstCluster()) << where;
    EXPECT_EQ(want.palette.clusterCount(), got.palette.clusterCount()) << where;
}

// The remembered walks give every pixel of a patch the first cells of its
// own walk from level 0, moved or moved near the edges only, in any order of the
// pixels and after any patch before: a wide band puts the first cells of
// its middle on the shifted levels, patches at odd places split cells and
// blocks, and a read mask empties lower cells as the stage's pyramids do.
TEST(MattingPyramid, RememberedWalksFindTheCellsOfTheWalkFromLevelZero) {
    BandFixture f(90, 330, 8, 3);
    blitz::Array<unsigned char, 2> read(f.unknown.shape());
    read = f.unknown;
    struct Patch {
        int r0, r1, c0, c1;
    };
    const Patch patches[] = {{0, 31, 0, 329}, {17, 48, 95, 250}, {33, 33, 101, 101}, {61, 89, 3, 140}, {0, 31, 0, 329}};
    for (const bool masked : {false, true}) {
        const PalettePyramid<T8> fg =
            buildPalettePyramid<T8>(f.image, f.keep(), 10.0, 4, ProgressRange(), masked ? &read : nullptr);
        const PalettePyramid<T8> bg =
            buildPalettePyramid<T8>(f.image, f.drop(), 10.0, 4, ProgressRange(), masked ? &read : nullptr);
        ChainWalks<T8> walks(fg, bg);
        std::mt19937 random(7);
        int shifted = 0;
        for (const Patch& patch : patches)
            for (int pass = 0; pass < 2; ++pass) {
                std::vector<std::pair<int, int>> pixels;
                for (int r = patch.r0; r <= patch.r1; ++r)
                    for (int c = patch.c0; c <= patch.c1; ++c)
                        if (!masked || read(r, c)) pixels.emplace_back(r, c);
                if (pass == 1) std::shuffle(pixels.begin(), pixels.end(), random);
                walks.startPatch(patch.r0, patch.r1, patch.c0, patch.c1);
                for (const auto& [r, c] : pixels)
                    for (const bool nearEdges : {false, true}) {
                        FoundPalette<T8> got[2];
                        walks.find(r, c, nearEdges, got);
                        const std::string where = std::to_string(r) + "," + std::to_string(c) + (nearEdges ? " near edges" : "");
                        expectSameCell(nearEdges ? findNearEdgePalette<T8>(fg, r, c, 0) : findEstimatedPalette<T8>(fg, r, c, 0),
                                       got[0], where + " keep");
                        expectSameCell(nearEdges ? findNearEdgePalette<T8>(bg, r, c, 0) : findEstimatedPalette<T8>(bg, r, c, 0),
                                       got[1], where + " drop");
                        shifted += int(!nearEdges && got[0].level >= kFirstShiftedLevel);
                    }
            }
        EXPECT_GT(shifted, 1000);
    }
    // No sample on either side: nothing found.
    Fixture none(40, 40);
    const PalettePyramid<T8> empty = buildPalettePyramid<T8>(none.image, none.keep(), 10.0, 4, ProgressRange());
    ChainWalks<T8> walks(empty, empty);
    walks.startPatch(0, 39, 0, 39);
    FoundPalette<T8> got[2];
    for (const bool nearEdges : {false, true}) {
        walks.find(37, 21, nearEdges, got);
        EXPECT_FALSE(got[0].found || got[1].found);
    }
}

// The widening by plain scans of every pair at each level.
ForegroundBackground plainWidening(int r, int c, const float X[3], const PalettePyramid<T8>& fg,
                                   const PalettePyramid<T8>& bg, float threshold, const NearEnough& near = {}) {
    const RealColour x{{X[0], X[1], X[2]}};
    auto chain = near.nearEdges ? findNearEdgePalette<T8> : findEstimatedPalette<T8>;
    FoundPalette<T8> pf = chain(fg, r, c, 0), pb = chain(bg, r, c, 0);
    const int topF = int(fg.size()) - 1, topB = int(bg.size()) - 1;
    ColourPair best{x, x, -3.4028235e38f, false};
    for (;;) {
        const ColourPair pair = bestColourPairPlain<T8>(pf.palette, pb.palette, x);
        if (pair.recorded && pair.score > best.score) best = pair;
        if (pair.score > threshold || (pf.level == topF && pb.level == topB)) break;
        // Near enough: the best pair explains X within `explained`, or its
        // background lies within `onBackground` of X.
        double d = 0.0;
        for (int k = 0; k < 3; ++k) d += (best.B.c[k] - x.c[k]) * (best.B.c[k] - x.c[k]);
        if (best.recorded && (best.score > -near.explained || d <= double(near.onBackground) * near.onBackground))
            break;
        pf = chain(fg, r, c, std::min(pf.level + 1, topF));
        pb = chain(bg, r, c, std::min(pb.level + 1, topB));
    }
    ForegroundBackground out;
    out.recorded = best.recorded;
    for (int k = 0; k < 3; ++k) {
        out.F[k] = float(best.F.c[k]);
        out.B[k] = float(best.B.c[k]);
    }
    out.alpha = alphaFromPair(out.F, out.B, X);
    return out;
}

// One cache serves the pixels in scan order and in shuffled orders: what it
// keeps of a cell pair, or of a colour, must not depend on which pixel left
// it. Many cells and shades make the slots change hands often; a wide band
// puts both first cells of its middle on the shifted levels, where a pixel
// moved only near the edges shares the estimates of its cells.
TEST(MattingPyramid, EstimatesAreThoseOfThePlainWideningInAnyPixelOrder) {
    const NearEnough nearEdges{12.0f, 16.0f, 0.0f, false, true};
    for (const NearEnough near : {NearEnough{}, NearEnough{12.0f, 16.0f}, NearEnough{30.0f, 0.0f}, nearEdges}) {
        for (int shades : {3, 40}) {
            BandFixture f(64, near.nearEdges ? 330 : 120, shades, 5);
            const PalettePyramid<T8> fg = buildPalettePyramid<T8>(f.image, f.keep(), 10.0, 4, ProgressRange());
            const PalettePyramid<T8> bg = buildPalettePyramid<T8>(f.image, f.drop(), 10.0, 4, ProgressRange());
            std::vector<std::pair<int, int>> pixels;
            for (int r = 0; r < f.image.rows(); ++r)
                for (int c = 0; c < f.image.cols(); ++c) pixels.emplace_back(r, c);
            EstimateCache cache;
            std::mt19937 random{unsigned(shades)};
            for (int pass = 0; pass < 3; ++pass) {
                if (pass > 0) std::shuffle(pixels.begin(), pixels.end(), random);
                for (const auto& [r, c] : pixels) {
                    const Colour<unsigned char>& p = f.image(r, c);
                    const float X[3] = {float(p[0]), float(p[1]), float(p[2])};
                    expectSameEstimate(plainWidening(r, c, X, fg, bg, -0.01f, near),
                                       estimateForegroundBackground<T8>(r, c, X, fg, bg, 0, 0, -0.01f, cache, near), r,
                                       c);
                }
            }
        }
    }
}

}  // namespace

}  // namespace matting_pyramid_test
