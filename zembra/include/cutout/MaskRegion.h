// The engine's copy of one patch record of Generate Mask, and its forced
// edges. Both are built per call from the caller's records.
#ifndef ZEMBRA_CUTOUT_MASKREGION_H
#define ZEMBRA_CUTOUT_MASKREGION_H

#include "utility/Colour.h"
#include "utility/PixelBox.h"

#include <blitz/array.h>

namespace ostrel {
namespace matting {

// Copies share the mask (reference counted), never duplicate it.
struct MaskRegion {
    blitz::Array<unsigned char, 2> mask;  // status-image coordinates, non-zero inside; empty: whole box
    utility::PixelBox box;
    int keepColourSet = 0;  // the application's foreground override
    int dropColourSet = 0;  // the application's background override
    unsigned char keepColour[3] = {0, 0, 0};  // blue, green, red
    bool active = false;                      // the patch being previewed
    unsigned char dropColour[3] = {0, 0, 0};  // blue, green, red
    float blendRatio = 0.0f;
    bool membrane = false;  // blend kind 3
    float membrane1 = 0.0f;
    bool choices = false;  // blend kind 1, matted
    float choices1 = 0.0f;
    float choices2 = 0.0f;

    bool hasMask() const { return mask.size() != 0; }
};

struct EdgeLine {
    float width = 0.0f;
    blitz::Array<utility::Vec<float, 2>, 1> points;  // (row, column)
};

}  // namespace matting
}  // namespace ostrel

#endif
