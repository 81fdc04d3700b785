// GmModel: the working resolution, and a change of it that can be cancelled.
//
// A new factor opens a session at that factor, whose analysis may take long
// on a large photo. Until that analysis has found the edges the change is
// not final: the session of before, its status image, undo history and
// working pixels are kept aside, alive and untouched. Cancelling the change
// (or its analysis failing) drops the new session and puts them back, so
// going back costs no analysis and can itself never be cancelled half-way;
// a completed change ends them. The peak is therefore two sessions and two
// status images, for the duration of a change only.
#include "model/GmModel.h"

#include "model/ArrowTarget.h"
#include "model/BrushSettings.h"
#include "model/DocumentHooks.h"
#include "model/GmRegion.h"
#include "model/GmStatusArray.h"
#include "model/SegmentationStuff.h"
#include "model/ZeCmdAnalyseImage.h"
#include "model/ZeCmdDeleteStatusImage.h"
#include "model/ZeCmdEndSession.h"
#include "model/ZembraThread.h"
#include "values/EDOs.h"

void GmModel::setResolution(int factor)
{
    if (factor != 1 && factor != 2 && factor != 4 && factor != 8)
        return;
    if (!sourceImage_) {
        resolution_ = factor;
        return;
    }
    const int old = resolution_;
    if (resolutionPhase_ == ResolutionReverting) {
        // Going back is a moment away (or under way, the view options
        // following it): another factor is changed to after it.
        factorAfterRevert_ = factor == resolutionBefore_.factor ? 0 : factor;
        return;
    }
    if (factor == old) {
        emit resolutionChanged(factor, factor);
        return;
    }
    if (resolutionPhase_ == ResolutionChanging) {
        // One new session at a time, always made beside the document of
        // before: the unfinished one is dropped first.
        factorAfterRevert_ = factor == resolutionBefore_.factor ? 0 : factor;
        cancelResolutionChange();
        return;
    }
    const ZeStatus edited = ZE_KEEP | ZE_DROP | ZE_BLEND;
    const bool hasStatuses = statusArray_->statusesPresent() & edited;
    if (hasStatuses && !DocumentHooks::confirmResolutionChange()) {
        emit resolutionChanged(old, old);
        return;
    }
    changeResolution(factor);
}

void GmModel::changeResolution(int factor)
{
    const int old = resolution_;
    const bool kept = keepSessionForChange(old);
    if (!kept)
        endSession(nullptr, nullptr);
    resolution_ = factor;
    // The old session reads the kept pixels: the canvas can show the new
    // factor's image at once, at its own scale.
    if (kept) {
        sourceImage_->prepareWorkspaceImage();
        // Made once: the session opened for the change uses it.
        changeWorkspaceMade_ = true;
    }
    openSession(GmSession::ResetSettings);
    BrushSettings::setBrushSize(int(float(BrushSettings::brushSize()) * (float(old) / float(factor))));
    emit cursorChanged(nullptr);
    emit resolutionChanged(old, factor);
}

bool GmModel::keepSessionForChange(int factor)
{
    ZeSession* session = imageSmeg_->session();
    ZeImage* statuses = statusArray_->engineStatusImage();
    // Without a session of its own (one is still being opened) there is
    // nothing to go back to: the change is made as a plain one.
    if (waiting_ || !session || !statuses)
        return false;
    ResolutionBefore before;
    before.factor = factor;
    before.brushSize = BrushSettings::brushSize();
    before.options = imageSmeg_->options().toVariant();
    for (ArrowTarget* target : regions_)
        if (target->isBrushRegion())
            before.brushPatches.append(target->toVariant());
    before.session = session;
    before.analysisSession = imageSmeg_->analysisSession();
    before.statusImage = statuses;
    // A change chosen while the first edges are still being found cancels
    // that analysis: the way back runs it again.
    before.analysed = imageSmeg_->hasAnalysedSession();
    // No command of before runs or waits: none can write what is kept.
    ZembraThread* engineThread = ZembraThread::instance();
    before.quiet = !engineThread || (!engineThread->isBusy() && engineThread->isQueueEmpty());
    before.working = sourceImage_->workingCopy();
    before.undoCount = undoCount_;
    before.redoCount = redoCount_;
    resolutionBefore_ = before;
    resolutionPhase_ = ResolutionChanging;
    awaitedAnalysis_ = nullptr;
    factorAfterRevert_ = 0;
    // Before the document lets go: listeners still see what it had.
    emit resolutionChangeStarted();

    // The document lets go of them without ending them; the patches end
    // their own sessions (begun on the kept one) as in any session end.
    if (ZembraThread* thread = ZembraThread::instance())
        thread->cancelCommandsSlot();
    clearPreviewRect();
    resetAllTargets();
    imageSmeg_->setSession(nullptr);
    imageSmeg_->setAnalysisSession(nullptr);
    imageSmeg_->sessionChanged();
    statusArray_->setStatusImage(nullptr);
    emit statusImageChanged(nullptr);
    setUndoRedoCounts(0, 0);
    return true;
}

