/*
 * Builds the editing tools, wires them to the image view and routes the window's keys to the tool
 * in hand. Creation needs the image view, the colour workspace and No Tool to exist already. The
 * tools are kept in one list, with a few also held as members for later use: the start of an
 * analysis picks the local delete brush, and Space borrows the pan tool. The borrowed-from tool is
 * remembered between key press and release. Deleting the tools empties the list and resets those
 * members together.
 */
#include "shell/OvMainWindow.h"

#include "model/GmModel.h"
#include "options/colour/ColourWorkspaceSelectTool.h"
#include "workspace/ArrowTool.h"
#include "workspace/CleanTool.h"
#include "workspace/ForcedEdgeTool.h"
#include "workspace/GmAction.h"
#include "workspace/ImageView.h"
#include "workspace/MaskBrushes.h"
#include "workspace/PanTool.h"
#include "workspace/RegionBrushTool.h"
#include "workspace/RegionPolyTool.h"
#include "workspace/RegionRectTool.h"
#include "workspace/TestRenderTool.h"
#include "workspace/ToolOptions.h"
#include "workspace/WorkspaceHooks.h"
#include "workspace/ZoomTool.h"

#include <QKeyEvent>
#include <QMenu>

// The order of construction matters, because the menus show the tools in the order they were
// built. Move a tool here only if its menu entry should move as well.
void OvMainWindow::createTools()
{
    QActionGroup* group = GmTool::sharedActionGroup();
    ToolOptions* options = GmTool::sharedOptionsPanel();
    // No Tool is built first, at construction, so a current tool always exists.
    if (noTool_ && !GmTool::currentTool())
        noTool_->installSlot();
    // The list takes the tool in, and the result comes back as a plain GmTool pointer. Tools whose
    // own signals or slots are connected further down are therefore first kept in a variable of
    // their own type.
    auto add = [this](GmTool* tool) {
        tools_.append(tool);
        return tool;
    };

    add(new TestRenderTool(group, imageMenu_, options));
    if (imageMenu_)
        imageMenu_->addSeparator();
    auto* arrow = new ArrowTool(group, imageMenu_, options);
    add(arrow);
    add(new CleanTool(group, imageMenu_, nullptr, options));
    add(new ForcedEdgeTool(group, imageMenu_, options));

    add(new KeepExactTool(group, brushMenu_, nullptr, options));
    // Kept with its own type because the brush size actions at the end connect to its BrushingTool
    // slots.
    auto* deleteExact = new DeleteExactTool(group, brushMenu_, nullptr, options);
    deleteExactTool_ = add(deleteExact);
    add(new ComplexExactTool(group, brushMenu_, nullptr, options));
    add(new EraseExactTool(group, brushMenu_, nullptr, options));
    add(new KeepLocalTool(group, brushMenu_, nullptr, options));
    deleteLocalTool_ = add(new DeleteLocalTool(group, brushMenu_, nullptr, options));
    add(new ComplexLocalTool(group, brushMenu_, nullptr, options));
    add(new EraseLocalTool(group, brushMenu_, nullptr, options));
    add(new KeepGlobalTool(group, brushMenu_, nullptr, options));
    add(new DeleteGlobalTool(group, brushMenu_, nullptr, options));
    add(new ComplexGlobalTool(group, brushMenu_, nullptr, options));
    add(new EraseGlobalTool(group, brushMenu_, nullptr, options));

    auto* rectPatch = new RegionRectTool(group, patchMenu_, options);
    auto* polyPatch = new RegionPolyTool(group, patchMenu_, options);
    auto* brushPatch = new RegionBrushTool(group, patchMenu_, nullptr, options);
    add(rectPatch);
    add(polyPatch);
    add(brushPatch);
    // A new patch is handed to the Select Tool for moving and reshaping.
    for (GmTool* patchTool : {static_cast<GmTool*>(rectPatch), static_cast<GmTool*>(polyPatch),
                              static_cast<GmTool*>(brushPatch)})
        connect(patchTool, &GmTool::userCreatedRegion, this, &OvMainWindow::regionCreatedSlot);

    auto* pan = new PanTool(group, viewMenu_, options);
    panTool_ = add(pan);
    auto* zoom = new ZoomTool(group, viewMenu_, options);
    add(zoom);
    // Last in the Image menu, bound to the colour workspace.
    add(new ColourWorkspaceSelectTool(group, imageMenu_, nullptr, options, colourWorkspace_));

    // Called after the patch tools are built, so that the model's actions land below them in the
    // Patch menu.
    addPatchActions();
    createToolPalette();

    // The connections run both ways: the view tells the arrow tool which target to activate, and
    // the arrow, pan and zoom tools ask the view to move or scale.
    connect(imageView_, &ImageView::activateArrowTargetAt, arrow, &ArrowTool::activateArrowTargetAtSlot);
    connect(arrow, &ArrowTool::zoomToRectSignal, imageView_, &ImageView::moveImageViewportToSlot);
    connect(pan, &PanTool::tellPan, imageView_, &ImageView::panImageViewportSlot);
    connect(zoom, &ZoomTool::zoomToRectSignal, imageView_, &ImageView::minCheckedMoveImageViewportToSlot);
    connect(zoom, &ZoomTool::actualPixelsSignal, imageView_, &ImageView::zoomTo100PercentSlot);
    connect(zoom, &ZoomTool::fitScreenSignal, imageView_, &ImageView::fitImageOnScreenSlot);

    // The brush size is shared by all brushes; one brush takes the keys.
    auto* bigger = new GmAction(tr("Increase Brush Size", "[ov3]"), this);
    setShortcutWithTip(bigger, QKeySequence(tr("]", "[ov3]")));
    connect(bigger, &QAction::triggered, deleteExact, &BrushingTool::increaseBrushSizeSlot);
    // The action is in no menu here; adding it to the window is what makes its shortcut work.
    QWidget::addAction(bigger);
    auto* smaller = new GmAction(tr("Decrease Brush Size", "[ov3]"), this);
    setShortcutWithTip(smaller, QKeySequence(tr("[", "[ov3]")));
    connect(smaller, &QAction::triggered, deleteExact, &BrushingTool::decreaseBrushSizeSlot);
    QWidget::addAction(smaller);

    connect(GmModel::instance(), &GmModel::imageAnalysisHasBegun, this, &OvMainWindow::imageAnalysisHasBegunSlot);
}

