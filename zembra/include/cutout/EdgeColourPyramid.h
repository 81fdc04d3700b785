// The edge colour pyramid of the plain passes: the colours of the boundary
// pixels of one side summed over cells that double in size level by level,
// and the distance-weighted look-up of a pixel's estimate. Defined in
// src/cutout/EdgeColourPyramid.cpp.
#ifndef ZEMBRA_CUTOUT_EDGECOLOURPYRAMID_H
#define ZEMBRA_CUTOUT_EDGECOLOURPYRAMID_H

#include "cutout/ColourVector.h"
#include "utility/Colour.h"
#include "utility/PixelBox.h"
#include "utility/Progress.h"

#include <blitz/array.h>

#include <vector>

namespace ostrel {
namespace matting {

// Level k: cells 2^(k+1) pixels wide holding (red sum, green sum, blue sum, count).
typedef blitz::Array<utility::Vec<float, 4>, 2> EdgeColourLevel;
typedef std::vector<EdgeColourLevel> EdgeColourPyramid;

// Sums the colours of the pixels of `box` that have `bit` and a 4-neighbour
// inside `box` without it. Leaves `levels` unchanged when there is none.
// C: the component type of the source, unsigned char or unsigned short.
// The rows are summed on a pool of `threads`.
template <class C>
void buildEdgeColourPyramid(const blitz::Array<unsigned char, 2>& status, utility::PixelBox box, unsigned char bit,
                            EdgeColourPyramid& levels, const blitz::Array<utility::Colour<C>, 2>& source,
                            int threads, utility::ProgressRange range);

// Distance-weighted sums around p (analysed row, column); all zero for an
// empty pyramid.
utility::Vec<float, 4> lookupEdgeColour(const EdgeColourPyramid& levels, const Float2& p);

}  // namespace matting
}  // namespace ostrel

#endif
