// The pixel grid as the pixel floods see it: a value image of 3-byte records
// and a label image of the same layout, addressed by element offsets from the
// value image's first element.
#ifndef ZEMBRA_WATERSHED_PIXELGRAPH_H
#define ZEMBRA_WATERSHED_PIXELGRAPH_H

#include "utility/PixelBox.h"

#include <blitz/array.h>

#include <cstddef>
#include <cstdint>

namespace ostrel {
namespace watershed {

typedef blitz::Array<blitz::TinyVector<unsigned char, 3>, 2> LevelImage;
typedef blitz::Array<int32_t, 2> LabelImage;

class PixelGraph {
public:
    typedef std::ptrdiff_t Element;

    // values: the flooded area. labels: any array with the same element
    // strides whose domain holds the flooded area (and the frame around it
    // that stops the flood; neighbours are not bounds-checked). Raises
    // std::invalid_argument when the layouts differ. Both views are kept.
    PixelGraph(const LevelImage& values, const LabelImage& labels);

    const utility::PixelBox& box() const { return box_; }
    std::ptrdiff_t rowStride() const { return s0_; }
    std::ptrdiff_t colStride() const { return s1_; }
    Element elementOf(int row, int col) const {
        return (row - box_.lower[0]) * s0_ + (col - box_.lower[1]) * s1_;
    }
    // Position of an element of the box or of the one-pixel frame around it
    // (needs a row stride of at least the box's columns plus 2 elements).
    utility::Point positionOf(Element e) const;

    int32_t& label(Element e) const { return labels_[e]; }
    // Byte 0: seed key of the final watershed; byte 1: height.
    const unsigned char& byte(Element e, int k) const { return values_[3 * e + k]; }

private:
    LevelImage valueView_;
    LabelImage labelView_;
    const unsigned char* values_;
    int32_t* labels_;
    std::ptrdiff_t s0_;
    std::ptrdiff_t s1_;
    utility::PixelBox box_;
};

}  // namespace watershed
}  // namespace ostrel

#endif
