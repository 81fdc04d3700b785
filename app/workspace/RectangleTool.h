// Base of the tools that drag a rubber-band rectangle: a press remembers the
// point, the first move of a drag begins the rectangle, later moves drag its
// corner, the release finishes it (after any press, dragged or not).
// Main thread only.
#ifndef ORVANE_RECTANGLETOOL_H
#define ORVANE_RECTANGLETOOL_H

#include "workspace/GmTool.h"

namespace ov {
class Rectangle;
}

class RectangleTool : public GmTool {
    Q_OBJECT
public:
    using GmTool::GmTool;

    QCursor cursor() const override;
    void mousePress(QMouseEvent* event, const ImagePointF& p) override;
    void mouseMove(QMouseEvent* event, const ImagePointF& p) override;
    void mouseRelease(QMouseEvent* event, const ImagePointF& p) override;

    virtual void beginRectangle(const ImagePointF& p) = 0;
    virtual void finishRectangle(const ImagePointF& p) = 0;
    // The rectangle being dragged, or null.
    virtual ov::Rectangle* rectangle() = 0;

    ImagePointF pressPoint() const { return pressPoint_; }

private:
    ImagePointF pressPoint_{0, 0};
};

#endif
