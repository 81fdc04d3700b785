// The edge colour pyramid of the plain passes: the colours of the boundary
// pixels of one side summed over cells that double in size level by level,
// and the distance-weighted look-up of a pixel's estimate. Defined in
// src/cutout/EdgeColourPyramid.cpp.
#ifndef ZEMBRA_CUTOUT_EDGECOLOURPYRAMID_H
#define ZEMBRA_CUTOUT_EDGECOLOURPYRAMID_H

#include "cutout/ColourVector.h"
#include "utility/Colour.h"
#include "utility/PixelBox.h"
#include "utility/Progress.h"

#include <blitz/array.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace ostrel {
namespace matting {

// A coarser level k >= 1: cells 2^(k+1) pixels wide holding (red sum, green sum, blue sum, count).
typedef blitz::Array<utility::Vec<float, 4>, 2> EdgeColourLevel;

// The levels of one side. The finest level, by far the largest, is kept as
// which pixels of each 2 x 2 cell are summed (bit 2 * row + column within the
// cell); its sums are those pixels' colours read back from the source, which
// must outlive the pyramid. Its sums are integers small enough for floats to
// hold exactly, so reading them back gives the stored sums bit for bit.
class EdgeColourPyramid {
public:
    typedef utility::Vec<float, 4> Sums;

    // Levels held: 0 or 1 + the coarser ones.
    size_t size() const { return finest_.size() == 0 ? 0 : 1 + coarser_.size(); }
    bool empty() const { return size() == 0; }
    // Cell bounds of level k.
    int lbound(size_t k, int axis) const { return k == 0 ? finest_.lbound(axis) : coarser_[k - 1].lbound(axis); }
    int ubound(size_t k, int axis) const { return k == 0 ? finest_.ubound(axis) : coarser_[k - 1].ubound(axis); }
    // The sums of cell (r, c) of level k.
    Sums at(size_t k, int r, int c) const { return k == 0 ? finestSums(r, c) : coarser_[k - 1](r, c); }
    // Level k >= 1.
    const EdgeColourLevel& coarser(size_t k) const { return coarser_[k - 1]; }
    Sums finestSums(int r, int c) const { return finestSums_(*this, r, c); }

private:
    template <class C>
    friend void buildEdgeColourPyramid(const blitz::Array<unsigned char, 2>&, utility::PixelBox, unsigned char,
                                       EdgeColourPyramid&, const blitz::Array<utility::Colour<C>, 2>&, int,
                                       utility::ProgressRange);
    template <class C>
    static Sums sumsOf(const EdgeColourPyramid& p, int r, int c);

    blitz::Array<unsigned char, 2> finest_;
    std::vector<EdgeColourLevel> coarser_;
    const void* source_ = nullptr;  // pixel (0, 0) of the source's grid
    ptrdiff_t sourceRowStride_ = 0, sourceColStride_ = 0;
    Sums (*finestSums_)(const EdgeColourPyramid&, int, int) = nullptr;
};

// Sums the colours of the pixels of `box` that have `bit` and a 4-neighbour
// inside `box` without it. Leaves `levels` unchanged when there is none.
// C: the component type of the source, unsigned char or unsigned short.
// The rows are summed on a pool of `threads`.
template <class C>
void buildEdgeColourPyramid(const blitz::Array<unsigned char, 2>& status, utility::PixelBox box, unsigned char bit,
                            EdgeColourPyramid& levels, const blitz::Array<utility::Colour<C>, 2>& source,
                            int threads, utility::ProgressRange range);

// How much of the next coarser level a look-up takes, from the weight of
// the levels it has read (their count sum times the last level's cell side
// cubed): all of it up to 2, none from 16, in proportion between. A weight
// grows eightfold from one level to the next, so the share falls over one
// level's growth. Taken whole or not at all, the next level's cells drew a
// straight line where the weight crossed 2.
inline float levelShare(float weight) {
    const float whole = 2.0f, none = 16.0f;
    if (weight <= whole) return 1.0f;
    if (weight >= none) return 0.0f;
    return (none - weight) / (none - whole);
}

// The three cells along one axis that a look-up at p reads on a level of
// cells s wide (clamped to lower..upper), and their weights: the quadratic
// B-spline, so that the looked-up colour bends smoothly across every cell's
// edge. Weighted between two cells only, it kinked there, and a change
// between coarse cells drew square tiles with straight sides.
struct EdgeColourTaps {
    int cell[3];
    float weight[3];
};
inline EdgeColourTaps edgeColourTaps(float p, float s, int lower, int upper) {
    const float u = p / s - 0.5f;  // in cells, from the first cell's middle
    const float n = std::floor(u + 0.5f);
    const float d = u - n;  // -1/2 .. 1/2
    EdgeColourTaps t;
    for (int i = 0; i < 3; ++i) t.cell[i] = std::min(std::max(int(n) - 1 + i, lower), upper);
    t.weight[0] = 0.5f * (0.5f - d) * (0.5f - d);
    t.weight[1] = 0.75f - d * d;
    t.weight[2] = 0.5f * (0.5f + d) * (0.5f + d);
    return t;
}
// Adds a level's share of the nine cells' sums (cell(x, y): row tap x,
// column tap y), over s^4, to a: the one order of the sums for both look-ups.
template <class Cell>
inline void addEdgeColourLevel(float a[4], const EdgeColourTaps& row, const EdgeColourTaps& col, float share,
                               float inverseS4, Cell cell) {
    float sum[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    for (int x = 0; x < 3; ++x) {
        float line[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        for (int y = 0; y < 3; ++y) {
            const float* v = cell(x, y);
            for (int j = 0; j < 4; ++j) line[j] += v[j] * col.weight[y];
        }
        for (int j = 0; j < 4; ++j) sum[j] += line[j] * row.weight[x];
    }
    for (int j = 0; j < 4; ++j) a[j] += sum[j] * share * inverseS4;
}

// Distance-weighted sums around p (analysed row, column); all zero for an
// empty pyramid.
utility::Vec<float, 4> lookupEdgeColour(const EdgeColourPyramid& levels, const Float2& p);

}  // namespace matting
}  // namespace ostrel

#endif
