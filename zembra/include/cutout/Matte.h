// The matting of patches blended by colour choices. Until the palette
// matting is in this build it produces nothing: it takes its pending
// pixels back so the later passes produce them.
#ifndef ZEMBRA_CUTOUT_MATTE_H
#define ZEMBRA_CUTOUT_MATTE_H

#include "cutout/ColourVector.h"
#include "cutout/MaskRegion.h"
#include "utility/Colour.h"
#include "utility/PixelBox.h"
#include "utility/Progress.h"

#include <blitz/array.h>

#include <cstdint>

namespace ostrel {
namespace matting {

// Produces the pixels of `box` marked 128 and not 64 in `status`. Returns 0
// when done, 1 when its blending step failed (caught inside). Cancel and
// out of memory leave as exceptions.
int computeMatte8(const blitz::Array<utility::Colour<unsigned char>, 2>& input, blitz::Array<unsigned char, 2>& status,
                  blitz::Array<utility::Colour<unsigned char>, 2> output, const utility::PixelBox& box,
                  const Float2& k, uint64_t unused, const MaskRegion& patch, utility::ProgressRange range);
int computeMatte16(const blitz::Array<utility::Colour<unsigned short>, 2>& input,
                   blitz::Array<unsigned char, 2>& status, blitz::Array<utility::Colour<unsigned short>, 2> output,
                   const utility::PixelBox& box, const Float2& k, uint64_t unused, const MaskRegion& patch,
                   utility::ProgressRange range);
int computeMatte15(const blitz::Array<utility::Colour<unsigned short>, 2>& input,
                   blitz::Array<unsigned char, 2>& status, blitz::Array<utility::Colour<unsigned short>, 2> output,
                   const utility::PixelBox& box, const Float2& k, uint64_t unused, const MaskRegion& patch,
                   utility::ProgressRange range);

}  // namespace matting
}  // namespace ostrel

#endif
