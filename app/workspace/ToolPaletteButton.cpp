/*
 * Adds two things to a tool button: a second action for a quick second click, and a corner
 * triangle when the button holds more than one action. Both depend only on what the palette has
 * attached to the button. lastClick_ carries the state from one click to the next.
 */
#include "workspace/ToolPaletteButton.h"

#include <QAction>
#include <QApplication>
#include <QPainter>
#include <QStyle>

ToolPaletteButton::ToolPaletteButton(QWidget* parent) : QToolButton(parent) {}

// Qt calls this once per click, and the base version triggers the default action. With an interval
// of 400 ms and clicks at 0, 200 and 350 ms, the first runs the default action, the second the
// double-click action, and the third the default action again.
void ToolPaletteButton::nextCheckState()
{
    if (doubleClickAction_ && lastClick_.isValid() &&
        lastClick_.elapsed() < QApplication::doubleClickInterval()) {
        doubleClickAction_->trigger();
        // Forgetting the click makes the next one a first click; otherwise a third quick click
        // would run the second action again.
        lastClick_.invalidate();
        return;
    }
    QToolButton::nextCheckState();
    // Started after the default action has returned, so the time that action takes does not use up
    // the interval.
    if (doubleClickAction_)
        lastClick_.start();
}

void ToolPaletteButton::paintEvent(QPaintEvent* event)
{
    // The base paints the whole button, so the triangle has to come after it.
    QToolButton::paintEvent(event);
    if (actions().size() <= 1)
        return;
    QPainter painter(this);
    // On a 30 x 30 button the origin is (22, 22), and the triangle covers x 18 to 24 and y 20 to
    // 23.
    QPoint origin(width() - 8, height() - 8);
    // A pressed button shifts its contents by these amounts in some styles; the triangle moves
    // along.
    if (isDown())
        origin += QPoint(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, nullptr, this),
                         style()->pixelMetric(QStyle::PM_ButtonShiftVertical, nullptr, this));
    // Four rows of 7, 5, 3 and 1 pixels, pointing down.
    const auto triangle = [&painter](const QPoint& at) {
        painter.drawLine(at + QPoint(-4, -2), at + QPoint(2, -2));
        painter.drawLine(at + QPoint(-3, -1), at + QPoint(1, -1));
        painter.drawLine(at + QPoint(-2, 0), at + QPoint(0, 0));
        painter.drawPoint(at + QPoint(-1, 1));
    };
    if (isEnabled()) {
        painter.setPen(palette().color(QPalette::ButtonText));
        triangle(origin);
    } else {
        // The light copy, one pixel right and down, is drawn first so that the darker one covers
        // it and leaves an engraved edge.
        painter.setPen(palette().color(QPalette::Light));
        triangle(origin + QPoint(1, 1));
        painter.setPen(palette().color(QPalette::Mid));
        triangle(origin);
    }
}
