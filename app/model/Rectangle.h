// A rectangle shape: rectangle patches (snapped to working pixels) and the
// model's preview and zoom rubber bands (not snapped). Image coordinates.
// Main thread only; changes report their area through the model's rectDirty.
#ifndef ORVANE_RECTANGLE_H
#define ORVANE_RECTANGLE_H

#include <QVariant>

#include "model/Shape.h"

// Rounds to whole working-resolution pixels (halves up), in image coordinates.
QPointF snapPoint(const QPointF& p, double factor);

namespace ov {

class Rectangle : public Shape {
public:
    // A zero-size rectangle at the (snapped) anchor corner.
    Rectangle(GmModel* model, const QPointF& corner, bool snap);
    // From a saved map; snap comes from the owner, not from the map.
    Rectangle(GmModel* model, const QVariant& map, bool snap);

    QVariant toVariant() const;
    // Moves the corner opposite the anchor to p, clipped to the source image.
    void dragCornerTo(const QPointF& p);

    QRectF boundingRect() const override { return rect_; }
    bool contains(const QPointF& p) const override;
    void paint(QPainter* painter, const QRectF& exposed, int mode, int flag, double handleSize) override;
    TargetHit handleAt(const QPointF& p) override;
    void beginDrag(TargetHit& hit, const QPointF& p) override;
    void dragTo(TargetHit& hit, double x, double y) override;
    bool normalise() override;

    const QRectF& rect() const { return rect_; }
    const QPointF& anchor() const { return anchor_; }
    bool snaps() const { return snap_; }

private:
    QPointF corner(int part) const;

    QRectF rect_;
    QPointF anchor_;
    bool snap_ = false;
};

}  // namespace ov

#endif
