/*
 * Arithmetic on integer pixel boxes whose lower and upper corners both belong to the box, with a
 * few small helpers for points, colour keys and rounding. The member operations change the box in
 * place, while the free functions return new ones. Shrinking a box by a window is built from
 * negateBox and addBoxes, so those two have to keep matching corner conventions.
 */
#include "utility/PixelBox.h"

#include <algorithm>
#include <cmath>

namespace ostrel {
namespace utility {

PixelBox PixelBox::fromCorners(const Point& p, const Point& q) {
    PixelBox b(p, q);
    for (int k = 0; k < 2; ++k)
        if (b.lower[k] > b.upper[k]) std::swap(b.lower[k], b.upper[k]);
    return b;
}

// Disjoint boxes leave lower above upper, as 0..3 with 5..9 gives 5..3, and the result is then
// false.
bool PixelBox::intersect(const PixelBox& o) {
    for (int k = 0; k < 2; ++k) {
        lower[k] = std::max(lower[k], o.lower[k]);
        upper[k] = std::min(upper[k], o.upper[k]);
    }
    return !isEmpty();
}

void PixelBox::unite(const PixelBox& o) {
    // An empty box's corners must not enter the minimum and maximum, or they would stretch the
    // result.
    if (isEmpty()) {
        *this = o;
        return;
    }
    if (o.isEmpty()) return;
    for (int k = 0; k < 2; ++k) {
        lower[k] = std::min(lower[k], o.lower[k]);
        upper[k] = std::max(upper[k], o.upper[k]);
    }
}

void PixelBox::extendTo(const Point& p) {
    if (isEmpty()) {
        lower = p;
        upper = p;
        return;
    }
    for (int k = 0; k < 2; ++k) {
        lower[k] = std::min(lower[k], p[k]);
        upper[k] = std::max(upper[k], p[k]);
    }
}

PixelBox intersectBoxes(const PixelBox& a, const PixelBox& b) {
    PixelBox r(a);
    r.intersect(b);
    return r;
}

PixelBox negateBox(const PixelBox& b) {
    return PixelBox(-b.upper[0], -b.upper[1], -b.lower[0], -b.lower[1]);
}

// Each corner of a is moved by the opposite corner of b, which suits a b that comes from
// negateBox.
PixelBox addBoxes(const PixelBox& a, const PixelBox& b) {
    return PixelBox(a.lower[0] + b.upper[0], a.lower[1] + b.upper[1], a.upper[0] + b.lower[0],
                    a.upper[1] + b.lower[1]);
}

// The positions where the whole window stays inside a: 0..9 with window -1..2 gives 1..7.
PixelBox shrinkBox(const PixelBox& a, const PixelBox& window) { return addBoxes(a, negateBox(window)); }

void printPixelBox(std::ostream& os, const PixelBox& b) {
    os << "[[" << b.lower[0] << "," << b.lower[1] << "], [" << b.upper[0] << "," << b.upper[1] << "]]";
}

int squaredDistance(const Point& p, const Point& q) {
    // Wrapping 32-bit arithmetic, done unsigned so overflow is defined.
    uint32_t dr = uint32_t(p[0]) - uint32_t(q[0]);
    uint32_t dc = uint32_t(p[1]) - uint32_t(q[1]);
    return int(dr * dr + dc * dc);
}

ColourKey shiftKeyBits(const ColourKey& key, int n) {
    ColourKey r;
    for (int k = 0; k < 6; ++k) r[k] = (unsigned char)(unsigned(key[k]) >> n);
    return r;
}

float floorFast(float x) {
    const float big = 8388608.0f;
    // From 2^23 on a float has no fraction bits, so adding it rounds x to a whole number; larger
    // values are whole already.
    float m = std::fabs(x) < big ? big : 0.0f;
    if (std::signbit(x)) m = -m;
    volatile float t = x + m;  // keep the rounding in single precision
    float r = t - m;
    // Rounding may have gone up: 2.7 becomes 3 and is taken back to 2, while -2.7 becomes -3 and
    // stays.
    if (r > x) r -= 1.0f;
    return r;
}

template <class T>
static void fillOutside(blitz::Array<T, 2>& a, const PixelBox& box, T value) {
    const int r0 = a.lbound(0), r1 = a.ubound(0), c0 = a.lbound(1), c1 = a.ubound(1);
    // Columns of the box that exist in the array, for the strips above and below.
    const int bc0 = std::max(box.lower[1], c0), bc1 = std::min(box.upper[1], c1);
    auto fill = [&](int ra, int rb, int ca, int cb) {
        for (int r = ra; r <= rb; ++r)
            for (int c = ca; c <= cb; ++c) a(r, c) = value;
    };
    if (bc0 <= bc1) {
        fill(r0, std::min(box.lower[0] - 1, r1), bc0, bc1);
        fill(std::max(box.upper[0] + 1, r0), r1, bc0, bc1);
    }
    // The side strips span all rows, so they also fill the whole array when the box misses its
    // columns.
    fill(r0, r1, c0, std::min(box.lower[1] - 1, c1));
    fill(r0, r1, std::max(box.upper[1] + 1, c0), c1);
}

void fillOutsideBox(blitz::Array<unsigned char, 2>& a, const PixelBox& box, unsigned char value) {
    fillOutside(a, box, value);
}
void fillOutsideBox(blitz::Array<int32_t, 2>& a, const PixelBox& box, int32_t value) {
    fillOutside(a, box, value);
}

}  // namespace utility
}  // namespace ostrel
