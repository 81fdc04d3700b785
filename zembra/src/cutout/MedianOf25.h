// The thirteenth smallest of 25 values by a fixed network of min and max,
// lane by lane when the values are GCC vectors.
#ifndef ZEMBRA_SRC_CUTOUT_MEDIANOF25_H
#define ZEMBRA_SRC_CUTOUT_MEDIANOF25_H

namespace ostrel {
namespace matting {

namespace detail {

// a, b := min, max.
template <class T>
inline __attribute__((always_inline)) void exchange(T& a, T& b) {
    const T lo = a < b ? a : b;
    b = a < b ? b : a;
    a = lo;
}

// v[0], v[s], ..., v[4 s] in order.
template <class T>
inline __attribute__((always_inline)) void sort5(T* v, int s) {
    exchange(v[0], v[s]);
    exchange(v[3 * s], v[4 * s]);
    exchange(v[2 * s], v[4 * s]);
    exchange(v[2 * s], v[3 * s]);
    exchange(v[s], v[4 * s]);
    exchange(v[0], v[3 * s]);
    exchange(v[0], v[2 * s]);
    exchange(v[s], v[3 * s]);
    exchange(v[s], v[2 * s]);
}

}  // namespace detail

// v as five rows of five; it is left in disorder. Once the columns and then
// the rows are sorted, each value has the block above and left of it below
// it and the block below and right of it above: 6 then lie below the median
// for certain, 6 above, and the last exchanges find the median of the 13
// between (found by search over every 0/1 grid that is sorted both ways).
// Only min and max are taken, so the result is the one any exact selection
// gives; for 0/1 values every one of the 2^25 inputs is checked by the test.
template <class T>
inline __attribute__((always_inline)) T medianOf25(T* v) {
    using detail::exchange;
#pragma GCC unroll 5
    for (int c = 0; c < 5; ++c) detail::sort5(v + c, 5);
#pragma GCC unroll 5
    for (int r = 0; r < 5; ++r) detail::sort5(v + 5 * r, 1);
    exchange(v[4], v[20]);
    exchange(v[12], v[4]);
    exchange(v[20], v[4]);
    exchange(v[15], v[11]);
    exchange(v[17], v[21]);
    exchange(v[7], v[3]);
    exchange(v[13], v[9]);
    exchange(v[20], v[11]);
    exchange(v[11], v[13]);
    exchange(v[11], v[20]);
    exchange(v[8], v[12]);
    exchange(v[4], v[17]);
    exchange(v[16], v[3]);
    exchange(v[20], v[3]);
    exchange(v[12], v[4]);
    exchange(v[12], v[20]);
    exchange(v[3], v[20]);
    return v[3];
}

}  // namespace matting
}  // namespace ostrel

#endif
