// What the matting stage's three output depths differ in.
#ifndef ZEMBRA_SRC_CUTOUT_MATTEDEPTHS_H
#define ZEMBRA_SRC_CUTOUT_MATTEDEPTHS_H

#include "cutout/ColourCluster.h"
#include "utility/RankFilter.h"

namespace ostrel {
namespace matting {

struct MatteDepth8 {
    typedef unsigned char T;
    typedef cbbTypes8 Types;
    static constexpr int kMax = 255;
    static constexpr float kAlphaScale = 255.99f;
    static void filter(blitz::Array<T, 2> out, const blitz::Array<T, 2>& in, const blitz::Array<int32_t, 2>& w) {
        utility::rankFilter8(out, in, w, 0.5f, 0, kMax, utility::ProgressRange());
    }
};

struct MatteDepth16 {
    typedef unsigned short T;
    typedef cbbTypes16 Types;
    static constexpr int kMax = 65535;
    static constexpr float kAlphaScale = 65535.99f;
    static void filter(blitz::Array<T, 2> out, const blitz::Array<T, 2>& in, const blitz::Array<int32_t, 2>& w) {
        utility::rankFilter16(out, in, w, 0.5f, 0, kMax, utility::ProgressRange());
    }
};

// 16-bit words holding 0..32768: every value the stage stores is clamped to
// that range first, so the histogram of 32769 counts is never overrun.
struct MatteDepth15 {
    typedef unsigned short T;
    typedef cbbTypes16 Types;
    static constexpr int kMax = 32768;
    static constexpr float kAlphaScale = 32768.99f;
    static void filter(blitz::Array<T, 2> out, const blitz::Array<T, 2>& in, const blitz::Array<int32_t, 2>& w) {
        utility::rankFilter16(out, in, w, 0.5f, 0, kMax, utility::ProgressRange());
    }
};

}  // namespace matting
}  // namespace ostrel

#endif
