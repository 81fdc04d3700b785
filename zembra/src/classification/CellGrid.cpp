/*
 * Divides a pixel box into square cells and tells, for a position on one axis, which two cells to
 * blend and with what weight, so values kept per cell can be interpolated per pixel.
 */
#include "classification/CellGrid.h"

#include "utility/Convert.h"

#include <algorithm>

namespace classification {

using ostrel::utility::PixelBox;
using ostrel::utility::Point;

CellGrid::CellGrid(const PixelBox& analysisBox, int spacing)
    : box_(analysisBox), s_(std::max(spacing, 1)), inverse_(1.0f / float(std::max(spacing, 1))) {
    cells_ = PixelBox(box_.lower[0] / s_, box_.lower[1] / s_, box_.upper[0] / s_, box_.upper[1] / s_);
}

Point CellGrid::cellLower(int i, int j) const {
    return Point(std::max(i * s_, box_.lower[0]), std::max(j * s_, box_.lower[1]));
}

Point CellGrid::cellUpper(int i, int j) const {
    return Point(std::min((i + 1) * s_, box_.upper[0]), std::min((j + 1) * s_, box_.upper[1]));
}

// Measures from cell centres, in units of cells. With spacing 4, x = 5 gives u = 1.375 and c0 = 0,
// so cell 0 weighs 0.125 and cell 1 the rest. Near the grid's ends both indices clamp to one cell.
CellMix CellGrid::mix(int x, int axis, float correction) const {
    const float u = (float(x) + 0.5f) * inverse_;
    const float t = u - 0.5f;
    const int c0 = ostrel::utility::truncateTo<int>(ostrel::utility::floorFast(t));
    const int c1 = c0 + 1;
    const float w = (float(c1) + 0.5f) - u;
    CellMix m;
    m.first = std::max(c0, cells_.lower[axis]);
    m.second = std::min(c1, cells_.upper[axis]);
    m.weight = w - correction;
    return m;
}

std::vector<CellMix> CellGrid::mixes(int lo, int hi, int axis, float correction) const {
    std::vector<CellMix> out;
    if (hi < lo) return out;
    out.reserve(size_t(hi - lo + 1));
    for (int x = lo; x <= hi; ++x) out.push_back(mix(x, axis, correction));
    return out;
}

}  // namespace classification
