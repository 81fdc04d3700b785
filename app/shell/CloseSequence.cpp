// CloseSequence: the unsaved-changes test, Save and Apply, and the
// hand-over result written at the end of the close sequence.
#include "shell/CloseSequence.h"
#include "shell/CloseSequenceWindow.h"

#include "files/FileHandler.h"
#include "formats/RgbaFileIo.h"
#include "model/GmModel.h"
#include "model/OvSourceImage.h"
#include "model/ZeCmdGenerateMask.h"
#include "model/ZembraThread.h"
#include "product/AppLogger.h"
#include "shell/OvApp.h"
#include "dialogs/ShellPrompts.h"

#include <QFileInfo>
#include <QWidget>

namespace {

void setHandOff(int status)
{
    if (OvApp* app = OvApp::instance())
        app->setHandOffStatus(status);
}

int startMode()
{
    return OvApp::instance() ? OvApp::instance()->startMode() : StartNormal;
}

// In a hand-over, a document that counts as unchanged may still show a
// cut-out the host does not have (a loaded project's, say): that one must go
// back. A cut-out still being made counts as a difference.
bool cutoutDiffersFromHandOver(const ZembraThread* thread)
{
    OvApp* app = OvApp::instance();
    if (!app || startMode() == StartNormal)
        return false;
    if (thread && thread->countQueued<ZeCmdGenerateMask>() > 0)
        return true;
    return app->cutoutDiffersFromHandOver();
}

}  // namespace

CloseSequence::CloseSequence(CloseSequenceWindow* window, GmModel* model)
    : QObject(window->closeSequenceWidget()), window_(window), model_(model)
{
}

void CloseSequence::cancelPendingApply()
{
    if (applyPending_)
        cancelApply();
}

bool CloseSequence::okToLoseWork(const QString& title)
{
    ZembraThread* thread = window_->zembraThread();
    FileHandler* files = window_->fileHandler();
    setHandOff(HandOffApply);
    if (model_->isUnchanged() && !cutoutDiffersFromHandOver(thread)) {
        setHandOff(HandOffUnchanged);
        return true;
    }
    if (startMode() == StartNormal && thread && files) {
        const int counter = thread->changeCounter();
        if (counter == files->savedCutoutMark() || counter == files->savedProjectMark()) {
            setHandOff(HandOffUnchanged);
            return true;
        }
    }
    if (!askBeforeLosingWork_)
        return true;
    if (ShellPrompts::askDiscard(
            window_->closeSequenceWidget(), title,
            tr("You have made unsaved changes that will be lost.\nDo you wish to discard these changes?", "[all]"))) {
        setHandOff(HandOffCancelled);
        return true;
    }
    return false;
}

// The hand-over's final cut-out is made (forced, so it cannot be cancelled)
// when the document changed since the last one. The window closes with
// "Apply" only once a cut-out of the current document exists: when the
// generation fails, the window stays open with the error shown. While it
// waits the window shows the save's busy state; Cancel then stops the
// apply, not the cut-out.
void CloseSequence::saveAndApply()
{
    ZembraThread* thread = window_->zembraThread();
    window_->showCutoutTab();
    if (!thread || applyPending_)
        return;
    if (thread->changeCounter() != model_->cutoutGeneration()) {
        window_->beginSaveBusy(tr("Creating the cut-out to apply...", "[ov3]"));
        if (!submitApplyCutout()) {
            applyPending_ = false;
            cancelApply();
        }
        return;
    }
    askBeforeLosingWork_ = false;
    window_->closeSequenceWidget()->close();
}

bool CloseSequence::submitApplyCutout()
{
    ZembraThread* thread = window_->zembraThread();
    // A command that cannot start finishes inside submit: listen first, and
    // let no earlier count pass for this command's.
    applyPending_ = true;
    applyCutoutCount_ = -1;
    connect(thread, &ZembraThread::queueEmptied, this, &CloseSequence::applyAfterCutout,
            Qt::UniqueConnection);
    auto* command = ZeCmdGenerateMask::wholeImage(model_);
    if (!thread->submit(command, 1))
        return false;
    applyCutoutCount_ = thread->changeCounter();
    return true;
}

void CloseSequence::cancelApply()
{
    ZembraThread* thread = window_->zembraThread();
    const bool busy = applyPending_;
    applyPending_ = false;
    disconnect(thread, &ZembraThread::queueEmptied, this, &CloseSequence::applyAfterCutout);
    window_->endSaveBusy(busy ? tr("Save and Apply canceled", "[ov3]") : QString());
}

void CloseSequence::applyAfterCutout()
{
    ZembraThread* thread = window_->zembraThread();
    if (!applyPending_ || thread->isBusy() || !thread->isQueueEmpty())
        return;
    const int generation = model_->cutoutGeneration();
    if (generation != thread->changeCounter() && generation == applyCutoutCount_) {
        // Ours was made, but the document changed while it ran.
        if (submitApplyCutout())
            return;
    }
    applyPending_ = false;
    disconnect(thread, &ZembraThread::queueEmptied, this, &CloseSequence::applyAfterCutout);
    if (thread->changeCounter() != model_->cutoutGeneration()) {
        window_->endSaveBusy(QString());
        appLog() << "Save and Apply: the cut-out was not created; the window stays open";
        appLogEndl();
        window_->showStatusMessage(tr("The cut-out could not be created", "[ov3]"));
        return;
    }
    window_->endSaveBusy(QString());
    askBeforeLosingWork_ = false;
    window_->closeSequenceWidget()->close();
}

// The close sequence's last step in a hand-over: the cut-out goes back
// (into the host's memory, or as the output PNG) while the window shows it.
void CloseSequence::writeHandOverResult()
{
    OvApp* app = OvApp::instance();
    if (!app || app->startMode() == StartNormal)
        return;
    if (app->handOffStatus() != HandOffApply) {
        app->writeHandOverResult();
        return;
    }
    const QString name = app->blendImage() ? QFileInfo(app->blendImage()->fileName()).fileName() : QString();
    window_->beginSaveBusy(tr("Saving cut-out %1...", "[ov3]").arg(name));
    RgbaFileIo::WriteProgress previous =
        RgbaFileIo::setWriteProgress([this](int percent) { window_->setSaveProgress(percent); });
    app->writeHandOverResult();
    RgbaFileIo::setWriteProgress(std::move(previous));
    window_->endSaveBusy(QString());
}
