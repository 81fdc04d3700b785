// GmModel: the forced edges, protection, and the status edits and cut-outs
// the model's actions submit.
#include "model/GmModel.h"

#include "model/BrushSettings.h"
#include "model/DocumentHooks.h"
#include "model/ForcedEdge.h"
#include "model/GmRegion.h"
#include "model/ZeCmdAutoFill.h"
#include "model/ZeCmdDespeckleSelection.h"
#include "model/ZeCmdGenerateMask.h"
#include "model/ZeCmdProtect.h"
#include "model/ZeCmdSelect.h"


#include <QAction>

namespace {

// A null target or one without a shape gives a default rectangle, so the old and the new edge can
// be passed unchecked.
ImageRectF boundsOf(ArrowTarget* target)
{
    Shape* shape = target ? target->shape() : nullptr;
    return shape ? ImageRectF(shape->boundingRect()) : ImageRectF();
}

}  // namespace

void GmModel::setActiveForcedEdge(ForcedEdge* edge)
{
    // Runs before the equality test, so choosing the already active edge still clears the active
    // region; passing null leaves the region alone.
    if (edge)
        setActiveRegion(nullptr, 1);
    if (edge == activeForcedEdge_)
        return;
    ForcedEdge* old = activeForcedEdge_;
    activeForcedEdge_ = edge;
    actions_[DeleteForcedEdgeAction]->setEnabled(edge != nullptr);
    emitTargetDirtyRects(boundsOf(old), boundsOf(edge));
    updateDeleteShortcuts(edge);
}

void GmModel::removeForcedEdge(ForcedEdge* edge)
{
    // Only an edge still in the list gets deleted, so a repeated call with the same pointer does
    // nothing.
    if (!edge || !forcedEdges_.contains(edge))
        return;
    forcedEdges_.removeAll(edge);
    edge->deactivate();
    // Commands took copies of its points and mask in their prepare step.
    delete edge;
}

void GmModel::reapplyProtections()
{
    // Must be queued before the loop: the reset covers the whole image and would otherwise wipe
    // the protection the regions submit.
    submit(ZeCmdSelect::wholeImage(this, ZE_PROTECTED, ZE_UNASSIGNED));
    for (ArrowTarget* target : regions_) {
        GmRegion* region = target->asRegion();
        if (region && region->isProtected())
            submit(new ZeCmdProtect(this, region));
    }
}

void GmModel::deleteActiveForcedEdgeSlot()
{
    if (!activeForcedEdge_)
        return;
    removeForcedEdge(activeForcedEdge_);
    // Follows the removal, so the deleted edge is no longer in the list.
    ForcedEdge::reapplyAll(this);
}

void GmModel::clearMaskInActiveRegionSlot()
{
    if (!activeRegion_)
        return;
    DocumentHooks::showViewTab(DocumentHooks::WorkspaceTab);
    // ZE_PROTECTED is not among the selected statuses, so protected pixels keep theirs.
    submit(ZeCmdSelect::inPatch(this, activeRegion_, ZE_KEEP | ZE_DROP | ZE_BLEND, ZE_UNASSIGNED));
}

void GmModel::autoFillImageSlot()
{
    submit(new ZeCmdAutoFill(this, nullptr, 0));
}

void GmModel::autoFillImageWithKeepSlot()
{
    submit(new ZeCmdAutoFill(this, nullptr, ZE_DROP));
}

void GmModel::autoFillWithKeepSlot()
{
    // The check matters because a null region is how autoFillImageWithKeepSlot asks for the whole
    // image.
    if (activeRegion_)
        submit(new ZeCmdAutoFill(this, activeRegion_, ZE_DROP));
}

void GmModel::autoFillImageWithDeleteSlot()
{
    submit(new ZeCmdAutoFill(this, nullptr, ZE_KEEP));
}

void GmModel::autoFillWithDeleteSlot()
{
    if (activeRegion_)
        submit(new ZeCmdAutoFill(this, activeRegion_, ZE_KEEP));
}

void GmModel::generateMaskSlot()
{
    DocumentHooks::showViewTab(DocumentHooks::CutoutTab);
    submit(ZeCmdGenerateMask::wholeImage(this));
}

void despeckleSelection(GmModel* model, int kind)
{
    // The strength is read when the command is made, not when it runs.
    model->submit(new ZeCmdDespeckleSelection(model, kind, BrushSettings::cleanStrength()));
}

void despeckleLastSelection(GmModel* model)
{
    despeckleSelection(model, 0);
}
