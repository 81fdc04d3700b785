// The canvas's paint event: the layers of each display mode, in order.
#include "workspace/GmZoomWidget.h"

#include "model/ArrowTarget.h"
#include "model/GmBrushing.h"
#include "model/GmRegion.h"
#include "model/GmStatusArray.h"
#include "model/SegmentationStuff.h"
#include "model/Shape.h"
#include "model/OvSourceImage.h"
#include "values/AppPreferences.h"
#include "values/GmColor.h"
#include "workspace/BrushingTool.h"
#include "workspace/GmTool.h"
#include "workspace/WorkspaceHooks.h"

#include <QAction>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// The "wash" every canvas shares: its action, made by the first paint, and
// the brightness of the next flash with the step it moves by.
struct Wash {
    // The first canvas to paint becomes the action's parent. When that canvas is deleted, the
    // QPointer turns null and the next paint of another canvas makes a new action.
    QPointer<QAction> action;
    int brightness = 255;
    // Signed: nextWashBrightness() flips it at both ends of the range 0 to 255.
    int step = 15;
};
Wash g_wash;

// False for zero or negative sides, so the result of an intersection without overlap can be passed
// straight in.
bool hasArea(const QRectF& r)
{
    return r.width() > 0 && r.height() > 0;
}

}  // namespace

// Width 0 and the cosmetic flag keep lines one device pixel wide at every zoom, although the
// painter's transform scales the rest of the drawing.
QPen GmZoomWidget::cosmeticPen(const QColor& colour)
{
    QPen pen(colour, 0);
    pen.setCosmetic(true);
    return pen;
}

// Null until a canvas with a display mode has painted, and again once the canvas that owns the
// action is gone.
QAction* GmZoomWidget::washAction()
{
    return g_wash.action;
}

// Moves a triangle wave by one step and clamps it at the ends. From the start values, 255 + 15 =
// 270 is cut to 255 and the step becomes -15; then come 240, 225 and so on down to 0. The next
// sum, -15, is cut to 0 and the step turns positive, so both end values come twice in a row.
int GmZoomWidget::nextWashBrightness()
{
    int v = g_wash.brightness + g_wash.step;
    if (v > 255) {
        v = 255;
        g_wash.step = -g_wash.step;
    } else if (v < 0) {
        v = 0;
        g_wash.step = -g_wash.step;
    }
    g_wash.brightness = v;
    return v;
}

// Restores the start values of the wave only; the action and its checked state stay as they are.
void GmZoomWidget::resetWash()
{
    g_wash.brightness = 255;
    g_wash.step = 15;
}

// SourceMode gets the image alone, WorkspaceMode every layer, and the remaining mode the image,
// the targets and the rubber band. The wash, when checked, tints whichever of these was drawn.
// Later layers cover earlier ones, so the order of the calls is visible on the screen.
void GmZoomWidget::paintEvent(QPaintEvent* event)
{
    if (displayMode_ == NoDisplay)
        return;
    // Has to come before the layers, since the end of this method uses the action without a null
    // test. addAction() is what lets the shortcut work through this widget.
    if (!g_wash.action) {
        g_wash.action = new QAction(QStringLiteral("wash"), this);
        g_wash.action->setCheckable(true);
        g_wash.action->setShortcut(QKeySequence(QStringLiteral("Shift+F6")));
        addAction(g_wash.action);
    }
    PaintContext c;
    c.painter.begin(this);
    GmModel* model = model_;
    c.source = model->sourceImage();
    // Image points are scaled first and then moved: with left 10 and zoom 2, image x 5 lands on
    // widget x 10 + 5 * 2 = 20.
    c.imageToWidget = QTransform::fromTranslate(imageRect_.left(), imageRect_.top()).scale(zoom_, zoom_);
    c.widgetToImage = c.imageToWidget.inverted();
    c.factor = model->resolution();
    c.workspaceToWidget = QTransform(c.imageToWidget).scale(c.factor, c.factor);
    // Both rectangles are in image coordinates. exposed may reach beyond the image, which shapes
    // and the rubber band can do too; paintRect is cut to the image and bounds the pixel layers.
    c.exposed = c.widgetToImage.mapRect(QRectF(event->rect()));
    c.paintRect = c.widgetToImage.mapRect(QRectF(event->rect().intersected(imageRect_)));
    if (!c.source) {
        c.painter.fillRect(event->rect(), palette().brush(QPalette::Window));
        return;
    }
    if (!imageRect_.isValid())
        return;
    // The fill is skipped when the exposed part lies strictly inside the image, which will cover
    // it; touching the image's border counts as outside.
    if ((imageRect_.left() > 0 || imageRect_.top() > 0) && !imageRect_.contains(event->rect(), true))
        c.painter.fillRect(event->rect(), palette().brush(QPalette::Window));
    // From here on the layers draw in image coordinates, until paintWash() resets the transform.
    c.painter.setTransform(c.imageToWidget);

    paintImage(c);
    if (displayMode_ == WorkspaceMode) {
        if (hasArea(c.paintRect)) {
            paintStatusOverlay(c);
            paintHighlight(c);
            paintObjectEdges(c);
        }
        paintPatchPreview(c);
    }
    if (displayMode_ != SourceMode)
        paintTargets(c);
    if (displayMode_ == WorkspaceMode) {
        if (hasArea(c.paintRect))
            paintPendingStrokes(c);
        paintBrushCursor(c);
    }
    if (displayMode_ != SourceMode)
        paintRubberBand(c);
    if (displayMode_ == WorkspaceMode)
        paintPreviewRect(c);
    if (g_wash.action->isChecked())
        paintWash(c, event);
}

