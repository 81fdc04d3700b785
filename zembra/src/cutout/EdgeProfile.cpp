/*
 * Writes signed distance codes around the joints of an outline into a per-pixel profile array.
 * profileJoint visits the pixels that grownBoxAround allows, turns their distances into codes with
 * profileCode and passes them to storeProfileCode along with the list of written places.
 */
#include "cutout/EdgeProfile.h"

#include "utility/Convert.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace ostrel {
namespace matting {

using utility::PixelBox;
using utility::truncateTo;

ProfileArray makeProfileArray(const PixelBox& b) {
    ProfileArray a(blitz::Range(b.lower[0], b.upper[0]), blitz::Range(b.lower[1], b.upper[1]));
    a = NoEdge;
    return a;
}

// Works in double and clips before converting, so far-off points can't overflow int. On one axis,
// 3.7 and 8.2 grown by 1.5 give 3 - 2 = 1 to 8 + 2 = 10.
PixelBox grownBoxAround(const Float2& a, const Float2& b, float grow, const PixelBox& clip) {
    const double g = std::ceil(double(grow));
    PixelBox result = PixelBox::empty();
    int bounds[2][2];
    for (int axis = 0; axis < 2; ++axis) {
        const double ta = std::trunc(double(a[axis])), tb = std::trunc(double(b[axis]));
        const double lo = std::max(std::min(ta, tb) - g, double(clip.lower[axis]));
        const double hi = std::min(std::max(ta, tb) + g, double(clip.upper[axis]));
        if (!(lo <= hi)) return result;
        bounds[axis][0] = truncateTo<int>(lo);
        bounds[axis][1] = truncateTo<int>(hi);
    }
    return PixelBox(bounds[0][0], bounds[1][0], bounds[0][1], bounds[1][1]);
}

// Rounds to the nearest 1/8192 of a width, limited to 4 widths either way: distance 1 at width 2
// gives 4096.
int profileCode(float dist, float width) {
    const float f = std::min(std::max(dist / width, -4.0f), 4.0f);
    return truncateTo<int>(utility::floorFast(f * 8192.0f + 0.5f));
}

void profileJoint(int side, float width, float reach, const Float2& previous, const Float2& vertex,
                  const Float2& next, ProfileArray& profile, std::vector<utility::Point>& written) {
    const PixelBox box = grownBoxAround(vertex, vertex, reach, PixelBox::domainOf(profile));
    if (box.isEmpty()) return;
    const float d1r = vertex[0] - previous[0], d1c = vertex[1] - previous[1];
    const float d2r = next[0] - vertex[0], d2c = next[1] - vertex[1];
    const float cross = d1r * d2c - d1c * d2r;
    // A straight joint has no outer side, and NaN fails to equal itself; neither writes anything.
    if (cross == 0.0f || cross != cross) return;
    // The turn picks the sign: steps (0, 5) then (5, 0) give cross = -25, so side is kept.
    const int sign = cross > 0.0f ? -side : side;
    for (int r = box.lower[0]; r <= box.upper[0]; ++r)
        for (int c = box.lower[1]; c <= box.upper[1]; ++c) {
            const float dr = (float(r) + 0.5f) - vertex[0], dc = (float(c) + 0.5f) - vertex[1];
            const float dist = std::sqrt(dr * dr + dc * dc);
            if (dist < reach) storeProfileCode(profile, written, r, c, profileCode(dist, width) * sign);
        }
}

}  // namespace matting
}  // namespace ostrel
