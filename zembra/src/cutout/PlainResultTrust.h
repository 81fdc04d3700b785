// How far the hair matting may move the plain pass's result at a pixel:
// the evidence of the pixel's own colour against its first keep and drop
// cells, the plain pass's own pair, and the pairs of the pixels around.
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

    // How far the hair may take opacity away from the plain result and add
    // opacity to it, as shares of 255. No initial values: the estimate
    // writes every wanted pixel's, on the threads that first touch its pages.
    struct Evidence {
        unsigned char away, add;
    };
    // A cell's representative colours as floats, one array per channel,
    // held for the pixels that read the cell one after another.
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
        // each one's squared distance stays in `squared`.
        float nearest(const float X[3], bool keepSquared = false);
    };
    // The first keep and drop cells a worker read last: their colours, the
    // keep cell's spread, and the radii of its clusters once a pixel asked
    // for its nearest member.
    struct CellSpread {
        CellColours keep, drop;
        float spread = 0.0f;
        std::vector<float> radii;
        bool haveRadii = false;
        // The first keep and drop cells of the pixels of row `row`,
        // columns 2 * `pair` and the one after: on every level they read
        // the same cells.
        int row = -1, pair = -1;
        FoundPalette<Types> keepCell, dropCell;
    };

    // How far a wanted pixel's own colour lets the hair move it off the
    // plain result, from the distances of its colour to the nearest keep and
    // drop colours of its first cells, the spread of the keep cell's colours
    // and the distance to the keep cell's nearest member (the largest float
    // where it is not asked), for a pixel painted or `unpainted`.
    static Evidence evidence(float keepDistance, float dropDistance, float keepSpread, float keepMember,
                             bool unpainted);
    static float memberSpread(const Quadrant<Types>& cell);
    static void clusterRadii(const Quadrant<Types>& cell, std::vector<float>& radii);
    // `keep` holds the colours of `cell`, with their squared distances
    // from X.
    static float nearestMember(const Quadrant<Types>& cell, const CellColours& keep, const std::vector<float>& radii,
                               const float X[3], float cap);
    // How far the pair F..F+d explains X, from 1 on the segment down to 0.
    static float pairTrust(const float X[3], const float F[3], const float d[3]);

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
