// The second, coarse matting of a hair region: the samples it leaves out,
// and how its opacity joins the first matting's. Each is right where the
// other goes wrong: mixed samples spoil the first's pairs, and the second
// misses true colours a textured side holds; where the plain result's
// checks apply, the cut-out is their mean, or the second's where a Blend
// pixel's colour is that matting's keep colour or the first's drop end is
// the hair's colour, and no lower than the plain result where the drop end
// is the subject's colour.
#ifndef ZEMBRA_SRC_CUTOUT_COARSEMATTING_H
#define ZEMBRA_SRC_CUTOUT_COARSEMATTING_H

#include "cutout/ColourVector.h"
#include "cutout/Depth.h"
#include "cutout/PalettePyramid.h"
#include "utility/Colour.h"

#include <blitz/array.h>

#include <algorithm>

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace ostrel {
namespace matting {

// Per colour, how far it is the hair's or the subject's rather than the
// background's: the keep samples, those of them marked as mixed and the
// drop samples left unmarked, counted in colour cells, and the shares read
// between the cells' centres in proportion (trilinear), so that no cell's
// edge splits a run of colours.
struct HairColours {
    // Colours in cells of this many 8-bit units a side, 32 to a channel.
    static constexpr float kCell = 8.0f;
    static constexpr int kCellsPerChannel = 32;
    static constexpr std::size_t kCells = std::size_t(kCellsPerChannel) * kCellsPerChannel * kCellsPerChannel;
    // The cell of `colour` (8-bit units).
    static std::size_t cellOf(const float colour[3]) {
        std::size_t at = 0;
        for (int k = 0; k < 3; ++k)
            at = at * kCellsPerChannel +
                 std::size_t(std::min(std::max(int(colour[k] / kCell), 0), kCellsPerChannel - 1));
        return at;
    }

    // The last colour a share of one kind was read for, and that share: the
    // pixels of a row mostly share their pair's ends.
    struct Memo {
        float colour[3] = {-1.0f, -1.0f, -1.0f};
        float share = 0.0f;
    };
    // The mixed keep samples' share of the samples of `colour` (channel
    // values); 0 where no sample lies near it.
    float hairShare(const float colour[3], Memo& memo) const;
    // How far `colour` (channel values) is the subject's rather than the
    // background's: the keep side's share of it against the drop side's
    // (the samples left), each as a part of its own side's samples.
    float subjectShare(const float colour[3], Memo& memo) const;

    // Whole counts per cell, empty where none were counted: the keep
    // samples, those of them marked as mixed, and the drop samples left.
    std::vector<std::uint32_t> keep, mixedKeep, dropLeft;
    // Lays out what the shares read from the counts, for colours whose
    // channel values times toEightBit are 8-bit units.
    void settle(float toEightBit);

private:
    // The share a / (a + b) of the sums a and b of the pairs of `table`
    // (two numbers per cell) over the cells around `colour`, through memo.
    float share(const std::vector<float>& table, const float colour[3], Memo& memo) const;
    float toEightBit_ = 1.0f;
    // Per cell: the mixed keep samples and the drop samples left; the keep
    // and the drop samples left, each as a part of its side's samples.
    std::vector<float> hair_, subject_;
};

// Depth: one of the output depths of cutout/Depth.h.
template <class Depth>
class CoarseMatting {
public:
    typedef typename Depth::Channel T;
    typedef blitz::Array<utility::Colour<T>, 2> Image;

    // How far (8-bit units) a pixel's colour may lie from the pair of the
    // pixel on its left for the coarse matting to let it share that pair.
    static constexpr float kSharedPairFit = 8.0f;

    // The samples that stand out from their own side's around them
    // (cutout/SampleOutliers.h), the drop samples of colours that those of
    // the keep side hold more often than the drop samples left, and every
    // drop sample off the grid of even rows and columns, over the input's
    // domain, into leftOut, and the counts of that second step into
    // colours; false where none stands out, or where either side would
    // have none left. The statuses are at their own size, `scale` output
    // pixels to each.
    static bool outlierSamples(const Image& input, const blitz::Array<unsigned char, 2>& statuses, const Float2& scale,
                               int threads, PixelBits& leftOut, HairColours& colours);

    // Forgets any first matting kept.
    void clear() {
        firstOpacity_.clear();
        firstOff_.clear();
        firstDropHair_.clear();
        colours_ = HairColours();
    }
    // From here the opacity pass keeps the first matting's opacity of each
    // of `wanted` pixels (store), and writes no output, until firstKept;
    // `colours` are outlierSamples'.
    void keepFirst(std::size_t wanted, HairColours colours) {
        firstOpacity_.resize(wanted);
        firstOff_.resize(wanted);
        firstDropHair_.resize(wanted);
        colours_ = std::move(colours);
        storing_ = true;
    }
    void firstKept() { storing_ = false; }
    bool storing() const { return storing_; }
    // Whether a first matting is kept: the opacity pass then also says how
    // far each pixel's colour lies off its pair.
    bool combining() const { return !firstOpacity_.empty(); }
    // The first matting's opacity at wanted pixel `at`, how far (8-bit
    // units) its colour lay from that matting's pair, and that pair's drop
    // end (channel values).
    void store(std::size_t at, T opacity, float off, const float dropEnd[3], HairColours::Memo& memo) {
        firstOpacity_[at] = opacity;
        firstOff_[at] = (unsigned char)std::min(off + 0.5f, 255.0f);
        firstDropHair_[at] = (unsigned char)(colours_.hairShare(dropEnd, memo) * 255.0f + 0.5f);
    }
    // The cut-out's opacity at `at` from the second matting's `opacity` and
    // `off`: the mean of the two mattings', or the first's where only its
    // pair fits the pixel; the first's counts in the mean only as far as
    // its drop end is the background's colour rather than the hair's
    // (HairColours). For a Blend pixel, `keepOff` says how far (8-bit
    // units) its colour lies from the second's keep colour: at that colour
    // the second's opacity stands, and the mean only as far as it lies off
    // (negative for other pixels: the mean).
    T combined(std::size_t at, T opacity, float off, float keepOff) const;
    // The first matting's own opacity at `at`.
    T first(std::size_t at) const { return firstOpacity_[at]; }
    // The opacity `opacity` of a pixel whose pair has the drop end
    // `dropEnd` (channel values), where the checks apply in the share
    // `checked`: below the plain result's `plain` only as far as that end
    // is the background's colour rather than the subject's (a pair from the
    // subject to the subject's own colour says nothing of the background).
    T belowPlain(T opacity, T plain, const float dropEnd[3], float checked, HairColours::Memo& memo) const;

private:
    std::vector<T> firstOpacity_;
    // At most 255.
    std::vector<unsigned char> firstOff_;
    // The hair's share (of 255) of the colour of the first's drop end.
    std::vector<unsigned char> firstDropHair_;
    HairColours colours_;
    bool storing_ = false;
};

}  // namespace matting
}  // namespace ostrel

#endif
