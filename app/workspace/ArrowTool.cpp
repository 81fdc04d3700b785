/*
 * Turns pointer events into picking, activating and dragging of patches and forced edges. A press
 * runs hitTest, activates what it found and stores the hit in dragHit_ and its target in
 * dragTarget_; moves pass that stored hit back to the target's shape, and endDrag normalises the
 * shape and reports the edit. Each step compares dragTarget_ with activeTarget() again, because
 * the active target can change or be deleted during the drag. The width page is refreshed from the
 * active forced edge on construction, on activation and after each left press.
 */
#include "workspace/ArrowTool.h"

#include "model/ArrowTarget.h"
#include "model/ForcedEdge.h"
#include "model/GmModel.h"
#include "model/GmRegion.h"
#include "model/Shape.h"
#include "workspace/ForcedEdgeTool.h"
#include "workspace/HelpLinks.h"
#include "workspace/ParameterStack.h"

#include <QMouseEvent>
#include <QSpinBox>

namespace {
const QString FeatherWidth = QStringLiteral("Feather Width");
}

ArrowTool::ArrowTool(GmModel* model, QActionGroup* actionGroup, QWidget* actionHost, ToolOptions* optionsPanel)
    : GmTool(model, QStringLiteral("Select Tool"), tr("Select Tool"), QIcon(QStringLiteral(":images/tool_region_select.png")),
             tr("A"), QString(), actionGroup, actionHost, nullptr, optionsPanel)
{
    setHelpText(tr("<p>Use to select and activate objects such as ") + tr("<b>Patches</b> and ") +
                tr("<b>Forced Edges</b> within an image.</p>") +
                learnMoreParagraph(QStringLiteral("4-Orvane_Tools/Select_Tool.htm")));
    ParameterStack* stack = nullptr;
    widthPage_ = ForcedEdgeTool::buildFeatherWidthPage(&stack);
    widthStack_ = stack;
    // The box reports back by name through a string-based slot, so renaming
    // forcedEdgeWidthChangedSlot compiles but breaks the connection at run time.
    stack->connectParameter(FeatherWidth, this, SLOT(forcedEdgeWidthChangedSlot(int)));
    setOptionsPage(widthPage_);
    setSelectTool(this);
    // Comes last because it needs widthPage_ and widthStack_; with no active forced edge the page
    // starts hidden.
    syncForcedEdgeWidth();
}

ArrowTool::~ArrowTool() = default;

ParameterStack* ArrowTool::widthStack() const
{
    return widthStack_;
}

QCursor ArrowTool::cursor() const
{
    return cursor_;
}

ArrowTarget* ArrowTool::activeTarget() const
{
    GmModel* model = this->model();
    // A patch wins when both a patch and a forced edge are active, so the edge is returned only
    // when no region is active.
    if (GmRegion* patch = model->activeRegion())
        return patch;
    return model->activeForcedEdge();
}

void ArrowTool::clearActiveTargets()
{
    GmModel* model = this->model();
    model->setActiveRegion(nullptr, 1);
    model->setActiveForcedEdge(nullptr);
}

TargetHit ArrowTool::hitTest(const ImagePointF& p) const
{
    ArrowTarget* active = activeTarget();
    TargetHit activeHit;
    if (active && active->shape()) {
        activeHit = active->shape()->handleAt(p);
        // The target is filled in here, not taken from the shape, and it is set even if the kind
        // is None. Callers must therefore test kind, not target, to learn whether something was
        // hit.
        activeHit.target = active;
    }
    // Returning before the loop keeps the active target's handles reachable where another target
    // lies over them.
    if (activeHit.kind == TargetHit::Handle || activeHit.kind == TargetHit::Outline)
        return activeHit;
    TargetHit candidate;
    for (ArrowTarget* target : model()->arrowTargets()) {
        if (target == active || !target->shape())
            continue;
        TargetHit hit = target->shape()->handleAt(p);
        if (hit.kind == TargetHit::None)
            continue;
        hit.target = target;
        // A handle or outline ends the search at once and beats the inside of the active target,
        // so an outline crossing the active patch can still be picked.
        if (hit.kind == TargetHit::Handle || hit.kind == TargetHit::Outline)
            return hit;
        // Overwritten by each later inside hit, so the last target in the list wins, for example
        // the third when the first and third both contain the point.
        candidate = hit;
    }
    // Reached with only inside hits left; the active target keeps the point if it contains it, so
    // pressing where two patches overlap does not switch between them.
    if (candidate.kind != TargetHit::None && activeHit.kind == TargetHit::None)
        return candidate;
    return activeHit;
}

void ArrowTool::updateCursor(const TargetHit& hit, bool dragging)
{
    int shape = Qt::ArrowCursor;
    if (hit.kind != TargetHit::None)
        shape = hit.target && hit.target->isActive() ? hit.cursor : Qt::PointingHandCursor;
    // Only the open hand changes; resize and other shapes look the same during a drag.
    if (dragging && shape == Qt::OpenHandCursor)
        shape = Qt::ClosedHandCursor;
    // Moves arrive constantly, so cursorChanged is sent only when the shape really differs.
    if (shape == cursor_.shape())
        return;
    cursor_ = QCursor(Qt::CursorShape(shape));
    emit model()->cursorChanged(&cursor_);
}

