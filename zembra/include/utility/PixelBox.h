// Inclusive integer rectangles and points in array order (row, column).
#ifndef ZEMBRA_UTILITY_PIXELBOX_H
#define ZEMBRA_UTILITY_PIXELBOX_H

#include <blitz/array.h>

#include <climits>
#include <cstdint>
#include <ostream>

namespace ostrel {
namespace utility {

typedef blitz::TinyVector<int, 2> Point;

struct PixelBox {
    Point lower;
    Point upper;

    PixelBox() : lower(0, 0), upper(0, 0) {}
    PixelBox(int r0, int c0, int r1, int c1) : lower(r0, c0), upper(r1, c1) {}
    PixelBox(const Point& lo, const Point& hi) : lower(lo), upper(hi) {}

    // Holds nothing, and any extendTo or unite replaces it.
    static PixelBox empty() { return PixelBox(INT_MAX, INT_MAX, INT_MIN, INT_MIN); }
    template <class T>
    static PixelBox domainOf(const blitz::Array<T, 2>& a) {
        return PixelBox(a.lbound(0), a.lbound(1), a.ubound(0), a.ubound(1));
    }
    static PixelBox fromCorners(const Point& p, const Point& q);

    bool isEmpty() const { return upper[0] < lower[0] || upper[1] < lower[1]; }
    bool intersect(const PixelBox& other);
    void unite(const PixelBox& other);
    void extendTo(const Point& p);
    void extendTo(int row, int col) { extendTo(Point(row, col)); }
    bool contains(int row, int col) const {
        return row >= lower[0] && row <= upper[0] && col >= lower[1] && col <= upper[1];
    }
    int rows() const { return upper[0] - lower[0] + 1; }
    int cols() const { return upper[1] - lower[1] + 1; }
    // Pixel count, 0 for an empty box; 64-bit because boxes may be huge.
    int64_t area() const { return isEmpty() ? 0 : int64_t(rows()) * cols(); }
    blitz::RectDomain<2> domain() const { return blitz::RectDomain<2>(lower, upper); }

    static bool equals(const PixelBox& a, const PixelBox& b) {
        return a.lower[0] == b.lower[0] && a.lower[1] == b.lower[1] && a.upper[0] == b.upper[0] &&
               a.upper[1] == b.upper[1];
    }
};

PixelBox intersectBoxes(const PixelBox& a, const PixelBox& b);
PixelBox negateBox(const PixelBox& b);
PixelBox addBoxes(const PixelBox& a, const PixelBox& b);
PixelBox shrinkBox(const PixelBox& a, const PixelBox& window);
void printPixelBox(std::ostream& os, const PixelBox& b);
int squaredDistance(const Point& p, const Point& q);

// Six-byte feature key of the global classification.
typedef blitz::TinyVector<unsigned char, 6> ColourKey;
ColourKey shiftKeyBits(const ColourKey& key, int n);

// floor(x) as a float, without converting to an integer type.
float floorFast(float x);

void fillOutsideBox(blitz::Array<unsigned char, 2>& a, const PixelBox& box, unsigned char value);
void fillOutsideBox(blitz::Array<int32_t, 2>& a, const PixelBox& box, int32_t value);

}  // namespace utility
}  // namespace ostrel

#endif