void GmZoomWidget::paintImage(PaintContext& c)
{
    if (!hasArea(c.paintRect))
        return;
    const QRectF& r = c.paintRect;
    if (displayMode_ == SourceMode) {
        c.source->refreshPixmap();
        c.painter.drawPixmap(r, c.source->displayPixmap(), r);
    } else if (displayMode_ == WorkspaceMode) {
        // The pattern follows image coordinates and scales with the zoom.
        c.painter.fillRect(r, WorkspaceHooks::backgroundBrushOrWhite());
        const QPixmap working = c.source->workspacePixmap();
        // With a factor of 4, an image rectangle at x 100 and 40 wide is read from the working
        // pixmap at x 25 and 10 wide.
        const double inv = 1.0 / c.factor;
        c.painter.drawPixmap(r, working, scaledRect(r, inv));
    } else {
        paintCutoutPart(c, r);
    }
}

// Working-resolution images are addressed by the paint rectangle divided by the factor.
void GmZoomWidget::drawWorkingImage(PaintContext& c, const QImage& image)
{
    c.painter.drawImage(c.paintRect, image, scaledRect(c.paintRect, 1.0 / c.factor));
}

void GmZoomWidget::paintStatusOverlay(PaintContext& c)
{
    const GmStatusArray* statuses = model_->statusArray();
    // The colour table carries the statuses' colours and the opacity.
    if (statuses && !statuses->displayImage().isNull())
        drawWorkingImage(c, statuses->displayImage());
}

void GmZoomWidget::paintHighlight(PaintContext& c)
{
    const GmStatusArray* statuses = model_->statusArray();
    if (statuses && !statuses->overlay().isNull() && WorkspaceHooks::colourHighlightShown())
        drawWorkingImage(c, statuses->overlay());
}

void GmZoomWidget::paintObjectEdges(PaintContext& c)
{
    if (!WorkspaceHooks::showObjectEdges())
        return;
    GmModel* model = model_;
    const SegmentationStuff* smeg = model->imageSmeg();
    // The active region's own outlines replace those of the whole image, but only once its session
    // is analysed.
    if (GmRegion* patch = model->activeRegion()) {
        if (patch->smeg() && patch->smeg()->hasAnalysedSession())
            smeg = patch->smeg();
    }
    if (!smeg)
        return;
    c.painter.setRenderHint(QPainter::Antialiasing, false);
    c.painter.setPen(cosmeticPen(Qt::blue));
    smeg->outlines().draw(&c.painter, c.paintRect);
}

// Handles the preview bound to a patch; paintPreviewRect() takes the case without previewPatch_,
// so at most one of the two draws.
void GmZoomWidget::paintPatchPreview(PaintContext& c)
{
    if (!model_->previewRect() || previewRegion_.isEmpty() || !previewPatch_)
        return;
    const QRectF r = model_->previewRect()->boundingRect().intersected(c.paintRect);
    if (!hasArea(r))
        return;
    // The clip is saved and put back because the layers that follow share this painter; a leftover
    // clip would cut them to the preview region.
    const bool clipped = c.painter.hasClipping();
    const QRegion previous = c.painter.clipRegion();
    c.painter.setPen(Qt::white);
    c.painter.setClipRegion(previewRegion_);
    paintCutoutPart(c, r);
    if (clipped)
        c.painter.setClipRegion(previous);
    else
        c.painter.setClipping(false);
}

