// Forced edges drawn into the cut-out as soft straight alpha ramps.
#ifndef ZEMBRA_CUTOUT_EDGEPROFILE_H
#define ZEMBRA_CUTOUT_EDGEPROFILE_H

#include "cutout/ColourVector.h"
#include "utility/PixelBox.h"

#include <blitz/array.h>

#include <cstdint>
#include <vector>

namespace ostrel {
namespace matting {

// Signed distances in 1/8192 of the edge's width, Keep side positive;
// NoEdge where no edge is near.
typedef blitz::Array<int16_t, 2> ProfileArray;
const int16_t NoEdge = -32768;

ProfileArray makeProfileArray(const utility::PixelBox& outputBox);

// A signed distance in 1/8192 of `width`, limited to four widths.
int profileCode(float dist, float width);

// Keeps the smaller magnitude; lists a position the first time it is written.
inline void storeProfileCode(ProfileArray& profile, std::vector<utility::Point>& written, int r, int c, int code) {
    int16_t& old = profile(r, c);
    const int oldMagnitude = old < 0 ? -int(old) : int(old);
    const int magnitude = code < 0 ? -code : code;
    if (magnitude >= oldMagnitude) return;
    if (old == NoEdge) written.push_back(utility::Point(r, c));
    old = int16_t(code);
}

// The round join at one vertex: the disc of radius `reach` on the outer side.
void profileJoint(int side, float width, float reach, const Float2& previous, const Float2& vertex,
                  const Float2& next, ProfileArray& profile, std::vector<utility::Point>& written);

// A box grown by `grow` around the two points, clipped to `clip`; computed
// in double so that far points cannot overflow.
utility::PixelBox grownBoxAround(const Float2& a, const Float2& b, float grow, const utility::PixelBox& clip);

}  // namespace matting
}  // namespace ostrel

#endif
