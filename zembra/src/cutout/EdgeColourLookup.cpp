#include "cutout/EdgeColourLookup.h"

#include "utility/Convert.h"

#include <algorithm>
#include <cmath>

namespace ostrel {
namespace matting {

using utility::PixelBox;

namespace {

// The same steps as lookupEdgeColour takes for one coordinate.
template <class Axis>
Axis axisEntry(float p, float s, int lower, int upper, int stride) {
    const float h = s * 0.5f;
    const float inverse = 1.0f / s;
    auto limit = [](int v, int lo, int hi) { return std::min(std::max(v, lo), hi); };
    Axis a;
    a.fraction = float(std::fmod(double(p) + double(h), double(s))) * inverse;
    a.offset0 = (limit(utility::truncateTo<int>(p / s - 0.5f), lower, upper) - lower) * stride;
    a.offset1 = (limit(utility::truncateTo<int>(p / s + 0.5f), lower, upper) - lower) * stride;
    return a;
}

}  // namespace

EdgeColourLookup::EdgeColourLookup(const EdgeColourPyramid& levels, const PixelBox& box) : box_(box) {
    if (box.isEmpty()) return;
    rowCount_ = box.rows();
    columnCount_ = box.cols();
    levels_.reserve(levels.size());
    rows_.reserve(levels.size() * size_t(rowCount_));
    columns_.reserve(levels.size() * size_t(columnCount_));
    for (size_t k = 0; k < levels.size(); ++k) {
        const EdgeColourLevel& level = levels[k];
        const float s = std::ldexp(1.0f, int(k) + 1);
        levels_.push_back(Level{&level(level.lbound(0), level.lbound(1)), s * s * s, s * s * s * s});
        for (int r = box.lower[0]; r <= box.upper[0]; ++r)
            rows_.push_back(axisEntry<Axis>(float(r), s, level.lbound(0), level.ubound(0), level.stride(0)));
        for (int c = box.lower[1]; c <= box.upper[1]; ++c)
            columns_.push_back(axisEntry<Axis>(float(c), s, level.lbound(1), level.ubound(1), level.stride(1)));
    }
}

EdgeColourLookup::Sums EdgeColourLookup::at(int r, int c) const {
    Sums a(0.0f, 0.0f, 0.0f, 0.0f);
    if (levels_.empty()) return a;
    const Axis* row = &rows_[0] + (r - box_.lower[0]);
    const Axis* column = &columns_[0] + (c - box_.lower[1]);
    for (size_t k = 0; k < levels_.size(); ++k, row += rowCount_, column += columnCount_) {
        const Level& level = levels_[k];
        const float fr = row->fraction, fc = column->fraction;
        const float w00 = (1.0f - fr) * (1.0f - fc), w10 = fr * (1.0f - fc), w01 = (1.0f - fr) * fc, w11 = fr * fc;
        const Sums& v00 = level.cells[row->offset0 + column->offset0];
        const Sums& v10 = level.cells[row->offset1 + column->offset0];
        const Sums& v01 = level.cells[row->offset0 + column->offset1];
        const Sums& v11 = level.cells[row->offset1 + column->offset1];
        for (int j = 0; j < 4; ++j) {
            const float sum = v00[j] * w00 + v10[j] * w10 + v01[j] * w01 + v11[j] * w11;
            a[j] += sum / level.s4;
        }
        if (a[3] * level.s3 > 2.0f) break;
    }
    return a;
}

}  // namespace matting
}  // namespace ostrel
