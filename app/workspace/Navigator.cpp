/*
 * Draws the thumbnail and turns mouse positions on it into image coordinates. Painting works out
 * scale_ and the offsets, and the mouse handlers and viewRectOnWidget depend on them; until an
 * image has been painted scale_ is 0 and the handlers do nothing. A drag does not move the box
 * itself: it emits the wanted corner, and the box changes when setViewRect is called.
 */
#include "workspace/Navigator.h"

#include "model/ArrowTarget.h"
#include "model/GmModel.h"
#include "model/GmRegion.h"
#include "model/OvSourceImage.h"
#include "model/Shape.h"
#include "values/AppPreferences.h"
#include "values/GmColor.h"
#include "workspace/BitmapCursor.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

Navigator::Navigator(GmModel* model, QWidget* parent)
    : QWidget(parent), model_(model),
      pointingHand_(makeBitmapCursor(5, 1, QStringLiteral(":/images/curs_data_handpoint.png"),
                                     QStringLiteral(":/images/curs_mask_handpoint.png"))),
      openHand_(makeBitmapCursor(7, 7, QStringLiteral(":/images/curs_data_handopen.png"),
                                 QStringLiteral(":/images/curs_mask_handopen.png"))),
      grabbingHand_(makeBitmapCursor(8, 9, QStringLiteral(":/images/curs_data_handgrab.png"),
                                     QStringLiteral(":/images/curs_mask_handgrab.png")))
{
    setMinimumSize(80, 80);
    // Moves without a button must arrive too, for hoverCursor.
    setMouseTracking(true);
    connect(model_, &GmModel::activeRegionChanged, this, &Navigator::repaintAll);
}

Navigator::~Navigator() = default;

void Navigator::repaintAll()
{
    update();
}

// Rounds before adding the offsets, which are whole pixels. At scale 0.25 an image span of 10 to
// 50 becomes 2.5 to 12.5 and is widened to 2 to 13.
QRect Navigator::viewRectOnWidget(const QRectF& rect) const
{
    const QRectF scaled(rect.topLeft() * scale_, rect.bottomRight() * scale_);
    return scaled.toAlignedRect().translated(offsetX_, offsetY_);
}

void Navigator::setViewRect(const QRectF& rect)
{
    const QRectF old = viewBox_;
    viewBox_ = rect;
    const auto empty = [](const QRectF& r) { return r.width() == 0 && r.height() == 0; };
    // An empty box is painted as a frame round the whole image, so a change to or from it can
    // touch any part of the thumbnail.
    if (empty(rect) || empty(old)) {
        update();
    } else if (rect.intersects(old)) {
        // The margin of 3 pixels covers the outline, which reaches past the rectangle.
        update(viewRectOnWidget(rect.united(old)).adjusted(-3, -3, 3, 3));
    } else {
        // Two separate updates spare the area between boxes that lie apart.
        update(viewRectOnWidget(rect).adjusted(-3, -3, 3, 3));
        update(viewRectOnWidget(old).adjusted(-3, -3, 3, 3));
    }
}

void Navigator::paintEvent(QPaintEvent*)
{
    OvSourceImage* image = model_->sourceImage();
    if (!image)
        return;
    image->refreshPixmap();
    const QPixmap& pixmap = image->displayPixmap();
    const float pw = pixmap.width();
    const float ph = pixmap.height();
    if (pw <= 0 || ph <= 0)
        return;
    // The smaller ratio lets the whole image fit; the offsets centre it along the other axis. A
    // 320 x 160 image in an 80 x 80 widget gets scale 0.25 and offsets 0 and 20.
    const float scale = std::min(float(height()) / ph, float(width()) / pw);
    scale_ = scale;
    offsetX_ = int(std::floor((width() - scale * pw) / 2 + 0.5));
    offsetY_ = int(std::floor((height() - scale * ph) / 2 + 0.5));

    QPainter painter(this);
    // Translating before scaling keeps the offset in widget pixels; everything drawn below is in
    // image coordinates.
    painter.translate(offsetX_, offsetY_);
    painter.scale(scale_, scale_);
    painter.drawPixmap(0, 0, pixmap);
    if (GmRegion* patch = model_->activeRegion()) {
        painter.setRenderHint(QPainter::Antialiasing);
        if (AppPreferences* preferences = AppPreferences::instance())
            painter.setPen(preferences->colour(AppPreferences::ActivePatchOrForcedEdge)->current());
        Shape* shape = patch->shape();
        shape->paint(&painter, shape->boundingRect(), PaintOutline, 0, 0);
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::red);
    painter.setBrush(Qt::NoBrush);
    if (viewBox_.width() == 0 && viewBox_.height() == 0)
        painter.drawRect(QRectF(0, 0, pw, ph));
    else
        painter.drawRect(viewBox_);
}

void Navigator::mousePressEvent(QMouseEvent* event)
{
    if (scale_ == 0 || !(event->buttons() & Qt::LeftButton))
        return;
    if (model_->sourceImage())
        setCursor(*grabbingHand_);
    // An empty box contains no point, so with the whole image visible every press counts as
    // outside.
    if (!viewRectOnWidget(viewBox_).contains(event->pos())) {
        const double inverse = 1.0 / scale_;
        emit rectCenterChanged(QPoint(int(std::floor((event->x() - offsetX_) * inverse + 0.5)),
                                      int(std::floor((event->y() - offsetY_) * inverse + 0.5))));
    }
    pressPosition_ = event->pos();
    // Read after the signal, so if a slot has already moved the box, the drag starts from its new
    // place.
    dragStartBox_ = viewBox_;
}

void Navigator::mouseMoveEvent(QMouseEvent* event)
{
    if (scale_ == 0)
        return;
    if (!(event->buttons() & Qt::LeftButton)) {
        hoverCursor(event->pos());
        return;
    }
    // Measured from the press and not from the last move, so rounding does not add up. At scale
    // 0.25, 10 widget pixels are 40 image pixels.
    const QPointF delta = QPointF(event->pos() - pressPosition_) * (1.0 / scale_);
    emit rectChanged(ImageRectF(QRectF(dragStartBox_.topLeft() + delta, QSizeF(-1, -1))));
}

void Navigator::mouseReleaseEvent(QMouseEvent* event)
{
    // Letting go of another button while the left one is held leaves the drag and its cursor
    // alone.
    if (scale_ == 0 || (event->buttons() & Qt::LeftButton))
        return;
    hoverCursor(event->pos());
}

void Navigator::hoverCursor(const QPoint& position)
{
    if (!model_->sourceImage())
        return;
    setCursor(viewRectOnWidget(viewBox_).contains(position) ? *openHand_ : *pointingHand_);
}

QSize Navigator::sizeHint() const
{
    OvSourceImage* image = model_->sourceImage();
    if (!image || image->displayPixmap().width() <= 0)
        return QSize(80, 80);
    const float pw = image->displayPixmap().width();
    const float ph = image->displayPixmap().height();
    // The height follows the present width: 200 wide with a 400 x 300 image asks for 150.
    return QSize(80, std::max(80, int(float(width()) * ph / pw)));
}

void Navigator::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // sizeHint depends on the width, so the layout has to ask again.
    if (event->oldSize().width() != event->size().width())
        updateGeometry();
}

void Navigator::updateImage()
{
    updateGeometry();
    if (model_->sourceImage())
        setCursor(*pointingHand_);
    else
        setCursor(Qt::ArrowCursor);
    update();
}
