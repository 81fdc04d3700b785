// Integer kernels that spread one pixel block's values over histogram bins.
// `o` addresses bin b as o[b] (the bins' data minus the first bin index).
#ifndef ZEMBRA_CLASSIFICATION_RANGEWEIGHTS_H
#define ZEMBRA_CLASSIFICATION_RANGEWEIGHTS_H

#include <algorithm>
#include <cstdint>

namespace classification {

// 2^(shift + e) / max(n, 1) for n in 0..255, shift in 0..8 and e in 9..10,
// from a table filled once (the kernels below run per pixel block).
inline int32_t unitShare(int e, int shift, int n) {
    struct Table {
        int32_t v[2][9][256];
        Table() {
            for (int ee = 0; ee < 2; ++ee)
                for (int s = 0; s < 9; ++s)
                    for (int m = 0; m < 256; ++m) v[ee][s][m] = (int32_t(1) << (s + 9 + ee)) / std::max(m, 1);
        }
    };
    static const Table table;
    if (e >= 9 && e <= 10 && shift >= 0 && shift <= 8 && n >= 0 && n <= 255) return table.v[e - 9][shift][n];
    return (int32_t(1) << (shift + e)) / std::max(n, 1);
}

// Adds 2^e spread evenly over the values a..b (a <= b, bytes): every value
// adds 2^e / max(b - a, 1), so a one-value range adds 2^e and a range of
// n + 1 values 2^e (n + 1) / n, up to integer rounding.
inline void addRangeWeighted(int32_t* o, int shift, int a, int b, int e) {
    const int32_t d = unitShare(e, shift, b - a);
    const int a1 = a >> shift, b1 = b >> shift;
    if (a1 == b1) {
        o[a1] += ((b - a + 1) * d) >> shift;
        return;
    }
    o[a1] += ((((a1 + 1) << shift) - a) * d) >> shift;
    for (int i = a1 + 1; i < b1; ++i) o[i] += d;
    o[b1] += ((b - (b1 << shift) + 1) * d) >> shift;
}

// Adds `unit` / max(hi - lo, 1) to every bin lo..hi.
inline void addBinsEvenly(int32_t* o, int lo, int hi, int32_t unit) {
    const int32_t d = unit / std::max(hi - lo, 1);
    for (int i = lo; i <= hi; ++i) o[i] += d;
}

inline void sort4(int& y0, int& y1, int& y2, int& y3) {
    if (y1 < y0) std::swap(y0, y1);
    if (y3 < y2) std::swap(y2, y3);
    if (y2 < y0) std::swap(y0, y2);
    if (y3 < y1) std::swap(y1, y3);
    if (y2 < y1) std::swap(y1, y2);
}

// One 2 x 2 block (x00, x01, x10, x11) of one channel, by interpolation mode:
// 0 range, 1 range fast, 2 median, 3 median fast.
inline void addBlock(int32_t* o, int shift, int mode, int x00, int x01, int x10, int x11) {
    switch (mode) {
    case 0: {
        const int a = std::min(std::min(x00, x01), std::min(x10, x11));
        const int b = std::max(std::max(x00, x01), std::max(x10, x11));
        addRangeWeighted(o, shift, a, b, 10);
        break;
    }
    case 1: {
        const int a = std::min(std::min(x00, x01), std::min(x10, x11)) >> shift;
        const int b = std::max(std::max(x00, x01), std::max(x10, x11)) >> shift;
        addBinsEvenly(o, a, b, 1024);
        break;
    }
    case 2: {
        sort4(x00, x01, x10, x11);
        const int m = x01 + x10;
        addRangeWeighted(o, shift, x00, m >> 1, 9);
        addRangeWeighted(o, shift, (m + 1) >> 1, x11, 9);
        break;
    }
    default: {
        int b0 = x00 >> shift, b1 = x01 >> shift, b2 = x10 >> shift, b3 = x11 >> shift;
        sort4(b0, b1, b2, b3);
        const int m = b1 + b2;
        addBinsEvenly(o, b0, m >> 1, 512);
        addBinsEvenly(o, (m + 1) >> 1, b3, 512);
        break;
    }
    }
}

}  // namespace classification

#endif
