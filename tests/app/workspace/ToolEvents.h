// Hands a synthetic mouse event to a tool the way the canvas does: the left
// button state first, then the tool's handler.
#ifndef ORVANE_TOOLEVENTS_H
#define ORVANE_TOOLEVENTS_H

#include "workspace/GmTool.h"

#include <QMouseEvent>

inline void sendToTool(GmTool& tool, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons,
                       const QPointF& p, const QPoint& global = QPoint(),
                       Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QMouseEvent event(type, p, p, QPointF(global), button, buttons, modifiers);
    tool.leftButton().update(&event);
    const ImagePointF ip(p);
    switch (type) {
    case QEvent::MouseButtonPress: tool.mousePress(&event, ip); break;
    case QEvent::MouseMove: tool.mouseMove(&event, ip); break;
    case QEvent::MouseButtonRelease: tool.mouseRelease(&event, ip); break;
    default: tool.mouseDoubleClick(&event, ip); break;
    }
}

#endif
