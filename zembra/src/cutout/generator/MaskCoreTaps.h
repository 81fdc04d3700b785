// The per-pixel pieces of the mask core's row loop: bilinear taps between
// the output and the analysed grid, raw row access to the per-pixel arrays.
#ifndef ZEMBRA_CUTOUT_MASKCORETAPS_H
#define ZEMBRA_CUTOUT_MASKCORETAPS_H

#include "cutout/ColourVector.h"
#include "utility/Convert.h"
#include "utility/PixelBox.h"

#include <blitz/array.h>

#include <algorithm>
#include <cstddef>

namespace ostrel {
namespace matting {
namespace maskcore {

using ostrel::utility::PixelBox;

// The analysed rows (or columns) around one output row and their weights.
struct Taps {
    int lo, hi, nearest;
    float wLo, wHi;

    void setUp(int i, float k, int first, int last) {
        const float y = (float(i) + 0.5f) / k;
        lo = std::max(ostrel::utility::truncateTo<int>(ostrel::utility::floorFast(y - 0.5f)), first);
        hi = std::min(ostrel::utility::truncateTo<int>(ostrel::utility::floorFast(y + 0.5f)), last);
        wLo = lo == hi ? 1.0f : (float(hi) + 0.5f) - y;
        wHi = 1.0f - wLo;
        nearest = std::min(std::max(ostrel::utility::truncateTo<int>(ostrel::utility::floorFast(y)), first), last);
    }
};

// The bilinear sum in the order (hi, lo), (lo, lo), (lo, hi), (hi, hi).
inline float interpolate(const Taps& r, const Taps& c, float hiLo, float loLo, float loHi, float hiHi) {
    return hiLo * (r.wHi * c.wLo) + loLo * (r.wLo * c.wLo) + loHi * (r.wLo * c.wHi) + hiHi * (r.wHi * c.wHi);
}

// One side's colour estimate at an analysed pixel: the mean of its summed
// boundary colours, or none where the side has no boundary pixel.
struct SideColour {
    Float3 colour;
    bool any;

    template <class Sums>
    static SideColour of(const Sums& s) {
        if (!(s[3] > 0.0f)) return SideColour{Float3{0.0f, 0.0f, 0.0f}, false};
        const float inverse = 1.0f / s[3];
        return SideColour{Float3{s[0] * inverse, s[1] * inverse, s[2] * inverse}, true};
    }
};

// The side's colour between four analysed pixels (in interpolate's order);
// where a tap has none, the pixel's own colour `own` stands for it.
inline Float3 blendSides(const Taps& r, const Taps& c, const SideColour& hiLo, const SideColour& loLo,
                         const SideColour& loHi, const SideColour& hiHi, const Float3& own) {
    const Float3& a = hiLo.any ? hiLo.colour : own;
    const Float3& b = loLo.any ? loLo.colour : own;
    const Float3& d = loHi.any ? loHi.colour : own;
    const Float3& e = hiHi.any ? hiHi.colour : own;
    return Float3{interpolate(r, c, a.x, b.x, d.x, e.x), interpolate(r, c, a.y, b.y, d.y, e.y),
                  interpolate(r, c, a.z, b.z, d.z, e.z)};
}

// The median of five, exact and without branches: the least and the
// greatest of a..d have too few on one side to be it, so it is the median
// of e and the two middle ones of a..d.
inline float median5(float a, float b, float c, float d, float e) {
    const float lower = std::max(std::min(a, b), std::min(c, d));
    const float upper = std::min(std::max(a, b), std::max(c, d));
    return std::max(std::min(lower, upper), std::min(std::max(lower, upper), e));
}

// Rows of an array over a box, by raw pointer: row(r)[column * colStride].
template <class T>
struct Plane {
    const T* origin = nullptr;
    ptrdiff_t rowStride = 0, colStride = 0;
    int lower = 0;

    Plane() {}
    Plane(const blitz::Array<T, 2>& a, const PixelBox& box)
        : origin(&a(box.lower[0], box.lower[1])), rowStride(a.stride(0)), colStride(a.stride(1)), lower(box.lower[0]) {}
    const T* row(int r) const { return origin + ptrdiff_t(r - lower) * rowStride; }
};

// One output column: its taps, and the analysed columns as offsets from the
// pass box's first column.
struct ColumnTaps {
    Taps t;
    int lo, hi, nearest;
};

}  // namespace maskcore
}  // namespace matting
}  // namespace ostrel

#endif
