// The second, coarse matting of a hair region: the samples it leaves out,
// and how its opacity joins the first matting's. Each is right where the
// other goes wrong: mixed samples spoil the first's pairs, and the second
// misses true colours a textured side holds; where the plain result's
// checks apply, the cut-out is their mean, or the second's where a Blend
// pixel's colour is that matting's keep colour.
#ifndef ZEMBRA_SRC_CUTOUT_COARSEMATTING_H
#define ZEMBRA_SRC_CUTOUT_COARSEMATTING_H

#include "cutout/ColourVector.h"
#include "cutout/Depth.h"
#include "cutout/PalettePyramid.h"
#include "utility/Colour.h"

#include <blitz/array.h>

#include <algorithm>

#include <cstddef>
#include <vector>

namespace ostrel {
namespace matting {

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
    // domain, into leftOut; false where none stands out, or where either
    // side would have none left. The statuses are at their own size,
    // `scale` output pixels to each.
    static bool outlierSamples(const Image& input, const blitz::Array<unsigned char, 2>& statuses, const Float2& scale,
                               int threads, PixelBits& leftOut);

    // Forgets any first matting kept.
    void clear() {
        firstOpacity_.clear();
        firstOff_.clear();
    }
    // From here the opacity pass keeps the first matting's opacity of each
    // of `wanted` pixels (store), and writes no output, until firstKept.
    void keepFirst(std::size_t wanted) {
        firstOpacity_.resize(wanted);
        firstOff_.resize(wanted);
        storing_ = true;
    }
    void firstKept() { storing_ = false; }
    bool storing() const { return storing_; }
    // Whether a first matting is kept: the opacity pass then also says how
    // far each pixel's colour lies off its pair.
    bool combining() const { return !firstOpacity_.empty(); }
    // The first matting's opacity at wanted pixel `at`, and how far (8-bit
    // units) its colour lay from that matting's pair.
    void store(std::size_t at, T opacity, float off) {
        firstOpacity_[at] = opacity;
        firstOff_[at] = (unsigned char)std::min(off + 0.5f, 255.0f);
    }
    // The cut-out's opacity at `at` from the second matting's `opacity` and
    // `off`: the mean of the two mattings', or the first's where only its
    // pair fits the pixel. For a Blend pixel, `keepOff` says how far (8-bit
    // units) its colour lies from the second's keep colour: at that colour
    // the second's opacity stands, and the mean only as far as it lies off
    // (negative for other pixels: the mean).
    T combined(std::size_t at, T opacity, float off, float keepOff) const;
    // The first matting's own opacity at `at`.
    T first(std::size_t at) const { return firstOpacity_[at]; }

private:
    std::vector<T> firstOpacity_;
    // At most 255.
    std::vector<unsigned char> firstOff_;
    bool storing_ = false;
};

}  // namespace matting
}  // namespace ostrel

#endif
