// The histograms of one feature channel over every cell of the grid, in one
// flat buffer: the raw per-cell histograms and the window sums that smooth
// them. Used by one thread at a time (one per channel).
#ifndef ZEMBRA_CLASSIFICATION_CHANNELHISTOGRAMS_H
#define ZEMBRA_CLASSIFICATION_CHANNELHISTOGRAMS_H

#include "classification/CellGrid.h"
#include "classification/Histogram1D.h"
#include "utility/PixelBox.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace classification {

// One byte channel of the feature image, addressed through raw strides.
struct FeaturePlane {
    const unsigned char* origin;  // the value at box.lower
    std::ptrdiff_t rowStride;     // in bytes
    std::ptrdiff_t colStride;     // in bytes
    ostrel::utility::PixelBox box;

    const unsigned char* at(int r, int c) const {
        return origin + (r - box.lower[0]) * rowStride + (c - box.lower[1]) * colStride;
    }
};

class ChannelHistograms {
public:
    struct Span {
        int32_t minimum;
        int32_t maximum;
        int32_t shift;
        int32_t first;   // first bin index
        size_t offset;   // of the first bin in the buffer
        int count() const { return (maximum >> shift) - first + 1; }
    };

    // The raw histogram of every cell of `cells` (part of the grid): `mode`
    // is the interpolation setting (0 range, 1 range fast, 2 median, 3 median
    // fast), `bits` the precision.
    void buildRaw(const FeaturePlane& plane, const CellGrid& grid, const ostrel::utility::PixelBox& cells,
                  int mode, int bits);

    // this(i, j) := the sum of in(i + k - w + 1 .. i + k, j) (axis 0) or of
    // in(i, j + k - w + 1 .. j + k) (axis 1) for every cell of `cells`; `in`
    // must hold every window. Sums are exact, so any order of summation gives
    // the same bins.
    void sumWindows(const ChannelHistograms& in, const ostrel::utility::PixelBox& cells, int axis, int w, int k,
                    int bits);

    // Writes cell (i, j) as `h`: its range and shift (those setRange gives
    // at this object's bits), and its bins as a view of `pool` from `offset`
    // on (span(i, j).count() of them), each shifted right by the shift, the
    // end bins raised to at least 1. Sharing one pool saves an allocation
    // per histogram; the pool lives as long as any view of it.
    void storeNormalised(int i, int j, Histogram1D& h, const BinRange& pool, int offset) const;

    const Span& span(int i, int j) const { return spans_[index(i, j)]; }
    const int32_t* binsOf(int i, int j) const {
        const Span& s = span(i, j);
        return bins_.data() + s.offset - s.first;
    }
    const ostrel::utility::PixelBox& cells() const { return cells_; }

private:
    size_t index(int i, int j) const {
        return size_t(i - cells_.lower[0]) * size_t(cells_.cols()) + size_t(j - cells_.lower[1]);
    }
    // Buffers keep their capacity, so a reused object stops allocating.
    void reset(const ostrel::utility::PixelBox& cells);
    void allocateBins();

    ostrel::utility::PixelBox cells_;
    int bits_ = 0;
    std::vector<Span> spans_;
    std::vector<int32_t> bins_;
};

// The shift Histogram1D::setRange gives the range lo..hi.
int histogramShift(int lo, int hi, int bits, int minShift);

}  // namespace classification

#endif
