// OvMainWindow: the command slots of the Edit and Image menus and the
// revert actions.
#include "shell/OvMainWindow.h"

#include "model/GmModel.h"
#include "model/ZeCmdRedo.h"
#include "model/ZeCmdSelect.h"
#include "model/ZeCmdUndo.h"
#include "workspace/ImageView.h"

#include <QAction>

#include "zembra.h"


namespace {

// The three pixel classes joined in one mask: cleanAllSlot passes it as what to clean, revertSlot
// as what to select.
constexpr int kKeepDropBlend = ZE_KEEP | ZE_DROP | ZE_BLEND;

}  // namespace

void OvMainWindow::undoSlot()
{
    imageView_->ensureViewTab(ImageView::Workspace, ImageView::Workspace);
    model_->submit(new ZeCmdUndo(model_));
}

void OvMainWindow::redoSlot()
{
    imageView_->ensureViewTab(ImageView::Workspace, ImageView::Workspace);
    model_->submit(new ZeCmdRedo(model_));
}

// This slot and the three below differ only in the mask handed to despeckleSelection: all three
// classes here, then ZE_KEEP, ZE_DROP or ZE_BLEND alone.
void OvMainWindow::cleanAllSlot()
{
    despeckleSelection(model_, kKeepDropBlend);
}

void OvMainWindow::cleanKeepSlot()
{
    despeckleSelection(model_, ZE_KEEP);
}

void OvMainWindow::cleanDeleteSlot()
{
    despeckleSelection(model_, ZE_DROP);
}

void OvMainWindow::cleanComplexSlot()
{
    despeckleSelection(model_, ZE_BLEND);
}

void OvMainWindow::cleanLastSelectionSlot()
{
    despeckleLastSelection(model_);
}

// Also the last step of revertAllSlot, so a change here alters both revert actions. An action may
// be null and is tested before use.
void OvMainWindow::revertSlot()
{
    if (QAction* revert = action(RevertMaskAction))
        revert->setEnabled(false);
    imageView_->ensureViewTab(ImageView::Workspace, ImageView::Workspace);
    GmModel* model = model_;
    // Every Keep, Drop and Blend pixel becomes unassigned again.
    model->submit(ZeCmdSelect::wholeImage(model, kKeepDropBlend, ZE_UNASSIGNED));
    model->revertBlendImage();
    // Edges are switched on only where the action is enabled; a disabled action keeps its check
    // state.
    if (QAction* edges = action(ShowObjectEdgesAction)) {
        if (edges->isEnabled())
            edges->setChecked(true);
    }
}

void OvMainWindow::revertAllSlot()
{
    if (QAction* revertAll = action(RevertAllAction))
        revertAll->setEnabled(false);
    GmModel* model = model_;
    model->clearPreviewRect();
    // Targets are reset before they are deleted, and both happen before revertSlot submits the
    // command that unassigns the mask.
    model->resetAllTargets();
    model->deleteAllTargets();
    revertSlot();
}

void OvMainWindow::generateMaskSlot()
{
    // The model's slot is the one body of Create Cut-out.
    model_->generateMaskSlot();
}
