// Pixel operations that the matting passes share with the mask passes.
#ifndef ZEMBRA_CUTOUT_PIXELOPS_H
#define ZEMBRA_CUTOUT_PIXELOPS_H

#include "cutout/ColourVector.h"

namespace ostrel {
namespace matting {

// Writes v into the three colour channels when `write`; alpha is never touched.
template <class C>
inline void setGreyPixel(utility::Colour<C>& p, C v, bool write) {
    if (!write) return;
    p[0] = p[1] = p[2] = v;
}

// float(table[i]) + offset in single precision.
template <class Table>
inline float offsetTableValue(const Table& table, float offset, int i) {
    return float(table[i]) + offset;
}

inline utility::Point truncateVec2(const Float2& v) {
    return utility::Point(utility::truncateTo<int>(v[0]), utility::truncateTo<int>(v[1]));
}

}  // namespace matting
}  // namespace ostrel

#endif
