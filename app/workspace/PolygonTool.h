// Base of the tools that draw a polygon: each click fixes a corner (the last
// point is a rubber band that follows the pointer), a double-click finishes,
// Escape takes the last corner back and throws away a polygon of two points
// or fewer. The subclasses decide who owns the polygon. Main thread only.
#ifndef ORVANE_POLYGONTOOL_H
#define ORVANE_POLYGONTOOL_H

#include <memory>

#include "workspace/GmTool.h"

namespace ov {
class Polygon;
}

class PolygonTool : public GmTool {
    Q_OBJECT
public:
    PolygonTool(GmModel* model, const QString& name, const QString& displayName, const QIcon& icon, const QString& shortcutText,
                const QString& tipText, QActionGroup* actionGroup, QWidget* actionHost, ToolOptions* optionsPanel);
    ~PolygonTool() override;

    QCursor cursor() const override;
    void mousePress(QMouseEvent* event, const ImagePointF& p) override;
    void mouseMove(QMouseEvent* event, const ImagePointF& p) override;
    void mouseDoubleClick(QMouseEvent* event, const ImagePointF& p) override;
    void cancel() override;
    void activate(GmTool* previous) override;
    void deactivate(GmTool* next) override;

    virtual void beginPolygon(const ImagePointF& p) = 0;
    // The polygon under construction, or null.
    virtual ov::Polygon* polygon() = 0;
    virtual void finishPolygon() = 0;
    virtual void abortPolygon() = 0;

    bool isDrawing() const { return drawing_; }

public slots:
    // The owner of the polygon went away.
    void abort();

protected:
    std::unique_ptr<QCursor> polygonCursor_;

private:
    bool drawing_ = false;
};

#endif
