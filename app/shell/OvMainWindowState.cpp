// OvMainWindow: the enabled states of the actions and the window title.
#include "shell/OvMainWindow.h"

#include "files/FileHandler.h"
#include "model/GmModel.h"
#include "model/GmRegion.h"
#include "model/GmStatusArray.h"
#include "model/SegmentationStuff.h"
#include "model/OvSourceImage.h"
#include "model/ZembraThread.h"
#include "shell/AppIdentity.h"
#include "workspace/GmTool.h"
#include "workspace/ImageView.h"
#include "workspace/GmZoomWidget.h"
#include "workspace/ViewOptions.h"

#include <QAction>
#include <QCheckBox>
#include <QFileInfo>
#include <QMenu>

#include "zembra.h"

namespace {

// A null action is skipped, so callers can pass table entries and optional actions without a check
// of their own.
void enable(QAction* action, bool enabled)
{
    if (action)
        action->setEnabled(enabled);
}

// The process-wide undo and redo counts; 4294967295 means "unchanged".
uint32_t g_undoCount = 0;
uint32_t g_redoCount = 0;
constexpr uint32_t kUnchanged = 4294967295u;

}  // namespace

// Plain connections add up: calling this a second time would make each of these slots run twice
// for one signal.
void OvMainWindow::connectModel()
{
    GmModel* model = GmModel::instance();
    connect(model, &GmModel::tellImageChanged, this, &OvMainWindow::imageChangedSlot);
    connect(model, &GmModel::activeRegionChanged, this, &OvMainWindow::activeRegionChangedSlot);
    connect(model, &GmModel::zeUndoStackChanged, this, &OvMainWindow::zeUndoStackChangedSlot);
    connect(model, &GmModel::smegChanged, this, &OvMainWindow::updateGenerateMaskEnablednessSlot);
}

// A null image means that none is open. The title and the edge switch follow from that too, but
// the title reads its image from the model, not from this argument.
void OvMainWindow::updateActionEnabledness(const OvSourceImage* image)
{
    setWindowTitleSlot();
    const bool hasImage = image != nullptr;
    enable(actions_[OpenAction], true);
    enable(actions_[LoadProjectAction], true);
    if (recentFilesMenu_)
        recentFilesMenu_->setEnabled(!recentFilesMenu_->actions().isEmpty());
    if (recentProjectsMenu_)
        recentProjectsMenu_->setEnabled(!recentProjectsMenu_->actions().isEmpty());
    for (ActionId id : {CloseAction, SaveAction, SaveAsAction, SaveProjectAction, SaveProjectAsAction, ZoomInAction,
                        ZoomOutAction, FitOnScreenAction, ActualPixelsAction, AutoFillKeepAction,
                        AutoFillDeleteAction})
        enable(actions_[id], hasImage);
    // Only a new or closed image switches the edges on or off here: this also
    // runs on a view tab change, which must not override the edge finding's
    // own rule (updateShowEdgesSlot).
    if (hasImage != edgesForImage_) {
        // What counts is the step between no image and an image. On the first image hasImage is
        // true and edgesForImage_ still false, so the edges are switched on. If another image
        // follows with no null in between, both are true and the box is left as it was.
        edgesForImage_ = hasImage;
        setShowEdgesEnabled(hasImage);
    }
    // Revert depends on a project file to go back to, not on an open image.
    enable(actions_[RevertProjectAction], fileHandler_ && !fileHandler_->projectFileName().isEmpty());
}

void OvMainWindow::updateActionEnablednessSlot()
{
    updateActionEnabledness(GmModel::exists() ? GmModel::instance()->sourceImage() : nullptr);
}

void OvMainWindow::imageChangedSlot(const OvSourceImage* image)
{
    if (image)
        showWelcomeTip();
    // With the image gone, the tool in hand has nothing to work on, so No Tool takes over unless
    // it is already current.
    if (!image && noTool_ && GmTool::currentTool() != noTool_)
        noTool_->installSlot();
    updateActionEnabledness(image);
}

// The same two keys serve the auto-fill actions without an active patch and the patch fill actions
// with one. Qt triggers neither action when two enabled ones share a key, so one pair has to give
// the keys up whenever the other gets them.
void OvMainWindow::activeRegionChangedSlot(GmRegion* region)
{
    const bool patchActive = region != nullptr;
    setAutoFillShortcuts(patchActive);
    GmModel* model = GmModel::instance();
    if (QAction* action = model->patchAction(GmModel::FillWithKeepAction))
        action->setShortcut(patchActive ? QKeySequence(tr("Ctrl+Shift+K")) : QKeySequence());
    if (QAction* action = model->patchAction(GmModel::FillWithDeleteAction))
        action->setShortcut(patchActive ? QKeySequence(tr("Ctrl+Shift+D")) : QKeySequence());
}