void GmModel::cancelResolutionChange()
{
    if (resolutionPhase_ != ResolutionChanging)
        return;
    resolutionPhase_ = ResolutionReverting;
    awaitedAnalysis_ = nullptr;
    ZembraThread* thread = ZembraThread::instance();
    if (thread)
        thread->cancelCommandsSlot();
    if (waiting_) {
        // The new session was not opened yet: there is nothing of it to end.
        stopWaiting();
        if (thread)
            thread->setOpen(true);
    } else if (thread && (thread->isBusy() || !thread->isQueueEmpty())) {
        // Creating the status image and beginning the session cannot be cut
        // short: the new session is dropped once the queue has let go.
        thread->setOpen(false);
        disconnect(revertConnection_);
        revertConnection_ =
            connect(thread, &ZembraThread::closureComplete, this, &GmModel::revertResolutionChange);
        return;
    }
    revertResolutionChange();
}

void GmModel::revertResolutionChange()
{
    disconnect(revertConnection_);
    revertConnection_ = QMetaObject::Connection();
    if (resolutionPhase_ != ResolutionReverting || !sourceImage_)
        return;
    if (ZembraThread* thread = ZembraThread::instance())
        thread->setOpen(true);
    // Kept until the end: the view options choose its factor on the way.
    const ResolutionBefore before = resolutionBefore_;

    // The new factor's session, its patches' sessions and status image go.
    endSession(nullptr, nullptr);
    const int current = resolution_;
    resolution_ = before.factor;
    sourceImage_->restoreWorkingCopy(before.working);
    imageSmeg_->setSession(before.session);
    imageSmeg_->setAnalysisSession(before.analysisSession);
    setStatusImageFromEngine(before.statusImage);
    refreshStatusDisplay();
    setUndoRedoCounts(before.undoCount, before.redoCount);
    // The panels follow the factor first; the options of before then
    // replace what they made of it.
    emit resolutionChanged(current, resolution_);
    imageSmeg_->options() = EDOs(before.options);
    emit imageOptionsRestored();
    imageSmeg_->sessionChanged();
    for (const QVariant& saved : before.brushPatches)
        if (ArrowTarget* target = createArrowTarget(this, saved)) {
            if (GmRegion* region = target->asRegion())
                addRegion(region);
            else
                delete target;
        }
    for (ArrowTarget* target : arrowTargets())
        target->resetForSession();
    BrushSettings::setBrushSize(before.brushSize);
    resolutionBefore_ = ResolutionBefore();
    emit smegChanged();
    // Told while the change still shows as pending: the document coming
    // back is the same one (a save of it goes on).
    emit tellImageChanged(sourceImage_);
    resolutionPhase_ = ResolutionSettled;
    emit cursorChanged(nullptr);

    const int next = factorAfterRevert_;
    factorAfterRevert_ = 0;
    if (next) {
        // Another factor was chosen meanwhile: it was asked for already.
        changeResolution(next);
        return;
    }
    if (!before.analysed)
        imageSmeg_->analyse();
    emit resolutionChangeCancelled(resolution_);
    emit resolutionChangeFinished();
}

void GmModel::imageAnalysisEnded(const ZembraCommand* command, bool completed)
{
    if (resolutionPhase_ != ResolutionChanging || !command || command != awaitedAnalysis_.data())
        return;
    if (!completed) {
        // Replaced by a newer analysis of the image (Apply): that one decides.
        ZembraCommand* newer = imageSmeg_->runningAnalysis();
        if (newer && newer != command) {
            awaitedAnalysis_ = newer;
            return;
        }
    }
    awaitedAnalysis_ = nullptr;
    if (completed) {
        settleResolutionChange();
        return;
    }
    // Called from inside the command's end: the change is cancelled once
    // the thread has finished with the command.
    QMetaObject::invokeMethod(this, &GmModel::cancelResolutionChange, Qt::QueuedConnection);
}

void GmModel::settleResolutionChange()
{
    if (resolutionPhase_ != ResolutionChanging)
        return;
    dropKeptSession();
    resolutionPhase_ = ResolutionSettled;
    awaitedAnalysis_ = nullptr;
    emit resolutionChangeFinished();
}

void GmModel::dropKeptSession()
{
    const ResolutionBefore before = resolutionBefore_;
    resolutionBefore_ = ResolutionBefore();
    factorAfterRevert_ = 0;
    if (before.session || before.analysisSession)
        submit(new ZeCmdEndSession(this, before.session, before.analysisSession, before.working.image));
    if (before.statusImage)
        submit(new ZeCmdDeleteStatusImage(this, before.statusImage));
}
