/*
 * Holds the zoom factor and the image rectangle, and converts between widget, image and workspace
 * coordinates with them. Both fits end in setZoom, which resizes the canvas; the resize event then
 * lays out the image rectangle again. Painting and input subtract that rectangle's top-left and
 * divide by the zoom, so the two values have to change together.
 */
#include "workspace/GmZoomWidget.h"

#include "model/BrushSettings.h"
#include "model/OvSourceImage.h"
#include "workspace/GmTool.h"
#include "workspace/TabFilter.h"


#include <algorithm>
#include <cmath>

namespace {

// Outward to whole pixels: top-left floored, bottom-right ceiled.
QRectF alignedOutward(const QRectF& r)
{
    const double left = std::floor(r.left()), top = std::floor(r.top());
    const double right = std::ceil(r.right()), bottom = std::ceil(r.bottom());
    return QRectF(left, top, right - left, bottom - top);
}

}  // namespace

GmZoomWidget::GmZoomWidget(GmModel* model) : QWidget(nullptr), model_(model)
{
    setBackgroundRole(QPalette::Window);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // With this attribute Qt does not clear the background first, so paintEvent has to fill the
    // whole exposed area, margins included.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    // Without tracking, move events come only while a button is held, and the brush outline would
    // not follow a hovering pointer.
    setMouseTracking(true);
    setAutoFillBackground(false);
    setAcceptDrops(true);
    connect(model, &GmModel::tellImageChanged, this, &GmZoomWidget::imageChangedSlot);
    connect(model, &GmModel::rectDirty, this, &GmZoomWidget::rectDirtySlot);
    connect(model, &GmModel::toolChanged, this, &GmZoomWidget::toolChangedSlot);
    connect(model, &GmModel::cursorChanged, this, &GmZoomWidget::cursorChangedSlot);
    // The null cursor leaves the pointer shape alone and only refreshes the outline.
    connect(BrushSettings::instance(), &BrushSettings::requestOutlineRedraw, this, [this] { cursorChangedSlot(nullptr); });
    connect(model, &GmModel::patchPreviewAvailable, this, &GmZoomWidget::patchPreviewAvailableSlot);
    installEventFilter(new TabFilter(this));
}

GmZoomWidget::~GmZoomWidget() = default;

// ---- zoom, size and layout

void GmZoomWidget::setZoom(double factor, bool absolute)
{
    // True only while fitToParent is running, so a zoom from elsewhere ends the automatic
    // refitting.
    arrivalFit_ = fittingOnArrival_;
    double z = absolute ? factor : zoom_ * factor;
    z = std::min(z, maxZoom);
    if (z > 0)
        zoom_ = z;
    // Keep the brush outline under the physical pointer while the canvas is
    // resized and scrolled.
    if (cursorValid_ && !cursorGlobal_) {
        // Must run before the layout below moves imageRect_, since cursorPos_ is relative to its
        // top-left.
        cursorPos_ = mapToGlobal(cursorPos_ + imageRect_.topLeft());
        cursorGlobal_ = true;
    }
    const QSize newSize = sizeHint();
    // Resizing to the current size sends no resize event, so the layout is done here. This happens
    // when the image is smaller than the parent both before and after the zoom.
    if (size() == newSize) {
        layoutImageRect();
        update();
    }
    emit zoomChanged(zoom_);
    updateGeometry();
    resize(newSize);
}

void GmZoomWidget::fitToSize(const QSizeF& s)
{
    OvSourceImage* source = model_->sourceImage();
    if (!source) {
        setZoom(1.0, true);
        return;
    }
    source->refreshPixmap();
    const QSizeF pixmap = source->displayPixmap().size();
    if (pixmap.isEmpty()) {
        setZoom(1.0, true);
        return;
    }
    // One ratio serves both axes: 4000 x 3000 into 850 x 850 becomes 850 x 637.5, a zoom of
    // 0.2125. An empty target gives 0, which setZoom ignores.
    const QSizeF scaled = pixmap.scaled(s, Qt::KeepAspectRatio);
    setZoom(scaled.width() / pixmap.width(), true);
}

