// OvMainWindow: the slots that submit engine commands, Save and Apply, and
// the tool fall-backs.
#include "shell/OvMainWindow.h"

#include "model/GmModel.h"
#include "model/ZeCmdGenerateMask.h"
#include "model/ZeCmdRedo.h"
#include "model/ZeCmdSelect.h"
#include "model/ZeCmdUndo.h"
#include "model/ZembraThread.h"
#include "shell/AppLogger.h"
#include "workspace/GmTool.h"
#include "workspace/ImageView.h"

#include <QAction>
#include <QStatusBar>

#include "zembra.h"

namespace {

constexpr int kKeepDropBlend = ZE_KEEP | ZE_DROP | ZE_BLEND;
// ZeCmdSelect's operation that returns the selected statuses to unassigned.
constexpr int kSelectClear = 1;

}  // namespace

void OvMainWindow::undoSlot()
{
    imageView_->ensureViewTab(ImageView::Workspace, ImageView::Workspace);
    GmModel::instance()->submit(new ZeCmdUndo(GmModel::instance()));
}

void OvMainWindow::redoSlot()
{
    imageView_->ensureViewTab(ImageView::Workspace, ImageView::Workspace);
    GmModel::instance()->submit(new ZeCmdRedo(GmModel::instance()));
}

void OvMainWindow::cleanAllSlot()
{
    despeckleSelection(kKeepDropBlend);
}

void OvMainWindow::cleanKeepSlot()
{
    despeckleSelection(ZE_KEEP);
}

void OvMainWindow::cleanDeleteSlot()
{
    despeckleSelection(ZE_DROP);
}

void OvMainWindow::cleanComplexSlot()
{
    despeckleSelection(ZE_BLEND);
}

void OvMainWindow::cleanLastSelectionSlot()
{
    despeckleLastSelection();
}

void OvMainWindow::revertSlot()
{
    if (QAction* revert = actions_[RevertMaskAction])
        revert->setEnabled(false);
    imageView_->ensureViewTab(ImageView::Workspace, ImageView::Workspace);
    GmModel* model = GmModel::instance();
    model->submit(new ZeCmdSelect(model, static_cast<GmRegion*>(nullptr), kSelectClear, kKeepDropBlend));
    model->revertBlendImage();
    if (QAction* edges = actions_[ShowObjectEdgesAction])
        edges->setChecked(true);
}

void OvMainWindow::revertAllSlot()
{
    if (QAction* revertAll = actions_[RevertAllAction])
        revertAll->setEnabled(false);
    GmModel* model = GmModel::instance();
    model->clearPreviewRect();
    model->resetAllTargets();
    model->deleteAllTargets();
    revertSlot();
}

void OvMainWindow::generateMaskSlot()
{
    imageView_->ensureViewTab(ImageView::Cutout, ImageView::Cutout);
    GmModel::instance()->submit(new ZeCmdGenerateMask(GmModel::instance(), static_cast<const ImageRectF*>(nullptr)));
}

// The hand-over's final cut-out is made (forced, so it cannot be cancelled)
// when the document changed since the last one. The window closes with
// "Apply" only once a cut-out of the current document exists: when the
// generation fails, the window stays open with the error shown. While it
// waits the window shows the save's busy state; Cancel then stops the
// apply, not the cut-out.
void OvMainWindow::saveAndApplySlot()
{
    imageView_->ensureViewTab(ImageView::Cutout, ImageView::Cutout);
    if (!zembraThread_ || applyPending_)
        return;
    if (zembraThread_->changeCounter() != ZeCmdGenerateMask::cutoutGeneration()) {
        beginSaveBusy(tr("Creating the cut-out to apply...", "[ov3]"));
        connect(this, &OvMainWindow::saveCancelRequested, this, &OvMainWindow::cancelApply, Qt::UniqueConnection);
        if (!submitApplyCutout()) {
            applyPending_ = false;
            cancelApply();
        }
        return;
    }
    askBeforeLosingWork_ = false;
    close();
}

bool OvMainWindow::submitApplyCutout()
{
    // A command that cannot start finishes inside submit: listen first, and
    // let no earlier count pass for this command's.
    applyPending_ = true;
    applyCutoutCount_ = -1;
    connect(zembraThread_, &ZembraThread::queueEmptied, this, &OvMainWindow::applyAfterCutout,
            Qt::UniqueConnection);
    auto* command = new ZeCmdGenerateMask(GmModel::instance(), static_cast<const ImageRectF*>(nullptr));
    if (!zembraThread_->submit(command, 1))
        return false;
    applyCutoutCount_ = zembraThread_->changeCounter();
    return true;
}

void OvMainWindow::cancelApply()
{
    const bool busy = applyPending_;
    applyPending_ = false;
    disconnect(zembraThread_, &ZembraThread::queueEmptied, this, &OvMainWindow::applyAfterCutout);
    disconnect(this, &OvMainWindow::saveCancelRequested, this, &OvMainWindow::cancelApply);
    endSaveBusy(busy ? tr("Save and Apply cancelled", "[ov3]") : QString());
}

void OvMainWindow::applyAfterCutout()
{
    if (!applyPending_ || zembraThread_->isBusy() || !zembraThread_->isQueueEmpty())
        return;
    const int generation = ZeCmdGenerateMask::cutoutGeneration();
    if (generation != zembraThread_->changeCounter() && generation == applyCutoutCount_) {
        // Ours was made, but the document changed while it ran.
        if (submitApplyCutout())
            return;
    }
    applyPending_ = false;
    disconnect(zembraThread_, &ZembraThread::queueEmptied, this, &OvMainWindow::applyAfterCutout);
    disconnect(this, &OvMainWindow::saveCancelRequested, this, &OvMainWindow::cancelApply);
    if (zembraThread_->changeCounter() != ZeCmdGenerateMask::cutoutGeneration()) {
        endSaveBusy(QString());
        appLog() << "Save and Apply: the cut-out was not created; the window stays open";
        appLogEndl();
        statusBar()->showMessage(tr("The cut-out could not be created", "[ov3]"));
        return;
    }
    endSaveBusy(QString());
    askBeforeLosingWork_ = false;
    close();
}

void OvMainWindow::ensureUsableTool()
{
    GmTool* current = GmTool::currentTool();
    if (!current || current->isUsable())
        return;
    GmTool* select = GmTool::selectTool();
    if (select && select->isUsable())
        select->installSlot();
    else if (GmTool* none = GmTool::noTool())
        none->installSlot();
}

bool OvMainWindow::selectToolOrFallback(GmTool* tool)
{
    const bool available = tool && tool->isAvailableInCurrentViewTab();
    GmTool* picked = tool;
    if (!available) {
        GmTool* select = GmTool::selectTool();
        picked = select && select->isAvailableInCurrentViewTab() ? select : GmTool::noTool();
    }
    if (!picked)
        return available;
    if (picked == GmTool::currentTool())
        return available;
    return picked->installSlot();
}
