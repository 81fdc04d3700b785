/*
 * Builds the padded pixel buffers a test host offers and computes, apart from the code under test,
 * what should come out of them. The geometry is set first, and the sample size and colour model
 * are read back from columnBytes afterwards. Expected images are packed without padding, so the
 * actual buffers are stripped row by row before a comparison. 0xEE marks output bytes that nobody
 * has written.
 */
#include "HostLayer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

void HostLayer::setGeometry(HostImageMode mode, int w, int h)
{
    width = w;
    height = h;
    const bool sixteen = mode == ImageModeRGB48 || mode == ImageModeCMYK64;
    // Four or five samples of one or two bytes give a columnBytes of 4, 5, 8 or 10. Each value
    // belongs to one pairing, which lets sixteenBit() and cmyk() work from it alone.
    const bool isCmyk = mode == ImageModeCMYK || mode == ImageModeCMYK64;
    // The plug-in asks for the colour channels and transparency only.
    columnBytes = (isCmyk ? 5 : 4) * (sixteen ? 2 : 1);
    rowBytes = w * columnBytes;
    // Buffers of an earlier geometry would no longer match rowBytes, so they go; fill() makes new
    // ones.
    inBuffer.clear();
    outBuffer.clear();
}

void HostLayer::fill(HostImageMode mode, int w, int h, int rowPadding)
{
    setGeometry(mode, w, h);
    rowBytes = w * columnBytes + rowPadding;
    // The pattern below overwrites the pixels only, so 0x77 stays in the padding and shows up if
    // padding is taken for pixels.
    inBuffer.assign(static_cast<std::size_t>(rowBytes) * h, 0x77);
    outBuffer.assign(static_cast<std::size_t>(rowBytes) * h, 0xEE);
    const bool sixteen = sixteenBit();
    const int channels = sixteen ? columnBytes / 2 : columnBytes;
    // A pattern that differs per pixel and channel, in the layer's range.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < channels; ++c) {
                // The x * y term keeps rows from being mere shifts of each other. For x 2, y 3, c
                // 1 the sum is 74 + 303 + 59 + 6 = 442, stored as 186 in 8 bits and as 442 * 131 %
                // 32769 = 25133 in 16.
                const unsigned v = static_cast<unsigned>(x * 37 + y * 101 + c * 59 + x * y);
                unsigned char *p = inBuffer.data() + static_cast<std::size_t>(y) * rowBytes + x * columnBytes;
                if (sixteen) {
                    // The modulus is 32769 because 32768, the full value, belongs to the range.
                    const std::uint16_t s = static_cast<std::uint16_t>(v * 131 % 32769);
                    // An odd rowPadding puts samples at odd addresses, so they are copied bytewise
                    // and not through a 16-bit pointer.
                    std::memcpy(p + 2 * c, &s, 2);
                } else {
                    p[c] = static_cast<unsigned char>(v);
                }
            }
}

namespace {

unsigned loadSample(const unsigned char *p, bool sixteen)
{
    if (!sixteen)
        return *p;
    std::uint16_t s;
    std::memcpy(&s, p, 2);
    return s;
}

void storeSample(unsigned char *p, unsigned v, bool sixteen)
{
    if (!sixteen) {
        *p = static_cast<unsigned char>(v);
        return;
    }
    const std::uint16_t s = static_cast<std::uint16_t>(v);
    std::memcpy(p, &s, 2);
}

} // namespace

// Needs the buffers of fill(); after setGeometry() alone inBuffer is empty. Rows are read at
// rowBytes but written without gaps.
std::vector<unsigned char> HostLayer::expectedHandOff() const
{
    const int sample = sixteenBit() ? 2 : 1;
    const unsigned max = sixteenBit() ? 32768 : 255;
    std::vector<unsigned char> image(static_cast<std::size_t>(width) * height * 4 * sample);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const unsigned char *p = inBuffer.data() + static_cast<std::size_t>(y) * rowBytes + x * columnBytes;
            unsigned rgba[4];
            if (cmyk()) {
                unsigned c[4];
                for (int k = 0; k < 4; ++k)
                    c[k] = loadSample(p + k * sample, sixteenBit());
                // The conversion leaves its colours in c[1] to c[3], hence the shift by one when
                // they are copied to rgba.
                cmykToRgb(c, max);
                rgba[0] = c[1];
                rgba[1] = c[2];
                rgba[2] = c[3];
                // Transparency is the fifth sample and bypasses the conversion, so it must arrive
                // exact.
                rgba[3] = loadSample(p + 4 * sample, sixteenBit());
            } else {
                for (int k = 0; k < 4; ++k)
                    rgba[k] = loadSample(p + k * sample, sixteenBit());
            }
            unsigned char *q = image.data() + (static_cast<std::size_t>(y) * width + x) * 4 * sample;
            for (int k = 0; k < 4; ++k)
                storeSample(q + k * sample, rgba[k], sixteenBit());
        }
    return image;
}