void GmZoomWidget::fitToParent()
{
    const QWidget* parent = parentWidget();
    const QSize p = parent ? parent->size() : size();
    const double f = double(0.85f);
    fittingOnArrival_ = true;
    fitToSize(QSizeF(std::floor(p.width() * f + 0.5), std::floor(p.height() * f + 0.5)));
    fittingOnArrival_ = false;
}

void GmZoomWidget::viewportResized()
{
    if (arrivalFit_ && isVisible() && model_->sourceImage())
        fitToParent();
}

QSize GmZoomWidget::zoomedImageSize() const
{
    OvSourceImage* source = model_->sourceImage();
    if (!source)
        return QSize(0, 0);
    const QSize p = source->displayPixmap().size();
    return QSize(int(p.width() * zoom_), int(p.height() * zoom_));
}

QSize GmZoomWidget::sizeHint() const
{
    const QWidget* parent = parentWidget();
    const QSize port = parent ? parent->size() : QSize(0, 0);
    return zoomedImageSize().expandedTo(port);
}

void GmZoomWidget::layoutImageRect()
{
    // An invalid rectangle whose top-left is still (0, 0), so mapping positions without an image
    // adds no offset.
    imageRect_ = QRect(0, 0, -1, -1);
    if (!model_->sourceImage())
        return;
    const QSize s = zoomedImageSize();
    const QSize h = sizeHint();
    // Centres the image: a hint of 1000 and an image of 601 give x = 199.
    const int x = h.width() < s.width() ? 0 : (h.width() - s.width()) / 2;
    const int y = h.height() < s.height() ? 0 : (h.height() - s.height()) / 2;
    imageRect_ = QRect(x, y, std::min(s.width(), h.width()), std::min(s.height(), h.height()));
}

void GmZoomWidget::resizeToHint()
{
    resize(sizeHint());
}

QPoint GmZoomWidget::cursorPosition() const
{
    // Mapped back on each call, so the result follows any move or resize of the canvas since
    // setZoom stored the global point.
    if (cursorGlobal_)
        return mapFromGlobal(cursorPos_) - imageRect_.topLeft();
    return cursorPos_;
}

void GmZoomWidget::setLocalCursorPosition(const QPoint& p)
{
    cursorPos_ = p;
    cursorValid_ = true;
    cursorGlobal_ = false;
}

double GmZoomWidget::effectiveScale() const
{
    // At zoom 2 and resolution 4, one workspace pixel covers 8 screen pixels.
    return displayMode_ == WorkspaceMode ? zoom_ * model_->resolution() : zoom_;
}

ImagePointF GmZoomWidget::imagePointAt(const QPoint& widgetPoint) const
{
    const QPoint p = widgetPoint - imageRect_.topLeft();
    const double inv = 1.0 / zoom_;
    return ImagePointF(p.x() * inv, p.y() * inv);
}

QRect GmZoomWidget::dirtyWidgetRect(const QRectF& rect, int hint) const
{
    double x = rect.left() * zoom_, y = rect.top() * zoom_;
    // Margins are added after scaling, so they stay constant on screen. At zoom 1.5, a DirtyShape
    // rectangle from 10 to 15 becomes 15 to 22.5, then 13 to 24.5, and is aligned to 13 to 25.
    double w = (rect.left() + rect.width()) * zoom_ - x, h = (rect.top() + rect.height()) * zoom_ - y;
    if (hint == DirtyShape) {
        x -= 2, y -= 2, w += 4, h += 4;
    } else if (hint == DirtyOutline) {
        x -= 4.5, y -= 4.5, w += 9, h += 9;
    }
    return alignedOutward(QRectF(x, y, w, h)).toRect().translated(imageRect_.topLeft());
}

// The square grown by half a pixel and aligned outward in workspace pixels,
// scaled to the screen, grown by one pixel and aligned again.
QRect GmZoomWidget::alignedWidgetSquare(const QRectF& square, double s) const
{
    // For example, 10.2 to 14.2 becomes 9 to 15 in workspace pixels; at scale 2 that is 18 to 30,
    // and 17 to 31 after the last step.
    const QRectF working = alignedOutward(square.adjusted(-0.5, -0.5, 0.5, 0.5));
    const QRectF screen = alignedOutward(scaledRect(working, s).adjusted(-1, -1, 1, 1));
    return screen.toRect().translated(imageRect_.topLeft());
}
