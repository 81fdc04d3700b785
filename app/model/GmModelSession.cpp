// GmModel: opening and closing a document and its engine session.
#include "model/GmModel.h"

#include "model/ArrowTarget.h"
#include "model/BrushSettings.h"
#include "model/DocumentHooks.h"
#include "model/GmRegion.h"
#include "model/GmStatusArray.h"
#include "model/OvSourceImage.h"
#include "model/SegmentationStuff.h"
#include "model/ZeCmdAnalyseImage.h"
#include "model/ZeCmdBeginSession.h"
#include "model/ZeCmdDeleteStatusImage.h"
#include "model/ZeCmdEndSession.h"
#include "model/ZeCmdFinish.h"
#include "model/ZeCmdInit.h"
#include "model/ZeCmdNewStatusImage.h"
#include "model/ZeCmdNumAvailableUndoRedo.h"
#include "model/ZembraThread.h"
#include "values/AppPreferences.h"

#include <QPointer>
#include <QWidget>

#include <algorithm>

namespace {

bool persistOptions()
{
    AppPreferences* prefs = AppPreferences::instance();
    return prefs && prefs->persistOptions();
}

// Working-image side length at factor f, as the source image builds it.
int workingSide(int side, int f)
{
    return (side + f - 1) / f;
}

}  // namespace

bool GmModel::submit(ZembraCommand* command)
{
    ZembraThread* thread = ZembraThread::instance();
    if (!thread) {
        delete command;
        return false;
    }
    return thread->submit(command);
}

// As setImages chooses for an image: by its size unless the options persist.
WorkingFactorChoice GmModel::factorChoiceForImage() const
{
    return WorkingFactorChoice{!persistOptions(), resolution_};
}

bool GmModel::setImages(GmSession::SettingsPreservation preservation, int origin, OvSourceImage* image,
                        OvSourceImage* blend)
{
    origin_ = origin;
    bool ownsBoth = sourceImage_ != nullptr;  // installed earlier by the save map
    OvSourceImage* madeBlend = nullptr;
    if (!sourceImage_) {
        if (!image || !image->isValid()) {
            blendImage_ = nullptr;
            return false;
        }
        sourceImage_ = image;
        blendImage_ = blend ? blend : (madeBlend = new OvSourceImage(*image));
    }
    if (sourceImage_)
        sourceImage_->setModel(this);
    if (blendImage_)
        blendImage_->setModel(this);
    if (!sourceImage_->isValid() || !blendImage_ || !blendImage_->isValid()) {
        // Free only what the model built or was given before this call; the
        // caller deletes the images it passed.
        if (ownsBoth && !DocumentHooks::isHandOver()) {
            delete sourceImage_;
            delete blendImage_;
        }
        delete madeBlend;
        sourceImage_ = nullptr;
        blendImage_ = nullptr;
        return false;
    }
    const int width = sourceImage_->fullImage().width(), height = sourceImage_->fullImage().height();
    if (preservation == GmSession::ResetSettings && !persistOptions()) {
        sourceImage_->refreshPixmap();
        chooseResolution(unsigned(width) * unsigned(height));
    }
    initPending_ = submit(new ZeCmdInit(this));
    imageSmeg_->setChecked(true);
    openSession(preservation);
    // Sized from the full image: the working image itself is built only once
    // the queue is idle, since the engine's scaler must not run beside it.
    const int m = std::min(workingSide(width, resolution_), workingSide(height, resolution_));
    BrushSettings::setBrushSize(m / 10);
    BrushSettings::setCleanStrength(m / 50);
    emit cursorChanged(nullptr);
    return true;
}

void GmModel::openSession()
{
    openSession(GmSession::ResetSettings);
}

void GmModel::openSession(GmSession::SettingsPreservation preservation)
{
    ZembraThread* thread = ZembraThread::instance();
    if (thread && thread->isOpen()) {
        pendingPreservation_ = preservation;
        thread->setOpen(false);
        if (thread->isRunning())
            thread->setPriority(QThread::HighPriority);
        if (thread->isBusy() || !thread->isQueueEmpty()) {
            // A change of resolution keeps the window usable: its Cancel
            // works from the first moment.
            if (!waiting_) {
                busyShown_ = resolutionPhase_ == ResolutionSettled && !waitShownByOpener_;
                if (busyShown_)
                    DocumentHooks::setBusy(true);
            }
            waiting_ = true;
            disconnect(closureConnection_);
            closureConnection_ =
                connect(thread, &ZembraThread::closureComplete, this, qOverload<>(&GmModel::openSession));
            return;
        }
    }
    stopWaiting();
    if (!thread)
        return;
    thread->setOpen(true);
    // The thread outlives the model at exit: ask for counts only while it lives.
    const QPointer<GmModel> self(this);
    thread->setUndoRefreshFactory([self]() -> ZembraCommand* {
        return self ? new ZeCmdNumAvailableUndoRedo(self.data()) : nullptr;
    });
    freePendingDeletions();
    // A change of resolution has made the working image at its factor
    // already (a second scaling would hold the window as long again).
    const bool made = changeWorkspaceMade_ && resolutionPhase_ == ResolutionChanging;
    changeWorkspaceMade_ = false;
    if (!sourceImage_)
        return;
    if (!made)
        sourceImage_->prepareWorkspaceImage();
    submit(new ZeCmdNewStatusImage(this));
    submit(new ZeCmdBeginSession(this));
    for (ArrowTarget* target : arrowTargets())
        target->resetForSession();
    emit sessionOpened();
    emit tellImageChanged(sourceImage_);
}

