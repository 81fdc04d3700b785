/*
 * Turns a session's outlines into scaled point lists with bounding rectangles, which then serve
 * painting and hit testing without further use of the session. Each build replaces the whole set,
 * edges and overall bounds together. Drawing and testing reject an edge by its rectangle before
 * looking at its points.
 */
#include "model/EdgePolylineSet.h"

#include "model/ShapeGeometry.h"

#include <QPainter>

#include <algorithm>

#include "zembra.h"

void EdgePolylineSet::build(const ZeSession* session, double factor)
{
    // Emptying comes before the checks, so a null session still clears what an earlier build left.
    edges_.clear();
    bounds_ = QRectF(0, 0, -1, -1);
    if (!session || !session->outlines || session->outlineCount <= 0)
        return;
    const float f = float(factor);
    edges_.reserve(size_t(session->outlineCount));
    for (int i = 0; i < session->outlineCount; ++i) {
        const ZePolyline& outline = session->outlines[i];
        // The first point seeds the extremes below, so an outline without points is skipped.
        if (!outline.points || outline.count <= 0)
            continue;
        EdgePolyline edge;
        edge.line.reserve(outline.count);
        float minX = outline.points[0] * f, maxX = minX;
        float minY = outline.points[1] * f, maxY = minY;
        for (int k = 0; k < outline.count; ++k) {
            // Points are stored as x, y pairs: at factor 2 the pair (3, 5) becomes (6, 10).
            const float x = outline.points[2 * k] * f;
            const float y = outline.points[2 * k + 1] * f;
            edge.line.append(QPointF(double(x), double(y)));
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
        edge.rect = QRectF(QPointF(minX, minY), QPointF(maxX, maxY));
        if (bounds_.width() <= 0 || bounds_.height() <= 0)
            bounds_ = edge.rect;
        else
            bounds_ = bounds_.united(edge.rect);
        edges_.push_back(std::move(edge));
    }
}

void EdgePolylineSet::draw(QPainter* painter, const QRectF& exposed) const
{
    const QPainter::RenderHints hints = painter->renderHints();
    painter->setRenderHint(QPainter::Antialiasing, false);
    for (const EdgePolyline& edge : edges_) {
        if (rectsTouch(edge.rect, exposed))
            painter->drawPolyline(edge.line);
    }
    // This only switches hints on, which is enough to bring antialiasing back if it was on.
    painter->setRenderHints(hints, true);
}

TargetHit EdgePolylineSet::hitTest(double tolerance, const QPointF& p) const
{
    TargetHit hit;
    if (!closedContains(grownRectF(bounds_, tolerance), p))
        return hit;
    for (const EdgePolyline& edge : edges_) {
        if (!closedContains(edge.rect, p))
            continue;
        const QPolygonF& line = edge.line;
        for (int i = 0; i < line.size(); ++i) {
            // The first point is paired with the last, so the closing segment is tested too.
            const QPointF& a = line[i == 0 ? line.size() - 1 : i - 1];
            const QPointF& b = line[i];
            // The union of the two end points' handle squares, kept even when
            // the tolerance is 0 and the squares have no area.
            const QRectF box(QPointF(std::min(a.x(), b.x()) - tolerance, std::min(a.y(), b.y()) - tolerance),
                             QPointF(std::max(a.x(), b.x()) + tolerance, std::max(a.y(), b.y()) + tolerance));
            // The box is coarse: end points (10, 10) and (20, 30) with tolerance 2 span (8, 8) to
            // (22, 32), so (20, 10) hits though it is off the line.
            if (closedContains(box, p)) {
                hit.kind = TargetHit::Outline;
                hit.pressPoint = p;
                hit.cursor = Qt::ArrowCursor;
                return hit;
            }
        }
    }
    return hit;
}
