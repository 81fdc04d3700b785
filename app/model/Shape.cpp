/*
 * Provides what the concrete shapes share: the link to the model, change reports, the handle size,
 * the saved statuses and the found edges. Masks are rendered through the shape's own paint, so
 * they cover what it draws in PaintArea mode. Without a model the factor is 1, reports are dropped
 * and no mask is made.
 */
#include "model/Shape.h"

#include "model/GmModel.h"
#include "model/OvSourceImage.h"
#include "model/ShapeGeometry.h"

#include <QBitmap>
#include <QBrush>
#include <QPainter>
#include <QPen>

Shape::Shape(GmModel* model) : model_(model), pixelState_(new PixelState) {}

// A copy starts with an empty PixelState and without the found edges.
Shape::Shape(const Shape& other)
    : model_(other.model_), moved_(other.moved_), pixelState_(new PixelState), handleSize_(other.handleSize_)
{
}

Shape::~Shape() = default;

std::unique_ptr<PixelState> Shape::takePixelState()
{
    std::unique_ptr<PixelState> old(std::move(pixelState_));
    // A new state goes in at once, so pixelState_ is not left null; the caller owns the old one.
    pixelState_.reset(new PixelState);
    return old;
}

GmModel* Shape::model() const
{
    return model_.data();
}

double Shape::factor() const
{
    return model_ ? model_->resolution() : 1;
}

void Shape::reportDirty(const QRectF& area, int hint) const
{
    if (model_)
        emit model_->rectDirty(area, static_cast<DirtyHint>(hint));
}

void Shape::noteHandleSize(double size)
{
    // Keeps half the size. A size of zero, as renderMask passes, leaves the last value for
    // hit-testing.
    if (size * 0.5 > 0)
        handleSize_ = size * 0.5;
}

std::unique_ptr<QImage> Shape::renderMask(const QPen& pen, const QBrush& brush)
{
    OvSourceImage* source = model_ ? model_->sourceImage() : nullptr;
    if (!source)
        return nullptr;
    const double f = model_->resolution();
    const QRectF aligned = alignedRectF(grownRectF(shrunkRectF(boundingRect(), f), 1.0));
    QRect r(int(aligned.x()), int(aligned.y()), int(aligned.width()), int(aligned.height()));
    r = r.intersected(QRect(QPoint(0, 0), source->workspaceImage().size()));
    if (r.isEmpty())
        return nullptr;

    QBitmap bitmap(r.size());
    bitmap.fill(Qt::color0);
    {
        QPainter painter(&bitmap);
        painter.setPen(pen);
        painter.setBrush(brush);
        // The scale acts on a point first, then the shift: with f 2 and r.x() 4, image x 20 lands
        // at 6.
        painter.translate(-r.x(), -r.y());
        painter.scale(1.0 / f, 1.0 / f);
        paint(&painter, scaledRect(QRectF(r), f), PaintArea, 0, 0);
    }
    // A bitmap image holds color0 as 0 and color1 as 1; the indexes stay.
    QImage image = bitmap.toImage().convertToFormat(QImage::Format_MonoLSB).convertToFormat(QImage::Format_Indexed8);
    bool any = false;
    for (int y = 0; y < image.height() && !any; ++y) {
        const uchar* row = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            if (row[x] == 1) {
                any = true;
                break;
            }
        }
    }
    // A shape that sets no pixel gives null, just like one outside the image.
    if (!any)
        return nullptr;
    image.setOffset(r.topLeft());
    return std::unique_ptr<QImage>(new QImage(image));
}

void Shape::setEdges(const ZeSession* session)
{
    edges_.build(session, factor());
}
