// One brush stroke: the pixels a round brush covered, as a 1-bit image at
// working resolution (index 1 painted), and the mouse path in image
// coordinates. Main thread only; every change reports the brush squares it
// touched through the model's rectDirty (hint 0).
#ifndef ORVANE_BRUSHING_H
#define ORVANE_BRUSHING_H

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QVariant>

#include "model/Shape.h"
#include "model/StreamTypes.h"

class Brushing : public QImage, public Shape {
public:
    // Sized to the model's working image, empty.
    Brushing(GmModel* model, const QColor& colour);
    Brushing(const Brushing& other);
    Brushing(GmModel* model, const QVariant& map);
    ~Brushing() override;

    QVariant toVariant() const;
    void beginStroke(const QPointF& imagePoint);
    void extendStroke(const QPointF& imagePoint);
    // Previews a straight segment to p without painting it.
    void moveCursor(const QPointF& imagePoint);
    void clear();
    // Replaces the painted pixels (index 1 painted, the working image's
    // size) and their bounds in working coordinates, as a stroke made at once.
    void setBitmap(const QImage& bits, const QRectF& bounds);

    // A round dot of the painter's pen at p.
    static void drawDot(QPainter* painter, const QPointF& p);

    // The brush diameter in working-resolution pixels: the brush tools' size.
    static double brushSize();

    QRectF boundingRect() const override;
    bool contains(const QPointF& p) const override;
    void paint(QPainter* painter, const QRectF& exposed, int mode, int flag, double handleSize) override;
    // Never null: the painted part around the bounds, as 8-bit indexes.
    std::unique_ptr<QImage> renderMask(const QPen& pen, const QBrush& brush) override;
    void setEdges(const ZeSession* session) override;
    TargetHit handleAt(const QPointF& p) override;
    void beginDrag(TargetHit& hit, const QPointF& p) override;
    void dragTo(TargetHit& hit, double x, double y) override;
    bool normalise() override;

    const QPainterPath& path() const { return path_; }
    const QRectF& reducedBounds() const { return bounds_; }
    const QColor& colour() const { return colour_; }

private:
    QRectF brushSquare(const QPointF& q) const;
    void paintSegment(const QPointF& from, const QPointF& to);
    void emitDirty(const QRectF& working) const;

    QPainterPath path_;
    QRectF bounds_;  // working coordinates
    QPointF last_;
    QPointF cursor_;
    QColor colour_;
};

#endif
