// The interface of every drawn shape (brush stroke, rectangle, polygon), in
// image coordinates. Each shape also carries its patch's found edges and its
// saved status mask. Main thread only.
// Shapes paint in the modes of model/PaintMode.h.
#ifndef ORVANE_SHAPE_H
#define ORVANE_SHAPE_H

#include <QImage>
#include <QPointF>
#include <QPointer>
#include <QRectF>

#include <memory>

#include "model/EdgePolylineSet.h"
#include "model/PaintMode.h"
#include "model/PixelState.h"
#include "model/TargetHit.h"

class GmModel;
class QBrush;
class QPainter;
class QPen;
struct ZeSession;

class Shape {
public:
    // The model the shape reports its changes to and reads the working
    // resolution from.
    explicit Shape(GmModel* model);
    // Copies the model, moved flag and handle size; edges and pixel state
    // start empty.
    Shape(const Shape& other);
    Shape& operator=(const Shape&) = delete;
    virtual ~Shape();

    virtual QRectF boundingRect() const = 0;
    virtual bool contains(const QPointF& p) const = 0;
    virtual void paint(QPainter* painter, const QRectF& exposed, int mode, int flag, double handleSize) = 0;
    // A mask at working resolution (index 1 inside, offset = its place), or
    // null when the shape covers no pixel of the working image.
    virtual std::unique_ptr<QImage> renderMask(const QPen& pen, const QBrush& brush);
    virtual void setEdges(const ZeSession* session);
    virtual TargetHit handleAt(const QPointF& p) = 0;
    virtual void beginDrag(TargetHit& hit, const QPointF& p) = 0;
    virtual void dragTo(TargetHit& hit, double x, double y) = 0;
    // Ends a drag; returns whether the shape moved.
    virtual bool normalise() = 0;

    EdgePolylineSet& edges() { return edges_; }
    const EdgePolylineSet& edges() const { return edges_; }
    PixelState* pixelState() const { return pixelState_.get(); }
    // Hands the pixel state over (the end-session command keeps it until the
    // engine lets go of its mask) and starts a new, empty one.
    std::unique_ptr<PixelState> takePixelState();
    double handleSize() const { return handleSize_; }
    // Null once the model is gone.
    GmModel* model() const;

protected:
    // The model's working-resolution factor; 1 once the model is gone.
    double factor() const;
    // Announces a changed area (image coordinates) through the model's
    // rectDirty; nothing once the model is gone.
    void reportDirty(const QRectF& area, int hint) const;

    // Half of a positive handle size passed to paint becomes the handle size.
    void noteHandleSize(double size);

    // A shape can outlive the model at exit (a tool still holding it).
    QPointer<GmModel> model_;
    bool moved_ = false;
    EdgePolylineSet edges_;
    std::unique_ptr<PixelState> pixelState_;
    double handleSize_ = 0;
};

#endif
