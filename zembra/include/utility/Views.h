// Views that keep the image's coordinates. A plain Blitz++ subarray keeps
// the base of its source, so it is re-based to the box's corner here.
#ifndef ZEMBRA_UTILITY_VIEWS_H
#define ZEMBRA_UTILITY_VIEWS_H

#include "utility/PixelBox.h"

#include <blitz/array.h>

namespace ostrel {
namespace utility {

// The elements of `a` inside `box` (which must lie inside a's domain),
// sharing a's memory, indexed as in `a`.
template <class T, int N>
blitz::Array<T, N> viewOf(const blitz::Array<T, N>& a, const PixelBox& box) {
    blitz::Array<T, N> v = const_cast<blitz::Array<T, N>&>(a)(box.domain());
    v.reindexSelf(box.lower);
    return v;
}

// A non-owning view of caller memory: rows x cols elements with the given
// row stride (in elements), indexed from `base`.
template <class T>
blitz::Array<T, 2> wrapRows(T* data, int rows, int cols, int rowStride, const Point& base = Point(0, 0)) {
    blitz::Array<T, 2> a(data, blitz::shape(rows, cols), blitz::shape(rowStride, 1), blitz::neverDeleteData);
    a.reindexSelf(base);
    return a;
}

}  // namespace utility
}  // namespace ostrel

#endif
