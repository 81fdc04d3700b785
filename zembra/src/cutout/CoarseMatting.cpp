#include "CoarseMatting.h"

#include "cutout/PlainResultTrust.h"
#include "cutout/SampleOutliers.h"
#include "utility/PixelBox.h"
#include "utility/RowBands.h"

#include <algorithm>

namespace ostrel {
namespace matting {

using utility::PixelBox;

// Their sweeps are in bench/hairset/sweeps.md.
namespace {

// A sample this far (8-bit units) from the median of its side's samples in
// the 5 x 5 window around it is mixed, and the coarse matting leaves it out.
constexpr float kOutlierSample = 8.0f;
// A second pair farther from the colour than the first's by this much (8-bit
// units) misses a background detail left out of its samples: the first's
// opacity stands alone.
constexpr float kWorseFit = 8.0f;

}  // namespace

template <class Depth>
bool CoarseMatting<Depth>::outlierSamples(const Image& input, const blitz::Array<unsigned char, 2>& statuses,
                                          const Float2& scale, int threads, PixelBits& leftOut) {
    const SampleSelector keep{&statuses, 1.0f / scale[0], 1.0f / scale[1], 2};
    const SampleSelector drop{&statuses, 1.0f / scale[0], 1.0f / scale[1], 4};
    blitz::Array<unsigned char, 2> marks(input.shape());
    marks.reindexSelf(input.base());
    marks = 0;
    const float delta = kOutlierSample * float(Depth::Max) / 255.0f;
    markSampleOutliers(input, drop, delta, nullptr, threads, marks);
    // A keep sample's own texture is the subject's: only a difference that
    // points towards the drop colours makes it an outlier.
    float dropMean[3];
    if (sampleMean(input, drop, threads, dropMean)) markSampleOutliers(input, keep, delta, dropMean, threads, marks);
    if (!blitz::any(marks != 0)) return false;
    // The second matting is a coarse one: of the drop samples, the greater
    // part on most photos, it takes one in four. Averaged with the first,
    // it steadies the cut-out as a full one does. The keep samples are
    // all taken, as a fine texture of the subject would lose colours.
    const SelectorMap dropMap(drop, PixelBox::domainOf(input));
    utility::forRowBands(dropMap.domain, threads, utility::ProgressRange(), 0.0f, 1.0f, [&](int, int first, int last) {
        for (int i = first; i <= last; ++i) {
            const SelectorMap::Row row = dropMap.row(i);
            if (!row) continue;
            for (int j = dropMap.domain.lower[1]; j <= dropMap.domain.upper[1]; ++j)
                if (((i | j) & 1) && row.selects(j)) marks(i, j) = 1;
        }
    });
    leftOut = PixelBits(marks, threads);
    marks.free();
    // A second matting needs samples left on both sides.
    auto anyLeft = [&](const SampleSelector& side) {
        const SelectorMap map(SampleSelector{side.status, side.rowFactor, side.columnFactor, side.statusBit, &leftOut},
                              PixelBox::domainOf(input));
        for (int i = map.domain.lower[0]; i <= map.domain.upper[0]; ++i) {
            const SelectorMap::Row row = map.row(i);
            if (!row) continue;
            for (int j = map.domain.lower[1]; j <= map.domain.upper[1]; ++j)
                if (row.selects(j)) return true;
        }
        return false;
    };
    return anyLeft(keep) && anyLeft(drop);
}

template <class Depth>
typename Depth::Channel CoarseMatting<Depth>::combined(std::size_t at, T opacity, float off, float keepOff) const {
    if (off > float(firstOff_[at]) + kWorseFit) return firstOpacity_[at];
    const T mean = T((unsigned(firstOpacity_[at]) + unsigned(opacity) + 1) / 2);
    // The first matting keeps the samples the second leaves out as mixed,
    // such as strands under the drop strokes, and pairs hair with them as
    // its background wherever it lies, over the subject too. The second's
    // keep end is a colour of the subject: a Blend pixel of that colour
    // loses opacity below the second's only as far as it lies off it, as
    // it does off its keep cell's members.
    if (!(keepOff >= 0.0f) || opacity <= mean) return mean;
    const float share = std::min(keepOff / PlainResultTrust<Depth>::kOffKeepMember, 1.0f);
    return T(float(opacity) + share * (float(mean) - float(opacity)) + 0.5f);
}

template class CoarseMatting<Depth8>;
template class CoarseMatting<Depth16>;
template class CoarseMatting<Depth15>;

}  // namespace matting
}  // namespace ostrel
