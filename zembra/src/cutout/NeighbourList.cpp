/*
 * Fills a reusable list with the side or corner neighbours of a pixel that lie inside a box; each
 * call replaces the previous result.
 */
#include "cutout/NeighbourList.h"

namespace ostrel {
namespace matting {

using utility::Point;

void NeighbourList::collect4(int r, int c) {
    points.clear();
    if (r > box.lower[0]) points.push_back(Point(r - 1, c));
    if (c > box.lower[1]) points.push_back(Point(r, c - 1));
    // The upper bound is inclusive: with upper 9, row 8 still adds row 9, and row 9 adds nothing.
    if (r < box.upper[0]) points.push_back(Point(r + 1, c));
    if (c < box.upper[1]) points.push_back(Point(r, c + 1));
}

// Corners need both their row and column inside, so a box corner yields one point.
void NeighbourList::collectDiagonal(int r, int c) {
    points.clear();
    if (r > box.lower[0]) {
        if (c > box.lower[1]) points.push_back(Point(r - 1, c - 1));
        if (c < box.upper[1]) points.push_back(Point(r - 1, c + 1));
    }
    if (r < box.upper[0]) {
        if (c > box.lower[1]) points.push_back(Point(r + 1, c - 1));
        if (c < box.upper[1]) points.push_back(Point(r + 1, c + 1));
    }
}

}  // namespace matting
}  // namespace ostrel