// handOff must hold width * height pixels of four samples each; its size is not checked here.
std::vector<unsigned char> HostLayer::expectedOutput(const std::vector<unsigned char> &handOff) const
{
    const int sample = sixteenBit() ? 2 : 1;
    const unsigned max = sixteenBit() ? 32768 : 255;
    std::vector<unsigned char> out(static_cast<std::size_t>(width) * height * columnBytes);
    for (std::size_t i = 0; i < static_cast<std::size_t>(width) * height; ++i) {
        const unsigned char *p = handOff.data() + i * 4 * sample;
        unsigned char *q = out.data() + i * columnBytes;
        unsigned rgba[4];
        for (int k = 0; k < 4; ++k)
            rgba[k] = loadSample(p + k * sample, sixteenBit());
        if (cmyk()) {
            // rgbToCmyk reads red, green and blue from the last three places and fills all four.
            unsigned c[4] = {0, rgba[0], rgba[1], rgba[2]};
            rgbToCmyk(c, max);
            for (int k = 0; k < 4; ++k)
                storeSample(q + k * sample, c[k], sixteenBit());
            storeSample(q + 4 * sample, rgba[3], sixteenBit());
        } else {
            for (int k = 0; k < 4; ++k)
                storeSample(q + k * sample, rgba[k], sixteenBit());
        }
    }
    return out;
}

namespace {

std::vector<unsigned char> withoutPadding(const std::vector<unsigned char> &buffer, int rowBytes, int rowSize,
                                          int height)
{
    std::vector<unsigned char> out;
    // Each row starts at a multiple of rowBytes, but only its first rowSize bytes are kept.
    for (int y = 0; y < height; ++y)
        out.insert(out.end(), buffer.begin() + static_cast<std::ptrdiff_t>(y) * rowBytes,
                   buffer.begin() + static_cast<std::ptrdiff_t>(y) * rowBytes + rowSize);
    return out;
}

} // namespace

std::vector<unsigned char> HostLayer::inputWithoutPadding() const
{
    return withoutPadding(inBuffer, rowBytes, width * columnBytes, height);
}

std::vector<unsigned char> HostLayer::outputWithoutPadding() const
{
    return withoutPadding(outBuffer, rowBytes, width * columnBytes, height);
}

bool HostLayer::outputPaddingUntouched() const
{
    // Without padding the inner loop has nothing to visit and the answer is true.
    for (int y = 0; y < height; ++y)
        for (int i = width * columnBytes; i < rowBytes; ++i)
            if (outBuffer[static_cast<std::size_t>(y) * rowBytes + i] != 0xEE)
                return false;
    return true;
}

std::vector<unsigned char> HostLayer::inverted(const std::vector<unsigned char> &handOff) const
{
    // Every sample is inverted, transparency included: 10 becomes 245 in 8 bits and 32758 in 16.
    std::vector<unsigned char> out = handOff;
    const int sample = sixteenBit() ? 2 : 1;
    for (std::size_t i = 0; i < out.size(); i += sample)
        storeSample(&out[i], (sixteenBit() ? 32768u : 255u) - loadSample(&out[i], sixteenBit()), sixteenBit());
    return out;
}

void HostLayer::cmykToRgb(unsigned c[4], unsigned max)
{
    // All results are computed before c is overwritten, as input and output share the array.
    const unsigned k = c[3];
    // Multiplying before dividing keeps the precision: with max 255, c[0] 55 and k 155, 200 * 100
    // / 255 gives 78. At 16 bits the product is at most 2 to the power of 30, which fits.
    const unsigned r = (max - c[0]) * (max - k) / max;
    const unsigned g = (max - c[1]) * (max - k) / max;
    const unsigned b = (max - c[2]) * (max - k) / max;
    c[0] = max / 3; // unused component: the plug-in must not read it
    c[1] = r;
    c[2] = g;
    c[3] = b;
}

void HostLayer::rgbToCmyk(unsigned c[4], unsigned max)
{
    const unsigned r = c[1], g = c[2], b = c[3];
    // Black is what the brightest channel lacks, so max - r - k and its fellows cannot drop below
    // zero.
    const unsigned k = max - std::max(r, std::max(g, b));
    // Pure black would make the divisor max - k zero.
    if (k == max) {
        c[0] = c[1] = c[2] = 0;
    } else {
        // For 200, 100, 50 and max 255, k is 55 and the divisor 200, which gives 0, 127 and 191.
        c[0] = (max - r - k) * max / (max - k);
        c[1] = (max - g - k) * max / (max - k);
        c[2] = (max - b - k) * max / (max - k);
    }
    c[3] = k;
}
