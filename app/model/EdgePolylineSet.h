// The outlines the engine found inside a shape (or the whole image), in image
// coordinates, each with its bounding rectangle for quick rejection.
// Main thread only.
#ifndef ORVANE_EDGEPOLYLINESET_H
#define ORVANE_EDGEPOLYLINESET_H

#include <QPolygonF>
#include <QRectF>

#include <vector>

#include "model/TargetHit.h"

class QPainter;
struct ZeSession;

struct EdgePolyline {
    QRectF rect;
    QPolygonF line;
};

class EdgePolylineSet {
public:
    // Rebuilds from the session's published outlines (working coordinates,
    // scaled by the working-resolution factor); a null session leaves the
    // set empty.
    void build(const ZeSession* session, double factor);
    void clear() { build(nullptr, 1); }
    // Draws, without antialiasing, the edges whose rectangles touch `exposed`.
    void draw(QPainter* painter, const QRectF& exposed) const;
    // An Outline hit when p lies in the box of a segment's end points grown
    // by the tolerance, for edges whose own rectangle contains p.
    TargetHit hitTest(double tolerance, const QPointF& p) const;

    bool isEmpty() const { return edges_.empty(); }
    const QRectF& bounds() const { return bounds_; }
    const std::vector<EdgePolyline>& edges() const { return edges_; }

private:
    std::vector<EdgePolyline> edges_;
    QRectF bounds_{0, 0, -1, -1};
};

#endif
