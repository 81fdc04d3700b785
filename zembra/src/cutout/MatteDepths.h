// What the matting stage's three output depths differ in.
#ifndef ZEMBRA_SRC_CUTOUT_MATTEDEPTHS_H
#define ZEMBRA_SRC_CUTOUT_MATTEDEPTHS_H

#include "cutout/ColourCluster.h"

namespace ostrel {
namespace matting {

struct MatteDepth8 {
    typedef unsigned char T;
    typedef cbbTypes8 Types;
    static constexpr int kMax = 255;
    static constexpr float kAlphaScale = 255.99f;
};

struct MatteDepth16 {
    typedef unsigned short T;
    typedef cbbTypes16 Types;
    static constexpr int kMax = 65535;
    static constexpr float kAlphaScale = 65535.99f;
};

// 16-bit words holding 0..32768: every value the stage stores is clamped to
// that range first.
struct MatteDepth15 {
    typedef unsigned short T;
    typedef cbbTypes16 Types;
    static constexpr int kMax = 32768;
    static constexpr float kAlphaScale = 32768.99f;
};

}  // namespace matting
}  // namespace ostrel

#endif
