// Polylines of region boundaries and selection outlines, in (row, column)
// corner coordinates: corner (r, c) is the upper-left corner of pixel (r, c).
// Float polylines are the drawn edge lines; integer ones are the outlines of
// selection masks. All functions run on the caller's thread and keep no state.
#ifndef ZEMBRA_CLASSIFICATION_EDGEPOLYLINES_H
#define ZEMBRA_CLASSIFICATION_EDGEPOLYLINES_H

#include "utility/PixelBox.h"

#include <blitz/array.h>

#include <vector>

namespace classification {

typedef blitz::TinyVector<float, 2> FloatPoint;
typedef std::vector<FloatPoint> FloatPolyline;
typedef std::vector<FloatPolyline> FloatPolylines;
typedef std::vector<ostrel::utility::Point> IntPolyline;
typedef std::vector<IntPolyline> IntPolylines;

// Converts a chain of corners (at least two; closed when its first and last
// corner are equal) into float points by point mode 0..5; any other mode
// keeps the corners as they are.
void convertChain(const IntPolyline& corners, int pointMode, FloatPolyline& out);

// Douglas-Peucker reduction in place. A closed polyline is split at the point
// farthest from its start, so that point is always kept; the end points are
// always kept. Points exactly at the tolerance are dropped.
void simplifyEdgePolylines(FloatPolylines& lines, float tolerance);
void simplifyPolylines(IntPolylines& lines, float tolerance);

// One corner-rounding pass in place: every corner becomes two points on its
// edges, at most a quarter of each edge away from it.
void smoothEdgePolylines(FloatPolylines& lines, float distance);

}  // namespace classification

#endif
