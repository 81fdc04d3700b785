// The output depths of a cut-out. Generate Mask's entry turns the caller's
// depth code into one of these types once; every pass below it is a
// template on that type, so each depth's numbers live here only.
//
//   Channel      the component type of an output pixel
//   Pixel        an RGBA pixel of that type
//   Max          opaque alpha and the clamp of every stored colour
//   AlphaScale   opacity in [0, 1] to a component: just under Max + 1, so
//                1 stores Max and the rest truncate evenly
//   FromByte     an 8-bit component (the analysed image) to this depth
//   EdgeRamp,    the forced edges' smooth step along an edge and at its two
//   EdgeCapRamp  ends; kept apart because the 8-bit ramps round differently
#ifndef ZEMBRA_CUTOUT_DEPTH_H
#define ZEMBRA_CUTOUT_DEPTH_H

#include "utility/Colour.h"

namespace ostrel {
namespace matting {

struct Depth8 {
    typedef unsigned char Channel;
    typedef utility::Colour<Channel> Pixel;
    static constexpr int Max = 255;
    static constexpr float AlphaScale = 255.99f;
    static constexpr float FromByte = 1.0f;
    static constexpr float EdgeRamp = 255.999f;
    static constexpr float EdgeCapRamp = 255.9999f;
};

struct Depth16 {
    typedef unsigned short Channel;
    typedef utility::Colour<Channel> Pixel;
    static constexpr int Max = 65535;
    static constexpr float AlphaScale = 65535.99f;
    static constexpr float FromByte = 257.0f;
    static constexpr float EdgeRamp = 65536.0f;
    static constexpr float EdgeCapRamp = 65536.0f;
};

// 16-bit words holding 0..32768: every value a pass stores is clamped there.
struct Depth15 {
    typedef unsigned short Channel;
    typedef utility::Colour<Channel> Pixel;
    static constexpr int Max = 32768;
    static constexpr float AlphaScale = 32768.99f;
    static constexpr float FromByte = 128.50196838378906f;
    static constexpr float EdgeRamp = 32769.0f;
    static constexpr float EdgeCapRamp = 32769.0f;
};

}  // namespace matting
}  // namespace ostrel

#endif
