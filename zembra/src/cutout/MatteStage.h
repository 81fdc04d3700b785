// The matting of one complex-hair region at one output depth: palette
// pyramids of its keep and drop pixels, a foreground and background
// estimate per pixel, their 3x3 medians, and from them opacity and colour.
// The stage finds the pixels to estimate (WantedPixels), makes the
// mattings and their keep edge, and leaves the opacity to HairOpacity, the
// plain result's trust to PlainResultTrust, which Blend pixels that trust
// applies to to MixedKeepSamples, and the second, coarse matting's samples
// and its share of the opacity to CoarseMatting. Which work goes side by
// side and where memory goes back is the MattingPlan's.
#ifndef ZEMBRA_SRC_CUTOUT_MATTESTAGE_H
#define ZEMBRA_SRC_CUTOUT_MATTESTAGE_H

#include "cutout/CoarseMatting.h"
#include "cutout/ColourCluster.h"
#include "cutout/ColourVector.h"
#include "cutout/Depth.h"
#include "cutout/ForegroundEstimate.h"
#include "cutout/HairOpacity.h"
#include "cutout/MaskRegion.h"
#include "cutout/Matte.h"
#include "cutout/MattingEstimates.h"
#include "cutout/MattingPlan.h"
#include "cutout/MixedKeepSamples.h"
#include "cutout/PlainResultTrust.h"
#include "cutout/StatusBrackets.h"
#include "cutout/WantedIndex.h"
#include "utility/BackgroundTask.h"
#include "utility/Colour.h"
#include "utility/DefaultInit.h"
#include "utility/PixelBox.h"
#include "utility/Progress.h"
#include "zembra.h"

#include <blitz/array.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace ostrel {
namespace matting {

// Depth: one of the output depths of cutout/Depth.h.
template <class Depth>
class MatteStage {
public:
    typedef typename Depth::Channel T;
    typedef cbbTypes<T> Types;
    typedef blitz::Array<utility::Colour<T>, 2> Image;
    typedef blitz::Array<utility::Vec<T, 3>, 2> Estimate;

    // In the order and with the threads `plan` gives, made for the box of
    // `region` (StatusBrackets::outputBox).
    MatteStage(const Image& input, blitz::Array<unsigned char, 2>& status, Image output,
               const utility::PixelBox& region, const Float2& scale, const MaskRegion& patch, const MattingPlan& plan,
               const PlainResult& plainResult = PlainResult())
        : input_(input),
          statuses_(status),
          output_(output),
          region_(region),
          scale_(scale),
          patch_(patch),
          plan_(plan),
          threads_(plan.threads()),
          plainResult_(plainResult) {}

    // 0 done (or nothing to matte, or left to the later passes), 1 the
    // per-pixel estimate failed and nothing was written.
    int run(utility::ProgressRange range);

