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
    pyramid_ = &levels;
    if (!levels.empty()) finestLower_ = utility::Point(levels.lbound(0, 0), levels.lbound(0, 1));
    levels_.reserve(levels.size());
    rows_.reserve(levels.size() * size_t(rowCount_));
    columns_.reserve(levels.size() * size_t(columnCount_));
    for (size_t k = 0; k < levels.size(); ++k) {
        const float s = std::ldexp(1.0f, int(k) + 1);
        int rowStride = 1, colStride = 1;
        const Sums* cells = nullptr;
        if (k > 0) {
            const EdgeColourLevel& level = levels.coarser(k);
            cells = &level(level.lbound(0), level.lbound(1));
            rowStride = level.stride(0);
            colStride = level.stride(1);
        }
        // s is a power of two: multiplying by 1 / s^4 is dividing by s^4,
        // bit for bit, without a division per channel and level.
        levels_.push_back(Level{cells, s * s * s, 1.0f / (s * s * s * s)});
        for (int r = box.lower[0]; r <= box.upper[0]; ++r)
            rows_.push_back(axisEntry<Axis>(float(r), s, levels.lbound(k, 0), levels.ubound(k, 0), rowStride));
        for (int c = box.lower[1]; c <= box.upper[1]; ++c)
            columns_.push_back(axisEntry<Axis>(float(c), s, levels.lbound(k, 1), levels.ubound(k, 1), colStride));
    }
}

EdgeColourLookup::Sums EdgeColourLookup::at(int r, int c) const {
    if (levels_.empty()) return Sums(0.0f, 0.0f, 0.0f, 0.0f);
    // The sums stay in registers: kept in a Sums, each level's additions
    // went through memory, and the test on a[3] waited for them.
    float a[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    const Axis* row = &rows_[0] + (r - box_.lower[0]);
    const Axis* column = &columns_[0] + (c - box_.lower[1]);
    for (size_t k = 0; k < levels_.size(); ++k, row += rowCount_, column += columnCount_) {
        const Level& level = levels_[k];
        const float t = k == 0 ? 1.0f : levelShare(a[3] * levels_[k - 1].s3);
        if (!(t > 0.0f)) break;
        const float fr = row->fraction, fc = column->fraction;
        const float w00 = (1.0f - fr) * (1.0f - fc), w10 = fr * (1.0f - fc), w01 = (1.0f - fr) * fc, w11 = fr * fc;
        // The four cells read in place where the level holds them; the
        // finest level's sums are worked out into locals.
        Sums f00, f10, f01, f11;
        const float *v00, *v10, *v01, *v11;
        if (level.cells) {
            v00 = level.cells[row->offset0 + column->offset0].data();
            v10 = level.cells[row->offset1 + column->offset0].data();
            v01 = level.cells[row->offset0 + column->offset1].data();
            v11 = level.cells[row->offset1 + column->offset1].data();
        } else {
            const int r0 = finestLower_[0] + row->offset0, r1 = finestLower_[0] + row->offset1;
            const int c0 = finestLower_[1] + column->offset0, c1 = finestLower_[1] + column->offset1;
            f00 = pyramid_->finestSums(r0, c0);
            f10 = r1 == r0 ? f00 : pyramid_->finestSums(r1, c0);
            f01 = c1 == c0 ? f00 : pyramid_->finestSums(r0, c1);
            f11 = r1 == r0 ? f01 : (c1 == c0 ? f10 : pyramid_->finestSums(r1, c1));
            v00 = f00.data();
            v10 = f10.data();
            v01 = f01.data();
            v11 = f11.data();
        }
        for (int j = 0; j < 4; ++j) {
            const float sum = v00[j] * w00 + v10[j] * w10 + v01[j] * w01 + v11[j] * w11;
            a[j] += sum * t * level.inverseS4;
        }
    }
    return Sums(a[0], a[1], a[2], a[3]);
}

}  // namespace matting
}  // namespace ostrel
