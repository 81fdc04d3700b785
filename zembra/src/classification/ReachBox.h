// The box of the discs that the Blend bands of the status edits lay.
#ifndef ZEMBRA_CLASSIFICATION_REACHBOX_H
#define ZEMBRA_CLASSIFICATION_REACHBOX_H

#include "utility/PixelBox.h"

#include <algorithm>
#include <cstdint>

namespace classification {

// p's box reaching `reach` pixels on every side, cut to `within`; empty for
// a negative reach. Worked in 64 bits, so no reach overflows.
inline ostrel::utility::PixelBox reachBox(const ostrel::utility::Point& p, int64_t reach,
                                          const ostrel::utility::PixelBox& within) {
    const int64_t r0 = std::max<int64_t>(within.lower[0], int64_t(p[0]) - reach);
    const int64_t r1 = std::min<int64_t>(within.upper[0], int64_t(p[0]) + reach);
    const int64_t c0 = std::max<int64_t>(within.lower[1], int64_t(p[1]) - reach);
    const int64_t c1 = std::min<int64_t>(within.upper[1], int64_t(p[1]) + reach);
    if (r0 > r1 || c0 > c1) return ostrel::utility::PixelBox(1, 0, 0, 0);
    return ostrel::utility::PixelBox(int(r0), int(c0), int(r1), int(c1));
}

}  // namespace classification

#endif
