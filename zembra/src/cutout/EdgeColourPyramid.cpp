/*
 * Gathers the colours of edge pixels into a pyramid of summed cells and reads a blended sum back
 * at a point. buildEdgeColourPyramid finds the pixels that carry the bit beside one that doesn't,
 * adds them up per 2 x 2 cell, then adds up those cells level by level until one is left. The
 * finest level keeps just four bits per cell, so sumsOf works out its sums from the source image,
 * whose pixels must stay in place while the levels are read. lookupEdgeColour climbs from the
 * finest level and stops once a coarser one gets no share.
 */
#include "cutout/EdgeColourPyramid.h"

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

// Division rounds towards zero, which is rounding down only while coordinates are not negative:
// rows 3..9 become 1..4, and cell row r covers rows 2r and 2r + 1.
PixelBox halved(const PixelBox& b) { return PixelBox(b.lower[0] / 2, b.lower[1] / 2, b.upper[0] / 2, b.upper[1] / 2); }

EdgeColourLevel makeLevel(const PixelBox& b) {
    EdgeColourLevel level(blitz::Range(b.lower[0], b.upper[0]), blitz::Range(b.lower[1], b.upper[1]));
    // The zeros matter: the build adds into these cells and takes a count of 0 to mean that a cell
    // is reached for the first time.
    level = Sums(0.0f, 0.0f, 0.0f, 0.0f);
    return level;
}

}  // namespace

// T must be the component type the levels were built from, as source_ no longer tells it; the
// build sees to this by storing the matching instance in finestSums_.
template <class T>
Sums EdgeColourPyramid::sumsOf(const EdgeColourPyramid& p, int r, int c) {
    Sums cell(0.0f, 0.0f, 0.0f, 0.0f);
    const unsigned bits = p.finest_(r, c);
    if (bits == 0) return cell;
    const utility::Colour<T>* origin = static_cast<const utility::Colour<T>*>(p.source_);
    // The build's order: row by row, left to right.
    for (int b = 0; b < 4; ++b) {
        // Bit b stands for the pixel b >> 1 rows down and b & 1 columns right in the cell: bit 2
        // of cell (2, 4) is pixel (5, 8).
        if (!(bits & (1u << b))) continue;
        const utility::Colour<T>& src =
            origin[ptrdiff_t(2 * r + (b >> 1)) * p.sourceRowStride_ + ptrdiff_t(2 * c + (b & 1)) * p.sourceColStride_];
        cell[0] += float(src[0]);
        cell[1] += float(src[1]);
        cell[2] += float(src[2]);
        cell[3] += 1.0f;
    }
    return cell;
}

