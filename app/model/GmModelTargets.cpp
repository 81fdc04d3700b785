// GmModel: the target lists, the active patch and the rubber bands.
#include "model/GmModel.h"

#include "model/ArrowTarget.h"
#include "model/DocumentHooks.h"
#include "model/DocumentMapCheck.h"
#include "model/ForcedEdge.h"
#include "model/GmRegion.h"
#include "model/Rectangle.h"
#include "model/SegmentationStuff.h"
#include "model/ZeCmdAnalyseImage.h"
#include "model/ZembraThread.h"
#include "product/AppIdentity.h"

#include <QAction>
#include <QKeySequence>

namespace {

// A null target, or one without a shape, gives a default-constructed rectangle, so setActiveRegion
// can pass its old and new patch without testing either.
ImageRectF boundsOf(ArrowTarget* target)
{
    Shape* shape = target ? target->shape() : nullptr;
    return shape ? ImageRectF(shape->boundingRect()) : ImageRectF();
}

// Repaints a rubber band's area (when it has one), then deletes it.
void clearRubberBand(GmModel* model, Shape*& band)
{
    if (!band)
        return;
    // The bounds have to be read before the delete below. Because band is a reference, the null
    // assignment reaches the model's own member, and a second clear returns at once.
    const QRectF bounds = band->boundingRect();
    if (bounds.width() > 0 && bounds.height() > 0)
        emit model->rectDirty(ImageRectF(bounds), DirtyShape, NoPatchPreview);
    delete band;
    band = nullptr;
}

}  // namespace

// Builds a new list, patches first, so resetAllTargets can walk it while deleteRegion takes
// entries out of regions_.
QList<ArrowTarget*> GmModel::arrowTargets() const
{
    return regions_ + forcedEdges_;
}

// Patches and forced edges count against one shared limit: at MaxTargets - 1 this returns true, at
// MaxTargets it shows the warning and returns false. addRegion and addForcedEdge append without
// checking, so this has to be asked before them.
bool GmModel::mayAddTarget() const
{
    if (regions_.size() + forcedEdges_.size() < DocumentMapCheck::MaxTargets)
        return true;
    DocumentHooks::warning(productName(),
                           tr("This image already has %1 patches and forced edges, the most a project can keep. "
                              "Delete one before you draw another.",
                              "[ov3]")
                               .arg(DocumentMapCheck::MaxTargets));
    return false;
}

void GmModel::addRegion(GmRegion* region)
{
    regions_.append(region);
}

void GmModel::addForcedEdge(ArrowTarget* edge)
{
    forcedEdges_.append(edge);
}

bool GmModel::hasTarget(const ArrowTarget* target) const
{
    // The casts only satisfy the lists' element type; the search compares addresses and does not
    // look inside the target.
    return regions_.contains(const_cast<ArrowTarget*>(target)) ||
           forcedEdges_.contains(const_cast<ArrowTarget*>(target));
}

// Activating the patch that is already active only repeats the signal. A non-null region returns
// before the last lines, so activeRegionReady(nullptr) is sent just for a null region with
// announce 1, even when no patch was active before.
void GmModel::setActiveRegion(GmRegion* region, int announce)
{
    if (region)
        setActiveForcedEdge(nullptr);
    if (region == activeRegion_ && region) {
        emit activeRegionChanged(region);
        return;
    }
    if (region != activeRegion_) {
        GmRegion* old = activeRegion_;
        if (region) {
            // The active patch is drawn on top: it swaps places with the last.
            const int at = regions_.indexOf(region);
            // With patches A, B, C, D, activating B leaves A, D, C, B. A patch that is not in the
            // list gives -1 and the order stays as it is.
            if (at >= 0)
                regions_.swapItemsAt(at, regions_.size() - 1);
        }
        // Set before the signal, so that a slot asking for the active patch already gets the new
        // one.
        activeRegion_ = region;
        emit activeRegionChanged(region);
        updatePatchActions(region);
        updateDeleteShortcuts(region);
        // The canvas now draws the other set of edge outlines.
        GmRegion* analysed = region ? region : old;
        // This holds only when going from no patch to a patch or back, not from one patch to
        // another. Both the patch concerned and the image need an analysis session, or there are
        // no two sets of outlines to exchange.
        if ((!old || !region) && DocumentHooks::showObjectEdges() && analysed &&
            analysed->smeg()->analysisSession() && imageSmeg_->analysisSession())
            signalDirtyImageSlot(NoPatchPreview);
        emitTargetDirtyRects(boundsOf(old), boundsOf(region));
        if (region)
            return;
    }
    if (announce == 1)
        emit activeRegionReady(nullptr);
}

