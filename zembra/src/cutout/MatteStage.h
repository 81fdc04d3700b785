// The matting of one complex-hair region at one output depth: palette
// pyramids of its keep and drop pixels, a foreground and background
// estimate per pixel, their 3x3 medians, and from them opacity and colour.
#ifndef ZEMBRA_SRC_CUTOUT_MATTESTAGE_H
#define ZEMBRA_SRC_CUTOUT_MATTESTAGE_H

#include "cutout/ColourCluster.h"
#include "cutout/ColourVector.h"
#include "cutout/Depth.h"
#include "cutout/ForegroundEstimate.h"
#include "cutout/MaskRegion.h"
#include "utility/BackgroundTask.h"
#include "utility/Colour.h"
#include "utility/PixelBox.h"
#include "utility/Progress.h"
#include "zembra.h"

#include <blitz/array.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace ostrel {
namespace matting {

template <class Depth>
class WantedPixels;

// Depth: one of the output depths of cutout/Depth.h.
template <class Depth>
class MatteStage {
public:
    typedef typename Depth::Channel T;
    typedef cbbTypes<T> Types;
    typedef blitz::Array<utility::Colour<T>, 2> Image;
    typedef blitz::Array<utility::Vec<T, 3>, 2> Estimate;

    // Its pools run `threads` threads.
    MatteStage(const Image& input, blitz::Array<unsigned char, 2>& status, Image output,
               const utility::PixelBox& region, const Float2& scale, const MaskRegion& patch, int threads)
        : input_(input),
          statuses_(status),
          output_(output),
          region_(region),
          scale_(scale),
          patch_(patch),
          threads_(threads) {}

