// ToolSet: the tools, the brush-size keys, the patch actions, the tool
// fall-backs and the keys that reach the current tool.
#include "shell/ToolSet.h"

#include "shell/ActionTable.h"
#include "shell/ToolSetWindow.h"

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
#include "workspace/NavigatorWindow.h"
#include "workspace/NoTool.h"
#include "workspace/WorkspaceHooks.h"
#include "workspace/ZoomTool.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QToolBar>

// The main window becomes the QObject parent and so deletes this object. No tool is made here;
// createNoTool() has to run before createTools(), which makes No Tool the current one.
ToolSet::ToolSet(ToolSetWindow* window, GmModel* model)
    : QObject(window->toolSetWidget()), window_(window), model_(model)
{
}

void ToolSet::createNoTool()
{
    // Kept out of tools_, so keepToolForChange() does not store it and deleteTools() can delete it
    // last.
    noTool_ = new NoTool(model_, GmTool::sharedOptionsPanel());
}

void ToolSet::createOptionsBar()
{
    const QString title = tr("Options", "[ov3]");
    optionsBar_ = window_->toolSetWidget()->addToolBar(title);
    // QMainWindow finds a bar in a saved layout by its object name, so changing this name loses
    // the bar's saved place.
    optionsBar_->setObjectName(QStringLiteral("ToolBar-") + title);
    optionsBar_->setAllowedAreas(Qt::TopToolBarArea | Qt::BottomToolBarArea);
    if (QMenu* windowMenu = window_->actionTable()->windowMenu()) {
        windowMenu->addSeparator();
        windowMenu->addAction(optionsBar_->toggleViewAction());
    }
    auto* holder = new QWidget;
    holder->setObjectName(QStringLiteral("OptionsWidget"));
    holder->setMinimumHeight(30);
    auto* layout = new QHBoxLayout(holder);
    layout->setObjectName(QStringLiteral("OptionsLayout"));
    layout->setAlignment(Qt::AlignHCenter);
    optionsBar_->addWidget(holder);
    toolOptions_ = GmTool::sharedOptionsPanel();
    // The one panel that all tools share is put into the bar. Adding it to the layout makes it a
    // child of holder, which from then on deletes it with the bar.
    layout->addWidget(toolOptions_, 1);
}

