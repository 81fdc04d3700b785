// One layer of the test host: the buffers it hands the plug-in (rows
// padded beyond the pixels), and the images the hand-over should produce
// from it, computed independently of the plug-in.
#ifndef ORVANE_TESTS_PLUGIN_HOSTLAYER_H
#define ORVANE_TESTS_PLUGIN_HOSTLAYER_H

#include "plugin/HostInterface.h"

#include <vector>

class HostLayer
{
public:
    // The geometry of a layer of mode, without buffers.
    void setGeometry(HostImageMode mode, int width, int height);
    // A layer with rows padded by rowPadding bytes: inBuffer holds a
    // pattern that differs per pixel and channel, outBuffer the byte 0xEE.
    void fill(HostImageMode mode, int width, int height, int rowPadding);

    int width = 0;
    int height = 0;
    int columnBytes = 0;
    int rowBytes = 0;
    std::vector<unsigned char> inBuffer;
    std::vector<unsigned char> outBuffer;

    bool sixteenBit() const { return columnBytes == 8 || columnBytes == 10; }
    bool cmyk() const { return columnBytes == 5 || columnBytes == 10; }

    // The hand-over image the program should receive for the layer: RGBA,
    // CMYK converted with the host's conversion, transparency as it was.
    std::vector<unsigned char> expectedHandOff() const;
    // What outData should hold (padding left out) after handOff came back.
    std::vector<unsigned char> expectedOutput(const std::vector<unsigned char> &handOff) const;
    // The layer as the host gave it and outData now, padding left out.
    std::vector<unsigned char> inputWithoutPadding() const;
    std::vector<unsigned char> outputWithoutPadding() const;
    // Whether the padding at the end of each outData row still holds 0xEE.
    bool outputPaddingUntouched() const;
    // The stub's transform of a hand-over image on exit status 0.
    std::vector<unsigned char> inverted(const std::vector<unsigned char> &handOff) const;

    // The host's colour conversions (max is 255 or 32768), in place.
    static void cmykToRgb(unsigned c[4], unsigned max);
    static void rgbToCmyk(unsigned c[4], unsigned max);
};

#endif