void GmModel::stopWaiting()
{
    disconnect(closureConnection_);
    closureConnection_ = QMetaObject::Connection();
    if (waiting_) {
        waiting_ = false;
        if (busyShown_)
            DocumentHooks::setBusy(false);
        busyShown_ = false;
    }
}

void GmModel::freePendingDeletions()
{
    // Their sessions ended with the image session; nothing uses them now.
    const QList<GmRegion*> pending = pendingDeletions_;
    pendingDeletions_.clear();
    qDeleteAll(pending);
}

void GmModel::sessionBegun(const AnalysisOptions* defaults, GmSession::SettingsPreservation preservation)
{
    // A change of resolution being cancelled: this session is dropped.
    if (resolutionPhase_ == ResolutionReverting)
        return;
    EDOs& options = imageSmeg_->options();
    if (defaults) {
        options.setDefaultsFromAnalysisOptions(*defaults);
        if (!persistOptions() && preservation == GmSession::ResetSettings)
            options.setFromAnalysisOptions(*defaults);
    }
    options.commit();
    options.stashApplied();
    emit sessionHasBegun();
    // The panels have asked for the analysis of the image by now; its end
    // decides a change of resolution.
    if (resolutionPhase_ != ResolutionSettled) {
        awaitedAnalysis_ = imageSmeg_->runningAnalysis();
        if (!awaitedAnalysis_)
            settleResolutionChange();
    }
}

void GmModel::endSession(OvSourceImage* image, OvSourceImage* blend)
{
    ZembraThread* thread = ZembraThread::instance();
    // A close while a session was still being opened: the queue reopens so
    // that the commands that end it are accepted.
    const bool wasWaiting = waiting_;
    stopWaiting();
    if (thread && wasWaiting)
        thread->setOpen(true);
    if (thread)
        thread->cancelCommandsSlot();
    clearPreviewRect();
    resetAllTargets();
    ZeSession* first = imageSmeg_->session();
    ZeSession* second = imageSmeg_->analysisSession();
    imageSmeg_->setSession(nullptr);
    imageSmeg_->setAnalysisSession(nullptr);
    imageSmeg_->sessionChanged();
    // Without a session yet the images still go through the queue: a begin
    // still queued may use their pixels, and the command then ends what it
    // began. A refused command frees them at once.
    if (first || image || blend)
        submit(new ZeCmdEndSession(this, first, second, image, blend));
    if (statusArray_->engineStatusImage())
        submit(new ZeCmdDeleteStatusImage(this));
}

bool GmModel::closeImage()
{
    if (!sourceImage_)
        return true;
    // A change of resolution in progress: the session kept for going back
    // ends with the document.
    if (resolutionPhase_ != ResolutionSettled) {
        disconnect(revertConnection_);
        revertConnection_ = QMetaObject::Connection();
        if (ZembraThread* thread = ZembraThread::instance())
            thread->setOpen(true);
        dropKeptSession();
    }
    const bool changing = resolutionPhase_ != ResolutionSettled;
    resolutionPhase_ = ResolutionSettled;
    awaitedAnalysis_ = nullptr;
    if (changing)
        emit resolutionChangeFinished();
    deleteAllTargets();
    if (DocumentHooks::isHandOver()) {
        endSession(nullptr, nullptr);
    } else {
        endSession(sourceImage_, blendImage_);
        sourceImage_ = nullptr;
        blendImage_ = nullptr;
    }
    if (engine_ || initPending_)
        submit(new ZeCmdFinish(this));
    emit tellImageChanged(nullptr);
    origin_ = NothingOpen;
    return true;
}

void GmModel::stopWorkForReplacement()
{
    analysedBeforeReplacement_ = imageSmeg_->hasAnalysedSession();
    if (ZembraThread* thread = ZembraThread::instance())
        thread->cancelCommandsSlot();
}

void GmModel::resumeAfterReplacementDropped()
{
    // As a cancelled change of resolution does when it goes back.
    if (!analysedBeforeReplacement_ && sourceImage_ && imageSmeg_->session())
        imageSmeg_->analyse();
    analysedBeforeReplacement_ = true;
}

bool GmModel::isUnchanged() const
{
    const bool noTargets = regions_.isEmpty() && forcedEdges_.isEmpty();
    switch (origin_) {
    case NothingOpen: return noTargets;
    case OpenedImage: return undoCount_ == 0 && redoCount_ == 0 && noTargets;
    // A project's statuses are no undo step: they are where its history starts.
    case OpenedProject: return undoCount_ == 0 && redoCount_ == 0 && noTargets;
    default: return false;
    }
}

void GmModel::setStatusImageFromEngine(ZeImage* statusImage)
{
    statusArray_->setStatusImage(statusImage);
    const QImage& wrapped = statusArray_->statusImage();
    emit statusImageChanged(wrapped.isNull() ? nullptr : &wrapped);
}

void GmModel::refreshStatusDisplay()
{
    statusArray_->refreshDisplay();
    signalDirtyImageSlot(NoPatchPreview);
}
