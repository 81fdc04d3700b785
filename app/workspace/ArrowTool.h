// "Select Tool": picks the patch or forced edge under the pointer and makes
// it the document's active target; drags move or reshape the active target,
// a double-click zooms onto it. The cursor tells what a press would do. Its
// options page edits the feather width of the active forced edge.
//
// Stores itself as the select tool (the fallback of Escape) while it lives.
// Main thread only.
#ifndef ORVANE_ARROWTOOL_H
#define ORVANE_ARROWTOOL_H

#include <QCursor>
#include <QPointer>

#include "model/TargetHit.h"
#include "workspace/GmTool.h"

class ParameterStack;

class ArrowTool : public GmTool {
    Q_OBJECT
public:
    ArrowTool(GmModel* model, QActionGroup* actionGroup, QWidget* actionHost, ToolOptions* optionsPanel);
    ~ArrowTool() override;

    QCursor cursor() const override;
    void mousePress(QMouseEvent* event, const ImagePointF& p) override;
    void mouseMove(QMouseEvent* event, const ImagePointF& p) override;
    void mouseRelease(QMouseEvent* event, const ImagePointF& p) override;
    void mouseDoubleClick(QMouseEvent* event, const ImagePointF& p) override;
    // 5 (outline with handles) for the active target, 3 for the others.
    int targetDrawMode(ArrowTarget* target) const override;
    void activate(GmTool* previous) override;
    // Stamps the forced edges again when a drag of this tool moved one.
    void deactivate(GmTool* next) override;

    // In order: a handle or the outline of the active target, the first
    // handle or outline of another target (list order), the inside of the
    // active target, the inside of the last target containing the point.
    TargetHit hitTest(const ImagePointF& p) const;
    // Arrow over nothing, the shape's cursor over the active target, the
    // pointing hand over others; an open hand closes while dragging.
    void updateCursor(const TargetHit& hit, bool dragging);
    // The width page follows the active forced edge (hidden without one).
    void syncForcedEdgeWidth();

    bool isDragging() const { return dragging_; }
    ParameterStack* widthStack() const;

signals:
    void zoomToRectSignal(const ImageRectF& rect);

public slots:
    // The context menu's hit: activates the target there, or clears both
    // active targets; no drag starts.
    void activateArrowTargetAtSlot(const ImagePointF& p);
    void forcedEdgeWidthChangedSlot(int width);

private:
    // The active patch, else the active forced edge.
    ArrowTarget* activeTarget() const;
    void clearActiveTargets();
    void endDrag(const ImagePointF& p);

    QCursor cursor_{Qt::ArrowCursor};
    TargetHit dragHit_;
    // Guarded: the target may be deleted while the button is held.
    QPointer<ArrowTarget> dragTarget_;
    bool dragging_ = false;
    QPointer<QWidget> widthPage_;
    QPointer<ParameterStack> widthStack_;
};

#endif
