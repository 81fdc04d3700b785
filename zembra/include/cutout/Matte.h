// The matting of patches blended by colour choices (complex hair): opacity
// and background-free colour from palettes of the patch's keep and drop
// pixels.
#ifndef ZEMBRA_CUTOUT_MATTE_H
#define ZEMBRA_CUTOUT_MATTE_H

#include "cutout/ColourVector.h"
#include "cutout/Depth.h"
#include "cutout/MaskRegion.h"
#include "utility/Colour.h"
#include "utility/PixelBox.h"
#include "utility/Progress.h"

#include <blitz/array.h>

#include <functional>

namespace ostrel {
namespace matting {

// Produces the pixels of `box` (status coordinates) pending and not done
// in `status` into `output` at the depth D (cutout/Depth.h); `input` and
// `output` are at output resolution, k scales status to output
// coordinates. Command thread; the per-pixel estimate runs on a pool of
// `threads`. Returns 0 when done, 1 when its per-pixel estimate failed
// (caught inside; nothing written). A region without keep or without drop
// pixels is not matted: its pixels lose the pending mark, so the body
// leaves them to the plain pass, and 0 is returned. Cancel and out of
// memory leave as exceptions.
//
// Where some pixel of the region is unpainted, a Blend pixel lies near keep
// samples mixed with the background, or output pixels take shares of
// several statuses (k not 1), the matting falls back on the plain result
// in `output` at some pixels. `plainResult` produces it, called at most
// once and only then, before any pixel is matted; it returns 0 when done
// and leaves the statuses as it found them. Without it the plain result is
// taken to be in `output` already.
using PlainResult = std::function<int(utility::ProgressRange)>;
template <class D>
int computeMatte(const blitz::Array<typename D::Pixel, 2>& input, blitz::Array<unsigned char, 2>& status,
                 blitz::Array<typename D::Pixel, 2> output, const utility::PixelBox& box, const Float2& k,
                 const MaskRegion& patch, int threads, utility::ProgressRange range,
                 const PlainResult& plainResult = PlainResult());

}  // namespace matting
}  // namespace ostrel

#endif