void OvMainWindow::deleteTools()
{
    // A current tool hands over to No Tool when deleted, so No Tool goes last.
    qDeleteAll(tools_);
    // qDeleteAll deletes the objects but leaves their pointers in the list, so it has to be
    // cleared. The members below point at tools from the same list and would dangle too.
    tools_.clear();
    deleteExactTool_ = deleteLocalTool_ = panTool_ = savedTool_ = nullptr;
}

void OvMainWindow::imageAnalysisHasBegunSlot()
{
    GmTool* current = GmTool::currentTool();
    // A tool the user already has in hand is kept; the brush is offered only when there is none or
    // just No Tool.
    if (!deleteLocalTool_ || (current && current != GmTool::noTool()))
        return;
    imageView_->ensureViewTab(ImageView::Workspace, ImageView::Workspace);
    // The user did not choose this tool: the welcome tip of the new image
    // stays in the tip window instead of the tool's tip.
    quietToolChange_ = true;
    // The quiet flag is raised for this one call only; left on, it would also silence the user's
    // own tool choices.
    selectToolOrFallback(deleteLocalTool_);
    quietToolChange_ = false;
}

void OvMainWindow::regionCreatedSlot()
{
    // If no tool of that class is found, the patch tool simply stays in hand.
    if (GmTool* select = toolOfClass("ArrowTool"))
        select->installSlot();
}

// The model's patch actions follow the patch tools in the Patch menu. Delete
// Forced Edge lives on the window itself so its shortcut works.
void OvMainWindow::addPatchActions()
{
    GmModel* model = GmModel::instance();
    if (patchMenu_) {
        patchMenu_->addSeparator();
        for (GmModel::PatchAction which : {GmModel::DeletePatchAction, GmModel::EraseMaskAction, GmModel::ProtectAction,
                                           GmModel::FillWithKeepAction, GmModel::FillWithDeleteAction,
                                           GmModel::PreviewAction}) {
            // The model may have no action for an entry, and that entry is then left out.
            if (QAction* patchAction = model->patchAction(which))
                patchMenu_->addAction(patchAction);
        }
    }
    // This stands outside the menu check, so the shortcut works without a Patch menu too.
    if (QAction* deleteEdge = model->patchAction(GmModel::DeleteForcedEdgeAction))
        QWidget::addAction(deleteEdge);
}

// Window-wide keys are handled first, then the event goes to whichever tool is current by that
// time. After a Space that switched tools, that is the pan tool, not the one in hand before.
void OvMainWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->isAutoRepeat())
        return;
    // The keypad bit is dropped so that Ctrl with the keypad's period cancels just like Ctrl with
    // the main one.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_Space) {
        GmTool* current = GmTool::currentTool();
        if (modifiers != Qt::NoModifier) {
            // Space with a modifier forgets the saved tool, so the coming release does not switch
            // tools.
            savedTool_ = nullptr;
        } else if (panTool_ && current != panTool_ && panTool_->isUsable() &&
                   panTool_->isAvailableInCurrentViewTab()) {
            // With a brush in hand, Space stores the brush and installs the pan tool. If the pan
            // tool was chosen already, nothing is stored and the release leaves it in hand.
            savedTool_ = current;
            panTool_->installSlot();
        }
    } else if (event->key() == Qt::Key_Escape ||
               (event->key() == Qt::Key_Period && modifiers == Qt::ControlModifier)) {
        if (GmTool* current = GmTool::currentTool())
            current->cancel();
    } else if (event->key() == Qt::Key_Backspace) {
        GmModel* model = GmModel::instance();
        if (GmRegion* region = model->activeRegion())
            model->deleteRegion(region);
    }
    if (GmTool* current = GmTool::currentTool())
        current->keyEvent(event);
}

void OvMainWindow::keyReleaseEvent(QKeyEvent* event)
{
    // Some platforms send repeated releases while a key is held; reacting to them would end the
    // panning too early.
    if (event->isAutoRepeat())
        return;
    if (event->key() == Qt::Key_Space && savedTool_) {
        GmTool* saved = savedTool_;
        savedTool_ = nullptr;
        // If another tool was picked while Space was down, that choice stands and the saved tool
        // is dropped.
        if (GmTool::currentTool() == panTool_)
            saved->installSlot();
    }
    if (GmTool* current = GmTool::currentTool())
        current->keyEvent(event);
}
