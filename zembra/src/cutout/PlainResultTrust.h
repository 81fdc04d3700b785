// How far the hair matting may move the plain pass's result at a pixel:
// the evidence of the pixel's own colour against its first keep and drop
// cells and those beside them, the plain pass's own pair, and the pairs of
// the pixels around.
// Where the evidence is weak the plain result stands, so the hair is never
// worse than the plain way by more than its evidence allows.
#ifndef ZEMBRA_SRC_CUTOUT_PLAINRESULTTRUST_H
#define ZEMBRA_SRC_CUTOUT_PLAINRESULTTRUST_H

#include "cutout/ColourCluster.h"
#include "cutout/Depth.h"
#include "cutout/ForegroundEstimate.h"
#include "cutout/PalettePyramid.h"
#include "utility/Colour.h"
#include "utility/PixelBox.h"

#include <blitz/array.h>

#include <array>
#include <cstdint>
#include <vector>

namespace ostrel {
namespace matting {

class WantedIndex;

// Depth: one of the output depths of cutout/Depth.h. One per matting: it
// holds that matting's tally of short pairs over a matte stage's box.
template <class Depth>
class PlainResultTrust {
public:
    typedef typename Depth::Channel T;
    typedef cbbTypes<T> Types;
    typedef blitz::Array<utility::Colour<T>, 2> Image;

    // A Blend pixel loses opacity only as far as its colour lies off every
    // member of its first keep cell: fully from this distance (8-bit units).
    static constexpr float kOffKeepMember = 8.0f;
    // That distance in channel values.
    static float memberCap() { return kOffKeepMember * (float(Depth::Max) / 255.0f); }

    // How far the hair may take opacity away from the plain result and add
    // opacity to it, as shares of 255. No initial values: the estimate
    // writes every wanted pixel's, on the threads that first touch its pages.
    struct Evidence {
        unsigned char away, add;
    };
    // A cell's representative colours as floats, one array per channel
    // (`hold` pads them to whole vectors of far colours), held for the
    // pixels that read the cell one after another.
    struct CellColours {
        std::uint32_t first = UINT32_MAX;
        int level = -1, count = -1;
        std::vector<float> channel[3];
        // The cluster of each colour (empty clusters have none).
        std::vector<int> cluster;
        // Each colour's squared distance from the last X that asked for them.
        std::vector<float> squared;
        // Holds `cell`, found on `level`, unless it holds it already;
        // whether it took it now.
        bool hold(const Quadrant<Types>& cell, int level);
        // The distance from X to the nearest of them; with `keepSquared`,
        // each one's squared distance stays in `squared`. Otherwise, from a
        // colour `enough` or nearer found on, some distance at most that.
        float nearest(const float X[3], bool keepSquared = false, float enough = -1.0f);
    };
    // The most cells one first cell's taps hold (see cellTaps), and the most
    // a pixel reads on one side: those of up to four first cells (see
    // aroundTaps).
    static constexpr int kCellTaps = 4;
    static constexpr int kMostTaps = 4 * kCellTaps;
    // A cell's colours with what the evidence reads of them: on the keep
    // side the spread of its members and, once a pixel asked for its
    // nearest member, the members themselves.
    struct HeldCell {
        CellColours colours;
        float spread = 0.0f;
        // Once asked: each cluster's radius, and its members as floats,
        // one array per channel, cluster after cluster from memberStart,
        // each padded to whole vectors of far colours.
        std::vector<float> radii;
        std::vector<float> members[3];
        std::vector<std::uint32_t> memberStart;
        // Per colour, in the colours' order: the squared distance from its
        // representative beyond which no member lies within kOffKeepMember.
        std::vector<float> widestReach;
        bool haveMembers = false;
        void holdMembers(const Quadrant<Types>& cell);
        // The distance from X to the nearest member, where it is below
        // kOffKeepMember (in channel values); otherwise some distance of at
        // least that. The colours hold their squared distances from X.
        float nearestMember(const float X[3]) const;
    };
    // The cells of one side a worker read last, for the pixels after it: a
    // pixel near a cell's edge reads the cells beside it too.
    struct HeldCells {
        // The cells of a pixel and those of the pixels across its cells'
        // middles, which read the cells on the other side.
        std::array<HeldCell, 16> cells;
        std::size_t next = 0;
        // Where a pixel's tap found its cell: the same tap of the pixel
        // after it mostly reads the same cell.
        std::array<std::size_t, kMostTaps> lastOfTap{};
        // `cell`, found on `level`, held with its spread where `spread`;
        // `tap` is its place among the pixel's cells of this side.
        HeldCell& hold(const Quadrant<Types>& cell, int level, bool spread, int tap);
    };
    // The cells a pixel reads on one side and their weights: a first cell,
    // and from kFirstShiftedLevel up the cells across its edges nearest the
    // pixel, by the pixel's nearness to them (bilinear between the cells'
    // middles), so that no answer of one cell ends at its edge. The cells
    // are those the caller's cells and BesideCells hold.
    struct CellTaps {
        const FoundPalette<Types>* cell[kMostTaps];
        float weight[kMostTaps];
        // Each cell's key.
        std::uint64_t key[kMostTaps];
        int count = 0;
        // Adds `cell` with `weight`, or the weight to the cell held already.
        void add(const FoundPalette<Types>& cell, float weight);
    };
    // A cell's level and first cluster, which tell the cells of a pyramid
    // apart.
    static std::uint64_t cellKey(const FoundPalette<Types>& cell) {
        return std::uint64_t(std::uint32_t(cell.level)) << 32 | cell.palette.firstCluster();
    }
    // The cells beside a pixel's own cell, kept for the pixels of its row
    // and half of the cell after it, which read the same.
    struct BesideCells {
        FoundPalette<Types> cell[3];
        int row = -1, level = -1, column = 0, side = 0;
    };
    // The first cells, from kFirstShiftedLevel up, of the four cells of that
    // level whose middles lie around a pixel, kept for the pixels between
    // those middles; each with the cells beside it.
    struct AroundCells {
        int row = -1, column = -1;  // the upper left cell's, on that level
        // The distinct first cells, a place in a cell that climbs to each,
        // and the cells beside each.
        FoundPalette<Types> cell[4];
        int place[4][2];
        BesideCells beside[4];
        int distinct = 0;
        // The level all found ones lie on, or -2 where they differ.
        int level = -1;
        // Which of them each of the four cells climbs to.
        int of[4];
    };
    // Those of the last places read, by the column of their upper left
    // cell: a worker reads a few rows across some sixteen such places.
    typedef std::array<AroundCells, 32> AroundCache;
    // What a worker read of the last pixels' cells.
    struct CellSpread {
        HeldCells keep, drop;
        // The first keep and drop cells of the pixels of row `row`,
        // columns 2 * `pair` and the one after: on every level they read
        // the same cells.
        int row = -1, pair = -1;
        FoundPalette<Types> keepCell, dropCell;
        // Each side's first cell from the first shifted level, the same
        // for the pixels of one cell of that level, and that cell's place.
        FoundPalette<Types> shifted[2];
        int shiftedRow[2] = {-1, -1}, shiftedColumn[2] = {-1, -1};
        BesideCells keepBeside, dropBeside;
        AroundCache keepAround, dropAround;
    };
    // Adds the taps of pixel (r, c) whose first cell is `own`, each weight
    // times `share`, to `taps`.
    static void cellTaps(const PalettePyramid<Types>& pyramid, int r, int c, const FoundPalette<Types>& own,
                         BesideCells& beside, CellTaps& taps, float share = 1.0f);
    // The taps of pixel (r, c) whose first cell is `own` (its cells beside
    // in `beside`): where the four cells of the first shifted level around
    // it first hold samples on different levels, each of those on another
    // level than `own` adds its first cell's taps in proportion to the
    // pixel's nearness to it (bilinear between their middles), so that one
    // first cell's taps hand over to the other's; elsewhere its own taps.
    static void aroundTaps(const PalettePyramid<Types>& pyramid, int r, int c, const FoundPalette<Types>& own,
                           BesideCells& beside, AroundCache& cache, CellTaps& taps);
    // What the evidence reads of a keep cell at a pixel.
    struct KeepRead {
        float distance, spread, member;
    };

