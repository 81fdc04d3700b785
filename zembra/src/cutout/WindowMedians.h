// The fifth smallest of the nine values of each 3x3 window along a row,
// for several channels at once.
#ifndef ZEMBRA_SRC_CUTOUT_WINDOWMEDIANS_H
#define ZEMBRA_SRC_CUTOUT_WINDOWMEDIANS_H

#include <cstddef>

namespace ostrel {
namespace matting {

namespace detail {

template <class T>
T min2(T a, T b) {
    return a < b ? a : b;
}
template <class T>
T max2(T a, T b) {
    return a < b ? b : a;
}
template <class T>
T med3(T a, T b, T c) {
    return max2(min2(a, b), min2(max2(a, b), c));
}

// The column a, b, c sorted: lo <= mid <= hi.
template <class T>
void sort3(T a, T b, T c, T& lo, T& mid, T& hi) {
    const T ab = min2(a, b), AB = max2(a, b), m = min2(AB, c);
    lo = min2(ab, c);
    hi = max2(AB, c);
    mid = max2(ab, m);
}

}  // namespace detail

// Values of rowMedians' scratch for rows of n pixels of `lanes` channels.
inline std::size_t rowMediansScratch(int n, int lanes) { return 3 * (std::size_t(n) + 2) * std::size_t(lanes); }

// Three rows of n pixels, each of `lanes` channels side by side: out holds,
// for every pixel of the middle row and channel, the fifth smallest of the
// nine values of that channel in the 3x3 window around it, the end pixels
// of each row standing in for those beyond it. Each column of three is
// sorted once for the three windows that hold it; the largest of the three
// column minima, the median of the column medians and the smallest column
// maximum then hold the median of nine as their own median. Only min and
// max are taken, so the value is the one any exact selection gives. The
// steps run 16 values at a time in loops of a fixed count, which the
// compiler turns into vector operations.
template <class T>
void rowMedians(const T* above, const T* here, const T* below, int n, int lanes, T* scratch, T* out) {
    using namespace detail;
    constexpr int V = 16;
    const std::ptrdiff_t l = lanes, m = std::ptrdiff_t(n) * l, width = m + 2 * l;
    // Sorted columns, one pixel in from either end of the row.
    T* lo = scratch + l;
    T* mid = lo + width;
    T* hi = mid + width;
    std::ptrdiff_t i = 0;
    for (; i + V <= m; i += V) {
        T x[V], y[V], z[V];
        for (int j = 0; j < V; ++j) sort3(above[i + j], here[i + j], below[i + j], x[j], y[j], z[j]);
        for (int j = 0; j < V; ++j) {
            lo[i + j] = x[j];
            mid[i + j] = y[j];
            hi[i + j] = z[j];
        }
    }
    for (; i < m; ++i) sort3(above[i], here[i], below[i], lo[i], mid[i], hi[i]);
    for (std::ptrdiff_t k = 0; k < l; ++k) {
        lo[k - l] = lo[k];
        mid[k - l] = mid[k];
        hi[k - l] = hi[k];
        lo[m + k] = lo[m - l + k];
        mid[m + k] = mid[m - l + k];
        hi[m + k] = hi[m - l + k];
    }
    auto select = [&](std::ptrdiff_t at) {
        const T L = max2(max2(lo[at - l], lo[at]), lo[at + l]);
        const T M = med3(mid[at - l], mid[at], mid[at + l]);
        const T H = min2(min2(hi[at - l], hi[at]), hi[at + l]);
        return med3(L, M, H);
    };
    for (i = 0; i + V <= m; i += V) {
        T o[V];
        for (int j = 0; j < V; ++j) o[j] = select(i + j);
        for (int j = 0; j < V; ++j) out[i + j] = o[j];
    }
    for (; i < m; ++i) out[i] = select(i);
}

}  // namespace matting
}  // namespace ostrel

#endif
