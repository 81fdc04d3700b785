// Views that share an array's memory with other index orders.
#ifndef ZEMBRA_UTILITY_ARRAYVIEWS_H
#define ZEMBRA_UTILITY_ARRAYVIEWS_H

#include "utility/PixelBox.h"

#include <blitz/array.h>

namespace ostrel {
namespace utility {

// The view whose element at index x is a's element at -x: both dimensions
// reversed and their bounds negated (its box is negateBox of a's box).
template <class T>
blitz::Array<T, 2> mirrorThroughOrigin(const blitz::Array<T, 2>& a) {
    blitz::Array<T, 2> v(a);
    const blitz::TinyVector<int, 2> newBase(-a.ubound(0), -a.ubound(1));
    v.reverseSelf(0);
    v.reverseSelf(1);
    v.reindexSelf(newBase);
    return v;
}

// The view with rows and columns swapped.
template <class T>
blitz::Array<T, 2> transposed(const blitz::Array<T, 2>& a) {
    blitz::Array<T, 2> v(a);
    v.transposeSelf(1, 0);
    return v;
}

inline PixelBox transposeBox(const PixelBox& b) {
    return PixelBox(b.lower[1], b.lower[0], b.upper[1], b.upper[0]);
}

}  // namespace utility
}  // namespace ostrel

#endif
