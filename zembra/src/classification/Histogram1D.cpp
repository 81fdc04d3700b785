/*
 * Counts values in bins numbered by value >> shift, so bin numbers follow the values and need not
 * start at 0. Assignment gives the target its own bin memory. The sum of two histograms takes
 * their joint range through setRange, then moves each input bin to its place at the new shift.
 */
#include "classification/Histogram1D.h"

#include <algorithm>

namespace classification {

Histogram1D& Histogram1D::operator=(const Histogram1D& other) {
    if (this == &other) return *this;
    minimum = other.minimum;
    maximum = other.maximum;
    shift = other.shift;
    if (other.bins.size() == 0) {
        bins.free();
    } else {
        BinRange copy;
        copy.resize(blitz::Range(other.bins.lbound(0), other.bins.ubound(0)));
        std::copy(other.bins.data(), other.bins.data() + other.bins.size(), copy.data());
        bins.reference(copy);
    }
    return *this;
}

void Histogram1D::setRange(int lo, int hi, int bits, int minShift) {
    minimum = lo;
    maximum = hi;
    const int e = floorLog2(unsigned(std::max(hi - lo, 1)));
    // The span sets the shift: lo 100, hi 300 and bits 4 give e = 7, shift 4 and bins 6 to 18.
    // Unaligned ends can need 2^bits + 1 bins.
    shift = std::max(minShift, e - bits + 1);
    const int first = lo >> shift, last = hi >> shift;
    // Counts are not cleared here, so the caller must zero them, as sum does.
    if (bins.size() == 0 || bins.lbound(0) != first || bins.ubound(0) != last)
        bins.resize(blitz::Range(first, last));
}

void Histogram1D::sum(const Histogram1D& a, const Histogram1D& b, int bits, int minShift, Histogram1D& result) {
    const int lo = std::min(a.minimum, b.minimum), hi = std::max(a.maximum, b.maximum);
    // a or b may be the result itself: read them from copies of their bins.
    const BinRange aBins(a.bins), bBins(b.bins);
    const int aShift = a.shift, bShift = b.shift;
    const int aFirst = aBins.lbound(0), aLast = aBins.ubound(0);
    const int bFirst = bBins.lbound(0), bLast = bBins.ubound(0);
    Histogram1D r;
    r.setRange(lo, hi, bits, minShift);
    BinRange out(r.bins);
    out = 0;
    int32_t* o = out.data() - out.lbound(0);
    const int rs = r.shift;
    // Bin 7 at shift 2 starts at value 28 and lands in bin 1 at shift 4.
    for (int i = aFirst; i <= aLast && aBins.size(); ++i) o[(i << aShift) >> rs] += aBins(i);
    for (int i = bFirst; i <= bLast && bBins.size(); ++i) o[(i << bShift) >> rs] += bBins(i);
    result.minimum = r.minimum;
    result.maximum = r.maximum;
    result.shift = r.shift;
    result.bins.reference(out);
}

}  // namespace classification
