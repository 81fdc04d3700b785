// A distance image and a colour image over the same positions, for the
// chamfer transform that carries the nearest known colour along.
#ifndef ZEMBRA_CUTOUT_CHAMFERCOLOUR_H
#define ZEMBRA_CUTOUT_CHAMFERCOLOUR_H

#include "utility/Colour.h"

#include <blitz/array.h>

#include <cstdint>

namespace ostrel {
namespace matting {

struct ChamferColour {
    blitz::Array<int32_t, 2> distance;
    blitz::Array<utility::Vec<unsigned char, 3>, 2> colour;

    // When q plus cost is strictly nearer than p, p takes q's distance and
    // colour; ties keep what p has. The sum is widened so it cannot wrap.
    void relaxChamferNeighbour(int qr, int qc, int pr, int pc, int cost) {
        const int64_t d = int64_t(distance(qr, qc)) + cost;
        if (d < distance(pr, pc)) {
            distance(pr, pc) = int32_t(d);
            colour(pr, pc) = colour(qr, qc);
        }
    }
};

}  // namespace matting
}  // namespace ostrel

#endif
