// Moving the host's layer into the hand-over image and the cut-out back.
//
// The hand-over image is RGBA, top row first, no padding, 8 bits or
// 16-bit little-endian words in the host's range 0..32768 (HandOffArguments.h).
// The host's layer is RGB or CMYK with a transparency channel, interleaved,
// at 8 or 16 bits; CMYK goes through the host's colour-space suite both
// ways. All functions run on the host's thread inside the Start phase and
// read or write host memory: callers run the copies under a fault guard,
// so these functions allocate nothing.
#ifndef ORVANE_PLUGIN_LAYERTRANSFER_H
#define ORVANE_PLUGIN_LAYERTRANSFER_H

#include "plugin/HostInterface.h"

#include <cstdint>

// The data request and hand-over layout of one image mode.
struct LayerFormat
{
    HostImageMode mode;
    std::int16_t columnBytes;  // host bytes per pixel: colour channels and transparency
    std::int16_t planeBytes;   // host bytes per channel
    std::int16_t hiPlane;      // the last plane requested: transparency
    bool cmyk;
    bool sixteenBit;
    int handOffBytesPerPixel;  // 4 or 8
};

// The format of imageMode, or null for a mode the program cannot take.
const LayerFormat *layerFormat(std::int16_t imageMode);

// Whether the layer is RGB or CMYK (8 or 16 bits) and has a transparency plane.
bool hasAlphaChannel(const FilterRecord &record);

// Whether the host and the plug-in agreed on 32-bit coordinates.
bool usesBigCoordinates(const FilterRecord &record);

// The filter rectangle in the agreed coordinates.
VRect filterRectangle(const FilterRecord &record);

// Zeroes inRect, outRect, maskRect, and their 32-bit forms when the host has them.
void clearFilterRects(FilterRecord &record);

// Zeroes inRect, outRect, maskRect in the agreed coordinates: the host then
// knows the plug-in wants no more data.
void clearRequestedRects(FilterRecord &record);

// Asks the host for the whole layer in one piece (all colour planes and
// transparency, input and output). Returns the host's advanceState result;
// *sixteenBit tells the layer's depth.
OSErr requestWholeImage(FilterRecord &record, bool *sixteenBit);

// Fills the hand-over image (width x height) from inData. Returns 0, the
// colour suite's failure, or HostResultBadParameter for an unknown mode.
OSErr readLayer(FilterRecord &record, unsigned char *handOff, std::int32_t width, std::int32_t height);

// Writes the hand-over image into outData. scratch holds width colours of
// four 16-bit components (needed for CMYK only). Returns 0 or a failure.
OSErr writeLayer(FilterRecord &record, const unsigned char *handOff, std::int32_t width, std::int32_t height,
                 std::uint16_t *scratch);

// Converts count colours of 4 components in place between colour spaces
// through the host's suite, at most 32767 per call. bytesPerPixel 4 gives
// 8-bit components, 8 gives 16-bit ones.
OSErr convertColourSpace(FilterRecord &record, std::int16_t from, std::int16_t to, std::int32_t count, void *colours,
                         int bytesPerPixel);

#endif