void ToolSet::createTools()
{
    ActionTable* table = window_->actionTable();
    QMenu* imageMenu = table->imageMenu();
    QMenu* brushMenu = table->brushMenu();
    QMenu* patchMenu = table->patchMenu();
    QMenu* viewMenu = table->viewMenu();
    ImageView* view = window_->imageView();
    QActionGroup* group = GmTool::sharedActionGroup();
    ToolOptions* options = GmTool::sharedOptionsPanel();
    // No Tool is built first, at construction, so a current tool always exists.
    if (noTool_ && !GmTool::currentTool())
        noTool_->installSlot();
    // tools_ is both the list deleteTools() deletes from and the test for whether a remembered
    // pointer still names a living tool. A tool made without add() would miss both.
    auto add = [this](GmTool* tool) {
        tools_.append(tool);
        return tool;
    };

    // The order of creation is the order of the menu entries, so moving one of these lines moves
    // its entry.
    add(new TestRenderTool(model_, group, imageMenu, options));
    if (imageMenu)
        imageMenu->addSeparator();
    auto* arrow = new ArrowTool(model_, group, imageMenu, options);
    add(arrow);
    add(new CleanTool(model_, group, imageMenu, nullptr, options));
    add(new ForcedEdgeTool(model_, group, imageMenu, options));

    add(new KeepExactTool(model_, group, brushMenu, nullptr, options));
    // Kept under its own type because the brush-size actions below connect to its BrushingTool
    // slots.
    auto* deleteExact = new DeleteExactTool(model_, group, brushMenu, nullptr, options);
    deleteExactTool_ = add(deleteExact);
    add(new ComplexExactTool(model_, group, brushMenu, nullptr, options));
    add(new EraseExactTool(model_, group, brushMenu, nullptr, options));
    add(new KeepLocalTool(model_, group, brushMenu, nullptr, options));
    // Remembered because imageAnalysisHasBegun() selects this tool for a new image.
    deleteLocalTool_ = add(new DeleteLocalTool(model_, group, brushMenu, nullptr, options));
    add(new ComplexLocalTool(model_, group, brushMenu, nullptr, options));
    add(new EraseLocalTool(model_, group, brushMenu, nullptr, options));
    add(new KeepGlobalTool(model_, group, brushMenu, nullptr, options));
    add(new DeleteGlobalTool(model_, group, brushMenu, nullptr, options));
    add(new ComplexGlobalTool(model_, group, brushMenu, nullptr, options));
    add(new EraseGlobalTool(model_, group, brushMenu, nullptr, options));

    auto* rectPatch = new RegionRectTool(model_, group, patchMenu, options);
    auto* polyPatch = new RegionPolyTool(model_, group, patchMenu, options);
    auto* brushPatch = new RegionBrushTool(model_, group, patchMenu, nullptr, options);
    add(rectPatch);
    add(polyPatch);
    add(brushPatch);
    // A new patch is handed to the Select Tool for moving and reshaping.
    for (GmTool* patchTool : {static_cast<GmTool*>(rectPatch), static_cast<GmTool*>(polyPatch),
                              static_cast<GmTool*>(brushPatch)})
        connect(patchTool, &GmTool::userCreatedRegion, this, &ToolSet::regionCreated);

    auto* pan = new PanTool(model_, group, viewMenu, options);
    // Remembered for keyPress(), which borrows this tool while Space is held.
    panTool_ = add(pan);
    auto* zoom = new ZoomTool(model_, group, viewMenu, options);
    add(zoom);
    // Last in the Image menu, bound to the colour workspace.
    add(new ColourWorkspaceSelectTool(model_, group, imageMenu, nullptr, options, window_->colourWorkspace()));

    addPatchActions();
    createToolPalette();

    // The tools do not move the view themselves: they signal a rectangle or a pan and the image
    // view carries it out. The first connection runs the other way, from the view to the arrow
    // tool.
    connect(view, &ImageView::activateArrowTargetAt, arrow, &ArrowTool::activateArrowTargetAtSlot);
    connect(arrow, &ArrowTool::zoomToRectSignal, view, &ImageView::moveImageViewportToSlot);
    connect(pan, &PanTool::tellPan, view, &ImageView::panImageViewportSlot);
    connect(zoom, &ZoomTool::zoomToRectSignal, view, &ImageView::minCheckedMoveImageViewportToSlot);
    connect(zoom, &ZoomTool::actualPixelsSignal, view, &ImageView::zoomTo100PercentSlot);
    connect(zoom, &ZoomTool::fitScreenSignal, view, &ImageView::fitImageOnScreenSlot);

    // The brush size is shared by all brushes; one brush takes the keys.
    auto* bigger = new GmAction(tr("Increase Brush Size", "[ov3]"), window_->toolSetWidget());
    // The key itself goes through tr(), so a translation can choose another one where a bracket is
    // hard to type.
    setShortcutWithTip(bigger, QKeySequence(tr("]", "[ov3]")));
    connect(bigger, &QAction::triggered, deleteExact, &BrushingTool::increaseBrushSizeSlot);
    // A shortcut works only when its action belongs to a widget; these two are in no menu, so the
    // window holds them.
    window_->toolSetWidget()->addAction(bigger);
    auto* smaller = new GmAction(tr("Decrease Brush Size", "[ov3]"), window_->toolSetWidget());
    setShortcutWithTip(smaller, QKeySequence(tr("[", "[ov3]")));
    connect(smaller, &QAction::triggered, deleteExact, &BrushingTool::decreaseBrushSizeSlot);
    window_->toolSetWidget()->addAction(smaller);

    connect(model_, &GmModel::imageAnalysisHasBegun, this, &ToolSet::imageAnalysisHasBegun);
}

void ToolSet::deleteTools()
{
    // A current tool hands over to No Tool when deleted, so No Tool goes last.
    qDeleteAll(tools_);
    // Cleared so that later key events and restoreToolAfterChange() find nothing instead of
    // pointers to deleted tools.
    tools_.clear();
    deleteExactTool_ = deleteLocalTool_ = panTool_ = savedTool_ = toolBeforeChange_ = nullptr;
    delete noTool_;
    noTool_ = nullptr;
}

