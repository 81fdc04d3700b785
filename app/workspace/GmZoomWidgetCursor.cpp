// The canvas's brush outline: where it is shown, the squares it repaints,
// and how it is drawn (outline, centre marker, pixel footprint).
#include "workspace/GmZoomWidget.h"

#include "model/GmRegion.h"
#include "model/Shape.h"
#include "workspace/BrushingTool.h"
#include "workspace/GmTool.h"

#include <QBitmap>
#include <QPainter>
#include <QSlider>

#include <algorithm>
#include <cmath>

namespace {

QRectF squareAround(const QPointF& c, double side)
{
    return QRectF(c.x() - side / 2, c.y() - side / 2, side, side);
}

// A small crosshair in the tool's colour, shown while the pointer is off the canvas.
QCursor crosshairCursor(const QColor& colour)
{
    QPixmap pixmap(32, 32);
    // The colour fills the whole pixmap; the mask alone decides what shows. Its cleared bits are
    // transparent, and the four arms drawn with color1 are opaque.
    pixmap.fill(colour);
    QBitmap mask(32, 32);
    mask.clear();
    QPainter painter(&mask);
    painter.translate(8, 8);
    painter.setPen(Qt::color1);
    painter.drawLine(4, 0, 8, 0);
    painter.drawLine(0, 4, 0, 8);
    painter.drawLine(-4, 0, -8, 0);
    painter.drawLine(0, -4, 0, -8);
    // The painter has to let go of the bitmap before it is used as a mask.
    painter.end();
    pixmap.setMask(mask);
    return QCursor(pixmap, 8, 8);
}

}  // namespace

QRect GmZoomWidget::brushCursorSquare() const
{
    const double s = effectiveScale();
    // The radius is at least 8 screen pixels, the reach of the crosshair arms, so the centre
    // marker is repainted even for a tiny brush. At scale 0.5 a brush of 10 gives max(5, 16) = 16
    // workspace pixels.
    const double r = std::max(BrushingTool::brushSize() / 2.0, 8 / s);
    const QPointF c = QPointF(cursorPosition()) / s;
    return alignedWidgetSquare(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), s);
}

bool GmZoomWidget::brushCursorShown() const
{
    const GmTool* tool = GmTool::currentTool();
    if (!tool || !tool->usesBrushCursor() || displayMode_ != WorkspaceMode)
        return false;
    const QAbstractSlider* slider = BrushingTool::sizeSlider();
    // While the size slider is dragged the pointer is off the canvas, yet the outline stays
    // visible at the last known position to show the new size.
    return cursorValid_ || (slider && slider->isSliderDown());
}

void GmZoomWidget::updateCursor()
{
    const GmTool* tool = GmTool::currentTool();
    if (!tool)
        return;
    if (brushCursorShown()) {
        setCursor(QCursor(tool->cursor().shape()));
        const QRect r = brushCursorSquare();
        // Overlapping squares are repainted as one; distant ones separately, so that a fast
        // pointer move does not repaint everything between them. brushCursorRect_ is not changed
        // here: paintBrushCursor records the new square once it has drawn it.
        if (r.intersects(brushCursorRect_)) {
            update(r.united(brushCursorRect_));
        } else {
            update(r);
            if (brushCursorRect_.isValid())
                update(brushCursorRect_);
        }
    } else if (brushCursorRect_.isValid()) {
        update(brushCursorRect_);
        // Resetting the rectangle keeps later calls from erasing an outline that is already gone.
        brushCursorRect_ = QRect(0, 0, -1, -1);
    }
    // Comes last so that it overrides the shape set above when the outline is shown for the slider
    // only.
    if (!cursorValid_ && tool->usesBrushCursor())
        setCursor(crosshairCursor(tool->outlineColour()));
}

void GmZoomWidget::paintBrushCursor(PaintContext& c)
{
    const GmTool* tool = GmTool::currentTool();
    if (!brushCursorShown())
        return;
    QPainter& p = c.painter;
    const double s = c.factor * zoom_;
    const double d = BrushingTool::brushSize();
    const double h = d / 2;
    // From here on the geometry is in workspace pixels, matching the transform set below.
    const QPointF centre = QPointF(cursorPosition()) / s;
    const QRectF brush = squareAround(centre, d);
    const QRectF outer = squareAround(centre, 2 * std::max(h, 8 / s));
    // The exposed area is in image coordinates, so it is divided by the factor first. Leaving here
    // keeps the recorded square, as the outline on screen was not touched.
    if (!outer.intersects(scaledRect(c.exposed, 1.0 / c.factor)))
        return;
    p.setTransform(c.workspaceToWidget);
    const QColor col = tool->outlineColour();
    // The pixel footprint is drawn only once a workspace pixel is at least 5 screen pixels wide.
    if (s >= 5)
        paintFootprint(c, centre, d, col);

    // The outline may reach past the image into the margin, where a clip would cut it off.
    p.setClipping(false);
    const double u = 1.0 / (zoom_ * c.factor);
    p.setRenderHint(QPainter::Antialiasing, false);
    QColor opaque = col;
    opaque.setAlpha(255);
    GmRegion* patch = model_->activeRegion();
    Shape* patchShape = patch ? patch->shape() : nullptr;
    // The shape is tested in image coordinates, hence the factor.
    if (patchShape && patchShape->contains(centre * c.factor))
        paintPatchMarker(p, centre, u, opaque);
    else
        paintCrosshair(p, centre, u, opaque);

    p.setRenderHint(QPainter::Antialiasing, true);
    p.setBrush(Qt::NoBrush);
    // A tenth of a screen pixel: black goes just outside the edge, white just inside and the
    // tool's colour over both, so the circle shows on light and dark images alike.
    const double t = 0.1 / s;
    p.setPen(cosmeticPen(Qt::black));
    p.drawEllipse(brush.adjusted(-t, -t, t, t));
    p.setPen(cosmeticPen(Qt::white));
    p.drawEllipse(brush.adjusted(t, t, -t, -t));
    QColor outline = col;
    outline.setAlpha(220);
    p.setPen(cosmeticPen(outline));
    p.drawEllipse(brush);
    // Puts back the image transform for whatever is painted next.
    p.setTransform(c.imageToWidget);
    // Tells updateCursor which square to erase on the next move. It uses the same alignment as
    // brushCursorSquare, so the erased area matches.
    brushCursorRect_ = alignedWidgetSquare(outer, s);
}

