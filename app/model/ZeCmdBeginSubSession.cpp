/*
 * Opens a patch's editing sub-session. prepare finds the parent session and the mask, execute asks
 * the engine for the sub-session, and hasFinished either stores it in the patch's holder and loads
 * the patch's edges from it, or removes the patch.
 */
#include "model/ZeCmdBeginSubSession.h"

#include "model/GmBrushing.h"
#include "model/GmModel.h"
#include "model/GmRegion.h"
#include "model/SegmentationStuff.h"

#include <QCoreApplication>

ZeCmdBeginSubSession::ZeCmdBeginSubSession(GmModel* model, GmRegion* patch, GmBrushing* stroke)
    : ZembraCommand(model, QCoreApplication::translate("ZeCmdBeginSubSession", "Beginning Sub-Session...", "[ov3]")),
      patch_(patch), stroke_(stroke)
{
}

// Defined here because the unique_ptr needs the complete GmBrushing type, which the header only
// declares.
ZeCmdBeginSubSession::~ZeCmdBeginSubSession() = default;

bool ZeCmdBeginSubSession::isCancellable() const
{
    return !patch_ || !model() || !model()->hasTarget(patch_.data());
}

QString ZeCmdBeginSubSession::argsString() const
{
    return pointerText(subSession_);
}

bool ZeCmdBeginSubSession::prepare()
{
    if (!patch_)
        return false;
    // The image session must already be stored in its holder, so ZeCmdBeginSession has to finish
    // first.
    parent_ = model()->imageSmeg()->session();
    if (!parent_) {
        qWarning("ZeCmdBeginSubSession::prepare: No ZeSession!");
        return false;
    }
    if (!patch_->engineMask(&selection_)) {
        qWarning("ZeCmdBeginSubSession::prepare: No ZeSelection!");
        return false;
    }
    // A failed prepare and a refusal by the engine both leave subSession_ null; this flag lets
    // hasFinished tell them apart.
    prepared_ = true;
    return true;
}

void ZeCmdBeginSubSession::execute()
{
    subSession_ = ZeBeginSubSession(parent_, &selection_, 0);
}

void ZeCmdBeginSubSession::hasFinished()
{
    // A failed prepare changes nothing; only a refusal by the engine drops
    // the patch.
    if (!patch_ || !prepared_)
        return;
    if (subSession_) {
        patch_->smeg()->setSession(subSession_);
        patch_->setEdgesFromSession(subSession_);
        return;
    }
    patch_->smeg()->setSession(nullptr);
    if (model()->hasTarget(patch_.data()))
        model()->deleteRegion(patch_.data());
}