void ArrowTool::mousePress(QMouseEvent* event, const ImagePointF& p)
{
    if (event->button() != Qt::LeftButton)
        return;
    const TargetHit hit = hitTest(p);
    dragHit_ = hit;
    dragging_ = false;
    if (hit.kind != TargetHit::None) {
        // Activation comes before beginDrag because mouseMove drops a drag whose target is not the
        // active one. An already active target is not activated again.
        if (hit.target != activeTarget())
            hit.target->activate();
        dragTarget_ = hit.target;
        dragging_ = true;
        hit.target->shape()->beginDrag(dragHit_, p);
    } else {
        dragTarget_ = nullptr;
        clearActiveTargets();
    }
    syncForcedEdgeWidth();
    // Uses the hit found before activation, but asks the target for its state now, so a target
    // just activated shows its own cursor instead of the pointing hand.
    updateCursor(hit, true);
}

void ArrowTool::mouseMove(QMouseEvent* event, const ImagePointF& p)
{
    if (dragging_) {
        if (event->buttons() == Qt::NoButton) {
            // The release happened outside the canvas.
            endDrag(p);
        } else {
            // The hit's part indexes the shape it was found on: a drag goes on
            // only while that target stays the active one.
            ArrowTarget* active = activeTarget();
            if (active && active == dragTarget_ && active->shape())
                active->shape()->dragTo(dragHit_, p.x(), p.y());
            else
                dragging_ = false;
            // A running drag skips the hover test below; a drag that has just ended or been
            // dropped falls through to it, so the cursor matches what lies under the pointer.
            if (dragging_)
                return;
        }
    }
    updateCursor(hitTest(p), false);
}

void ArrowTool::mouseRelease(QMouseEvent* event, const ImagePointF& p)
{
    // Releasing another button while one is still held leaves the drag running. Once no button is
    // held, any release ends it.
    if (event->button() != Qt::LeftButton && event->buttons() != Qt::NoButton)
        return;
    endDrag(p);
}

void ArrowTool::endDrag(const ImagePointF&)
{
    if (!dragging_)
        return;
    // State is cleared before the target is called, so a nested call to endDrag returns at the
    // first check.
    dragging_ = false;
    ArrowTarget* target = dragTarget_;
    dragTarget_ = nullptr;
    if (!target || target != activeTarget() || !target->shape())
        return;
    // Undoes the closed hand that updateCursor showed for the drag, going back to the cursor
    // stored with the hit.
    if (cursor_.shape() != dragHit_.cursor) {
        cursor_ = QCursor(Qt::CursorShape(dragHit_.cursor));
        emit model()->cursorChanged(&cursor_);
    }
    // edited() is sent only if normalise() returns true, while emitReadyIfRegion() runs in either
    // case.
    if (target->shape()->normalise())
        target->edited();
    target->emitReadyIfRegion();
}

void ArrowTool::mouseDoubleClick(QMouseEvent* event, const ImagePointF&)
{
    if (event->button() != Qt::LeftButton)
        return;
    ArrowTarget* target = activeTarget();
    if (!target || !target->shape())
        return;
    const QRectF r = target->shape()->boundingRect();
    // Adds a margin of 5 percent on each side: a 200 by 100 box at (100, 50) becomes 220 by 110 at
    // (90, 45).
    emit zoomToRectSignal(QRectF(r.x() - 0.05 * r.width(), r.y() - 0.05 * r.height(), r.width() * 1.1,
                                 r.height() * 1.1));
}

int ArrowTool::targetDrawMode(ArrowTarget* target) const
{
    return target && target->isActive() ? PaintWithHandles : PaintOutline;
}

void ArrowTool::activate(GmTool*)
{
    leftButton().reset();
    syncForcedEdgeWidth();
}

void ArrowTool::deactivate(GmTool*)
{
    if (model()->forcedEdgesChanged())
        ForcedEdgeTool::reapplyForcedEdges(model());
    // Cleared after the edges were applied again, so the next deactivation does not repeat the
    // work without a new change.
    model()->setForcedEdgesChanged(false);
    leftButton().reset();
}

void ArrowTool::activateArrowTargetAtSlot(const ImagePointF& p)
{
    const TargetHit hit = hitTest(p);
    if (hit.kind != TargetHit::None)
        hit.target->activate();
    else
        clearActiveTargets();
}

void ArrowTool::syncForcedEdgeWidth()
{
    if (!widthPage_)
        return;
    ForcedEdge* edge = model()->activeForcedEdge();
    widthPage_->setEnabled(edge != nullptr);
    widthPage_->setVisible(edge != nullptr);
    if (!edge || !widthStack_)
        return;
    // If the value differs, setValue calls forcedEdgeWidthChangedSlot, which writes the same width
    // back to the edge it was just read from.
    if (QSpinBox* box = widthStack_->spinBox(FeatherWidth))
        box->setValue(edge->width());
}

void ArrowTool::forcedEdgeWidthChangedSlot(int width)
{
    if (ForcedEdge* edge = model()->activeForcedEdge())
        edge->setWidth(width);
}
