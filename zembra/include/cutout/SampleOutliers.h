// Samples that differ from the samples of their own status around them. A
// careless stroke takes half-transparent hair into the samples: a Delete
// stroke over the outer strands, a Keep stroke over strands against the
// sky. Such a sample stands out from its neighbours as a thin strand
// crossing a smooth background does, and its colour, a mix of the two
// sides, lets the matting explain hair with pairs that are too short.
#ifndef ZEMBRA_CUTOUT_SAMPLEOUTLIERS_H
#define ZEMBRA_CUTOUT_SAMPLEOUTLIERS_H

#include "cutout/PalettePyramid.h"
#include "utility/Colour.h"

#include <blitz/array.h>

namespace ostrel {
namespace matting {

// Sets marks(i, j) to 1 at each pixel `side` selects whose colour lies more
// than `delta` (channel units) from the per-channel median of the pixels
// `side` selects in the 5x5 window around it (the median of n values: the
// one at place n / 2 from 0 in order). With `towards`, only where the
// colour's difference from that median points towards it (a positive dot
// product). marks has the image's domain; other pixels are left as they
// are. The rows go on a pool of `threads`; the result does not depend on
// them. C: unsigned char or unsigned short.
template <class C>
void markSampleOutliers(const blitz::Array<utility::Colour<C>, 2>& image, const SampleSelector& side, float delta,
                        const float* towards, int threads, blitz::Array<unsigned char, 2>& marks);

// The mean colour of the pixels `selector` selects, into mean; false when it
// selects none.
template <class C>
bool sampleMean(const blitz::Array<utility::Colour<C>, 2>& image, const SampleSelector& selector, int threads,
                float mean[3]);

}  // namespace matting
}  // namespace ostrel

#endif
