// Rectangle helpers shared by the shapes (image or working coordinates).
#ifndef ORVANE_SHAPEGEOMETRY_H
#define ORVANE_SHAPEGEOMETRY_H

#include <QPointF>
#include <QRectF>

// Both rectangles have non-negative size and overlap or touch.
bool rectsTouch(const QRectF& a, const QRectF& b);
// The square of half-size h around p.
QRectF handleSquare(const QPointF& p, double h);
// Grown to whole pixels: left and top floored, right and bottom ceiled.
QRectF alignedRectF(const QRectF& r);
QRectF grownRectF(const QRectF& r, double m);
// Both corners divided by f.
QRectF shrunkRectF(const QRectF& r, double f);
// Containment with the border included; a rectangle of zero width or height
// still contains the points of its line. Negative sizes contain nothing.
bool closedContains(const QRectF& r, const QPointF& p);

#endif
