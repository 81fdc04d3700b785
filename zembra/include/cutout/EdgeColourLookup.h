// The edge colour pyramid's lookups at the pixels of one box, with the parts
// of every level that depend on the row alone or on the column alone worked
// out once, so that a lookup is only the weighted sums.
#ifndef ZEMBRA_CUTOUT_EDGECOLOURLOOKUP_H
#define ZEMBRA_CUTOUT_EDGECOLOURLOOKUP_H

#include "cutout/EdgeColourPyramid.h"
#include "utility/PixelBox.h"

#include <vector>

namespace ostrel {
namespace matting {

class EdgeColourLookup {
public:
    typedef utility::Vec<float, 4> Sums;

    // Calling thread; `levels` must outlive the object and stay unchanged.
    EdgeColourLookup(const EdgeColourPyramid& levels, const utility::PixelBox& box);

    // The value of lookupEdgeColour(levels, (r, c)) for (r, c) in the box,
    // bit for bit. Any thread.
    Sums at(int r, int c) const;

private:
    // One coordinate's taps on one level: the cells as offsets from the
    // level's first, stride applied.
    typedef EdgeColourTaps Axis;
    struct Level {
        const Sums* cells;  // null for the finest level
        float s3, inverseS4;
    };
    const EdgeColourPyramid* pyramid_ = nullptr;
    utility::Point finestLower_;  // the finest level's first cell; its offsets are in cells
    std::vector<Level> levels_;
    std::vector<Axis> rows_, columns_;  // level by level
    utility::PixelBox box_;
    int rowCount_ = 0, columnCount_ = 0;
};

}  // namespace matting
}  // namespace ostrel

#endif