// A null region disables and unchecks everything. A protected patch can still be deleted or
// unprotected, but not erased or filled, so this has to run again after the protection flag
// changes.
void GmModel::updatePatchActions(GmRegion* region)
{
    const bool editable = region && !region->isProtected();
    actions_[DeletePatchAction]->setEnabled(region != nullptr);
    actions_[EraseMaskAction]->setEnabled(editable);
    actions_[FillWithKeepAction]->setEnabled(editable);
    actions_[FillWithDeleteAction]->setEnabled(editable);
    actions_[ProtectAction]->setEnabled(region != nullptr);
    actions_[ProtectAction]->setChecked(region && region->isProtected());
    actions_[PreviewAction]->setEnabled(region && region->canPreview());
}

void GmModel::updateDeleteShortcuts(ArrowTarget* target)
{
    if (!target)
        return;
    // The two delete actions share one key, and Qt treats a shortcut held by two enabled actions
    // as ambiguous, so one gets it and the other gives it up. A null target leaves the last
    // assignment in place.
    const QKeySequence del(tr("Delete"));
    const bool patch = target->asRegion() != nullptr;
    actions_[DeletePatchAction]->setShortcut(patch ? del : QKeySequence());
    actions_[DeleteForcedEdgeAction]->setShortcut(patch ? QKeySequence() : del);
}

void GmModel::deleteRegion(GmRegion* region)
{
    if (!region || !regions_.contains(region))
        return;
    ZembraThread* thread = ZembraThread::instance();
    if (thread && region->smeg()->runningAnalysis())
        thread->cancelCommand(region->smeg()->runningAnalysis());
    // Taken off the list before deactivate() sends its signals, so slots that ask the model no
    // longer find this patch.
    regions_.removeAll(region);
    region->deactivate();
    const ImageRectF bounds = boundsOf(region);
    if (bounds.width() > 0 && bounds.height() > 0)
        emit rectDirty(bounds, DirtyOutline, NoPatchPreview);
    // Read before endEngineWork, which submits the deleting command only if the queue is open.
    // After that call the command may already have freed the patch, so region is used again only
    // in the closed case, where a missing thread counts as closed.
    const bool queueOpen = thread && thread->isOpen();
    region->endEngineWork(region);
    // While the queue is closed no end-session command takes the patch; it
    // is freed when the queue reopens, after the image session has ended.
    if (!queueOpen)
        pendingDeletions_.append(region);
}

void GmModel::deleteAllTargets()
{
    // Each pass has to shorten one of the lists or the loop would not end. Patches go first,
    // forced edges after them.
    while (!regions_.isEmpty() || !forcedEdges_.isEmpty()) {
        if (!regions_.isEmpty()) {
            GmRegion* region = regions_.first()->asRegion();
            if (region) {
                deleteRegion(region);
                continue;
            }
            // deleteRegion takes only a GmRegion, so an entry that is none is removed and freed
            // here.
            delete regions_.takeFirst();
            continue;
        }
        ArrowTarget* edge = forcedEdges_.first();
        removeForcedEdge(edge->asForcedEdge());
    }
}

void GmModel::resetAllTargets()
{
    for (ArrowTarget* target : arrowTargets()) {
        GmRegion* region = target->asRegion();
        if (!region) {
            if (ForcedEdge* edge = target->asForcedEdge())
                edge->endEngineWork();
            continue;
        }
        // The null argument ends the engine work but keeps the patch object. Brush patches are
        // then deleted altogether, while the other patches stay listed.
        region->endEngineWork(nullptr);
        if (region->isBrushRegion())
            deleteRegion(region);
    }
}

void GmModel::deleteActiveRegionSlot()
{
    if (activeRegion_)
        deleteRegion(activeRegion_);
}

void GmModel::protectActiveRegionSlot()
{
    if (!activeRegion_)
        return;
    activeRegion_->setProtected(!activeRegion_->isProtected());
    // The erase and fill actions and the check mark depend on the flag just toggled.
    updatePatchActions(activeRegion_);
}

void GmModel::testRenderActiveRegionSlot()
{
    if (activeRegion_ && activeRegion_->canPreview())
        activeRegion_->previewTarget();
}

void GmModel::setPreviewRect(const QPointF& corner)
{
    // Clearing first repaints the area of the old band and frees it before the pointer is
    // overwritten.
    clearPreviewRect();
    previewRect_ = new ov::Rectangle(this, corner, false);
}

void GmModel::setZoomRect(const QPointF& corner)
{
    clearZoomRect();
    zoomRect_ = new ov::Rectangle(this, corner, false);
}

void GmModel::clearPreviewRect()
{
    clearRubberBand(this, previewRect_);
}

void GmModel::clearZoomRect()
{
    clearRubberBand(this, zoomRect_);
}
