// The colour properties the colour workspace shows and selects by, each an
// integer 0..255 computed from an RGB pixel. The display counts colours and
// the highlight threads mark pixels with these same functions, on different
// threads, and both must agree on every pixel: the single-precision
// arithmetic below, its order and the truncation to integers are part of the
// result. Build with -ffp-contract=off and without fast-math (the project's
// flags) or the last bit of some values changes.
//
// Pixels are 32-bit words as the toolkit's QRgb: red in bits 16..23, green
// in 8..15, blue in 0..7; alpha is ignored. Pure functions, any thread.
#ifndef ORVANE_COLOURSPACE_H
#define ORVANE_COLOURSPACE_H

#include <cmath>
#include <cstdio>

namespace Ot {
namespace colour {

enum channel {
    hue = 0,
    lightness = 1,
    saturation = 2,  // the HSL definition
    red = 3,
    green = 4,
    blue = 5,
    nonRgb = 1000    // labelled, never offered or computed
};

// Bit patterns 0x3B808081 (the single nearest 1/255) and 0x3E2AAAAB (1/6).
constexpr float kByteToUnit = 0x1.010102p-8f;
constexpr float kOneSixth = 0x1.555556p-3f;
// Differences this small are grey: no hue, no saturation.
constexpr float kGreyLimit = 0x1.0p-23f;

// The three-byte record rgbToHls converts in place.
struct RgbBytes {
    unsigned char b0;  // red, then hue
    unsigned char b1;  // green, then lightness
    unsigned char b2;  // blue, then saturation
};

namespace detail {

struct Unit {
    float r, g, b, max, min, d;
};

inline Unit normalise(unsigned R, unsigned G, unsigned B)
{
    Unit u;
    u.r = float(R) * kByteToUnit;
    u.g = float(G) * kByteToUnit;
    u.b = float(B) * kByteToUnit;
    u.max = std::fmax(std::fmax(u.r, u.g), u.b);
    u.min = std::fmin(std::fmin(u.r, u.g), u.b);
    u.d = u.max - u.min;
    return u;
}

inline bool isGrey(const Unit& u)
{
    return std::fabs(u.d) <= kGreyLimit;
}

// Not reachable for finite input; kept so a wrong build shows itself.
inline void reportNoMaximum(const Unit& u, int line)
{
    std::fprintf(stderr, "Shouldn't have got here %s: %d\nRGB: %g, %g, %g\nMax: %g. Min: %g\n", __FILE__, line,
                 double(u.r), double(u.g), double(u.b), double(u.max), double(u.min));
}

// h in 0..6 before scaling; ties at the maximum resolve red, green, blue.
inline float hueSixths(const Unit& u, bool& found)
{
    const float e = 1.0f / u.d;
    const float rc = (u.max - u.r) * e;
    const float gc = (u.max - u.g) * e;
    const float bc = (u.max - u.b) * e;
    float h;
    found = true;
    if (std::fabs(u.r - u.max) < 0.001f)
        h = bc - gc;
    else if (std::fabs(u.g - u.max) < 0.001f)
        h = (rc + 2.0f) - bc;
    else if (std::fabs(u.b - u.max) < 0.001f)
        h = (gc + 4.0f) - rc;
    else {
        found = false;
        h = 0.0f;
    }
    if (h < 0.0f)
        h = h + 6.0f;
    return h;
}

inline int hueValue(const Unit& u, int line)
{
    if (isGrey(u))
        return 0;
    bool found;
    const float h = hueSixths(u, found);
    if (!found)
        reportNoMaximum(u, line);
    return int((h * kOneSixth) * 255.0f);
}

inline float lightnessUnit(const Unit& u)
{
    return (u.min + u.max) * 0.5f;
}

inline float saturationDenominator(const Unit& u)
{
    return lightnessUnit(u) < 0.5f ? u.min + u.max : (2.0f - u.max) - u.min;
}

}  // namespace detail

inline unsigned redOf(unsigned rgb) { return (rgb >> 16) & 0xffu; }
inline unsigned greenOf(unsigned rgb) { return (rgb >> 8) & 0xffu; }
inline unsigned blueOf(unsigned rgb) { return rgb & 0xffu; }

inline int rgbToHue(unsigned rgb)
{
    return detail::hueValue(detail::normalise(redOf(rgb), greenOf(rgb), blueOf(rgb)), __LINE__);
}

inline int rgbToLightness(unsigned rgb)
{
    return int(detail::lightnessUnit(detail::normalise(redOf(rgb), greenOf(rgb), blueOf(rgb))) * 255.0f);
}

inline int rgbToHslSaturation(unsigned rgb)
{
    const detail::Unit u = detail::normalise(redOf(rgb), greenOf(rgb), blueOf(rgb));
    if (detail::isGrey(u))
        return 0;
    return int((u.d / detail::saturationDenominator(u)) * 255.0f);
}

// Red, green, blue in; hue, lightness, saturation out.
inline void rgbToHls(RgbBytes& pixel)
{
    const detail::Unit u = detail::normalise(pixel.b0, pixel.b1, pixel.b2);
    const float l = detail::lightnessUnit(u);
    const int lightnessValue = int(l * 255.0f);
    int hueValue = 0, saturationValue = 0;
    if (!detail::isGrey(u)) {
        bool found;
        const float h = detail::hueSixths(u, found);
        saturationValue = int(((1.0f / detail::saturationDenominator(u)) * u.d) * 255.0f);
        if (!found) {
            detail::reportNoMaximum(u, __LINE__);
            std::fprintf(stderr, "S: %d. L: %d\n", saturationValue, lightnessValue);
        }
        hueValue = int((h * kOneSixth) * 255.0f);
    }
    pixel.b0 = static_cast<unsigned char>(hueValue);
    pixel.b1 = static_cast<unsigned char>(lightnessValue);
    pixel.b2 = static_cast<unsigned char>(saturationValue);
}

// The channel's value 0..255; 0 for a channel that has none (nonRgb).
inline int channelValue(unsigned rgb, int ch)
{
    switch (ch) {
    case hue: return rgbToHue(rgb);
    case lightness: return rgbToLightness(rgb);
    case saturation: return rgbToHslSaturation(rgb);
    case red: return int(redOf(rgb));
    case green: return int(greenOf(rgb));
    case blue: return int(blueOf(rgb));
    default: return 0;
    }
}

// Two channels form a pair of axes when they differ and share a family
// (hue, lightness, saturation; red, green, blue).
inline bool isHlsChannel(int ch) { return ch >= hue && ch <= saturation; }
inline bool isRgbChannel(int ch) { return ch >= red && ch <= blue; }
inline bool isChannelPair(int horizontal, int vertical)
{
    return horizontal != vertical && ((isHlsChannel(horizontal) && isHlsChannel(vertical)) ||
                                      (isRgbChannel(horizontal) && isRgbChannel(vertical)));
}

}  // namespace colour
}  // namespace Ot

#endif
