/*
 * Turns left-button events into begin, drag and finish calls on the subclass, with the inherited
 * leftButton() state telling the first move from later ones.
 */
#include "workspace/RectangleTool.h"

#include "model/Rectangle.h"

#include <QMouseEvent>

QCursor RectangleTool::cursor() const
{
    return QCursor(Qt::CrossCursor);
}

void RectangleTool::mousePress(QMouseEvent* event, const ImagePointF& p)
{
    if (event->button() == Qt::LeftButton)
        pressPoint_ = p;
}

void RectangleTool::mouseMove(QMouseEvent* event, const ImagePointF& p)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    if (leftButton().previous == 1) {
        // Starts at the press point, not at p, so movement before this event is not lost.
        beginRectangle(pressPoint_);
        return;
    }
    if (ov::Rectangle* band = rectangle())
        band->dragCornerTo(p);
}

void RectangleTool::mouseRelease(QMouseEvent* event, const ImagePointF& p)
{
    if (event->button() == Qt::LeftButton && leftButton().previous != 0)
        finishRectangle(p);
}
