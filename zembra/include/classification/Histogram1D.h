// Value histogram of one feature channel over one cell, and the modes the
// first watershed finds in it.
#ifndef ZEMBRA_CLASSIFICATION_HISTOGRAM1D_H
#define ZEMBRA_CLASSIFICATION_HISTOGRAM1D_H

#include "classification/BinRange.h"

#include <cstdint>

namespace classification {

struct Histogram1D {
    // Indexed from minimum >> shift to maximum >> shift, stride 1: loops
    // index it directly by (value >> shift).
    BinRange bins;
    int32_t shift = 0;
    int32_t minimum = 0;
    int32_t maximum = 0;
    int32_t firstRecord = 0;
    int32_t endRecord = 0;
    int32_t bestRecord = -1;

    Histogram1D() {}
    Histogram1D(const Histogram1D& other) { *this = other; }
    // Copies range and bins; the mode record fields stay.
    Histogram1D& operator=(const Histogram1D& other);

    // Sets the range; the weights are not cleared.
    void setRange(int lo, int hi, int bits, int minShift);
    int firstBin() const { return minimum >> shift; }
    int lastBin() const { return maximum >> shift; }

    // result := a + b at the given precision.
    static void sum(const Histogram1D& a, const Histogram1D& b, int bits, int minShift, Histogram1D& result);
};

// One mode of one histogram.
struct ModeRecord {
    int32_t peakBin = 0;
    int32_t peakCount = 0;
    int32_t saddleHeight = 0;
    int32_t peakDistance = 0;
    int32_t valleyCount = 0;
    int32_t valleyBin = 256;
    const Histogram1D* histogram = nullptr;
};

// Floor of log2 for v >= 1.
inline int floorLog2(unsigned v) {
    int e = 0;
    while (v >>= 1) ++e;
    return e;
}

}  // namespace classification

#endif
