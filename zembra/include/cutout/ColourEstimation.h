// Foreground and background colour estimates for the blend pixels: the
// edge colour pyramid (plain passes) and the nearest-colour propagation
// with relaxation sweeps (membrane passes).
#ifndef ZEMBRA_CUTOUT_COLOURESTIMATION_H
#define ZEMBRA_CUTOUT_COLOURESTIMATION_H

#include "cutout/ChamferColour.h"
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

typedef blitz::Array<utility::Vec<unsigned char, 3>, 2> ColourImage;

const int32_t FarDistance = 1073741823;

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
