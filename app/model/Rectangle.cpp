/*
 * Lets a rectangle be pulled out from a fixed anchor and later moved or resized, optionally on
 * whole working pixels. dragCornerTo rebuilds the rectangle from the anchor and clips it to the
 * source image, while dragTo changes it directly and does not clip. A corner dragged past its
 * opposite leaves negative sides until normalise is called, so hit-testing and dirty areas work on
 * normalized copies.
 */
#include "model/Rectangle.h"

#include "model/GmModel.h"
#include "model/OvSourceImage.h"
#include "model/ShapeGeometry.h"

#include <QPainter>

#include <cmath>

namespace {

// Stands for no rectangle. Its negative sides fail positive(), so it is never reported as an area
// to repaint.
const QRectF kNoRect(0, 0, -1, -1);

bool positive(const QRectF& r)
{
    return r.width() > 0 && r.height() > 0;
}

}  // namespace

QPointF snapPoint(const QPointF& p, double factor)
{
    const QPointF w = imageToWorkspacePoint(p, factor);
    // Adding a half before floor rounds halves up for negative values too: 2.5 becomes 3 and -2.5
    // becomes -2.
    return workspaceToImagePoint(QPointF(std::floor(w.x() + 0.5), std::floor(w.y() + 0.5)), factor);
}

namespace ov {

Rectangle::Rectangle(GmModel* model, const QPointF& corner, bool snap) : Shape(model), snap_(snap)
{
    anchor_ = snap ? snapPoint(corner, factor()) : corner;
    rect_ = QRectF(anchor_, QSizeF(0, 0));
}

Rectangle::Rectangle(GmModel* model, const QVariant& map, bool snap) : Shape(model), snap_(snap)
{
    const QVariantMap m = map.toMap();
    rect_ = m.value(QStringLiteral("rect_")).toRectF();
    anchor_ = m.value(QStringLiteral("corner1_")).toPointF();
}

QVariant Rectangle::toVariant() const
{
    QVariantMap m;
    m.insert(QStringLiteral("rect_"), rect_);
    m.insert(QStringLiteral("corner1_"), anchor_);
    m.insert(QStringLiteral("snap_"), snap_ ? 1 : 0);
    return m;
}

void Rectangle::dragCornerTo(const QPointF& p)
{
    // Stays empty without a source image; nothing lies within it then, and every drag ends in
    // kNoRect.
    QRectF image;
    if (OvSourceImage* source = model_ ? model_->sourceImage() : nullptr) {
        source->refreshPixmap();
        image = QRectF(0, 0, source->fullImage().width(), source->fullImage().height());
    }
    const QRectF old = rect_;
    const QPointF q = snap_ ? snapPoint(p, factor()) : p;
    const QRectF r = QRectF(anchor_, q).normalized();
    QRectF area;
    // A zero-size rectangle needs its own case because QRectF::intersects is false for empty ones.
    // If just one side is zero, as from (10,10) to (10,30), the last branch applies.
    if (r.width() == 0 && r.height() == 0) {
        rect_ = image.contains(r.topLeft()) ? r : kNoRect;
        area = old;
    } else if (r.intersects(image)) {
        rect_ = r.intersected(image);
        // The old rectangle is included so that its outline is erased when the new one is smaller.
        area = positive(old) ? old.united(rect_) : rect_;
    } else {
        rect_ = kNoRect;
        area = old;
    }
    if (positive(area))
        reportDirty(area, DirtyShape);
}

bool Rectangle::contains(const QPointF& p) const
{
    return rect_.contains(p);
}

QPointF Rectangle::corner(int part) const
{
    // Corners count clockwise from the top left; the cursors in handleAt and the cases in dragTo
    // use the same numbers.
    switch (part) {
    case 1: return rect_.topRight();
    case 2: return rect_.bottomRight();
    case 3: return rect_.bottomLeft();
    default: return rect_.topLeft();
    }
}

void Rectangle::paint(QPainter* painter, const QRectF& exposed, int mode, int flag, double handleSize)
{
    Q_UNUSED(exposed);
    Q_UNUSED(flag);
    noteHandleSize(handleSize);
    if (mode == PaintFoundEdges && positive(edges_.bounds())) {
        edges_.draw(painter, exposed);
        return;
    }
    // Relies on the order of the paint modes: those from PaintUnderConstruction to
    // PaintWithHandles draw the rectangle.
    if (mode < PaintUnderConstruction || mode > PaintWithHandles)
        return;
    painter->drawRect(rect_);
    if (mode == PaintWithHandles) {
        for (int part : {0, 1, 3, 2})
            painter->drawRect(handleSquare(corner(part), handleSize_));
    }
}

TargetHit Rectangle::handleAt(const QPointF& p)
{
    const double s = handleSize_;
    TargetHit hit;
    if (!closedContains(grownRectF(rect_.normalized(), s), p))
        return hit;
    hit.pressPoint = p;
    // Past this test only a band along the outline is left, where corners are tried first and the
    // rest counts as outline. With sides of 100 and s 4, (50,50) is inside and (50,2) is on the
    // outline.
    if (closedContains(grownRectF(rect_.normalized(), -s), p)) {
        hit.kind = TargetHit::Inside;
        hit.cursor = Qt::OpenHandCursor;
        return hit;
    }
    static const int cursors[4] = {Qt::SizeFDiagCursor, Qt::SizeBDiagCursor, Qt::SizeFDiagCursor, Qt::SizeBDiagCursor};
    for (int part = 0; part < 4; ++part) {
        if (closedContains(handleSquare(corner(part), s), p)) {
            hit.kind = TargetHit::Handle;
            hit.part = part;
            hit.cursor = cursors[part];
            return hit;
        }
    }
    hit.kind = TargetHit::Outline;
    hit.cursor = Qt::OpenHandCursor;
    return hit;
}

void Rectangle::beginDrag(TargetHit& hit, const QPointF& p)
{
    moved_ = false;
    // dragTo positions the grabbed corner, or the top left when the whole rectangle moves, so the
    // offset is taken from that same point.
    const QPointF reference = hit.kind == TargetHit::Handle ? corner(hit.part) : rect_.topLeft();
    hit.grabOffset = p - reference;
}

void Rectangle::dragTo(TargetHit& hit, double x, double y)
{
    moved_ = true;
    // The offset comes off before snapping, so the corner and not the pointer lands on a working
    // pixel. A corner at 100 grabbed at 102 goes to 148 when the pointer is at 150.
    QPointF q = QPointF(x, y) - hit.grabOffset;
    if (snap_)
        q = snapPoint(q, factor());
    const QRectF old = rect_;
    if (hit.kind == TargetHit::Handle) {
        // Each setter leaves the opposite corner in place. With x from 0 to 10, dragging corner 0
        // to 15 gives a width of -5.
        switch (hit.part) {
        case 0: rect_.setTopLeft(q); break;
        case 1: rect_.setTopRight(q); break;
        case 2: rect_.setBottomRight(q); break;
        case 3: rect_.setBottomLeft(q); break;
        }
    } else if (hit.kind == TargetHit::Outline || hit.kind == TargetHit::Inside) {
        rect_.moveTopLeft(q);
    }
    reportDirty(old.normalized().united(rect_.normalized()), DirtyOutline);
}

bool Rectangle::normalise()
{
    rect_ = rect_.normalized();
    return moved_;
}

}  // namespace ov