// With an empty box, or one without edge pixels, levels is left as it was passed in.
template <class T>
void buildEdgeColourPyramid(const blitz::Array<unsigned char, 2>& status, PixelBox box, unsigned char bit,
                            EdgeColourPyramid& levels, const blitz::Array<utility::Colour<T>, 2>& source,
                            int threads, utility::ProgressRange range) {
    if (box.isEmpty()) return;
    PixelBox levelBox = halved(box);
    blitz::Array<unsigned char, 2> finest(blitz::Range(levelBox.lower[0], levelBox.upper[0]),
                                          blitz::Range(levelBox.lower[1], levelBox.upper[1]));
    // Bands of cell rows, each summing the two pixel rows of its cells (box
    // coordinates are never negative), so no two bands share a cell. Each
    // band lists its cells with their sums in the order of the row by row
    // scan; the lists joined in band order are that scan's order. Only one
    // row of cells is summed at a time: the finest level keeps its bits.
    struct Occupied {
        Point cell;
        Sums sums;
    };
    std::vector<std::vector<Occupied>> bandCells(size_t(utility::rowBandCount(levelBox)));
    const ptrdiff_t rowStep = status.stride(0), colStep = status.stride(1);
    utility::forRowBands(levelBox, threads, utility::ProgressRange(), 0.0f, 1.0f, [&](int band, int first, int last) {
        std::vector<Occupied>& cells = bandCells[size_t(band)];
        std::vector<Sums> rowSums(size_t(levelBox.cols()), Sums(0.0f, 0.0f, 0.0f, 0.0f));
        std::vector<int> hit;  // columns of rowSums in the order first reached
        for (int cr = first; cr <= last; ++cr) {
            unsigned char* bits = &finest(cr, levelBox.lower[1]);
            std::fill(bits, bits + levelBox.cols(), (unsigned char)0);
            // The box may begin or end inside a cell: if it starts at row 3, cell row 1 has row 3
            // but not row 2.
            const int r0 = std::max(2 * cr, box.lower[0]), r1 = std::min(2 * cr + 1, box.upper[0]);
            for (int r = r0; r <= r1; ++r) {
                const unsigned char* s = &status(r, box.lower[1]);
                const unsigned rowBit = unsigned(r - 2 * cr) << 1;
                for (int c = box.lower[1]; c <= box.upper[1]; ++c, s += colStep) {
                    if (!(*s & bit)) continue;
                    // Neighbours outside the box don't count, so its border alone makes no edge.
                    // The range tests come first because they guard the reads around s.
                    const bool boundary = (r > box.lower[0] && !(s[-rowStep] & bit)) ||
                                          (c > box.lower[1] && !(s[-colStep] & bit)) ||
                                          (r < box.upper[0] && !(s[rowStep] & bit)) ||
                                          (c < box.upper[1] && !(s[colStep] & bit));
                    if (!boundary) continue;
                    const int i = c / 2 - levelBox.lower[1];
                    Sums& cell = rowSums[size_t(i)];
                    // Tested before the pixel is added, so a column enters hit once per cell row.
                    if (cell[3] == 0.0f) hit.push_back(i);
                    const utility::Colour<T>& src = source(r, c);
                    cell[0] += float(src[0]);
                    cell[1] += float(src[1]);
                    cell[2] += float(src[2]);
                    cell[3] += 1.0f;
                    bits[i] = (unsigned char)(bits[i] | (1u << (rowBit + unsigned(c - 2 * (c / 2)))));
                }
            }
            for (int i : hit) {
                cells.push_back(Occupied{Point(cr, levelBox.lower[1] + i), rowSums[size_t(i)]});
                // Emptying just the touched columns leaves rowSums all zero for the next cell row
                // without a pass over its full width.
                rowSums[size_t(i)] = Sums(0.0f, 0.0f, 0.0f, 0.0f);
            }
            hit.clear();
        }
    });
    std::vector<Point> occupied;
    std::vector<Sums> finestSums;
    for (const std::vector<Occupied>& cells : bandCells)
        for (const Occupied& o : cells) {
            occupied.push_back(o.cell);
            finestSums.push_back(o.sums);
        }
    std::vector<std::vector<Occupied>>().swap(bandCells);
    range.report(0.25f);
    if (occupied.empty()) return;
    levels.finest_.reference(finest);
    levels.coarser_.clear();
    // dataZero points to where element (0, 0) would be, wherever the array starts, so sumsOf can
    // index with absolute pixel coordinates.
    levels.source_ = source.dataZero();
    levels.sourceRowStride_ = source.stride(0);
    levels.sourceColStride_ = source.stride(1);
    levels.finestSums_ = &EdgeColourPyramid::sumsOf<T>;
    utility::ProgressRange coarser = range.subRange(0.5f);
    float f = 1.0f;
    // Indices shrink towards 0, so this ends: rows 1..4 become 0..2, 0..1, then 0..0. A finest
    // level of a single cell gets no coarser ones.
    while (std::max(levelBox.rows(), levelBox.cols()) > 1) {
        const PixelBox nextBox = halved(levelBox);
        EdgeColourLevel next = makeLevel(nextBox);
        std::vector<Point> nextOccupied;
        for (size_t i = 0; i < occupied.size(); ++i) {
            const Point& cell = occupied[i];
            Sums& target = next(cell[0] / 2, cell[1] / 2);
            if (target[3] == 0.0f) nextOccupied.push_back(Point(cell[0] / 2, cell[1] / 2));
            // finestSums runs parallel to occupied and serves the first pass; later passes read
            // the level made just before, which is still back() because next is appended after the
            // loop.
            const Sums& from = levels.coarser_.empty() ? finestSums[i] : levels.coarser_.back()(cell);
            for (int j = 0; j < 4; ++j) target[j] += from[j];
        }
        if (levels.coarser_.empty()) std::vector<Sums>().swap(finestSums);
        levels.coarser_.push_back(next);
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
    float a[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    for (size_t k = 0; k < levels.size(); ++k) {
        const float s = std::ldexp(1.0f, int(k) + 1);
        // The weight so far is scaled by the cube of the previous level's cell width, s / 2: at
        // level 1, s is 4 and the factor is 0.125 * 64 = 8 = 2^3.
        const float t = k == 0 ? 1.0f : levelShare(a[3] * (0.125f * s * s * s));
        if (!(t > 0.0f)) break;
        const EdgeColourTaps row = edgeColourTaps(p[0], s, levels.lbound(k, 0), levels.ubound(k, 0));
        const EdgeColourTaps col = edgeColourTaps(p[1], s, levels.lbound(k, 1), levels.ubound(k, 1));
        // The callback hands out pointers, so the cells are held here for as long as
        // addEdgeColourLevel runs.
        Sums cells[3][3];
        for (int x = 0; x < 3; ++x)
            for (int y = 0; y < 3; ++y) cells[x][y] = levels.at(k, row.cell[x], col.cell[y]);
        addEdgeColourLevel(a, row, col, t, 1.0f / (s * s * s * s),
                           [&](int x, int y) { return cells[x][y].data(); });
    }
    return Sums(a[0], a[1], a[2], a[3]);
}

}  // namespace matting
}  // namespace ostrel