// The cut-out over the background brush fixed on the screen.
void GmZoomWidget::paintCutoutPart(PaintContext& c, const QRectF& r)
{
    QBrush brush = WorkspaceHooks::backgroundBrushOrWhite();
    // The inverse transform cancels the painter's own, so the pattern neither scrolls nor scales:
    // at zoom 2 the brush is halved and then doubled again.
    brush.setTransform(c.widgetToImage);
    c.painter.fillRect(r, brush);
    if (OvSourceImage* blend = model_->blendImage()) {
        blend->refreshPixmap();
        c.painter.drawImage(r, blend->fullImage(), r);
    }
}

void GmZoomWidget::paintTargets(PaintContext& c)
{
    GmModel* model = model_;
    const GmTool* tool = GmTool::currentTool();
    c.painter.setRenderHint(QPainter::Antialiasing, true);
    // In image units, so that handles keep their size on the screen: at zoom 2 this is 2.5, drawn
    // as 5 pixels.
    const double handle = 5 / zoom_;
    for (ArrowTarget* target : model->arrowTargets()) {
        Shape* shape = target->shape();
        if (!shape)
            continue;
        // Outside WorkspaceMode only shapes under construction are shown. Without a current tool
        // the mode is PaintOutline, so nothing is drawn there.
        const int mode = tool ? tool->targetDrawMode(target) : PaintOutline;
        if (displayMode_ != WorkspaceMode && mode != PaintUnderConstruction)
            continue;
        c.painter.setPen(target->outlineColour());
        shape->paint(&c.painter, c.exposed, mode, 0, handle);
    }
}

void GmZoomWidget::paintPendingStrokes(PaintContext& c)
{
    const QList<GmBrushing*>& strokes = model_->strokes();
    if (strokes.isEmpty())
        return;
    const AppPreferences* prefs = AppPreferences::instance();
    QColor colour = prefs ? prefs->colour(AppPreferences::PatchOrForcedEdge)->current() : QColor(Qt::darkYellow);
    const GmStatusArray* statuses = model_->statusArray();
    // Strokes take the opacity of the overlay's first colour entry, but at least 30 so they stay
    // visible: alpha 10 becomes 30, alpha 100 stays 100. Without a colour table 128 is used.
    if (statuses && !statuses->displayImage().isNull() && statuses->displayImage().colorCount() > 0)
        colour.setAlpha(std::max(qAlpha(statuses->displayImage().color(0)), 30));
    else
        colour.setAlpha(128);
    for (GmBrushing* stroke : strokes) {
        c.painter.setPen(colour);
        stroke->brushing().paint(&c.painter, c.paintRect, PaintArea, 1, 0);
    }
}

void GmZoomWidget::paintRubberBand(PaintContext& c)
{
    c.painter.setRenderHint(QPainter::Antialiasing, true);
    const Shape* band = model_->zoomRect();
    if (!band)
        return;
    // Tested against exposed, not paintRect, so a band drawn beyond the image's edge still
    // appears.
    const QRectF bounds = band->boundingRect();
    if (!hasArea(bounds.intersected(c.exposed)))
        return;
    c.painter.setPen(cosmeticPen(Qt::white));
    c.painter.setBrush(Qt::NoBrush);
    c.painter.drawRect(bounds);
}

// The cut-out inside the rectangle drawn by the preview tool.
void GmZoomWidget::paintPreviewRect(PaintContext& c)
{
    const Shape* preview = model_->previewRect();
    if (!preview || previewPatch_)
        return;
    const QRectF bounds = preview->boundingRect();
    const QRectF r = bounds.intersected(c.paintRect);
    if (!hasArea(r))
        return;
    paintCutoutPart(c, r);
    c.painter.setPen(cosmeticPen(Qt::white));
    c.painter.setBrush(Qt::NoBrush);
    // Outlines the full bounds rather than the part cut to the paint rectangle, which would leave
    // false edges inside the preview after a partial repaint.
    c.painter.drawRect(bounds);
}

void GmZoomWidget::paintWash(PaintContext& c, QPaintEvent* event)
{
    QPainter& p = c.painter;
    // The event's region is in widget coordinates, so the image transform must go first.
    p.resetTransform();
    // One step per painted event, shared by all canvases, so successive repaints differ in tint
    // and show which areas were redrawn.
    const int v = nextWashBrightness();
    const QColor colour(v, v, 0, 70);
    const QRegion& region = event->region();
    if (region.rectCount() == 0) {
        p.fillRect(event->rect(), colour);
        return;
    }
    for (const QRect& r : region)
        p.fillRect(r, colour);
}
