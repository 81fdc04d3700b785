/*
 * Builds a stroke by painting round-capped segments into a 1-bit image while the path is kept in
 * image coordinates. Points arrive in image coordinates and are converted to working ones before
 * they touch the pixels, bounds_, last_ or cursor_. beginStroke sets the starting point,
 * extendStroke paints on from last_, and moveCursor moves only cursor_, which paint() shows as a
 * preview line. Once setEdges has supplied an outline, painting and hit tests can use it; until
 * then the pixels stand in for it.
 */
#include "model/Brushing.h"

#include "model/BrushSettings.h"
#include "model/GmModel.h"
#include "model/OvSourceImage.h"
#include "model/ShapeGeometry.h"

#include <QBitmap>
#include <QPainter>

#include <cmath>

namespace {

// Without a model or source image the size is 0 by 0, which gives a null bitmap.
QSize workingSize(GmModel* model)
{
    OvSourceImage* source = model ? model->sourceImage() : nullptr;
    return source ? source->workspaceImage().size() : QSize(0, 0);
}

}  // namespace

double Brushing::brushSize()
{
    return BrushSettings::brushSize();
}

Brushing::Brushing(GmModel* model, const QColor& colour)
    : QImage(workingSize(model), QImage::Format_MonoLSB), Shape(model), colour_(colour)
{
    // Index 0 is fully transparent, so only painted pixels show. The fill is needed because a new
    // QImage has undefined pixels.
    setColorTable({0u, colour.rgba()});
    fill(0);
}

Brushing::Brushing(const Brushing& other)
    : QImage(other), Shape(other), path_(other.path_), bounds_(other.bounds_), last_(other.last_),
      cursor_(other.cursor_), colour_(other.colour_)
{
}

// The area is reported while the bounds are still known, so that views can redraw it without the
// stroke.
Brushing::~Brushing()
{
    if (!bounds_.isEmpty())
        emitDirty(bounds_);
}

void Brushing::emitDirty(const QRectF& working) const
{
    if (model_)
        reportDirty(imageRectFromWorkspace(working, factor()), DirtyImageContent);
}

QRectF Brushing::brushSquare(const QPointF& q) const
{
    const double s = brushSize();
    // The square is cut to the bitmap: size 10 at (3, 50) spans x -2 to 8 and keeps 0 to 8. Off
    // the bitmap the result is a null rectangle, which united() ignores.
    const QRectF square = QRectF(q.x() - s / 2, q.y() - s / 2, s, s).intersected(QRectF(rect()));
    return square.isEmpty() ? QRectF() : alignedRectF(square);
}

