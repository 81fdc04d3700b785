/*
 * Runs the engine's edge analysis on a holder's session. prepare looks up that session or, failing
 * that, the image session and the patch's mask; execute then begins a sub-session from these
 * before analysing. hasFinished gives a new sub-session to the holder and tells the model how the
 * run ended. The holder may go at any point after construction, so the later steps check it.
 */
#include "model/ZeCmdAnalyseImage.h"

#include "model/GmModel.h"
#include "model/GmRegion.h"
#include "model/SegmentationStuff.h"
#include "model/ZeCmdEndSession.h"
#include "model/ZembraThread.h"

#include <QCoreApplication>

namespace {

QString describe(bool patch)
{
    return patch ? QCoreApplication::translate("ZeCmdAnalyseImage", "Finding Edges in Patch...", "[ov3]")
                 : QCoreApplication::translate("ZeCmdAnalyseImage", "Finding Edges in Image...");
}

}  // namespace

// holder must not be null here, because its options are read at once.
ZeCmdAnalyseImage::ZeCmdAnalyseImage(GmModel* model, GmRegion* patch, SegmentationStuff* holder)
    : ZembraCommand(model, describe(patch != nullptr)), patch_(patch), holder_(holder),
      options_(holder->options().toAnalysisOptions())
{
}

QString ZeCmdAnalyseImage::argsString() const
{
    return pointerText(session_);
}

bool ZeCmdAnalyseImage::prepare()
{
    if (!holder_)
        return false;
    session_ = holder_->analysisSession();
    if (!session_) {
        // A patch without an analysis session needs both the image session as parent and a mask.
        // The whole image has no such way out: without a session, prepare fails.
        parent_ = model()->imageSmeg()->session();
        hasSelection_ = parent_ && patch_ && patch_->engineMask(&selection_);
    }
    if (!session_ && !(parent_ && hasSelection_))
        return false;
    // The old outlines disappear while the analysis runs.
    holder_->outlines().clear();
    model()->signalDirtyImageSlot(NoPatchPreview);
    return true;
}

void ZeCmdAnalyseImage::execute()
{
    if (!session_ && hasSelection_) {
        // The last argument is 1 here, while ZeCmdBeginSubSession passes 0 for the editing
        // sub-session.
        newSubSession_ = ZeBeginSubSession(parent_, &selection_, 1);
        session_ = newSubSession_;
        qWarning("ZeBeginSubSession (for analysis) finished (%p)", static_cast<void*>(newSubSession_));
    }
    // Without a session there is nothing to analyse, and status_ keeps its initial value.
    if (!session_)
        return;
    status_ = ZeSetAnalysisParameters(session_, options_);
    if (status_ == ZE_OK)
        status_ = ZeAnalyseImage(session_, &ZembraThread::engineProgressCallback);
}

void ZeCmdAnalyseImage::hasFinished()
{
    throwOnEngineError(status_);
    if (newSubSession_) {
        if (holder_) {
            holder_->setAnalysisSession(newSubSession_);
            holder_->sessionChanged();
        } else if (ZembraThread* thread = ZembraThread::instance()) {
            // The holder went while the analysis ran: end its orphan.
            thread->submit(new ZeCmdEndSession(model(), newSubSession_, nullptr, nullptr, nullptr));
        }
    }
    if (!holder_)
        return;
    // Checked after the new sub-session is stored, so a patch's first analysis can count as
    // completed.
    const bool completed = status_ == ZE_OK && holder_->analysisSession();
    if (completed) {
        emit model()->smegChanged();
        holder_->sessionChanged();
    } else {
        holder_->options().unstash();
    }
    // Only the image's own holder reports to the model; a patch's analysis ends without this call.
    if (holder_ == model()->imageSmeg())
        model()->imageAnalysisEnded(this, completed);
}

void ZeCmdAnalyseImage::discarded()
{
    if (!holder_)
        return;
    holder_->options().unstash();
    if (holder_ == model()->imageSmeg())
        model()->imageAnalysisEnded(this, false);
}
