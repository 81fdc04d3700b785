// ActionTable: the enabled states of the actions, the shortcuts that follow
// the active patch, the undo and redo counts, and the window title.
#include "shell/ActionTable.h"

#include "shell/ActionTableWindow.h"

#include "files/FileHandler.h"
#include "model/GmModel.h"
#include "model/GmRegion.h"
#include "model/GmStatusArray.h"
#include "model/SegmentationStuff.h"
#include "options/ImageEdgeFinder.h"
#include "options/RegionalProperties.h"
#include "model/OvSourceImage.h"
#include "model/ZembraThread.h"
#include "product/AppIdentity.h"
#include "workspace/GmZoomWidget.h"
#include "workspace/ImageView.h"
#include "workspace/ViewOptions.h"

#include <QAction>
#include <QCheckBox>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>

#include "zembra.h"

namespace {

// Lets the rules below name an action without first asking whether this start mode has it.
void enable(QAction* action, bool enabled)
{
    if (action)
        action->setEnabled(enabled);
}

// An undo or redo count that did not change.
constexpr uint32_t kUnchanged = 4294967295u;

}  // namespace

// Image changes go to the window, whose slot updates its own tools before the actions; the other
// signals come straight to the table. Using the window's widget as the lambda's context ends that
// connection when the widget is destroyed, so the captured pointer is not used after that.
void ActionTable::connectModel()
{
    GmModel* model = model_;
    ActionTableWindow* window = window_;
    connect(model, &GmModel::tellImageChanged, window->actionTableWidget(),
            [window](const OvSourceImage* image) { window->imageChangedSlot(image); });
    connect(model, &GmModel::activeRegionChanged, this, &ActionTable::activeRegionChanged);
    connect(model, &GmModel::zeUndoStackChanged, this, &ActionTable::zeUndoStackChanged);
    connect(model, &GmModel::smegChanged, this, &ActionTable::updateGenerateMaskEnabledness);
}

// Sets what depends on an image being open; what depends on its statuses is left to
// statusesPresentChanged. A null image means none is open.
void ActionTable::updateActionEnabledness(const OvSourceImage* image)
{
    setWindowTitle();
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
        // The flag starts false, so a first call without an image leaves the box alone. Opening an
        // image turns it true and switches the box once; later calls with an image skip this block
        // until a call without one.
        edgesForImage_ = hasImage;
        setShowEdgesEnabled(hasImage);
    }
    const FileHandler* files = window_->fileHandler();
    // Depends on a project file name, not on the image; without a file handler the action is
    // disabled.
    enable(actions_[RevertProjectAction], files && !files->projectFileName().isEmpty());
}

void ActionTable::updateActionEnablednessFromModel()
{
    // model_ is not touched unless the model still exists; otherwise the actions are set as for no
    // image.
    updateActionEnabledness(GmModel::exists() ? model_->sourceImage() : nullptr);
}

// Moves the two fill shortcuts between the image's actions and the patch's. Qt treats a key held
// by two enabled actions as ambiguous and triggers neither, so one side must give it up when the
// other takes it.
void ActionTable::activeRegionChanged(GmRegion* region)
{
    const bool patchActive = region != nullptr;
    setAutoFillShortcuts(patchActive);
    GmModel* model = model_;
    if (QAction* action = model->patchAction(GmModel::FillWithKeepAction))
        action->setShortcut(patchActive ? QKeySequence(tr("Ctrl+Shift+K")) : QKeySequence());
    if (QAction* action = model->patchAction(GmModel::FillWithDeleteAction))
        action->setShortcut(patchActive ? QKeySequence(tr("Ctrl+Shift+D")) : QKeySequence());
}

// Takes a bit set of the statuses present. With Keep alone, the clean-all, clean-Keep, image fill
// and save-and-apply actions are enabled. Adding Delete turns the image fill off, since it needs
// exactly one of the two. Blend alone enables cleaning and reverting but not save-and-apply.
void ActionTable::statusesPresentChanged(unsigned char present)
{
    const bool k = (present & ZE_KEEP) != 0;
    const bool d = (present & ZE_DROP) != 0;
    const bool b = (present & ZE_BLEND) != 0;
    enable(actions_[CleanAllAction], k || d || b);
    enable(actions_[CleanLastSelectionAction], k || d || b);
    enable(actions_[CleanAllKeepAction], k);
    enable(actions_[CleanAllDeleteAction], d);
    enable(actions_[CleanAllBlendAction], b);
    enable(actions_[AutoFillImageAction], k != d);
    updateGenerateMaskEnabledness();
    maskPresent_ = k || d || b;
    enable(actions_[RevertMaskAction], maskPresent_);
    // Arrow targets can be reverted as well, so this stays enabled without any status when the
    // model holds some.
    enable(actions_[RevertAllAction], maskPresent_ || !model_->arrowTargets().isEmpty());
    enable(actions_[SaveAndApplyAction], k || d);
}

