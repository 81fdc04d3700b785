#include "watershed/PixelGraph.h"

#include <stdexcept>

namespace ostrel {
namespace watershed {

static_assert(sizeof(blitz::TinyVector<unsigned char, 3>) == 3, "value records are 3 packed bytes");

PixelGraph::PixelGraph(const LevelImage& values, const LabelImage& labels)
    : valueView_(values), labelView_(labels), box_(utility::PixelBox::domainOf(values)) {
    if (values.stride(0) != labels.stride(0) || values.stride(1) != labels.stride(1))
        throw std::invalid_argument("flood: label and value images differ in layout");
    if (!box_.isEmpty()) {
        utility::PixelBox inLabels = box_;
        if (!inLabels.intersect(utility::PixelBox::domainOf(labels)) ||
            !utility::PixelBox::equals(inLabels, box_))
            throw std::invalid_argument("flood: label image does not cover the value image");
        // Positions are recovered from offsets, which needs row-major strides.
        if (values.stride(1) < 1 || values.stride(0) < values.stride(1) * values.extent(1))
            throw std::invalid_argument("flood: images must be stored row by row");
    }
    s0_ = values.stride(0);
    s1_ = values.stride(1);
    values_ = box_.isEmpty() ? nullptr
                             : reinterpret_cast<const unsigned char*>(&valueView_(box_.lower[0], box_.lower[1]));
    labels_ = box_.isEmpty() ? nullptr : &labelView_(box_.lower[0], box_.lower[1]);
}

utility::Point PixelGraph::positionOf(Element e) const {
    // Floor division, since the frame's elements before the first row and
    // column have negative offsets.
    std::ptrdiff_t r = e / s0_, rest = e % s0_;
    if (rest < 0) {
        rest += s0_;
        --r;
    }
    std::ptrdiff_t c = rest / s1_;
    if (c > box_.cols()) {  // the left frame column of the next row
        c -= s0_ / s1_;
        ++r;
    }
    return utility::Point(int(r) + box_.lower[0], int(c) + box_.lower[1]);
}

}  // namespace watershed
}  // namespace ostrel