    // 0 done (or nothing to matte, or left to the later passes), 1 the
    // per-pixel estimate failed and nothing was written.
    int run(utility::ProgressRange range);
    // After run: whether the region was matted for the least peak memory,
    // so the caller returns the freed pages once the stage is gone.
    bool frugal() const { return frugal_; }

private:
    struct Bracket {
        int lower;  // the lower mapping
        int i0, i1;
        float w0, w1;
        int nearest;
    };
    std::vector<Bracket> brackets(int first, int last, int axis) const;
    // Whether any pixel of the region is pending (and, with unpaintedOnly,
    // unpainted as well).
    bool anyPending(bool unpaintedOnly = false) const;
    void leaveToLaterPasses();
    bool moreKeepSamples() const;
    unsigned char lowerStatus(int r, int c) const {
        return statuses_(rows_[std::size_t(r - box_.lower[0])].lower, cols_[std::size_t(c - box_.lower[1])].lower);
    }
    unsigned char nearestStatus(int r, int c) const {
        return statuses_(rows_[std::size_t(r - box_.lower[0])].nearest, cols_[std::size_t(c - box_.lower[1])].nearest);
    }
    static bool pending(unsigned char s) { return (s & ZE_MASK_PENDING) != 0 && (s & ZE_MASK_DONE) == 0; }
    static bool unpainted(unsigned char s) { return (s & (ZE_KEEP | ZE_DROP | ZE_BLEND)) == 0; }
    // Whether the stage writes output pixel (r, c): by its nearest status,
    // as the mask core decides which pixels the matting has settled. By
    // the lower status, the first output rows and columns of a patch's
    // status pixel (left of and above its centre) would fall to neither.
    bool toMatte(int r, int c) const { return pending(nearestStatus(r, c)); }
    // The two status rows and weights of row r's bracket, found once per row.
    struct StatusRows {
        const unsigned char* row[2];
        std::ptrdiff_t step;
        float w[2];
    };
    StatusRows statusRows(int r) const;
    // lowerStatus(r, c) for the StatusRows of row r: the lower mapping is
    // the first of each bracket.
    unsigned char lowerStatus(const StatusRows& rows, int c) const {
        return rows.row[0][std::ptrdiff_t(cols_[std::size_t(c - box_.lower[1])].i0) * rows.step];
    }
    bool plainColumns() const;
    void keepDropShares(const StatusRows& rows, int c, float& K, float& D) const;
    // Rows per band for the passes over the box, and the count of bands.
    static int bandRows(const utility::PixelBox& box, int threads);
    static int bandCount(const utility::PixelBox& box, int rows);
    // It reads the statuses through the stage's brackets, as the passes do.
    friend class WantedPixels<Depth>;
    // Also finds keepEdgePixels_.
    blitz::Array<unsigned char, 2> estimatedPixels();
    void indexWanted();
    utility::Vec<T, 3> ownColour(int r, int c) const;
    std::size_t wantedIndex(int r, int c) const;
    struct Matting;
    // With `coarse`, a pixel takes the pair of the pixel on its left where
    // that has one (a coarse matting's pairs, at half the work).
    bool estimate(const PalettePyramid<Types>& fg, const PalettePyramid<Types>& bg, Matting& m, bool coarse,
                  utility::ProgressRange range);
    // The pyramids of the samples (less those `leftOut` marks) and the
    // estimates from them into m; false where the estimate failed. Sets
    // `none` where a side has no sample left, and then estimates nothing.
    // The pyramids' release goes to `release`. With `leftOut`, a coarse
    // estimate (see estimate).
    bool matting(bool any, PixelBits* leftOut, Matting& m,
                 std::optional<utility::BackgroundTask>& release, bool& none, utility::ProgressRange built,
                 utility::ProgressRange range);
    // The samples that stand out from their own side's around them
    // (cutout/SampleOutliers.h), and every drop sample off the grid of even
    // rows and columns, over the input's domain; false where none stands
    // out, or where either side would have none left.
    bool outlierSamples(PixelBits& leftOut) const;
    void medians(const Estimate& f, const Estimate& b, int r, std::vector<T>& scratch, utility::Vec<T, 3>* fm,
                 utility::Vec<T, 3>* bm) const;
    bool keepEdgeNeighbour(int r, int c, utility::Point& n) const;
    struct EdgeValue {
        int64_t at;  // index in scan order
        utility::Vec<T, 3> b;
    };
    std::vector<EdgeValue> keepEdge(const Matting& m) const;
    void ownEstimates(const Matting& m, int r0, int r1, Estimate& f, Estimate& b) const;
    void opacity(utility::ProgressRange range);
    void awayRow(const Matting& m, int r, std::vector<unsigned char>& out) const;
    // One matting's own estimates, its backgrounds after the keep edge, and
    // the rows of evidence an unpainted pixel reads, over a tile of rows.
    struct Tile;
    // The hair of matting m for pixel (r, c) of colour X and shares K, D,
    // moved from `plain` only as far as m trusts it; with `off`, also how
    // far (8-bit units) X lies from the hair's pair.
    utility::Colour<T> trustedHair(const Matting& m, Tile& tile, int r, int c, std::size_t at, const float X[3],
                                   float K, float D, const utility::Colour<T>& plain, std::vector<T>& scratch,
                                   float* off = nullptr) const;
    // plainCols: plainColumns().
    void opacityRows(int r0, int r1, std::vector<Tile>& tiles, bool plainCols, std::vector<T>& scratch);
    static void mixedPair(const utility::Vec<T, 3>& fe, const utility::Vec<T, 3>& be, const float X[3], float K,
                          float D, float F[3], float d[3]);
    static bool betterFit(const float X[3], const float F1[3], const float d1[3], const float F2[3],
                          const float d2[3]);
    static utility::Colour<T> hairPixel(const float X[3], float K, float D, const utility::Vec<T, 3>& fm,
                                        const utility::Vec<T, 3>& bm, const utility::Vec<T, 3>& ownFe,
                                        const utility::Vec<T, 3>& ownBe, float F[3], float d[3]);
    static float pairTrust(const float X[3], const float F[3], const float d[3]);
    static float squaredOffPair(const float X[3], const float F[3], const float d[3], float q);
    static float nearestRepresentative(const Quadrant<Types>& cell, const float X[3]);
    // How far the hair may take opacity away from the plain result and add
    // opacity to it, as shares of 255.
    struct Evidence {
        unsigned char away = 0, add = 0;
    };
    // The keep cell whose spread a worker found last, and the radii of its
    // clusters once a pixel asked for its nearest member.
    struct CellSpread {
        std::uint32_t first = UINT32_MAX;
        int level = -1;
        float spread = 0.0f;
        std::vector<float> radii;
        bool haveRadii = false;
    };
    static float memberSpread(const Quadrant<Types>& cell);
    static void clusterRadii(const Quadrant<Types>& cell, std::vector<float>& radii);
    static float nearestMember(const Quadrant<Types>& cell, const std::vector<float>& radii, const float X[3],
                               float cap);
    static Evidence evidence(float keepDistance, float dropDistance, float keepSpread, float keepMember);
    // How far the plain pass's own pair lets the hair's pair overrule it.
    struct PlainPair {
        float away = 1.0f, add = 1.0f;
    };
    static PlainPair plainPair(const float X[3], const utility::Colour<T>& plain, const float F[3], const float d[3]);
    // The length of the plain pass's pair that `plain` shows, or 0; v gets
    // X less the plain colour.
    static float plainLength(const float X[3], const utility::Colour<T>& plain, float v[3]);
    // Tallies, per block of the box, the wanted pixels whose plain result
    // shows a pair and those of them whose own pair is much shorter.
    void tallyShortPairs(Matting& m);
    // How far the pairs around (r, c) let the hair move the plain result.
    float regionalTrust(const Matting& m, int r, int c) const;
    void keepPlainUnlessTrusted(const Matting& m, utility::Colour<T>& plain, const utility::Colour<T>& hair,
                                const float X[3], const float F[3], const float d[3], const Evidence& evidence, int r,
                                int c) const;