void ToolSet::fallBackToNoTool()
{
    // Does nothing before createNoTool(), after deleteTools(), or when No Tool is current already.
    if (noTool_ && GmTool::currentTool() != noTool_)
        noTool_->installSlot();
}

// After the tools exist: the Zoom tool's buttons and slider follow the
// navigator's scale.
void ToolSet::followNavigator(NavigatorWindow* navigator)
{
    // Null before createTools() and after deleteTools(), in which case nothing is connected. Call
    // this once for a navigator: these are plain connections, and a second call would deliver each
    // signal twice.
    auto* zoomTool = qobject_cast<ZoomTool*>(toolOfClass("ZoomTool"));
    if (!zoomTool)
        return;
    connect(zoomTool, &ZoomTool::zoomInSignal, navigator, &NavigatorWindow::zoomInSlot);
    connect(zoomTool, &ZoomTool::zoomOutSignal, navigator, &NavigatorWindow::zoomOutSlot);
    connect(navigator, &NavigatorWindow::zoomInEnabled, zoomTool, &ZoomTool::zoomInEnabledSlot);
    connect(navigator, &NavigatorWindow::zoomOutEnabled, zoomTool, &ZoomTool::zoomOutEnabledSlot);
    // The slider is linked both ways: the navigator sets the tool's slider here, and dragging that
    // slider updates the navigator through the last connection.
    connect(navigator, &NavigatorWindow::zoomSliderChange, zoomTool, &ZoomTool::setZoomSliderValue);
    connect(zoomTool, &ZoomTool::zoomSliderChanged, navigator, &NavigatorWindow::syncBoxFromSliderSlot);
}

void ToolSet::imageAnalysisHasBegun()
{
    GmTool* current = GmTool::currentTool();
    // A tool the user has already picked stays; the switch happens just from No Tool or from no
    // tool at all.
    if (!deleteLocalTool_ || (current && current != GmTool::noTool()))
        return;
    // The tab has to be right before the selection, because selectToolOrFallback() asks whether
    // the tool is available in the current one.
    window_->imageView()->ensureViewTab(ImageView::Workspace, ImageView::Workspace);
    // The user did not choose this tool: the welcome tip of the new image
    // stays in the tip window instead of the tool's tip.
    quietToolChange_ = true;
    selectToolOrFallback(deleteLocalTool_);
    quietToolChange_ = false;
}

void ToolSet::keepToolForChange()
{
    // A change chosen while another was pending keeps the first one's tool.
    GmTool* current = GmTool::currentTool();
    // With Zoom current, the first change stores Zoom. A second change before the restore finds
    // the pointer set and leaves it, whatever tool is current by then. No Tool is not stored.
    if (!toolBeforeChange_ && current != noTool_ && tools_.contains(current))
        toolBeforeChange_ = current;
}

void ToolSet::restoreToolAfterChange()
{
    GmTool* tool = toolBeforeChange_;
    // Cleared before the early return too, so the next change can store its own tool.
    toolBeforeChange_ = nullptr;
    // The list test compares addresses without touching the tool, so it also covers a tool that
    // has been deleted meanwhile.
    if (!tool || !tools_.contains(tool) || tool == GmTool::currentTool())
        return;
    quietToolChange_ = true;
    selectToolOrFallback(tool);
    quietToolChange_ = false;
}

void ToolSet::regionCreated()
{
    // Installed directly, without the view-tab test and the fallback of selectToolOrFallback().
    if (GmTool* select = toolOfClass("ArrowTool"))
        select->installSlot();
}

