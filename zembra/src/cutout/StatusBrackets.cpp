#include "StatusBrackets.h"

#include "utility/Convert.h"

#include <algorithm>
#include <cstdint>

namespace ostrel {
namespace matting {

using utility::PixelBox;
using utility::Point;
using utility::floorFast;
using utility::truncateTo;

namespace {

// The brackets of output rows (axis 0) or columns (axis 1) first..last.
std::vector<StatusBrackets::Bracket> bracketsOf(int first, int last, int axis, const PixelBox& region,
                                                const Float2& scale) {
    std::vector<StatusBrackets::Bracket> out;
    const int lo = region.lower[axis], hi = region.upper[axis];
    for (int i = first; i <= last; ++i) {
        const float u = (float(i) + 0.5f) / scale[axis];
        StatusBrackets::Bracket b;
        b.i0 = std::clamp(truncateTo<int>(floorFast(u - 0.5f)), lo, hi);
        b.i1 = std::clamp(truncateTo<int>(floorFast(u + 0.5f)), lo, hi);
        b.lower = b.i0;
        b.w0 = b.i0 == b.i1 ? 1.0f : float(b.i1) + 0.5f - u;
        b.w1 = 1.0f - b.w0;
        b.nearest = std::clamp(truncateTo<int>(u), lo, hi);
        out.push_back(b);
    }
    return out;
}

}  // namespace

StatusBrackets::StatusBrackets(const blitz::Array<unsigned char, 2>& statuses, const PixelBox& region,
                               const Float2& scale, const PixelBox& box)
    : statuses_(statuses),
      box_(box),
      rows_(bracketsOf(box.lower[0], box.upper[0], 0, region, scale)),
      cols_(bracketsOf(box.lower[1], box.upper[1], 1, region, scale)) {}

StatusBrackets::StatusRows StatusBrackets::statusRows(int r) const {
    const Bracket& br = row(r);
    const unsigned char* zero = statuses_.dataZero();
    return StatusRows{
        {zero + std::ptrdiff_t(br.i0) * statuses_.stride(0), zero + std::ptrdiff_t(br.i1) * statuses_.stride(0)},
        statuses_.stride(1),
        {br.w0, br.w1}};
}

// In a row whose bracket weighs one status row alone, its nearest, a
// pixel's shares K and D are then 0 or 1 by that status's keep and drop
// bits, as keepDropShares finds them.
bool StatusBrackets::plainColumns() const {
    for (std::size_t j = 0; j < cols_.size(); ++j) {
        const Bracket& b = cols_[j];
        if (!(b.w1 == 0.0f && b.nearest == b.i0 && b.i0 == cols_[0].i0 + int(j))) return false;
    }
    return true;
}

void StatusBrackets::keepDropShares(const StatusRows& rows, int c, float& K, float& D) const {
    const Bracket& bc = col(c);
    const std::ptrdiff_t cc[2] = {std::ptrdiff_t(bc.i0) * rows.step, std::ptrdiff_t(bc.i1) * rows.step};
    const float wc[2] = {bc.w0, bc.w1};
    if (rows.w[1] == 0.0f && wc[1] == 0.0f) {
        // Each term but the first is a product with a zero weight, and
        // adding +0 to a sum of non-negative terms leaves it as it was.
        const unsigned char s = rows.row[0][cc[0]];
        K = float((s & ZE_KEEP) != 0) * rows.w[0] * wc[0];
        D = float((s & ZE_DROP) != 0) * rows.w[0] * wc[0];
        return;
    }
    K = 0.0f;
    D = 0.0f;
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) {
            const unsigned char s = rows.row[i][cc[j]];
            K += float((s & ZE_KEEP) != 0) * rows.w[i] * wc[j];
            D += float((s & ZE_DROP) != 0) * rows.w[i] * wc[j];
        }
}

// A keep pixel beside one that is not keep takes that one's background.
bool StatusBrackets::keepEdgeNeighbour(int r, int c, Point& n) const {
    static const int offsets[8][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1}};
    if (!(lowerStatus(r, c) & ZE_KEEP)) return false;
    for (const int* o : offsets) {
        n = Point(std::clamp(r + o[0], box_.lower[0], box_.upper[0]), std::clamp(c + o[1], box_.lower[1], box_.upper[1]));
        if (!(nearestStatus(n[0], n[1]) & ZE_KEEP)) return true;
    }
    return false;
}

PixelBox StatusBrackets::outputBox(const PixelBox& region, const Float2& scale, const PixelBox& domain) {
    Point lower = scaleIntVec2(region.lower, scale);
    Point upper(truncateTo<int>(float(region.upper[0] + 1) * scale[0] - 1.0f),
                truncateTo<int>(float(region.upper[1] + 1) * scale[1] - 1.0f));
    for (int a = 0; a < 2; ++a)
        if (lower[a] > upper[a]) std::swap(lower[a], upper[a]);
    PixelBox box(lower, upper);
    box.intersect(domain);
    return box;
}

// At most 64 rows, in a count of bands that is a multiple of the threads,
// so that no thread is left with a last band while the others wait.
int StatusBrackets::bandRows(const PixelBox& box, int threads) {
    if (box.isEmpty()) return 1;
    const int64_t t = std::max(threads, 1), bands = t * ((box.rows() + 64 * t - 1) / (64 * t));
    return int((box.rows() + bands - 1) / bands);
}

int StatusBrackets::bandCount(const PixelBox& box, int rows) {
    return box.isEmpty() ? 0 : (box.rows() + rows - 1) / rows;
}

}  // namespace matting
}  // namespace ostrel