    // How far a wanted pixel's own colour lets the hair move it off the
    // plain result, from the distances of its colour to the nearest colours
    // of its keep and drop cells, the spread of each keep cell's colours and
    // the distance to its nearest member (the largest float where it is not
    // asked), for a pixel painted or `unpainted`: each pair of a keep and a
    // drop cell's evidence taken by the product of their weights.
    static Evidence evidence(const KeepRead* keep, const float* keepWeight, int keeps, const float* dropDistance,
                             const float* dropWeight, int drops, bool unpainted);
    // For the evidence of these keep reads: the drop distance at or below
    // which every drop distance gives the same evidence, or -1 where the
    // drop cells do not change it at all.
    static float dropFloor(const KeepRead* keep, int keeps, bool unpainted);
    static float memberSpread(const Quadrant<Types>& cell);
    // How far the pair F..F+d explains X, from 1 on the segment down to 0;
    // or the same from X's squared distance off the pair and q = |d|^2.
    static float pairTrust(const float X[3], const float F[3], const float d[3]);
    static float pairTrust(float offSquared, float q);

    // Tallies, per block of the wanted pixels' box, those whose plain
    // result (`plain`, at output size like `input`) shows a pair and those
    // of them whose own pair (of the matting with these estimates, in the
    // wanted pixels' order) is much shorter; in row bands on `threads`
    // threads.
    void tallyShortPairs(const WantedIndex& wanted, const Image& input, const Image& plain, int threads,
                         const utility::UninitVector<utility::Vec<T, 3>>& foreground,
                         const utility::UninitVector<utility::Vec<T, 3>>& background);
    // Moves `plain` towards `hair` only as far as the evidence and the pairs
    // around (r, c) trust it; F and d = G - F are the hair's pair.
    void keepPlainUnlessTrusted(utility::Colour<T>& plain, const utility::Colour<T>& hair, const float X[3],
                                const float F[3], const float d[3], const Evidence& evidence, int r, int c) const;

private:
    // How far the plain pass's own pair lets the hair's pair overrule it.
    struct PlainPair {
        float away = 1.0f, add = 1.0f;
    };
    static PlainPair plainPair(const float X[3], const utility::Colour<T>& plain, const float F[3], const float d[3]);
    // The length of the plain pass's pair that `plain` shows, or 0; v gets
    // X less the plain colour.
    static float plainLength(const float X[3], const utility::Colour<T>& plain, float v[3]);
    // How far the pairs around (r, c) let the hair move the plain result.
    float regionalTrust(int r, int c) const;

    static constexpr int kBlock = 16;
    // Set by the tally; zero before it, so that a matting made empty and
    // copied or moved over another copies no indeterminate value.
    utility::Point origin_ = utility::Point(0, 0);
    int blockRows_ = 0, blockCols_ = 0;
    // Per block of kBlock x kBlock output pixels, row by row: the share of
    // the wanted pixels around it with a plain pair whose own pair is much
    // shorter; blockCols_ blocks to a row.
    std::vector<float> shortShare_;
};

}  // namespace matting
}  // namespace ostrel

#endif
