/*
 * Draws a flat icon button through the current style. paintEvent() turns the hover, checked and
 * pressed states into style flags for the panel and into a mode and state for the icon, while the
 * enter and leave handlers request the repaints that make hovering visible.
 */
#include "workspace/TitleButton.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionToolButton>

TitleButton::TitleButton(QWidget* parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

QSize TitleButton::sizeHint() const
{
    if (icon().isNull())
        return QSize(4, 4);
    const int extent = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
    const QSize pixmapSize = icon().pixmap(extent, extent).size();
    // Leaves two pixels on each side, as paintEvent() does: a 16 by 12 pixmap gives 16 + 4, so a
    // square of 20.
    const int side = qMax(pixmapSize.width(), pixmapSize.height()) + 4;
    return QSize(side, side);
}

QSize TitleButton::minimumSizeHint() const
{
    return sizeHint();
}

void TitleButton::enterEvent(QEvent* event)
{
    // A disabled button is painted the same with or without the pointer over it, so it needs no
    // repaint.
    if (isEnabled())
        update();
    QAbstractButton::enterEvent(event);
}

void TitleButton::leaveEvent(QEvent* event)
{
    if (isEnabled())
        update();
    QAbstractButton::leaveEvent(event);
}

void TitleButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOptionToolButton option;
    option.initFrom(this);
    option.state |= QStyle::State_AutoRaise;
    const bool hovered = underMouse() && isEnabled();
    // A checked or pressed button gets its own flag below and is not raised as well.
    if (hovered && !isChecked() && !isDown())
        option.state |= QStyle::State_Raised;
    if (isChecked())
        option.state |= QStyle::State_On;
    if (isDown())
        option.state |= QStyle::State_Sunken;
    style()->drawPrimitive(QStyle::PE_PanelButtonTool, &option, &painter, this);

    int shiftX = 0;
    int shiftY = 0;
    // Only the icon moves while the button is pressed; the panel is already drawn.
    if (isDown()) {
        shiftX = style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this);
        shiftY = style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this);
    }
    const QIcon::Mode mode = !isEnabled() ? QIcon::Disabled : (hovered ? QIcon::Active : QIcon::Normal);
    const QIcon::State state = isDown() ? QIcon::On : QIcon::Off;
    const int extent = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
    const QPixmap pixmap = icon().pixmap(extent, extent, mode, state);
    QRect target = rect().adjusted(2, 2, -2, -2);
    // The pixmap's size is in device pixels: 32 by 32 at a ratio of 2 covers 16 by 16 here, and
    // centring needs that smaller size.
    QRect pixmapRect(QPoint(0, 0), pixmap.size() / pixmap.devicePixelRatioF());
    pixmapRect.moveCenter(target.center());
    painter.drawPixmap(pixmapRect.topLeft() + QPoint(shiftX, shiftY), pixmap);
}