// The model's patch actions follow the patch tools in the Patch menu. Delete
// Forced Edge lives on the window itself so its shortcut works.
void ToolSet::addPatchActions()
{
    GmModel* model = model_;
    if (QMenu* patchMenu = window_->actionTable()->patchMenu()) {
        patchMenu->addSeparator();
        // The order of this list is the order in the menu. An action the model does not have is
        // skipped, and the menu takes no ownership of those it shows.
        for (GmModel::PatchAction which : {GmModel::DeletePatchAction, GmModel::EraseMaskAction, GmModel::ProtectAction,
                                           GmModel::FillWithKeepAction, GmModel::FillWithDeleteAction,
                                           GmModel::PreviewAction}) {
            if (QAction* patchAction = model->patchAction(which))
                patchMenu->addAction(patchAction);
        }
    }
    if (QAction* deleteEdge = model->patchAction(GmModel::DeleteForcedEdgeAction))
        window_->toolSetWidget()->addAction(deleteEdge);
}

void ToolSet::keyPress(QKeyEvent* event)
{
    // A held key counts once: its repeats neither reach the tool nor delete further patches.
    if (event->isAutoRepeat())
        return;
    // Without the keypad flag, Ctrl and the period on the number pad match the same test as Ctrl
    // and the ordinary period.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_Space) {
        GmTool* current = GmTool::currentTool();
        // Space with a modifier is not a request to pan, and it also drops a tool saved earlier,
        // so the release will not bring that one back.
        if (modifiers != Qt::NoModifier) {
            savedTool_ = nullptr;
        } else if (panTool_ && current != panTool_ && panTool_->isUsable() &&
                   panTool_->isAvailableInCurrentViewTab()) {
            // Pressing Space in Zoom saves Zoom and installs Pan; keyRelease() reverses it. If Pan
            // is current already, or cannot be used here, nothing is saved and the tool stays.
            savedTool_ = current;
            panTool_->installSlot();
        }
    } else if (event->key() == Qt::Key_Escape ||
               (event->key() == Qt::Key_Period && modifiers == Qt::ControlModifier)) {
        if (GmTool* current = GmTool::currentTool())
            current->cancel();
    } else if (event->key() == Qt::Key_Backspace) {
        GmModel* model = model_;
        // With no active patch, Backspace just goes on to the tool.
        if (GmRegion* region = model->activeRegion())
            model->deleteRegion(region);
    }
    // Asked for again because Space may have changed the tool: Pan then receives the very key
    // press that called it up. Keys handled above are passed on as well.
    if (GmTool* current = GmTool::currentTool())
        current->keyEvent(event);
}

void ToolSet::keyRelease(QKeyEvent* event)
{
    // Some platforms send a release with each repeat, which would hand the tool back while Space
    // is still down.
    if (event->isAutoRepeat())
        return;
    if (event->key() == Qt::Key_Space && savedTool_) {
        GmTool* saved = savedTool_;
        savedTool_ = nullptr;
        // If another tool was chosen while Space was down, that choice stands and the saved one is
        // dropped. Modifiers are not looked at, so Space pressed alone and released with Shift
        // still restores.
        if (GmTool::currentTool() == panTool_)
            saved->installSlot();
    }
    if (GmTool* current = GmTool::currentTool())
        current->keyEvent(event);
}

void ToolSet::ensureUsableTool()
{
    // With no current tool there is nothing to replace. Otherwise an unusable tool gives way to
    // the Select Tool, and to No Tool when that is unusable too.
    GmTool* current = GmTool::currentTool();
    if (!current || current->isUsable())
        return;
    GmTool* select = GmTool::selectTool();
    if (select && select->isUsable())
        select->installSlot();
    else if (GmTool* none = GmTool::noTool())
        none->installSlot();
}

bool ToolSet::selectToolOrFallback(GmTool* tool)
{
    // A null tool counts as unavailable, so passing null asks for the fallback.
    const bool available = tool && tool->isAvailableInCurrentViewTab();
    GmTool* picked = tool;
    if (!available) {
        GmTool* select = GmTool::selectTool();
        picked = select && select->isAvailableInCurrentViewTab() ? select : GmTool::noTool();
    }
    if (!picked)
        return available;
    // A tool that is current already is not installed again. The result then says whether the
    // requested tool was available: true if it is the current one, false if the current one is its
    // fallback.
    if (picked == GmTool::currentTool())
        return available;
    // This is the picked tool's own result, and the picked tool may be the fallback.
    return picked->installSlot();
}
