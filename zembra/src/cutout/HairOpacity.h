// The opacity pass of the hair matting: per pixel, the pair of its
// mattings' estimates (their 3x3 medians, or its own where that fits
// better), the hair's opacity and colour along it, and the plain result
// moved towards that hair as far as PlainResultTrust allows.
#ifndef ZEMBRA_SRC_CUTOUT_HAIROPACITY_H
#define ZEMBRA_SRC_CUTOUT_HAIROPACITY_H

#include "cutout/CoarseMatting.h"
#include "cutout/Depth.h"
#include "cutout/MattingEstimates.h"
#include "cutout/MixedKeepSamples.h"
#include "cutout/PlainResultTrust.h"
#include "cutout/StatusBrackets.h"
#include "cutout/WantedIndex.h"
#include "utility/Colour.h"
#include "utility/PixelBox.h"
#include "utility/Progress.h"

#include <blitz/array.h>

#include <algorithm>
#include <cstddef>
#include <limits>
#include <vector>

namespace ostrel {
namespace matting {

// The squared distance from X to the segment F..F+d, where q = |d|^2.
inline float squaredOffPair(const float X[3], const float F[3], const float d[3], float q) {
    float e[3];
    for (int k = 0; k < 3; ++k) e[k] = X[k] - F[k];
    const float along = q > 0.0f ? std::min(std::max((e[0] * d[0] + e[1] * d[1] + e[2] * d[2]) / q, 0.0f), 1.0f) : 0.0f;
    float off = 0.0f;
    for (int k = 0; k < 3; ++k) off += (e[k] - along * d[k]) * (e[k] - along * d[k]);
    return off;
}

// Depth: one of the output depths of cutout/Depth.h. It reads a matte
// stage's mattings and statuses and writes its output (or, while the stage
// keeps the first of two mattings, that matting's opacity).
template <class Depth>
class HairOpacity {
public:
    typedef typename Depth::Channel T;
    typedef blitz::Array<utility::Colour<T>, 2> Image;

    // What the pass reads and where it writes, all the stage's; each is
    // held only while the pass runs.
    struct Inputs {
        // The statuses through the brackets of the box's rows and columns.
        const StatusBrackets& statuses;
        const WantedIndex& wanted;
        // The first matting, and the second where one was made.
        const std::vector<MattingEstimates<Depth>>& mattings;
        // The picture, at output size, and the output (a view of the stage's).
        const Image& input;
        Image output;
        int threads;
        // Whether any pixel to matte is unpainted: its evidence then reads
        // the rows around it.
        bool unpainted;
        CheckedShare checkedShare;
        // Where the first of two mattings' opacity is kept.
        CoarseMatting<Depth>& coarse;
    };

    explicit HairOpacity(const Inputs& in);
    // The pass over the box, in row bands on `threads` threads.
    void run(utility::ProgressRange range);

    // The hair's opacity and colour for the pixel of colour X and shares K
    // and D, from its median pair fm, bm or its own pair ownFe, ownBe; the
    // pair it took goes to F and d = G - F.
    static utility::Colour<T> hairPixel(const float X[3], float K, float D, const utility::Vec<T, 3>& fm,
                                        const utility::Vec<T, 3>& bm, const utility::Vec<T, 3>& ownFe,
                                        const utility::Vec<T, 3>& ownBe, float F[3], float d[3]);

private:
    typedef blitz::Array<utility::Vec<T, 3>, 2> Estimate;
    typedef typename PlainResultTrust<Depth>::Evidence Evidence;
    // One matting's own estimates, its backgrounds after the keep edge, and
    // the rows of evidence an unpainted pixel reads, over a tile of rows.
    struct Tile {
        // The own estimates, and the backgrounds after the keep edge.
        Estimate fe, be, after;
        // The medians of row medianRow, worked out at its first pixel that
        // reads them.
        std::vector<utility::Vec<T, 3>> fms, bms;
        int medianRow = std::numeric_limits<int>::min();
        // The evidence of the rows above, at and below the current row, for
        // the unpainted pixels.
        std::vector<unsigned char> above, here, below;
    };

    static void mixedPair(const utility::Vec<T, 3>& fe, const utility::Vec<T, 3>& be, const float X[3], float K,
                          float D, float F[3], float d[3]);
    static bool betterFit(const float X[3], const float F1[3], const float d1[3], const float F2[3], const float d2[3]);
    // The hair's opacity and colour for the pixel of colour X from the pair
    // F..F+d.
    static utility::Colour<T> hairOf(const float X[3], const float F[3], const float d[3]);

    // The pixels' own estimates of matting `which` over rows r0..r1 of the
    // box, into f and b.
    void ownEstimates(std::size_t which, int r0, int r1, Estimate& f, Estimate& b) const;
    void medians(const Estimate& f, const Estimate& b, int r, std::vector<T>& scratch, utility::Vec<T, 3>* fm,
                 utility::Vec<T, 3>* bm) const;
    void awayRow(std::size_t which, int r, std::vector<unsigned char>& out) const;
    // The hair of the first matting for pixel (r, c) of colour X and shares
    // K, D: moved from `plain` only as far as that matting trusts it, taken
    // as it is, or the share `checked` of the way from the hair as it is to
    // the checked move (raised where the hair's pair does not explain X and
    // the plain result is there); with `off`, also how far (8-bit units) X
    // lies from the hair's pair and, in keepOff, from its keep end; with
    // dropEnd, that pair's drop end.
    utility::Colour<T> trustedHair(Tile& tile, int r, int c, std::size_t at, const float X[3], float K, float D,
                                   const utility::Colour<T>& plain, float& checked, std::vector<T>& scratch,
                                   float* off = nullptr, float* keepOff = nullptr, float* dropEnd = nullptr) const;
    // For the unpainted pixel (r, c) of colour X and shares K, D, whose pair
    // F..F+d moved `plain` to `own` under `evidence`: the mean of that and
    // of the moves of the pairs of the pixels of colour X around that
    // explain it; `off` the same way.
    utility::Colour<T> inProportion(const Tile& tile, int r, int c, const float X[3], float K, float D,
                                    const float F[3], const float d[3], const utility::Colour<T>& plain,
                                    const Evidence& evidence, const utility::Colour<T>& own, float* off) const;
    // plainCols: the statuses' plainColumns().
    void matteRows(int r0, int r1, std::vector<Tile>& tiles, bool plainCols, std::vector<T>& scratch);

    Inputs in_;
    // The statuses' box.
    const utility::PixelBox& box_;
};

}  // namespace matting
}  // namespace ostrel

#endif
