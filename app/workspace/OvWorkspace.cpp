/*
 * Scrolls and zooms the canvas and reports which part of the image is visible. A zoom first stores
 * an anchor: fx_ and fy_ as fractions of the canvas, ox_ and oy_ as the place in the viewport
 * where that point belongs. After the canvas changes, applyZoomAnchor scrolls the point back there
 * and clears the anchor. zoomBy does this at once, while zoomToRect leaves it to the next layout
 * request.
 */
#include "workspace/OvWorkspace.h"

#include "model/GmModel.h"
#include "model/OvSourceImage.h"
#include "workspace/GmZoomWidget.h"
#include "workspace/ImageView.h"
#include "workspace/TabFilter.h"

#include <QEvent>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

OvWorkspace::OvWorkspace(GmModel* model, ImageView* view) : QScrollArea(nullptr), model_(model), view_(view), canvas_(new GmZoomWidget(model))
{
    setFrameShape(QFrame::NoFrame);
    connect(view, &ImageView::viewTabChanged, canvas_, &GmZoomWidget::viewTabChangedSlot);
    connect(canvas_, &GmZoomWidget::activateArrowTargetAt, view, &ImageView::activateArrowTargetAt);
    connect(canvas_, &GmZoomWidget::zoomChanged, view, &ImageView::zoomChanged);
    // The scroll area takes ownership of the canvas here.
    setWidget(canvas_);
    setBackgroundRole(QPalette::Dark);
    // Scroll bars only where there is something to scroll to.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    connect(model_, &GmModel::brushSizeSliderMoved, this, &OvWorkspace::showBrushBeingChangedBySlider);
    installEventFilter(new TabFilter(this));
}

QRectF OvWorkspace::displayedRect() const
{
    const QScrollBar* h = horizontalScrollBar();
    const QScrollBar* v = verticalScrollBar();
    // The bars' values and page steps give the viewport's place and size in canvas pixels.
    // Scrolled to 100 with a page of 400 at zoom 2, the result starts at 50 and is 200 wide.
    const QRect visible(h->value(), v->value(), h->pageStep(), v->pageStep());
    const QRect image(QPoint(0, 0), canvas_->zoomedImageSize());
    const QRect shown = visible.intersected(image);
    if (shown == image)
        return QRectF(0, 0, 0, 0);
    const double r = 1.0 / canvas_->zoom();
    const double x = shown.x() * r, y = shown.y() * r;
    return QRectF(x, y, (shown.x() + shown.width()) * r - x, (shown.y() + shown.height()) * r - y);
}

void OvWorkspace::emitDisplayedRect()
{
    if (model_->sourceImage())
        emit sayDisplayedRectChanged(displayedRect(), canvas_->zoom());
}

void OvWorkspace::zoomBy(double factor, bool absolute)
{
    // An anchor still waiting is kept, so its point stays the centre of this zoom too.
    if (fx_ == -1) {
        const QScrollBar* h = horizontalScrollBar();
        const QScrollBar* v = verticalScrollBar();
        // Maximum plus page step is the full scroll length. With value 300, page 400 and maximum
        // 600 the centre is 500 of 1000, so fx_ is 0.5; at a canvas width of 2000 the bar then
        // goes to 1000 - 200 = 800.
        fx_ = (h->value() + h->pageStep() / 2.0) / double(h->maximum() + h->pageStep());
        fy_ = (v->value() + v->pageStep() / 2.0) / double(v->maximum() + v->pageStep());
        ox_ = h->pageStep() / 2.0;
        oy_ = v->pageStep() / 2.0;
    }
    canvas_->setZoom(factor, absolute);
    applyZoomAnchor();
}

// Uses the canvas's present size, so it has to run after the resize. The scroll bars clamp the
// values, so near an edge the point may miss its place.
void OvWorkspace::applyZoomAnchor()
{
    if (fx_ == -1)
        return;
    const QSize size = canvas_->size();
    horizontalScrollBar()->setValue(int(std::floor(size.width() * fx_ - ox_ + 0.5)));
    verticalScrollBar()->setValue(int(std::floor(size.height() * fy_ - oy_ + 0.5)));
    // fx_ alone is tested as the mark of a pending anchor.
    fx_ = fy_ = -1;
}