// Four arms 4 to 8 screen pixels (u) from the centre, on a white halo.
void GmZoomWidget::paintCrosshair(QPainter& p, const QPointF& centre, double u, const QColor& colour)
{
    const double cx = centre.x(), cy = centre.y();
    const QLineF arms[4] = {{cx + 8 * u, cy, cx + 4 * u, cy},
                            {cx, cy + 8 * u, cx, cy + 4 * u},
                            {cx - 8 * u, cy, cx - 4 * u, cy},
                            {cx, cy - 8 * u, cx, cy - 4 * u}};
    p.setPen(cosmeticPen(Qt::white));
    for (const QLineF& arm : arms) {
        const QPointF across = arm.dx() != 0 ? QPointF(0, u) : QPointF(u, 0);
        // A quarter of the 4-pixel arm, so one screen pixel: the halo runs from 3 to 9 pixels and
        // sticks out at both ends.
        const QPointF along = QPointF(arm.dx(), arm.dy()) / 4;
        p.drawLine(arm.translated(across));
        p.drawLine(arm.translated(-across));
        p.drawLine(QLineF(arm.p1() - along, arm.p2() + along));
    }
    p.setPen(cosmeticPen(colour));
    // Drawn in a second pass, so no halo covers a coloured arm.
    for (const QLineF& arm : arms)
        p.drawLine(arm);

}

// A small square, inside the active patch.
void GmZoomWidget::paintPatchMarker(QPainter& p, const QPointF& centre, double u, const QColor& colour)
{
    const QRectF q(centre - QPointF(4.8 * u, 4.8 * u), centre + QPointF(4.8 * u, 4.8 * u));
    p.setBrush(Qt::NoBrush);
    p.setPen(cosmeticPen(Qt::white));
    // White squares one pixel outside and inside the coloured one keep it visible on any
    // background.
    p.drawRect(q.adjusted(-u, -u, u, u));
    p.drawRect(q.adjusted(u, u, -u, -u));
    p.setPen(cosmeticPen(colour));
    p.drawRect(q);
}

// The workspace pixels the brush would change, tinted.
void GmZoomWidget::paintFootprint(PaintContext& c, const QPointF& centre, double d, const QColor& col)
{
    const double h = d / 2;
    QColor tint = col;
    tint.setAlpha(45);
    const QPointF tl(std::floor(centre.x() - h), std::floor(centre.y() - h));
    // The diameter plus room for the one-pixel border on each side and the fraction lost by
    // flooring. With d = 4 and a centre at 10.3, tl is 8, n is 7 and the dot lies at 3.3.
    const int n = int(2 * h + 3);
    if (footprint_.width() < n) {
        // Headroom of about 1.4 avoids a new image at each small size step: n = 20 allocates 28.
        const int side = int(std::lround(n * 1.414));
        footprint_ = QImage(side, side, QImage::Format_ARGB32_Premultiplied);
    }
    {
        QPainter fp(&footprint_);
        // Erases the previous footprint. Only the n x n corner is cleared, and only that corner is
        // drawn below.
        fp.setCompositionMode(QPainter::CompositionMode_Clear);
        fp.fillRect(0, 0, n, n, Qt::transparent);
        fp.setCompositionMode(QPainter::CompositionMode_SourceOver);
        fp.setRenderHint(QPainter::Antialiasing, false);
        fp.setPen(QPen(tint, d, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const QPointF dot = centre - tl + QPointF(1, 1);
        // An almost zero-length line with round caps paints a disc as wide as the pen.
        fp.drawLine(QPointF(dot.x() - 0.5, dot.y() - 0.5), QPointF(dot.x() - 0.5 + 0.00001, dot.y() - 0.5));
    }
    QPainter& p = c.painter;
    p.setRenderHint(QPainter::Antialiasing, false);
    // One scratch pixel maps to one workspace pixel; the extra (1, 1) undoes the border added to
    // the dot.
    p.translate(tl - QPointF(1, 1));
    p.drawImage(QPointF(0, 0), footprint_, QRectF(0, 0, n, n));
    p.setTransform(c.workspaceToWidget);
}
