#include "cutout/EdgeColourPyramid.h"

#include "utility/Convert.h"
#include "utility/RowBands.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace ostrel {
namespace matting {

using utility::PixelBox;
using utility::Point;
typedef utility::Vec<float, 4> Sums;

namespace {

PixelBox halved(const PixelBox& b) { return PixelBox(b.lower[0] / 2, b.lower[1] / 2, b.upper[0] / 2, b.upper[1] / 2); }

EdgeColourLevel makeLevel(const PixelBox& b) {
    EdgeColourLevel level(blitz::Range(b.lower[0], b.upper[0]), blitz::Range(b.lower[1], b.upper[1]));
    level = Sums(0.0f, 0.0f, 0.0f, 0.0f);
    return level;
}

}  // namespace

template <class T>
void buildEdgeColourPyramid(const blitz::Array<unsigned char, 2>& status, PixelBox box, unsigned char bit,
                            EdgeColourPyramid& levels, const blitz::Array<utility::Colour<T>, 2>& source,
                            int threads, utility::ProgressRange range) {
    if (box.isEmpty()) return;
    PixelBox levelBox = halved(box);
    EdgeColourLevel level = makeLevel(levelBox);
    // Bands of cell rows, each summing the two pixel rows of its cells (box
    // coordinates are never negative), so no two bands share a cell. Each
    // band lists its cells in the order of the row by row scan; the lists
    // joined in band order are that scan's order.
    std::vector<std::vector<Point>> bandCells(size_t(utility::rowBandCount(levelBox)));
    const ptrdiff_t rowStep = status.stride(0), colStep = status.stride(1);
    utility::forRowBands(levelBox, threads, utility::ProgressRange(), 0.0f, 1.0f, [&](int band, int first, int last) {
        std::vector<Point>& cells = bandCells[size_t(band)];
        const int r0 = std::max(2 * first, box.lower[0]), r1 = std::min(2 * last + 1, box.upper[0]);
        for (int r = r0; r <= r1; ++r) {
            const unsigned char* s = &status(r, box.lower[1]);
            Sums* cellRow = &level(r / 2, levelBox.lower[1]);
            for (int c = box.lower[1]; c <= box.upper[1]; ++c, s += colStep) {
                if (!(*s & bit)) continue;
                const bool boundary = (r > box.lower[0] && !(s[-rowStep] & bit)) ||
                                      (c > box.lower[1] && !(s[-colStep] & bit)) ||
                                      (r < box.upper[0] && !(s[rowStep] & bit)) ||
                                      (c < box.upper[1] && !(s[colStep] & bit));
                if (!boundary) continue;
                Sums& cell = cellRow[(c / 2 - levelBox.lower[1]) * level.stride(1)];
                if (cell[3] == 0.0f) cells.push_back(Point(r / 2, c / 2));
                const utility::Colour<T>& src = source(r, c);
                cell[0] += float(src[0]);
                cell[1] += float(src[1]);
                cell[2] += float(src[2]);
                cell[3] += 1.0f;
            }
        }
    });
    std::vector<Point> occupied;
    for (const std::vector<Point>& cells : bandCells) occupied.insert(occupied.end(), cells.begin(), cells.end());
    range.report(0.25f);
    if (occupied.empty()) return;
    levels.push_back(level);
    utility::ProgressRange coarser = range.subRange(0.5f);
    float f = 1.0f;
    while (std::max(levelBox.rows(), levelBox.cols()) > 1) {
        const PixelBox nextBox = halved(levelBox);
        EdgeColourLevel next = makeLevel(nextBox);
        std::vector<Point> nextOccupied;
        const EdgeColourLevel& current = levels.back();
        for (const Point& cell : occupied) {
            Sums& target = next(cell[0] / 2, cell[1] / 2);
            if (target[3] == 0.0f) nextOccupied.push_back(Point(cell[0] / 2, cell[1] / 2));
            const Sums& from = current(cell);
            for (int j = 0; j < 4; ++j) target[j] += from[j];
        }
        levels.push_back(next);
        occupied.swap(nextOccupied);
        levelBox = nextBox;
        f *= 0.5f;
        coarser.report(1.0f - f);
    }
    range.report(1.0f);
}

template void buildEdgeColourPyramid<unsigned char>(const blitz::Array<unsigned char, 2>&, PixelBox, unsigned char,
                                                    EdgeColourPyramid&,
                                                    const blitz::Array<utility::Colour<unsigned char>, 2>&, int,
                                                    utility::ProgressRange);
template void buildEdgeColourPyramid<unsigned short>(const blitz::Array<unsigned char, 2>&, PixelBox, unsigned char,
                                                     EdgeColourPyramid&,
                                                     const blitz::Array<utility::Colour<unsigned short>, 2>&, int,
                                                     utility::ProgressRange);

Sums lookupEdgeColour(const EdgeColourPyramid& levels, const Float2& p) {
    Sums a(0.0f, 0.0f, 0.0f, 0.0f);
    for (size_t k = 0; k < levels.size(); ++k) {
        const EdgeColourLevel& level = levels[k];
        const float s = std::ldexp(1.0f, int(k) + 1);
        const float h = s * 0.5f;
        const float inverse = 1.0f / s;
        const float fr = float(std::fmod(double(p[0]) + double(h), double(s))) * inverse;
        const float fc = float(std::fmod(double(p[1]) + double(h), double(s))) * inverse;
        auto limit = [](int v, int lo, int hi) { return std::min(std::max(v, lo), hi); };
        const int r0 = limit(utility::truncateTo<int>(p[0] / s - 0.5f), level.lbound(0), level.ubound(0));
        const int c0 = limit(utility::truncateTo<int>(p[1] / s - 0.5f), level.lbound(1), level.ubound(1));
        const int r1 = limit(utility::truncateTo<int>(p[0] / s + 0.5f), level.lbound(0), level.ubound(0));
        const int c1 = limit(utility::truncateTo<int>(p[1] / s + 0.5f), level.lbound(1), level.ubound(1));
        const float s4 = s * s * s * s;
        const float w00 = (1.0f - fr) * (1.0f - fc), w10 = fr * (1.0f - fc), w01 = (1.0f - fr) * fc, w11 = fr * fc;
        for (int j = 0; j < 4; ++j) {
            const float sum = level(r0, c0)[j] * w00 + level(r1, c0)[j] * w10 + level(r0, c1)[j] * w01 +
                              level(r1, c1)[j] * w11;
            a[j] += sum / s4;
        }
        if (a[3] * (s * s * s) > 2.0f) break;
    }
    return a;
}

}  // namespace matting
}  // namespace ostrel
