// Traces the boundaries between areas of equal value (region labels or mask
// bytes) along the sides of the pixels, into chains of corner points.
// Caller's thread only; each trace owns its working flags.
#ifndef ZEMBRA_CLASSIFICATION_BOUNDARYTRACER_H
#define ZEMBRA_CLASSIFICATION_BOUNDARYTRACER_H

#include "classification/EdgePolylines.h"
#include "utility/PixelBox.h"
#include "utility/Progress.h"

#include <blitz/array.h>

#include <cstdint>
#include <vector>

namespace classification {

// One traced boundary between two regions. A closed chain repeats its first
// corner at its end and runs clockwise on screen around rightLabel; an open
// one runs from one junction of three regions to another.
struct BoundaryChain {
    int32_t rightLabel;
    int32_t leftLabel;
    IntPolyline corners;
};

// The chain tracer over the pixels of `box` and the one-pixel ring around it.
// `values` must cover the box grown by one, and the ring must hold a single
// value (so no boundary runs along the ring's outer side); otherwise the
// constructor throws std::invalid_argument.
template <class T>
class BoundaryTracer {
public:
    BoundaryTracer(const blitz::Array<T, 2>& values, const ostrel::utility::PixelBox& box);

    // Whether the side (0 right, 1 top, 2 left, 3 bottom) of pixel (r, c)
    // separates two values and has been walked from neither of its pixels.
    bool startsChain(int r, int c, int side) const;
    T value(int r, int c) const {
        return origin_[int64_t(r - flagRow0_) * rowStride_ + int64_t(c - flagCol0_) * colStride_];
    }
    T valueAcross(int r, int c, int side) const;

    // Traces the chain through the given side into `corners`; true when it
    // came out closed.
    bool traceChain(IntPolyline& corners, int r, int c, int side);

private:
    enum Move { Stop, Straight, TurnRight, TurnLeft };

    unsigned char& flags(int r, int c) { return flags_[size_t(int64_t(r - flagRow0_) * flagCols_ + (c - flagCol0_))]; }
    unsigned char flagsAt(int r, int c) const {
        return flags_[size_t(int64_t(r - flagRow0_) * flagCols_ + (c - flagCol0_))];
    }
    bool walkBoundary(IntPolyline& corners, int r, int c, int side);
    Move step(int r, int c, int side) const;

    const T* origin_;  // the value at the ring's upper-left corner
    int64_t rowStride_;
    int64_t colStride_;
    int flagRow0_;  // the ring's upper-left corner, origin of values and flags
    int flagCol0_;
    int64_t flagCols_;
    std::vector<unsigned char> flags_;  // bit a: side a walked with this pixel on the right
};

// Every boundary between two labels over `box` (scanned by columns, then
// rows), in scan order. `labels` must cover the box grown by one; its ring
// must hold one label (Segmentation::buildEdgePolylines sets it to -1).
// Reports the share of the box's columns scanned through `range` (when it
// has a target), every strip of 32 columns.
void traceLabelChains(std::vector<BoundaryChain>& chains, const blitz::Array<int32_t, 2>& labels,
                      const ostrel::utility::PixelBox& box,
                      ostrel::utility::ProgressRange range = ostrel::utility::ProgressRange());

// The same scan on a byte mask over `box` grown by one, whose ring is 0:
// every boundary, the box border included, as an integer polyline.
void traceSelectionOutline(IntPolylines& out, const blitz::Array<unsigned char, 2>& mask,
                           const ostrel::utility::PixelBox& box);

// The outline of a selection mask (non-zero inside) in the mask's own
// coordinates, simplified with tolerance 0.1.
void traceMaskOutline(const blitz::Array<unsigned char, 2>& mask, IntPolylines& out);

}  // namespace classification

#endif