    // The picture, at output size.
    const Image& input_;
    // The mask's statuses, at their own size.
    blitz::Array<unsigned char, 2>& statuses_;
    // Where the matted pixels go, at output size.
    Image output_;
    // The region to matte, in status pixels.
    utility::PixelBox region_;
    // Output pixels per status pixel, along each axis.
    Float2 scale_;
    const MaskRegion& patch_;
    int threads_;
    bool frugal_ = false;
    // Whether any pixel to matte is unpainted (opacityRows then reads the
    // evidence of the rows around each row).
    bool unpainted_ = false;
    // The region's output pixels, clipped to the output (found by run).
    utility::PixelBox box_;
    std::vector<Bracket> rows_, cols_;
    // The estimates of the wanted pixels only, in scan order; any other
    // pixel's estimate is its own colour. start_ holds the index of the
    // first wanted pixel of each row's stretch of kAcross columns.
    static constexpr int kAcross = 512;
    blitz::Array<unsigned char, 2> wanted_;
    std::vector<std::size_t> start_;
    int stretches_ = 0;
    // One matting of the wanted pixels: from all samples, and a coarse one
    // from the samples less those that stand out from their side's around
    // them. The cut-out is the mean of the two: each is right where the
    // other goes wrong (mixed samples spoil the first's pairs; the second
    // misses true colours a textured side holds).
    struct Matting {
        std::vector<utility::Vec<T, 3>> foreground, background;
        // Per wanted pixel, what its colour says of the plain result.
        std::vector<Evidence> evidence;
        // Per block of kBlock x kBlock output pixels, row by row: the share
        // of the wanted pixels around it with a plain pair whose own pair
        // is much shorter; blockCols_ blocks to a row.
        std::vector<float> shortShare;
        std::vector<EdgeValue> edge;
    };
    std::vector<Matting> mattings_;
    // The first matting's opacity at each wanted pixel, kept while the
    // second matting is made (empty with one matting); storing_ while the
    // opacity pass writes it.
    std::vector<T> firstOpacity_;
    // and how far its colour lay from the first matting's pair (8-bit
    // units, at most 255).
    std::vector<unsigned char> firstOff_;
    bool storing_ = false;
    static constexpr int kBlock = 16;
    int blockRows_ = 0, blockCols_ = 0;
    // The keep pixels that have a keep-edge neighbour, by index in scan
    // order: estimatedPixels looks for them anyway, so keepEdge need not.
    std::vector<int64_t> keepEdgePixels_;
};

}  // namespace matting
}  // namespace ostrel

#endif
