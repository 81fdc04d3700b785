// Small vector helpers of the cut-out's per-pixel loops. They fix the
// precision and the order of every sum, so the mask passes and the matting
// passes compute the same numbers.
#ifndef ZEMBRA_CUTOUT_COLOURVECTOR_H
#define ZEMBRA_CUTOUT_COLOURVECTOR_H

#include "utility/Colour.h"
#include "utility/Convert.h"
#include "utility/PixelBox.h"

namespace ostrel {
namespace matting {

typedef utility::Vec<float, 2> Float2;  // (row, column)

struct Float3 {
    float x, y, z;  // red, green, blue
};

// (trunc(v.row * s.row), trunc(v.column * s.column)), products in single precision.
inline utility::Point scaleIntVec2(const utility::Point& v, const Float2& s) {
    const float r = float(v[0]) * s[0];
    const float c = float(v[1]) * s[1];
    return utility::Point(utility::truncateTo<int>(r), utility::truncateTo<int>(c));
}

inline bool vec2EqualsScalar(const Float2& v, int k) { return v[0] == float(k) && v[1] == float(k); }

inline utility::Vec<float, 4> scaledFloat4(const utility::Colour<unsigned char>& q, float f) {
    return utility::Vec<float, 4>(float(q[0]) * f, float(q[1]) * f, float(q[2]) * f, float(q[3]) * f);
}

inline Float3 subtract3(const Float3& a, const Float3& b) { return Float3{a.x - b.x, a.y - b.y, a.z - b.z}; }

// Squares in single precision, summed as (x² + y²) + z² in double precision.
inline double squaredNorm3(const Float3& v) {
    const float x = v.x * v.x, y = v.y * v.y, z = v.z * v.z;
    return (double(x) + double(y)) + double(z);
}

// (e - a) · c, summed in the order y, z, x.
inline float projectOnto3(const Float3& e, const Float3& a, const Float3& c) {
    const float sy = (e.y - a.y) * c.y;
    const float sz = (e.z - a.z) * c.z;
    const float sx = (e.x - a.x) * c.x;
    const float yz = sy + sz;
    return yz + sx;
}

inline Float3 subtractScaled3(const Float3& c, const Float3& d, float alpha) {
    return Float3{c.x - alpha * d.x, c.y - alpha * d.y, c.z - alpha * d.z};
}

// Truncate toward zero first, then clamp to the depth D: 255.9 stores 255,
// -0.7 stores 0.
template <class D>
inline void storeClampedRGB(const Float3& v, typename D::Channel* dst) {
    typedef typename D::Channel Channel;
    dst[0] = utility::truncateClamp<Channel>(v.x, Channel(0), Channel(D::Max));
    dst[1] = utility::truncateClamp<Channel>(v.y, Channel(0), Channel(D::Max));
    dst[2] = utility::truncateClamp<Channel>(v.z, Channel(0), Channel(D::Max));
}

}  // namespace matting
}  // namespace ostrel

#endif
