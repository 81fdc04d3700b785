// The stage of Generate Mask after the fill: the keep and drop distances
// walked through the undecided pixels. Defined in
// src/cutout/MaskGrowStage.cpp.
#ifndef ZEMBRA_CUTOUT_MASKGROWSTAGE_H
#define ZEMBRA_CUTOUT_MASKGROWSTAGE_H

#include "utility/Colour.h"
#include "utility/Progress.h"

#include <blitz/array.h>

namespace ostrel {
namespace matting {

// Per pixel (keep distance, drop distance); Keep and Drop pixels hold (0, 0).
typedef blitz::Array<utility::Vec<float, 2>, 2> KeepDropDistance;

const float SideStep = 0.9619349f;
const float DiagonalStep = 1.3604507f;
const float Unreached = 1.7014117e38f;

// Chamfer distances (side step SideStep, diagonal DiagonalStep) from the
// Keep and from the Drop pixels of `status`, over its domain, the two on
// up to two of `threads`. Reports nothing. The passes read growthRatios
// below; the distances themselves are what its tests check it against.
KeepDropDistance maskGrowStage(const blitz::Array<unsigned char, 2>& status, int threads, utility::ProgressRange range);

// Per pixel keep / (keep + drop) of those distances, 0.5 where both are 0,
// without ever holding the pairs: what the plain and membrane passes read,
// in half the bytes. On more than one of `threads` the two walks run side
// by side, the drop walk into a plane of its own while they run; on one,
// one after the other in the one plane.
typedef blitz::Array<float, 2> GrowthRatios;
GrowthRatios growthRatios(const blitz::Array<unsigned char, 2>& status, int threads, utility::ProgressRange range);

}  // namespace matting
}  // namespace ostrel

#endif
