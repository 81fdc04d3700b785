// What a hit test found on a shape; the selection tool keeps it while dragging.
#ifndef ORVANE_TARGETHIT_H
#define ORVANE_TARGETHIT_H

#include <QPointF>
#include <Qt>

class ArrowTarget;

struct TargetHit {
    enum Kind { None = 0, Handle = 1, Outline = 2, Inside = 3 };

    int kind = None;
    // Corner (0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left), vertex
    // index, or first vertex of the hit segment.
    int part = 0;
    QPointF pressPoint;
    QPointF grabOffset;
    int cursor = Qt::ArrowCursor;
    ArrowTarget* target = nullptr;  // filled in by the selection tool
};

#endif
