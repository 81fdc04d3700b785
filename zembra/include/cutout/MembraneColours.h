// The colour estimates of the membrane passes: the nearest known colour
// carried along by a chamfer transform, then relaxation sweeps over the
// unknown pixels. Defined in src/cutout/MembraneColours.cpp; used by
// CutoutGenerator::maskStage (src/cutout/generator/MaskStage.cpp).
#ifndef ZEMBRA_CUTOUT_MEMBRANECOLOURS_H
#define ZEMBRA_CUTOUT_MEMBRANECOLOURS_H

#include "cutout/ChamferColour.h"
#include "utility/Colour.h"
#include "utility/PixelBox.h"
#include "utility/Progress.h"

#include <blitz/array.h>

#include <cstdint>

namespace ostrel {
namespace matting {

typedef blitz::Array<utility::Vec<unsigned char, 3>, 2> ColourImage;

const int32_t FarDistance = 1073741823;

// Two 5x5 chamfer sweeps over `box`; both images must cover box grown by 2.
void propagateNearestColour(const utility::PixelBox& box, utility::ProgressRange range, ChamferColour& images);

// n over-relaxation sweeps of the pixels labelled 0 towards the mean of
// their 4-neighbours not labelled 2; a pixel with no such neighbour keeps
// its colour. The sweeps overlap on up to n of `threads`.
void relaxUnknownColours(const blitz::Array<unsigned char, 2>& labels, const utility::PixelBox& box,
                         ColourImage& colour, int n, int threads);

}  // namespace matting
}  // namespace ostrel

#endif
