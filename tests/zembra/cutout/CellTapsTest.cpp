// The cells a pixel's evidence reads on one side: along a line across coarse
// cells, and where the first level with samples changes from cell to cell,
// each cell's weight rises and falls by small steps of the pixel's place, so
// that no cell's answer ends at its edge.
#include "cutout/MatteStage.h"
#include "cutout/PalettePyramid.h"
#include "cutout/PlainResultTrust.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

namespace cell_taps_test {

using namespace ostrel::matting;
using ostrel::utility::Colour;
using ostrel::utility::ProgressRange;

typedef PlainResultTrust<Depth8> Trust;
typedef cbbTypes8 T8;

TEST(CellTaps, EachCellsWeightChangesByAStepOfThePlaceAcrossCellEdges) {
    // One sample in the middle of every 32 x 32 block: a pixel away from
    // them finds its first cell on level 4 (cells of 32 pixels).
    const int size = 256, cell = 32;
    blitz::Array<Colour<unsigned char>, 2> image(size, size);
    blitz::Array<unsigned char, 2> status(size, size);
    image = Colour<unsigned char>(90, 60, 30, 255);
    status = 0;
    for (int i = cell / 2; i < size; i += cell)
        for (int j = cell / 2; j < size; j += cell) status(i, j) = 128 | 2;
    const PalettePyramid<T8> pyramid =
        buildPalettePyramid<T8>(image, SampleSelector{&status, 1.0f, 1.0f, 2}, 10.0, 1, ProgressRange());

    // Lines across the upper half of the second row of blocks, the middle
    // and the lower half's first row that holds no sample's finer cells; and
    // the same down the columns.
    struct Line {
        int at;
        bool alongRow;
    };
    for (const Line line : {Line{33, true}, Line{40, true}, Line{47, true}, Line{33, false}, Line{47, false}}) {
        Trust::BesideCells beside;
        std::map<unsigned, float> before;
        for (int k = 0; k < size; ++k) {
            const int r = line.alongRow ? line.at : k, c = line.alongRow ? k : line.at;
            const FoundPalette<T8> own = findPalette(pyramid, r, c, 0);
            ASSERT_TRUE(own.found);
            ASSERT_EQ(own.level, 4) << r << "," << c;
            Trust::CellTaps taps;
            Trust::cellTaps(pyramid, r, c, own, beside, taps);
            std::map<unsigned, float> weights;
            float sum = 0.0f;
            for (int t = 0; t < taps.count; ++t) {
                EXPECT_EQ(taps.cell[t]->level, 4);
                weights[taps.cell[t]->palette.firstCluster()] += taps.weight[t];
                sum += taps.weight[t];
            }
            EXPECT_NEAR(sum, 1.0f, 1e-6f) << r << "," << c;
            if (k > 0) {
                // A cell read by one of the two pixels only has a weight of
                // at most one step there; one read by both changes by one.
                std::map<unsigned, float> change = weights;
                for (const auto& [key, w] : before) change[key] -= w;
                for (const auto& [key, d] : change)
                    EXPECT_LE(std::fabs(d), 1.0f / float(cell) + 1e-5f)
                        << "cell " << key << " at " << r << "," << c << (line.alongRow ? " along the row" : " down");
            }
            before = weights;
        }
    }
}

TEST(CellTaps, WhereTheFirstLevelWithSamplesChangesTheWeightsStillChangeByLittleSteps) {
    // The left half holds a sample in the middle of every 32 x 32 block (its
    // first cells are on level 4), the right half one in the middle of
    // every 128 x 128 block: there a pixel's first cell is on level 4, 5 or
    // 6 by its place, and the taps of its own first cell alone change by a
    // cell's whole weight where its neighbour first holds samples on
    // another level.
    const int size = 256;
    blitz::Array<Colour<unsigned char>, 2> image(size, size);
    blitz::Array<unsigned char, 2> status(size, size);
    image = Colour<unsigned char>(90, 60, 30, 255);
    status = 0;
    for (int i = 16; i < size; i += 32)
        for (int j = 16; j < size / 2; j += 32) status(i, j) = 128 | 2;
    for (int i = 64; i < size; i += 128) status(i, 192) = 128 | 2;
    const PalettePyramid<T8> pyramid =
        buildPalettePyramid<T8>(image, SampleSelector{&status, 1.0f, 1.0f, 2}, 10.0, 1, ProgressRange());

    struct Line {
        int at;
        bool alongRow;
    };
    auto weightsOf = [](const Trust::CellTaps& taps) {
        std::map<unsigned, float> weights;
        float sum = 0.0f;
        for (int t = 0; t < taps.count; ++t) {
            weights[unsigned(taps.cell[t]->level) << 24 | taps.cell[t]->palette.firstCluster()] += taps.weight[t];
            sum += taps.weight[t];
        }
        EXPECT_NEAR(sum, 1.0f, 1e-5f);
        return weights;
    };
    auto largestChange = [](std::map<unsigned, float> now, const std::map<unsigned, float>& then) {
        for (const auto& [key, w] : then) now[key] -= w;
        float largest = 0.0f;
        for (const auto& [key, d] : now) largest = std::max(largest, std::fabs(d));
        return largest;
    };
    float worstOwn = 0.0f;
    for (const Line line : {Line{40, true}, Line{70, true}, Line{100, true}, Line{150, false}, Line{200, false}}) {
        Trust::AroundCache around;
        Trust::BesideCells beside, ownBeside;
        std::map<unsigned, float> before, ownBefore;
        for (int k = 0; k < size; ++k) {
            const int r = line.alongRow ? line.at : k, c = line.alongRow ? k : line.at;
            const FoundPalette<T8> own = findPalette(pyramid, r, c, kFirstShiftedLevel);
            ASSERT_TRUE(own.found);
            Trust::CellTaps taps, ownTaps;
            Trust::aroundTaps(pyramid, r, c, own, beside, around, taps);
            Trust::cellTaps(pyramid, r, c, own, ownBeside, ownTaps);
            const std::map<unsigned, float> weights = weightsOf(taps), ownWeights = weightsOf(ownTaps);
            if (k > 0) {
                // The four cells' shares change by 2/32 at most from one
                // pixel to the next, a first cell's taps by 1/32.
                EXPECT_LE(largestChange(weights, before), 3.0f / 32.0f + 1e-5f)
                    << r << "," << c << (line.alongRow ? " along the row" : " down");
                worstOwn = std::max(worstOwn, largestChange(ownWeights, ownBefore));
            }
            before = weights;
            ownBefore = ownWeights;
        }
    }
    // The fixture has the steps the taps of the pixel's own first cell make.
    EXPECT_GT(worstOwn, 0.25f);
}

// A Blend pixel of a brown near the brown keep samples and far from the red
// ones. In every 128 x 128 block a brown sample lies near the upper left
// corner and a red one near the lower right: the block's lower right
// quarter holds red alone on levels 4 and 5, the rest of the block climbs
// to level 6, which holds both. Where the first keep cell's level changes,
// the evidence hands over from one cell's answer to the other's by little
// steps of the place, never all at once along the cells' edge (a block
// with straight sides in the cut-out).
TEST(CellTaps, ABlendPixelsEvidenceChangesByLittleStepsWhereItsFirstKeepCellsLevelChanges) {
    const int size = 256;
    typedef Colour<unsigned char> P8;
    const P8 red(200, 40, 40, 255), brown(90, 60, 30, 255), blue(40, 40, 200, 255);
    blitz::Array<P8, 2> image(size, size);
    blitz::Array<unsigned char, 2> keep(size, size), drop(size, size);
    image = blue;
    keep = 0;
    drop = 0;
    for (int i = 16; i < size; i += 32)
        for (int j = 16; j < size; j += 32) drop(i, j + 8) = 128 | 4;
    for (int i = 0; i < size; i += 128)
        for (int j = 0; j < size; j += 128) {
            image(i + 16, j + 16) = brown;
            keep(i + 16, j + 16) = 128 | 2;
            image(i + 96, j + 96) = red;
            keep(i + 96, j + 96) = 128 | 2;
        }
    const PalettePyramid<T8> fg =
        buildPalettePyramid<T8>(image, SampleSelector{&keep, 1.0f, 1.0f, 2}, 10.0, 1, ProgressRange());
    const PalettePyramid<T8> bg =
        buildPalettePyramid<T8>(image, SampleSelector{&drop, 1.0f, 1.0f, 4}, 10.0, 1, ProgressRange());
    typedef MatteStage<Depth8> Stage;
    const float X[3] = {92.0f, 62.0f, 32.0f};
    for (const int r : {80, 88, 120, 208, 248}) {
        auto spread = std::make_unique<Stage::Trust::CellSpread>();
        int before = -1, highest = 0, lowest = 255;
        for (int c = 0; c < size; ++c) {
            const int away = Stage::evidenceAt(fg, bg, r, c, X, true, false, *spread, nullptr).away;
            highest = std::max(highest, away);
            lowest = std::min(lowest, away);
            // The four cells around share out by 1/32 of the place a pixel,
            // a first cell's own taps by as much again.
            if (before >= 0) {
                EXPECT_LE(std::abs(away - before), 3 * 255 / 32 + 2) << r << "," << c;
            }
            before = away;
        }
        // The fixture takes opacity away in the red quarters and not near
        // the brown samples.
        EXPECT_GT(highest - lowest, 128) << r;
    }
}

}  // namespace cell_taps_test
