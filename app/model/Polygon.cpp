/*
 * Keeps a chain of image points, open or closed, and lets it be built, drawn, hit-tested and
 * dragged. During construction points are appended and the last one is moved about; afterwards
 * handleAt finds a target, beginDrag notes where it was grabbed, and dragTo applies each move
 * through that same TargetHit. Edits that change the drawn outline report the area covered before
 * and after, so the old line is repainted along with the new. paint records the handle size that
 * handleAt later uses as its tolerance, which keeps hits in step with the last painting.
 */
#include "model/Polygon.h"

#include "model/GmModel.h"
#include "model/ShapeGeometry.h"

#include <QPainter>

#include <cmath>

namespace {

QRectF span(const QPointF& a, const QPointF& b)
{
    // The two points come in any order, so the rectangle is normalized to keep its sides from
    // being negative.
    return QRectF(a, b).normalized();
}

}  // namespace

namespace ov {

Polygon::Polygon(GmModel* model, const QPointF& first, int openness) : Shape(model), openness_(openness)
{
    points_.append(first);
}

Polygon::Polygon(GmModel* model, const QVariant& map) : Shape(model)
{
    const QVariantMap m = map.toMap();
    points_ = m.value(QStringLiteral("qpoly_")).value<QPolygonF>();
    // A map without this key reads as 0, which is Open, and not as the member's default of Closed.
    openness_ = m.value(QStringLiteral("openness_")).toInt();
}

QVariant Polygon::toVariant() const
{
    QVariantMap m;
    m.insert(QStringLiteral("qpoly_"), QVariant::fromValue(points_));
    m.insert(QStringLiteral("openness_"), openness_);
    return m;
}

void Polygon::addPoint(const QPointF& p)
{
    // The first point has no predecessor, so it is paired with itself and the area has zero size.
    const QPointF previous = points_.isEmpty() ? p : points_.last();
    points_.append(p);
    reportDirty(span(previous, p), DirtyShape);
}

void Polygon::removeLastPoint()
{
    // The first point is never removed here.
    if (points_.size() < 2)
        return;
    const int n = points_.size();
    const QRectF area = span(points_[n - 2], points_[n - 1]);
    const QPointF removed = points_.takeLast();
    // The point before the removed one takes over its position, so the end of the line stays put:
    // A, B, C becomes A, C. With two points only A is left. moveLastPoint reports its own area,
    // and the segment that went away is reported below.
    if (points_.size() > 1)
        moveLastPoint(removed);
    reportDirty(area, DirtyShape);
}

void Polygon::moveLastPoint(const QPointF& p)
{
    if (points_.size() < 2)
        return;
    const int n = points_.size();
    QRectF area = span(points_[n - 2], points_[n - 1]);
    // The closing edge also ends at the last point, so its old and new positions both belong to
    // the area.
    if (closed())
        area = area.united(span(points_.first(), points_[n - 1]));
    points_[n - 1] = p;
    area = area.united(span(points_[n - 2], p));
    if (closed())
        area = area.united(span(points_.first(), p));
    reportDirty(area, DirtyShape);
}

void Polygon::dropRepeatedEndPoints()
{
    // Trims equal points from the end until the last two differ in x or y, so A, B, B, B becomes
    // A, B. One point is kept in any case.
    while (points_.size() > 1) {
        const QPointF& a = points_[points_.size() - 1];
        const QPointF& b = points_[points_.size() - 2];
        if (std::abs(a.x() - b.x()) > 1e-12 || std::abs(a.y() - b.y()) > 1e-12)
            break;
        points_.removeLast();
    }
}

bool Polygon::contains(const QPointF& p) const
{
    // Even-odd crossing count of a ray from p, with each edge taken half-open
    // in y, so that a ray through a vertex counts that vertex once.
    const int n = points_.size();
    // Fewer than three points enclose nothing.
    if (n < 3)
        return false;
    bool inside = false;
    for (int i = 0, j = n - 1; i < n; j = i++) {
        const QPointF& a = points_[i];
        const QPointF& b = points_[j];
        // The ends must lie on different sides of p's height, so horizontal edges are skipped and
        // the division below cannot be by zero. For the square (0,0) to (10,10) and p (5,5), the
        // edge at x 10 flips the result and the edge at x 0 does not, which gives inside.
        if ((a.y() > p.y()) != (b.y() > p.y())) {
            const double x = a.x() + (p.y() - a.y()) * (b.x() - a.x()) / (b.y() - a.y());
            if (p.x() < x)
                inside = !inside;
        }
    }
    return inside;
}

void Polygon::drawArea(QPainter* painter) const
{
    // Odd-even filling follows the same rule as contains, so a self-crossing outline has the same
    // holes in both. A polyline is not filled, whatever the brush.
    if (closed())
        painter->drawPolygon(points_, Qt::OddEvenFill);
    else
        painter->drawPolyline(points_);
}

void Polygon::paint(QPainter* painter, const QRectF& exposed, int mode, int flag, double handleSize)
{
    Q_UNUSED(flag);
    // Recorded before the early return, so that the hit tolerance is current even when nothing
    // needs drawing.
    noteHandleSize(handleSize);
    if (!rectsTouch(exposed, boundingRect()))
        return;
    switch (mode) {
    case PaintUnderConstruction:
        painter->drawPolyline(points_);
        // The edge that would close the outline is dashed while points are still being added. With
        // two points it would lie on top of the only segment. The painter's pen is put back for
        // whoever draws next.
        if (closed() && points_.size() > 2) {
            const QPen pen = painter->pen();
            QPen dashed = pen;
            dashed.setStyle(Qt::DashLine);
            dashed.setCapStyle(Qt::FlatCap);
            painter->setPen(dashed);
            painter->drawLine(points_.first(), points_.last());
            painter->setPen(pen);
        }
        break;
    case PaintFoundEdges:
        // Without found edges of positive size, the plain area is drawn. An open polygon shows its
        // own line in both cases.
        if (edges_.bounds().width() > 0 && edges_.bounds().height() > 0) {
            if (closed())
                edges_.draw(painter, exposed);
            else
                painter->drawPolyline(points_);
        } else {
            drawArea(painter);
        }
        break;
    case PaintArea:
    case PaintOutline:
        drawArea(painter);
        break;
    case PaintWithHandles:
        drawArea(painter);
        for (const QPointF& v : points_) {
            const QRectF square = handleSquare(v, handleSize_);
            if (square.intersects(exposed))
                painter->drawRect(square);
        }
        break;
    default:
        break;
    }
}

TargetHit Polygon::handleAt(const QPointF& p)
{
    const double s = handleSize_;
    TargetHit hit;
    // A quick rejection: beyond the bounding box plus the tolerance no handle, segment or inside
    // can be hit.
    if (!closedContains(grownRectF(boundingRect(), s), p))
        return hit;
    hit.pressPoint = p;
    const int n = points_.size();
    // Handles are tried before segments, and segments before the inside, since a corner also lies
    // on two edges. The part is the point's index, or the index of the point where the segment
    // starts.
    for (int i = 0; i < n; ++i) {
        if (closedContains(handleSquare(points_[i], s), p)) {
            hit.kind = TargetHit::Handle;
            hit.part = i;
            hit.cursor = Qt::SizeAllCursor;
            return hit;
        }
    }
    // A closed polygon has one segment more, from point n - 1 back to point 0.
    const int segments = closed() ? n : n - 1;
    for (int i = 0; i < segments; ++i) {
        const QPointF a = points_[i], b = points_[(i + 1) % n];
        // The test below measures the distance to an endless line; this box limits it to the
        // stretch near the segment.
        if (!closedContains(grownRectF(span(a, b), s), p))
            continue;
        const QPointF d = b - a, e = p - a;
        const double cross = d.x() * e.y() - d.y() * e.x();
        const double length2 = d.x() * d.x() + d.y() * d.y();
        // Compares squared distances without a root or a division. For the segment (0,0) to
        // (10,0), p (4,2) and s 3, cross is 20 and length2 is 100, so 900 > 400 is a hit. A
        // segment of zero length gives 0 > 0 and never hits.
        if (length2 * s * s > cross * cross) {
            hit.kind = TargetHit::Outline;
            hit.part = i;
            hit.cursor = Qt::OpenHandCursor;
            return hit;
        }
    }
    if (closed() && contains(p)) {
        hit.kind = TargetHit::Inside;
        hit.cursor = Qt::OpenHandCursor;
        return hit;
    }
    return TargetHit();
}

void Polygon::beginDrag(TargetHit& hit, const QPointF& p)
{
    moved_ = false;
    hit.pressPoint = p;
    if (hit.kind == TargetHit::Handle && hit.part >= 0 && hit.part < points_.size())
        hit.grabOffset = p - points_[hit.part];
}

void Polygon::dragTo(TargetHit& hit, double x, double y)
{
    moved_ = true;
    const QPointF to(x, y);
    const int n = points_.size();
    QRectF area;
    if (hit.kind == TargetHit::Handle && hit.part >= 0 && hit.part < n) {
        const int i = hit.part;
        // Moving a point changes the two edges that meet there. The indexes wrap round; at the end
        // of an open polygon this merely makes the repainted area larger.
        const QPointF before = points_[(i + n - 1) % n];
        const QPointF after = points_[(i + 1) % n];
        area = span(before, points_[i]).united(span(points_[i], after));
        points_[i] = to - hit.grabOffset;
        area = area.united(span(before, points_[i])).united(span(points_[i], after));
    } else {
        const QPointF d = to - hit.pressPoint;
        const QRectF old = boundingRect();
        points_.translate(d);
        // The press point advances with each move, so only the latest step is applied. A press at
        // x 10 followed by moves to 12 and 15 shifts the points by 2, then by 3.
        hit.pressPoint = to;
        area = old.united(old.translated(d));
    }
    reportDirty(area, DirtyOutline);
}

bool Polygon::normalise()
{
    // The points need no tidying; the result tells whether dragTo has run since beginDrag.
    return moved_;
}

}  // namespace ov