// Paints a round-capped line of the brush size into the bitmap. The toolkit
// cannot paint on 1-bit images, so the line is drawn on a small scratch image
// over the touched area and its pixels are copied in.
void Brushing::paintSegment(const QPointF& from, const QPointF& to)
{
    const double s = brushSize();
    // Growing by the full size, twice the radius, leaves room for the round caps on every side.
    const QRectF reach = QRectF(from, to).normalized().adjusted(-s, -s, s, s);
    const QRect area = reach.toAlignedRect().intersected(rect());
    if (area.isEmpty())
        return;
    QImage scratch(area.size(), QImage::Format_ARGB32_Premultiplied);
    scratch.fill(0);
    {
        QPainter painter(&scratch);
        // Shifts the origin so that from and to can stay in working coordinates on the small
        // image.
        painter.translate(-area.x(), -area.y());
        painter.setPen(QPen(Qt::white, s, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawLine(from, to);
    }
    for (int y = 0; y < area.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(scratch.constScanLine(y));
        for (int x = 0; x < area.width(); ++x) {
            // Pixels are only ever set here, not cleared, so overlapping segments add up within a
            // stroke.
            if (qAlpha(row[x]) >= 128)
                setPixel(area.x() + x, area.y() + y, 1);
        }
    }
}

// The tiny length avoids a zero-length line. The dot is round only when the caller's pen has round
// caps.
void Brushing::drawDot(QPainter* painter, const QPointF& p)
{
    painter->drawLine(QPointF(p.x() - 0.5, p.y() - 0.5), QPointF(p.x() - 0.5 + 0.00001, p.y() - 0.5));
}

// Path and bounds start afresh but pixels already painted stay, so an object used for a second
// stroke needs clear() first, while the old bounds are still there to report.
void Brushing::beginStroke(const QPointF& imagePoint)
{
    path_ = QPainterPath(imagePoint);
    const QPointF q = imageToWorkspacePoint(imagePoint, factor());
    last_ = cursor_ = q;
    paintSegment(QPointF(q.x() - 0.5, q.y() - 0.5), QPointF(q.x() - 0.5 + 0.00001, q.y() - 0.5));
    bounds_ = brushSquare(q);
    if (bounds_.width() != 0 || bounds_.height() != 0)
        emitDirty(bounds_);
}

void Brushing::extendStroke(const QPointF& imagePoint)
{
    path_.lineTo(imagePoint);
    const QPointF q = imageToWorkspacePoint(imagePoint, factor());
    paintSegment(QPointF(last_.x() - 0.5, last_.y() - 0.5), QPointF(q.x() - 0.5 + 0.00001, q.y() - 0.5 + 0.00001));
    // Both squares use the brush size the segment was just painted with, so their union covers it.
    // Size 10 from (20, 20) to (40, 20) gives x 15 to 45 and y 15 to 25 before alignment.
    const QRectF s = brushSquare(q).united(brushSquare(last_));
    if (s.width() > 0 && s.height() > 0) {
        emitDirty(s);
        bounds_ = bounds_.united(s);
    }
    // Moved on only now, because the segment and its dirty area both need the old end point.
    last_ = cursor_ = q;
}

void Brushing::moveCursor(const QPointF& imagePoint)
{
    const QPointF previous = cursor_;
    cursor_ = imageToWorkspacePoint(imagePoint, factor());
    // The old and the new preview line both start at last_, so the three squares cover both.
    // Without the previous cursor the old line could stay on screen.
    emitDirty(brushSquare(last_).united(brushSquare(previous)).united(brushSquare(cursor_)));
}

void Brushing::clear()
{
    fill(0);
    if (bounds_.width() > 0 && bounds_.height() > 0) {
        emitDirty(bounds_);
        bounds_ = QRectF();
    }
}

QRectF Brushing::boundingRect() const
{
    return imageRectFromWorkspace(bounds_, factor());
}

bool Brushing::contains(const QPointF& p) const
{
    const QPointF q = imageToWorkspacePoint(p, factor());
    // Rounds to the nearest pixel: 10.4 tests pixel 10 and 10.5 tests 11. valid() comes first
    // because pixelIndex needs a position inside the image.
    const int x = int(std::floor(q.x() + 0.5)), y = int(std::floor(q.y() + 0.5));
    return valid(x, y) && pixelIndex(x, y) == 1;
}

void Brushing::paint(QPainter* painter, const QRectF& exposed, int mode, int flag, double handleSize)
{
    noteHandleSize(handleSize);
    if (mode == PaintNothing)
        return;
    const QRectF r = exposed.intersected(boundingRect());
    if (r.width() <= 0 || r.height() <= 0)
        return;
    QColor pen = painter->pen().color();
    if (flag == 1) {
        const int alpha = pen.alpha();
        pen = colour_;
        // An opaque stroke colour takes over the painter's alpha, a translucent one keeps its own:
        // with a pen alpha of 100, stroke alpha 255 becomes 100 and stroke alpha 60 stays 60.
        if (colour_.alpha() == 255)
            pen.setAlpha(alpha);
        QPen p = painter->pen();
        p.setColor(pen);
        painter->setPen(p);
    }
    // An outline cannot be drawn before setEdges has supplied one, so the pixels are shown
    // instead.
    if (mode == PaintOutline && edges_.isEmpty())
        mode = PaintUnderConstruction;
    if (mode > PaintWithHandles)
        return;
    if (mode == PaintUnderConstruction || mode == PaintArea) {
        const double f = factor();
        const QTransform saved = painter->transform();
        const QPen savedPen = painter->pen();
        painter->scale(f, f);
        // Recolours the painted pixels through the colour table without touching the bits. colour_
        // keeps the stroke's own colour, and that is what gets saved.
        setColor(1, pen.rgba());
        const QRectF w = shrunkRectF(r, f);
        painter->drawImage(w, *this, w);
        if (std::abs(cursor_.x() - last_.x()) > 1e-12 || std::abs(cursor_.y() - last_.y()) > 1e-12) {
            painter->setPen(QPen(colour_, brushSize(), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter->drawLine(last_, cursor_);
        }
        painter->setPen(savedPen);
        painter->setTransform(saved);
        return;
    }
    edges_.draw(painter, exposed);
}

std::unique_ptr<QImage> Brushing::renderMask(const QPen&, const QBrush&)
{
    const QRectF grown = grownRectF(alignedRectF(bounds_), 1.0);
    QRect r(int(grown.x()), int(grown.y()), int(grown.width()), int(grown.height()));
    r = r.intersected(rect());
    std::unique_ptr<QImage> mask(new QImage(copy(r).convertToFormat(QImage::Format_Indexed8)));
    // copy() makes an image that starts at 0, 0, so the offset carries its place in the working
    // image to the caller.
    mask->setOffset(r.topLeft());
    return mask;
}

void Brushing::setEdges(const ZeSession* session)
{
    edges_.build(session, factor());
    // From here on the bounds follow the traced outline and no longer the union of brush squares.
    bounds_ = workspaceRectFromImage(edges_.bounds(), factor());
}

TargetHit Brushing::handleAt(const QPointF& p)
{
    const double h = handleSize_;
    // The box is grown by the handle size so that a press just outside the pixels can still hit
    // the outline. The outline is tried before the inside and wins where both match.
    if (!closedContains(grownRectF(boundingRect(), h), p))
        return TargetHit();
    TargetHit hit = edges_.hitTest(h, p);
    if (hit.kind == TargetHit::Outline)
        return hit;
    if (contains(p)) {
        hit = TargetHit();
        hit.kind = TargetHit::Inside;
        hit.pressPoint = p;
        hit.cursor = Qt::ArrowCursor;
    }
    return hit;
}

void Brushing::beginDrag(TargetHit&, const QPointF&) {}

void Brushing::dragTo(TargetHit&, double, double) {}

bool Brushing::normalise()
{
    return false;
}

QVariant Brushing::toVariant() const
{
    // Saved inverted: bit 0 (color0) marks painted pixels.
    QImage bits = convertToFormat(QImage::Format_MonoLSB);
    bits.invertPixels();
    // With white for 0 and black for 1, QBitmap::fromImage takes the bits as they are; a black and
    // white table would make it invert them again.
    bits.setColorTable({QColor(Qt::white).rgb(), QColor(Qt::black).rgb()});
    QVariantMap map;
    map.insert(QStringLiteral("Bitmap"), QVariant::fromValue(QBitmap::fromImage(bits)));
    map.insert(QStringLiteral("path_"), QVariant::fromValue(path_));
    map.insert(QStringLiteral("boundingReducedRect_"), bounds_);
    map.insert(QStringLiteral("color_"), colour_);
    return map;
}

void Brushing::setBitmap(const QImage& bits, const QRectF& bounds)
{
    // The assignment brings in the other image's colour table, so the stroke's own has to be set
    // after it.
    QImage::operator=(bits.convertToFormat(QImage::Format_MonoLSB));
    setColorTable({0u, colour_.rgba()});
    bounds_ = bounds;
    if (!bounds_.isEmpty())
        emitDirty(bounds_);
}

// last_ and cursor_ both stay at the origin, so paint() draws no preview line for a restored
// stroke.
Brushing::Brushing(GmModel* model, const QVariant& map) : Shape(model)
{
    const QVariantMap m = map.toMap();
    QImage bits = m.value(QStringLiteral("Bitmap")).value<QBitmap>().toImage().convertToFormat(QImage::Format_MonoLSB);
    // Stored inverted; painted pixels are bit 1 again in the stroke.
    bits.invertPixels();
    QImage::operator=(bits);
    path_ = m.value(QStringLiteral("path_")).value<QPainterPath>();
    bounds_ = m.value(QStringLiteral("boundingReducedRect_")).toRectF();
    const QVariant colour = m.value(QStringLiteral("color_"));
    colour_ = colour.value<QColor>();
    // Without a stored bitmap the image is null and has no colour table to fill.
    if (!isNull()) {
        setColorCount(2);
        setColor(0, 0u);
        setColor(1, colour_.rgba());
    }
}