// The argument is a bit mask of the statuses found in the mask. With ZE_KEEP and ZE_BLEND set,
// Clean All, Clean Keep and Clean Blend are enabled, while Clean Delete is not.
void OvMainWindow::statusesPresentChangedSlot(unsigned char present)
{
    const bool k = (present & ZE_KEEP) != 0;
    const bool d = (present & ZE_DROP) != 0;
    const bool b = (present & ZE_BLEND) != 0;
    enable(actions_[CleanAllAction], k || d || b);
    enable(actions_[CleanLastSelectionAction], k || d || b);
    enable(actions_[CleanAllKeepAction], k);
    enable(actions_[CleanAllDeleteAction], d);
    enable(actions_[CleanAllBlendAction], b);
    // Filling the rest of the image needs exactly one of Keep and Delete: with both or neither
    // present, the action is off.
    enable(actions_[AutoFillImageAction], k != d);
    updateGenerateMaskEnablednessSlot();
    maskPresent_ = k || d || b;
    enable(actions_[RevertMaskAction], maskPresent_);
    // Arrow targets can be reverted too, so they enable this action even while the mask is empty.
    enable(actions_[RevertAllAction], maskPresent_ || !GmModel::instance()->arrowTargets().isEmpty());
    enable(actions_[SaveAndApplyAction], k || d);
}

// Create Cut-out needs an analysed image and some Keep or Delete statuses.
void OvMainWindow::updateGenerateMaskEnablednessSlot()
{
    // The session and the statuses can change separately, so both signals lead here, and both are
    // read afresh from the model. Blend statuses alone do not count.
    GmModel* model = GmModel::instance();
    const bool analysed = model->imageSmeg() && model->imageSmeg()->hasAnalysedSession();
    const bool keepOrDrop = model->statusArray() && (model->statusArray()->statusesPresent() & (ZE_KEEP | ZE_DROP));
    enable(actions_[CreateCutoutAction], analysed && keepOrDrop);
}

void OvMainWindow::setAutoFillShortcuts(bool patchActive)
{
    const QKeySequence keep(tr("Ctrl+Shift+K"));
    const QKeySequence drop(tr("Ctrl+Shift+D"));
    if (QAction* action = actions_[AutoFillKeepAction])
        action->setShortcut(patchActive ? QKeySequence() : keep);
    if (QAction* action = actions_[AutoFillDeleteAction])
        action->setShortcut(patchActive ? QKeySequence() : drop);
}

void OvMainWindow::zeUndoStackChangedSlot(uint32_t undos, uint32_t redos)
{
    // Each count is taken over separately. A call with 3 and 4294967295 sets the undo count to 3
    // and keeps the redo count.
    if (undos != kUnchanged)
        g_undoCount = undos;
    if (redos != kUnchanged)
        g_redoCount = redos;
    updateUndoRedoEnabledness();
}

void OvMainWindow::updateUndoRedoEnabledness()
{
    // Without an engine thread this is false, so Undo stays off. It also stays off while commands
    // are queued or running, whatever the count says.
    const bool idle = zembraThread_ && zembraThread_->isQueueEmpty() && !zembraThread_->isBusy();
    enable(actions_[UndoAction], idle && g_undoCount != 0);
    enable(actions_[RedoAction], g_redoCount != 0);
}

void OvMainWindow::setWindowTitleSlot()
{
    QString title = productName();
    OvSourceImage* image = GmModel::exists() ? GmModel::instance()->sourceImage() : nullptr;
    if (image) {
        image->refreshPixmap();
        // Each part is formatted on its own before it is appended, so a "%1" inside a file name is
        // not taken for a place marker by a later arg(). A file a.png of 800 by 600 at zoom 0.5
        // gives ": a.png (800 x 600) @ 50.0%" after the product name.
        title += QStringLiteral(": %1").arg(QFileInfo(image->fileName()).fileName());
        title += QStringLiteral(" (%1 x %2)").arg(image->fullImage().width()).arg(image->fullImage().height());
        if (imageView_ && imageView_->canvas())
            title += QStringLiteral(" @ %1%").arg(imageView_->canvas()->zoom() * 100.0, 0, 'f', 1);
    }
    setWindowTitle(title);
}

void OvMainWindow::setShowEdgesEnabled(bool enabled)
{
    // This passes on a wish; the box is read back below, and its real state decides about the
    // action. Without view options the action is off.
    if (viewOptions_)
        viewOptions_->setShowVectorEdgesEnabled(enabled);
    // F2 and the menu entry cannot switch on what the box refuses.
    const bool boxEnabled = viewOptions_ && viewOptions_->showEdgesBox() && viewOptions_->showEdgesBox()->isEnabled();
    enable(actions_[ShowObjectEdgesAction], boxEnabled);
}
