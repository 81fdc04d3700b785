#include "cutout/EdgeColourLookup.h"

#include <cmath>

namespace ostrel {
namespace matting {

using utility::PixelBox;

namespace {

// The taps lookupEdgeColour takes for one coordinate, as offsets.
EdgeColourTaps axisEntry(float p, float s, int lower, int upper, int stride) {
    EdgeColourTaps t = edgeColourTaps(p, s, lower, upper);
    for (int& cell : t.cell) cell = (cell - lower) * stride;
    return t;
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
            rows_.push_back(axisEntry(float(r), s, levels.lbound(k, 0), levels.ubound(k, 0), rowStride));
        for (int c = box.lower[1]; c <= box.upper[1]; ++c)
            columns_.push_back(axisEntry(float(c), s, levels.lbound(k, 1), levels.ubound(k, 1), colStride));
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
        if (level.cells) {
            // The nine cells read in place.
            addEdgeColourLevel(a, *row, *column, t, level.inverseS4, [&](int x, int y) {
                return level.cells[row->cell[x] + column->cell[y]].data();
            });
        } else {
            // The finest level's sums are worked out into locals.
            Sums f[3][3];
            for (int x = 0; x < 3; ++x)
                for (int y = 0; y < 3; ++y)
                    f[x][y] = pyramid_->finestSums(finestLower_[0] + row->cell[x], finestLower_[1] + column->cell[y]);
            addEdgeColourLevel(a, *row, *column, t, level.inverseS4, [&](int x, int y) { return f[x][y].data(); });
        }
    }
    return Sums(a[0], a[1], a[2], a[3]);
}

}  // namespace matting
}  // namespace ostrel
