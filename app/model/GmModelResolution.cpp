// GmModel: the working resolution, and a change of it that is taken back.
//
// A new factor ends the session and opens one at that factor, whose
// analysis may take long on a large photo. Until that analysis has found
// the edges the change is not final: cancelling it (or its failing) opens
// a session at the factor of before again, with the options, statuses and
// brush patches the document had there, so the user is never left with a
// document without edges at a factor they did not keep.
#include "model/GmModel.h"

#include "model/ArrowTarget.h"
#include "model/BrushSettings.h"
#include "model/DocumentHooks.h"
#include "model/GmRegion.h"
#include "model/GmStatusArray.h"
#include "model/SegmentationStuff.h"
#include "model/ZeCmdAnalyseImage.h"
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
    if (factor == old) {
        emit resolutionChanged(factor, factor);
        return;
    }
    const ZeStatus edited = ZE_KEEP | ZE_DROP | ZE_BLEND;
    const bool hasStatuses = statusArray_->statusesPresent() & edited;
    if (hasStatuses && !DocumentHooks::confirmResolutionChange()) {
        emit resolutionChanged(old, old);
        return;
    }
    // A change made while the previous one was not final goes back, when
    // cancelled, to where the first one started.
    if (resolutionPhase_ == ResolutionSettled) {
        resolutionBefore_ = ResolutionBefore();
        resolutionBefore_.factor = old;
        resolutionBefore_.brushSize = BrushSettings::brushSize();
        resolutionBefore_.options = imageSmeg_->options().toVariant();
        if (hasStatuses)
            resolutionBefore_.statuses = statusArray_->statusImage().copy();
        for (ArrowTarget* target : regions_)
            if (target->isBrushRegion())
                resolutionBefore_.brushPatches.append(target->toVariant());
    }
    resolutionPhase_ = ResolutionChanging;
    awaitedAnalysis_ = nullptr;
    sessionStatuses_ = QImage();
    endSession(nullptr, nullptr);
    resolution_ = factor;
    openSession(GmSession::ResetSettings);
    BrushSettings::setBrushSize(int(float(BrushSettings::brushSize()) * (float(old) / float(factor))));
    emit cursorChanged(nullptr);
    emit resolutionChanged(old, factor);
}

void GmModel::imageAnalysisEnded(const ZembraCommand* command, bool completed)
{
    if (resolutionPhase_ == ResolutionSettled || !command || command != awaitedAnalysis_.data())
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
    if (completed || resolutionPhase_ == ResolutionReverting) {
        settleResolutionChange();
        return;
    }
    // Called from inside the command's end: the session is ended once the
    // command thread has let go of it.
    resolutionPhase_ = ResolutionReverting;
    QMetaObject::invokeMethod(this, &GmModel::revertResolutionChange, Qt::QueuedConnection);
}

void GmModel::revertResolutionChange()
{
    // A close or another change came first.
    if (resolutionPhase_ != ResolutionReverting || !sourceImage_)
        return;
    // The queue closed meanwhile (the window is closing, or another session
    // is being opened): nothing is reopened behind its back.
    ZembraThread* thread = ZembraThread::instance();
    if (!thread || !thread->isOpen() || waiting_) {
        resolutionPhase_ = ResolutionSettled;
        resolutionBefore_ = ResolutionBefore();
        return;
    }
    const ResolutionBefore before = resolutionBefore_;
    endSession(nullptr, nullptr);
    const int current = resolution_;
    resolution_ = before.factor;
    sessionStatuses_ = before.statuses;
    // The panels follow the factor first; the options of before then
    // replace what they made of it.
    emit resolutionChanged(current, resolution_);
    EDOs& options = imageSmeg_->options();
    options = EDOs(before.options);
    for (const QVariant& saved : before.brushPatches)
        if (ArrowTarget* target = createArrowTarget(this, saved)) {
            if (GmRegion* region = target->asRegion())
                addRegion(region);
            else
                delete target;
        }
    openSession(GmSession::PreserveSettings);
    BrushSettings::setBrushSize(before.brushSize);
    emit cursorChanged(nullptr);
}

void GmModel::settleResolutionChange()
{
    const bool reverted = resolutionPhase_ == ResolutionReverting;
    resolutionPhase_ = ResolutionSettled;
    resolutionBefore_ = ResolutionBefore();
    awaitedAnalysis_ = nullptr;
    if (reverted)
        emit resolutionChangeCancelled(resolution_);
}