// Create Cut-out needs an analysed image and some Keep or Delete statuses.
void ActionTable::updateGenerateMaskEnabledness()
{
    GmModel* model = model_;
    // The session and the status array may each be null, which counts as not ready. Both are read
    // from the model afresh, because this runs on changes of either one.
    const bool analysed = model->imageSmeg() && model->imageSmeg()->hasAnalysedSession();
    const bool keepOrDrop = model->statusArray() && (model->statusArray()->statusesPresent() & (ZE_KEEP | ZE_DROP));
    enable(actions_[CreateCutoutAction], analysed && keepOrDrop);
}

void ActionTable::setAutoFillShortcuts(bool patchActive)
{
    // Same key texts and translation context as in activeRegionChanged, so both sides swap the
    // same keys in any language.
    const QKeySequence keep(tr("Ctrl+Shift+K"));
    const QKeySequence drop(tr("Ctrl+Shift+D"));
    if (QAction* action = actions_[AutoFillKeepAction])
        action->setShortcut(patchActive ? QKeySequence() : keep);
    if (QAction* action = actions_[AutoFillDeleteAction])
        action->setShortcut(patchActive ? QKeySequence() : drop);
}

// Either count may be the kUnchanged marker, which keeps the stored one. For example, undos 3 with
// redos 4294967295 sets undoCount_ to 3 and leaves redoCount_ as it was.
void ActionTable::zeUndoStackChanged(uint32_t undos, uint32_t redos)
{
    if (undos != kUnchanged)
        undoCount_ = undos;
    if (redos != kUnchanged)
        redoCount_ = redos;
    updateUndoRedoEnabledness();
}

void ActionTable::updateUndoRedoEnabledness()
{
    const ZembraThread* thread = window_->zembraThread();
    // A missing thread counts as not idle, so Undo is disabled before the engine exists and after
    // it is gone.
    const bool idle = thread && thread->isQueueEmpty() && !thread->isBusy();
    enable(actions_[UndoAction], idle && undoCount_ != 0);
    enable(actions_[RedoAction], redoCount_ != 0);
}

// Builds a title such as "Orvane 3: sky.tif (4000 x 3000) @ 66.7%" for a zoom of 0.667. Without an
// image only the product name is shown, and without a canvas the zoom is left out.
void ActionTable::setWindowTitle()
{
    ImageView* view = window_->imageView();
    QString title = productName();
    OvSourceImage* image = GmModel::exists() ? model_->sourceImage() : nullptr;
    if (image) {
        image->refreshPixmap();
        // Each part fills its own placeholders before it is appended, so a "%1" inside a file name
        // is not replaced by a later value.
        title += QStringLiteral(": %1").arg(QFileInfo(image->fileName()).fileName());
        title += QStringLiteral(" (%1 x %2)").arg(image->fullImage().width()).arg(image->fullImage().height());
        if (view && view->canvas())
            title += QStringLiteral(" @ %1%").arg(view->canvas()->zoom() * 100.0, 0, 'f', 1);
    }
    window_->actionTableWidget()->setWindowTitle(title);
}

// Asks the box first, then reads back its actual state for the menu entry. Without view options or
// a box the entry is disabled.
void ActionTable::setShowEdgesEnabled(bool enabled)
{
    if (viewOptions_)
        viewOptions_->setShowVectorEdgesEnabled(enabled);
    // F2 and the menu entry cannot switch on what the box refuses.
    const bool boxEnabled = viewOptions_ && viewOptions_->showEdgesBox() && viewOptions_->showEdgesBox()->isEnabled();
    enable(actions_[ShowObjectEdgesAction], boxEnabled);
}

// "Show Object Edges" follows the edge finding in force: the active
// patch's own (Patch Properties), else the image's (Edge Finding).
void ActionTable::updateShowEdges()
{
    ViewOptions* options = ViewOptions::instance();
    if (!options)
        return;
    GmRegion* patch = model_->activeRegion();
    // A patch counts only if it has its own edge finding and that is checked; otherwise the
    // image's panel decides.
    const bool ownEdges = patch && patch->smeg() && patch->smeg()->isChecked();
    RegionalProperties* patchPanel = window_->regionalProperties();
    ImageEdgeFinder* imagePanel = window_->edgeFinder();
    // If the panel in charge is null, neither branch runs and the box keeps its state; the other
    // panel is not asked instead.
    if (ownEdges && patchPanel)
        setShowEdgesEnabled(patchPanel->canShowEdges());
    else if (!ownEdges && imagePanel)
        setShowEdgesEnabled(imagePanel->canShowEdges());
}

