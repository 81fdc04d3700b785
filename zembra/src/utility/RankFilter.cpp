/*
 * Helpers for rank filters over a sliding mask: a zeroed histogram indexed from min to max,
 * tolerant rounding of ranks, and the mask as pointer offsets.
 */
#include "utility/RankFilter.h"

namespace ostrel {
namespace utility {

blitz::Array<uint32_t, 1> makeHistogramArray(int min, int max) {
    blitz::Array<uint32_t, 1> h(blitz::Range(min, max));
    h = 0u;
    return h;
}

unsigned floorToUnsigned(float r, float tolerance) {
    return truncateTo<unsigned>(floorFast(r + tolerance));
}

// Ceiling by way of floor: 3.0005 with tolerance 0.001 gives 3, not 4.
unsigned ceilMinus(float r, float tolerance) {
    return truncateTo<unsigned>(-floorFast(-(r - tolerance)));
}

float fractionalPart(float r, unsigned k) { return r - float(k); }

namespace detail {

MaskOffsets maskOffsets(const blitz::Array<int32_t, 2>& mask, std::ptrdiff_t rowStride,
                        std::ptrdiff_t colStride) {
    MaskOffsets o;
    const int i0 = mask.lbound(0), i1 = mask.ubound(0), j0 = mask.lbound(1), j1 = mask.ubound(1);
    for (int i = i0; i <= i1; ++i) {
        for (int j = j0; j <= j1; ++j) {
            if (mask(i, j) == 0) continue;
            const std::ptrdiff_t at = i * rowStride + j * colStride;
            o.full.push_back(at);
            // For a step of one column, each run adds its last pixel and removes the one before
            // its first: columns -1..1 add 1 and remove -2.
            if (j == j1 || mask(i, j + 1) == 0) o.add.push_back(at);
            if (j == j0 || mask(i, j - 1) == 0) o.remove.push_back(at - colStride);
        }
    }
    return o;
}

}  // namespace detail

}  // namespace utility
}  // namespace ostrel
