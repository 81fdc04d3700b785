/*
 * Plain double arithmetic on rectangles. Right and bottom are derived as position plus size, and
 * nothing here normalises its input.
 */
#include "model/ShapeGeometry.h"

#include <algorithm>
#include <cmath>

bool rectsTouch(const QRectF& a, const QRectF& b)
{
    if (a.width() < 0 || a.height() < 0 || b.width() < 0 || b.height() < 0)
        return false;
    const double aRight = a.x() + a.width(), bRight = b.x() + b.width();
    const double aBottom = a.y() + a.height(), bBottom = b.y() + b.height();
    // Comparing with >= makes a shared edge count: x ranges 0..10 and 10..20 give 10 >= 10.
    // Rectangles of zero width or height can touch too.
    return std::min(aRight, bRight) >= std::max(a.x(), b.x()) && std::min(aBottom, bBottom) >= std::max(a.y(), b.y());
}

QRectF handleSquare(const QPointF& p, double h)
{
    return QRectF(p.x() - h, p.y() - h, (p.x() + h) - (p.x() - h), (p.y() + h) - (p.y() - h));
}

QRectF alignedRectF(const QRectF& r)
{
    // Edges are rounded, not the size: x 1.2 with width 2.5 gives left 1, right ceil(3.7) = 4, so
    // width 3.
    const double left = std::floor(r.x()), top = std::floor(r.y());
    const double right = std::ceil(r.x() + r.width()), bottom = std::ceil(r.y() + r.height());
    return QRectF(left, top, right - left, bottom - top);
}

QRectF grownRectF(const QRectF& r, double m)
{
    return QRectF(r.x() - m, r.y() - m, r.width() + 2 * m, r.height() + 2 * m);
}

QRectF shrunkRectF(const QRectF& r, double f)
{
    // f must not be zero.
    const double left = r.x() / f, top = r.y() / f;
    const double right = (r.x() + r.width()) / f, bottom = (r.y() + r.height()) / f;
    return QRectF(left, top, right - left, bottom - top);
}

bool closedContains(const QRectF& r, const QPointF& p)
{
    if (r.width() < 0 || r.height() < 0)
        return false;
    return p.x() >= r.x() && p.x() <= r.x() + r.width() && p.y() >= r.y() && p.y() <= r.y() + r.height();
}