    typedef PlainResultTrust<Depth> Trust;
    // The evidence of pixel (r, c) of colour X (see MatteStage.cpp), from
    // the pyramids and what `spreadOf` holds of the pixels before it alone:
    // the tests walk it along lines of pixels.
    static typename Trust::Evidence evidenceAt(const PalettePyramid<Types>& fg, const PalettePyramid<Types>& bg, int r,
                                               int c, const float X[3], bool blend, bool unpaintedPixel,
                                               typename Trust::CellSpread& spreadOf,
                                               const FoundPalette<Types>* estimated);

private:
    // Whether any pixel of the region is pending (and, with unpaintedOnly,
    // unpainted as well).
    bool anyPending(bool unpaintedOnly = false) const;
    void leaveToLaterPasses();
    bool moreKeepSamples() const;
    // How far each output pixel, a Blend pixel, keeps the plain result's
    // checks (found by findMixedKeepSamples).
    CheckedShare checkedShare() const {
        return CheckedShare{mixed_ ? &*mixed_ : nullptr, everywhere_, scale_, readsPlain()};
    }
    // Whether the opacity pass reads the plain result: at pixels it checks,
    // and where output pixels take shares of several statuses (at a keep
    // or drop edge, or without estimates of their own). At the statuses'
    // own size an unchecked matting takes every pixel's hair as it is.
    bool readsPlain() const { return checked_ || scale_[0] != 1.0f || scale_[1] != 1.0f; }
    // Has the plain result produced where the opacity pass reads it and the
    // caller left it to the stage; false where that failed.
    bool plainWhereRead(utility::ProgressRange range) {
        return !(readsPlain() && plainResult_) || plainResult_(range) == 0;
    }
    // The mixed keep samples and whether a pending Blend pixel lies within
    // their reach (found by run), on `threads` threads.
    void findMixedKeepSamples(int threads);
    typedef MattingEstimates<Depth> Matting;
    typedef EdgeValue<T> Edge;
    // Also finds keepEdgePixels_.
    void findWanted();
    // What the opacity pass reads and where it writes.
    typename HairOpacity<Depth>::Inputs opacityInputs();
    // With `coarse`, a pixel takes the pair of the pixel on its left where
    // that has one (a coarse matting's pairs, at half the work).
    bool estimate(const PalettePyramid<Types>& fg, const PalettePyramid<Types>& bg, Matting& m, bool coarse,
                  utility::ProgressRange range);
    // The pyramids of the samples (less those `leftOut` marks) and the
    // estimates from them into m; false where the estimate failed. Sets
    // `none` where a side has no sample left, and then estimates nothing.
    // The pyramids' release goes to `release`. With `leftOut`, a coarse
    // estimate (see estimate). `afterBuild`, where given, runs once the
    // pyramids are built, before the estimate; false fails the matting.
    bool matting(bool any, PixelBits* leftOut, Matting& m,
                 std::optional<utility::BackgroundTask>& release, bool& none, utility::ProgressRange built,
                 utility::ProgressRange range, const std::function<bool(utility::ProgressRange)>& afterBuild = {});
    std::vector<Edge> keepEdge(const Matting& m) const;

    // The steps of run.
    bool placeBox();
    // The second, coarse matting on its way.
    struct Second;
    // The samples the second matting leaves out, into second; false where
    // there is no second matting to make.
    bool findOutliers(Second& second) const;
    void makeSecond(Second& second, utility::ProgressRange built, utility::ProgressRange estimated);
    // The keep edge and the tally of short pairs of matting m.
    void filter(Matting& m);
    // After the first matting: its opacity kept, and the second matting
    // made (or joined) in its place; false where its estimate failed.
    bool secondInPlaceOfFirst(Second& second, std::optional<utility::BackgroundTask>& release,
                              utility::ProgressRange& range);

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
    const MattingPlan plan_;
    const int threads_;
    // Produces the plain result a checked matting falls back on; empty
    // where the caller has produced it already.
    PlainResult plainResult_;
    // Whether any pixel to matte is unpainted (the opacity pass then
    // reads the evidence of the rows around each row).
    bool unpainted_ = false;
    std::optional<MixedKeepSamples> mixed_;
    bool everywhere_ = false;
    // Whether any pixel keeps the plain result unless its evidence trusts
    // the hair: an unpainted pixel, or a Blend pixel near mixed keep
    // samples. Without one, no second matting is made.
    bool checked_ = false;
    // The region's output pixels, clipped to the output (found by run).
    utility::PixelBox box_;
    // The statuses as the box's pixels read them (found by run).
    StatusBrackets at_;
    // The pixels whose estimates are made; any other pixel's estimate is
    // its own colour.
    WantedIndex wanted_;
    std::vector<Matting> mattings_;
    // Made beside the first matting or after it, as the plan says.
    struct Second {
        Matting matting;
        PixelBits outliers;
        HairColours colours;
        // Whether samples stand out (a second matting is made), whether a
        // side had no sample left, and whether its estimate went well.
        bool some = false, none = false, made = true;
        std::optional<utility::BackgroundTask> release, beside;
    };
    // The first matting's opacity, kept while the second is made.
    CoarseMatting<Depth> coarse_;
    // The keep pixels that have a keep-edge neighbour, by index in scan
    // order: estimatedPixels looks for them anyway, so keepEdge need not.
    std::vector<int64_t> keepEdgePixels_;
};

}  // namespace matting
}  // namespace ostrel

#endif
