// A polygon shape: closed for polygon patches, open for forced edges. Image
// coordinates. Main thread only; changes report their area through the
// model's rectDirty.
#ifndef ORVANE_POLYGON_H
#define ORVANE_POLYGON_H

#include <QPolygonF>
#include <QVariant>

#include "model/Shape.h"

namespace ov {

class Polygon : public Shape {
public:
    enum Openness { Open = 0, Closed = 1 };

    Polygon(GmModel* model, const QPointF& first, int openness);
    Polygon(GmModel* model, const QVariant& map);

    QVariant toVariant() const;
    void addPoint(const QPointF& p);
    // Need at least two points.
    void removeLastPoint();
    void moveLastPoint(const QPointF& p);
    void dropRepeatedEndPoints();

    QRectF boundingRect() const override { return points_.boundingRect(); }
    bool contains(const QPointF& p) const override;
    void paint(QPainter* painter, const QRectF& exposed, int mode, int flag, double handleSize) override;
    TargetHit handleAt(const QPointF& p) override;
    void beginDrag(TargetHit& hit, const QPointF& p) override;
    void dragTo(TargetHit& hit, double x, double y) override;
    bool normalise() override;

    const QPolygonF& points() const { return points_; }
    int openness() const { return openness_; }

private:
    bool closed() const { return openness_ == Closed; }
    void drawArea(QPainter* painter) const;

    QPolygonF points_;
    int openness_ = Closed;
};

}  // namespace ov

#endif
