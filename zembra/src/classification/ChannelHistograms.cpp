/*
 * Builds histograms of byte values for a box of cells, giving each cell only the bins its value
 * range needs. Both builders work in two passes: the first finds the range and shift of every
 * cell, allocateBins then lays out all bins in one array, and the second pass fills them. One
 * builder counts pixel blocks, the other adds up the histograms of neighbouring cells along one
 * axis. Finished counts are scaled by bin width only when they are stored.
 */
#include "classification/ChannelHistograms.h"

#include "classification/RangeWeights.h"

#include <algorithm>

namespace classification {

using ostrel::utility::PixelBox;
using ostrel::utility::Point;

// Picks the bin width, 1 << shift, so that a range needs at most 2^bits + 1 bins. For 10 to 200
// with 5 bits, e is 7 and the shift 3, so the values fall in bins 1 to 25. The lower limit of 1
// keeps the logarithm defined for a flat range.
int histogramShift(int lo, int hi, int bits, int minShift) {
    const int e = floorLog2(unsigned(std::max(hi - lo, 1)));
    return std::max(minShift, e - bits + 1);
}

void ChannelHistograms::reset(const PixelBox& cells) {
    cells_ = cells;
    spans_.assign(size_t(cells.area()), Span{0, 0, 0, 0, 0});
}

// Needs minimum, maximum and shift set in every span. It replaces the bin array, so pointers into
// the bins may be taken only afterwards.
void ChannelHistograms::allocateBins() {
    size_t total = 0;
    for (Span& s : spans_) {
        s.first = s.minimum >> s.shift;
        s.offset = total;
        total += size_t(s.count());
    }
    bins_.assign(total, 0);
}

namespace {

// o[(b << inShift) >> outShift] += x[b] for the bins first .. first + n - 1.
inline void addShifted(const int32_t* x, int first, int n, int inShift, int32_t* o, int outShift) {
    if (inShift == outShift) {
        int32_t* d = o + first;
        const int32_t* v = x + first;
        for (int b = 0; b < n; ++b) d[b] += v[b];
        return;
    }
    // Several input bins can land in one output bin: with shifts 1 and 3, input bins 12 to 15 all
    // go to bin 3.
    for (int b = first, e = first + n; b < e; ++b) o[(b << inShift) >> outShift] += x[b];
}

void rangeOf(const FeaturePlane& plane, int r0, int c0, int r1, int c1, int& lo, int& hi) {
    lo = 255;
    hi = 0;
    for (int r = r0; r <= r1; ++r) {
        const unsigned char* p = plane.at(r, c0);
        for (int c = c0; c <= c1; ++c, p += plane.colStride) {
            lo = std::min(lo, int(*p));
            hi = std::max(hi, int(*p));
        }
    }
}

}  // namespace

void ChannelHistograms::buildRaw(const FeaturePlane& plane, const CellGrid& grid, const PixelBox& cells, int mode,
                                 int bits) {
    bits_ = bits;
    reset(cells);
    const PixelBox& box = plane.box;
    const bool rangeModes = mode == 0 || mode == 1;
    for (int i = cells_.lower[0]; i <= cells_.upper[0]; ++i)
        for (int j = cells_.lower[1]; j <= cells_.upper[1]; ++j) {
            const Point L = grid.cellLower(i, j), U = grid.cellUpper(i, j);
            // The range modes read the blocks of the cell's positions, cut
            // at the feature image's edges, even when the cell has none.
            const int r1 = rangeModes ? std::min(std::max(U[0], L[0] + 1), box.upper[0]) : U[0];
            const int c1 = rangeModes ? std::min(std::max(U[1], L[1] + 1), box.upper[1]) : U[1];
            int lo, hi;
            // The upper ends are inclusive because a block also reads the next row and column:
            // with spacing 4, blocks at rows 0 to 3 touch row 4. A value outside the range found
            // here would be counted outside the cell's bins.
            rangeOf(plane, L[0], L[1], r1, c1, lo, hi);
            Span& s = spans_[index(i, j)];
            s.minimum = lo;
            s.maximum = hi;
            s.shift = histogramShift(lo, hi, bits, 0);
        }
    allocateBins();

    const std::ptrdiff_t rs = plane.rowStride, cs = plane.colStride;
    for (int i = cells_.lower[0]; i <= cells_.upper[0]; ++i)
        for (int j = cells_.lower[1]; j <= cells_.upper[1]; ++j) {
            const Span& s = spans_[index(i, j)];
            int32_t* o = bins_.data() + s.offset - s.first;
            const Point L = grid.cellLower(i, j), U = grid.cellUpper(i, j);
            // A cell that starts on the box's last row or column has no block position. It gets a
            // flat histogram instead of an empty one, for example 40 in each of 25 bins.
            if (U[0] == L[0] || U[1] == L[1]) {
                const int32_t even = 1024 / s.count();
                std::fill(bins_.begin() + std::ptrdiff_t(s.offset),
                          bins_.begin() + std::ptrdiff_t(s.offset + size_t(s.count())), even);
                continue;
            }
            for (int r = L[0]; r < U[0]; ++r) {
                const unsigned char* p = plane.at(r, L[1]);
                for (int c = L[1]; c < U[1]; ++c, p += cs)
                    addBlock(o, s.shift, mode, p[0], p[cs], p[rs], p[rs + cs]);
            }
        }
}

// Sums the w cells from back before to k after each cell: w = 5, k = 2 covers -2 to 2, and w = 4,
// k = 2 covers -1 to 2. The input must hold all of these cells and be another object, since reset
// clears this one's spans. Its bits must not be below the value passed here, or an input shift
// could exceed the result's.
void ChannelHistograms::sumWindows(const ChannelHistograms& in, const PixelBox& cells, int axis, int w, int k,
                                   int bits) {
    bits_ = bits;
    reset(cells);
    Point step(0, 0);
    step[axis] = 1;
    const int back = w - 1 - k;
    for (int i = cells.lower[0]; i <= cells.upper[0]; ++i)
        for (int j = cells.lower[1]; j <= cells.upper[1]; ++j) {
            int lo = 255, hi = 0;
            for (int n = 0; n < w; ++n) {
                const Span& a = in.span(i + step[0] * (n - back), j + step[1] * (n - back));
                lo = std::min(lo, int(a.minimum));
                hi = std::max(hi, int(a.maximum));
            }
            Span& s = spans_[index(i, j)];
            s.minimum = lo;
            s.maximum = hi;
            s.shift = histogramShift(lo, hi, bits, 0);
        }
    allocateBins();
    for (int i = cells.lower[0]; i <= cells.upper[0]; ++i)
        for (int j = cells.lower[1]; j <= cells.upper[1]; ++j) {
            const Span& s = spans_[index(i, j)];
            int32_t* o = bins_.data() + s.offset - s.first;
            for (int n = 0; n < w; ++n) {
                const int si = i + step[0] * (n - back), sj = j + step[1] * (n - back);
                const Span& a = in.span(si, sj);
                // An input bin b covers the values b << a.shift ..; the
                // result's shift is never smaller than an input's.
                addShifted(in.binsOf(si, sj), a.first, a.count(), a.shift, o, s.shift);
            }
        }
}

void ChannelHistograms::storeNormalised(int i, int j, Histogram1D& h, const BinRange& pool,
                                        int offset) const {
    const Span& s = span(i, j);
    const int n = s.count();
    h.minimum = s.minimum;
    h.maximum = s.maximum;
    h.shift = s.shift;
    h.bins.reference(pool.view(offset, n, s.first));
    const int32_t* x = bins_.data() + s.offset;
    int32_t* d = h.bins.data();
    // Dividing by the bin width makes counts comparable between shifts: 100 at shift 3 becomes 12.
    for (int b = 0; b < n; ++b) d[b] = x[b] >> s.shift;
    // The shift can turn a small count into 0, so the two end bins are raised to at least 1. With
    // a single bin both lines act on it.
    d[0] = std::max(d[0], int32_t(1));
    d[n - 1] = std::max(d[n - 1], int32_t(1));
}

}  // namespace classification
