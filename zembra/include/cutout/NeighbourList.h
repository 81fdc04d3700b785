// The neighbours of one pixel inside a box, in a fixed order. Reused per
// pixel, so its storage is allocated once.
#ifndef ZEMBRA_CUTOUT_NEIGHBOURLIST_H
#define ZEMBRA_CUTOUT_NEIGHBOURLIST_H

#include "utility/PixelBox.h"

#include <vector>

namespace ostrel {
namespace matting {

class NeighbourList {
public:
    explicit NeighbourList(const utility::PixelBox& b) : box(b) { points.reserve(4); }

    // Above, left, below, right.
    void collect4(int r, int c);
    // Upper left, upper right, lower left, lower right.
    void collectDiagonal(int r, int c);

    std::vector<utility::Point> points;
    utility::PixelBox box;
};

}  // namespace matting
}  // namespace ostrel

#endif