void OvWorkspace::zoomToRect(const ImageRectF& rect)
{
    if (fx_ != -1)
        return;
    OvSourceImage* source = model_->sourceImage();
    if (!source)
        return;
    source->refreshPixmap();
    const QSize full = source->displayPixmap().size();
    if (full.isEmpty())
        return;
    fx_ = (rect.x() + rect.width() / 2) / full.width();
    fy_ = (rect.y() + rect.height() / 2) / full.height();
    const double zoom = canvas_->zoom();
    const QScrollBar* h = horizontalScrollBar();
    const QScrollBar* v = verticalScrollBar();
    // A point is pinned where it is on the screen. Point 300 at zoom 2 with the bar at 500 lies
    // 100 into the viewport; at zoom 2.5 the bar must go to 750 - 100 = 650.
    if (rect.width() == 0 && rect.height() == 0) {
        ox_ = rect.x() * zoom - h->value();
        oy_ = rect.y() * zoom - v->value();
        canvas_->setZoom(1.25, false);
    } else {
        ox_ = h->pageStep() / 2.0;
        oy_ = v->pageStep() / 2.0;
        const QSize port = viewport()->size();
        // The factor is relative to the present zoom, and the smaller one lets the whole rectangle
        // fit. A 200 x 100 rectangle at zoom 2 in an 800 x 600 viewport gives 2 and 3, so the zoom
        // doubles.
        canvas_->setZoom(std::min(port.width() / (rect.width() * zoom), port.height() / (rect.height() * zoom)),
                         false);
    }
}

void OvWorkspace::moveViewportTo(const ImageRectF& rect)
{
    // With updates off, the moves of both bars are painted together.
    setUpdatesEnabled(false);
    if (rect.width() >= 0 && rect.height() >= 0) {
        zoomToRect(rect);
    } else {
        const double zoom = canvas_->zoom();
        horizontalScrollBar()->setValue(int(std::floor(rect.x() * zoom + 0.5)));
        verticalScrollBar()->setValue(int(std::floor(rect.y() * zoom + 0.5)));
    }
    setUpdatesEnabled(true);
}

void OvWorkspace::minCheckedMoveViewportTo(const ImageRectF& rect)
{
    const double zoom = canvas_->zoom();
    // Negative sizes must be let through, as they only name a corner. A zero-sized rectangle ends
    // up here as well and zooms about the centre, not about its point.
    if (rect.width() >= 0 && rect.height() >= 0 && (rect.width() * zoom < 5 || rect.height() * zoom < 5)) {
        zoomBy(1.25, false);
        return;
    }
    moveViewportTo(rect);
}

void OvWorkspace::centreOn(const QPoint& imagePoint)
{
    const double zoom = canvas_->zoom();
    const int px = int(std::lround(imagePoint.x() * zoom));
    const int py = int(std::lround(imagePoint.y() * zoom));
    // Point 400 at zoom 2 with a page of 600 scrolls to 800 - 300 = 500; the bar clamps it near
    // the edges.
    horizontalScrollBar()->setValue(px - horizontalScrollBar()->pageStep() / 2);
    verticalScrollBar()->setValue(py - verticalScrollBar()->pageStep() / 2);
}

void OvWorkspace::panBy(int dx, int dy)
{
    setUpdatesEnabled(false);
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() + dx);
    verticalScrollBar()->setValue(verticalScrollBar()->value() + dy);
    setUpdatesEnabled(true);
}

void OvWorkspace::showBrushBeingChangedBySlider()
{
    const QScrollBar* h = horizontalScrollBar();
    const QScrollBar* v = verticalScrollBar();
    const QPoint centre(int(std::floor(h->value() + h->pageStep() / 2.0 + 0.5)),
                        int(std::floor(v->value() + v->pageStep() / 2.0 + 0.5)));
    // The position is passed relative to the image's corner, which need not be the canvas's.
    canvas_->setLocalCursorPosition(centre - canvas_->imageRect().topLeft());
    canvas_->updateCursor();
}

void OvWorkspace::resizeEvent(QResizeEvent* event)
{
    // Comes before the base class so that the scroll bars are worked out from the canvas's new
    // size; the report comes last because it reads those bars.
    canvas_->resizeToHint();
    QScrollArea::resizeEvent(event);
    canvas_->viewportResized();
    emitDisplayedRect();
}

bool OvWorkspace::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::LayoutRequest) {
        // This is where an anchor left by zoomToRect is used up.
        applyZoomAnchor();
        emitDisplayedRect();
    }
    return QScrollArea::viewportEvent(event);
}

void OvWorkspace::scrollContentsBy(int dx, int dy)
{
    QScrollArea::scrollContentsBy(dx, dy);
    const QRectF shown = displayedRect();
    // The empty rectangle for a wholly visible image is not reported from scrolling; resizing and
    // layout report it.
    if (shown.width() > 0 && shown.height() > 0)
        emitDisplayedRect();
}
