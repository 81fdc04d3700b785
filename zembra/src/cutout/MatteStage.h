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
#include "utility/Colour.h"
#include "utility/PixelBox.h"
#include "utility/Progress.h"
#include "zembra.h"

#include <blitz/array.h>

#include <cstdint>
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
    bool estimate(const PalettePyramid<Types>& fg, const PalettePyramid<Types>& bg, utility::ProgressRange range);
    void medians(const Estimate& f, const Estimate& b, int r, std::vector<T>& scratch, utility::Vec<T, 3>* fm,
                 utility::Vec<T, 3>* bm) const;
    bool keepEdgeNeighbour(int r, int c, utility::Point& n) const;
    struct EdgeValue {
        int64_t at;  // index in scan order
        utility::Vec<T, 3> b;
    };
    std::vector<EdgeValue> keepEdge() const;
    void ownEstimates(int r0, int r1, Estimate& f, Estimate& b) const;
    void opacity(const std::vector<EdgeValue>& edge, utility::ProgressRange range);
    // plainCols: plainColumns().
    void awayRow(int r, std::vector<unsigned char>& out) const;
    void opacityRows(int r0, int r1, const Estimate& fe, const Estimate& be, const Estimate& edge, bool plainCols,
                     std::vector<T>& scratch);
    static void mixedPair(const utility::Vec<T, 3>& fe, const utility::Vec<T, 3>& be, const float X[3], float K,
                          float D, float F[3], float d[3]);
    static bool betterFit(const float X[3], const float F1[3], const float d1[3], const float F2[3],
                          const float d2[3]);
    static utility::Colour<T> hairPixel(const float X[3], float K, float D, const utility::Vec<T, 3>& fm,
                                        const utility::Vec<T, 3>& bm, const utility::Vec<T, 3>& ownFe,
                                        const utility::Vec<T, 3>& ownBe, float F[3], float d[3]);
    static float pairTrust(const float X[3], const float F[3], const float d[3]);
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
    void tallyShortPairs();
    // How far the pairs around (r, c) let the hair move the plain result.
    float regionalTrust(int r, int c) const;
    void keepPlainUnlessTrusted(utility::Colour<T>& plain, const utility::Colour<T>& hair, const float X[3],
                                const float F[3], const float d[3], const Evidence& evidence, int r, int c) const;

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
    std::vector<utility::Vec<T, 3>> foregroundEstimates_, backgroundEstimates_;
    // Per wanted pixel, what its colour says of the plain result (evidence).
    std::vector<Evidence> evidence_;
    // Per block of kBlock x kBlock output pixels, row by row: the share of
    // the wanted pixels around it with a plain pair whose own pair is much
    // shorter; blockCols_ blocks to a row.
    static constexpr int kBlock = 16;
    std::vector<float> shortShare_;
    int blockRows_ = 0, blockCols_ = 0;
    // The keep pixels that have a keep-edge neighbour, by index in scan
    // order: estimatedPixels looks for them anyway, so keepEdge need not.
    std::vector<int64_t> keepEdgePixels_;
};

}  // namespace matting
}  // namespace ostrel

#endif
