#include "shell/OvMainWindow.h"

#include "model/GmModel.h"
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
#include "workspace/ToolPalette.h"
#include "workspace/ZoomTool.h"

#include <QKeyEvent>
#include <QMenu>
#include <QToolBar>

void OvMainWindow::createTools()
{
    QActionGroup* group = GmTool::sharedActionGroup();
    ToolOptions* options = GmTool::sharedOptionsPanel();
    // No Tool is built first, at construction, so a current tool always exists.
    if (noTool_ && !GmTool::currentTool())
        noTool_->installSlot();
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
        connect(patchTool, &GmTool::userCreatedRegion, arrow, [arrow] { arrow->installSlot(); });

    auto* pan = new PanTool(group, viewMenu_, options);
    panTool_ = add(pan);
    auto* zoom = new ZoomTool(group, viewMenu_, options);
    add(zoom);

    createToolPalette();

    connect(imageView_, &ImageView::activateArrowTargetAt, arrow, &ArrowTool::activateArrowTargetAtSlot);
    connect(arrow, &ArrowTool::zoomToRectSignal, imageView_, &ImageView::moveImageViewportToSlot);
    connect(pan, &PanTool::tellPan, imageView_, &ImageView::panImageViewportSlot);
    connect(zoom, &ZoomTool::zoomToRectSignal, imageView_, &ImageView::minCheckedMoveImageViewportToSlot);
    connect(zoom, &ZoomTool::actualPixelsSignal, imageView_, &ImageView::zoomTo100PercentSlot);
    connect(zoom, &ZoomTool::fitScreenSignal, imageView_, &ImageView::fitImageOnScreenSlot);

    // The brush size is shared by all brushes; one brush takes the keys.
    auto* bigger = new GmAction(tr("Increase Brush Size", "[ov3]"), this);
    bigger->setShortcut(QKeySequence(tr("]", "[ov3]")));
    connect(bigger, &QAction::triggered, deleteExact, &BrushingTool::increaseBrushSizeSlot);
    QWidget::addAction(bigger);
    auto* smaller = new GmAction(tr("Decrease Brush Size", "[ov3]"), this);
    smaller->setShortcut(QKeySequence(tr("[", "[ov3]")));
    connect(smaller, &QAction::triggered, deleteExact, &BrushingTool::decreaseBrushSizeSlot);
    QWidget::addAction(smaller);

    connect(GmModel::instance(), &GmModel::imageAnalysisHasBegun, this, &OvMainWindow::imageAnalysisHasBegunSlot);
}

void OvMainWindow::createToolPalette()
{
    toolPalette_ = new ToolPalette(this, windowMenu_, tr("F5", "[ov3]"));
    auto actionOf = [this](int index) -> QAction* {
        return index < tools_.size() ? tools_[index]->action() : nullptr;
    };
    // Indexes into tools_, as built above.
    enum { Preview, Select, Clean, ForcedEdge, KeepE, DeleteE, BlendE, EraseE, KeepL, DeleteL, BlendL, EraseL,
           KeepG, DeleteG, BlendG, EraseG, RectPatch, PolyPatch, BrushPatch, Hand, Zoom };

    for (int index : {KeepE, DeleteE, KeepL, DeleteL, KeepG, DeleteG})
        toolPalette_->addToolButton(actionOf(index));
    toolPalette_->addToolGroupButton({actionOf(EraseE), actionOf(EraseL), actionOf(EraseG)});
    toolPalette_->addToolGroupButton({actionOf(BlendE), actionOf(BlendL), actionOf(BlendG)});
    toolPalette_->addToolGroupButton({actionOf(RectPatch), actionOf(PolyPatch), actionOf(BrushPatch)});
    for (int index : {ForcedEdge, Preview, Clean, Select})
        toolPalette_->addToolButton(actionOf(index));
    toolPalette_->addToolButtonWithWidget(actionOf(Hand), action(FitOnScreenAction));
    toolPalette_->addToolButtonWithWidget(actionOf(Zoom), action(ActualPixelsAction));
    toolPalette_->addSeparator();
    toolPalette_->addToolButton(action(CreateCutoutAction), 2);

    // The current tool's options page sits in its own bar above the canvas.
    optionsBar_ = new QToolBar(tr("Options", "[ov3]"), this);
    optionsBar_->setObjectName(QStringLiteral("Options"));
    optionsBar_->addWidget(GmTool::sharedOptionsPanel());
    addToolBar(Qt::TopToolBarArea, optionsBar_);
}

void OvMainWindow::deleteTools()
{
    // A current tool hands over to No Tool when deleted, so No Tool goes last.
    qDeleteAll(tools_);
    tools_.clear();
    deleteExactTool_ = deleteLocalTool_ = panTool_ = savedTool_ = nullptr;
}

void OvMainWindow::imageAnalysisHasBegunSlot()
{
    GmTool* current = GmTool::currentTool();
    if (!deleteLocalTool_ || (current && current != GmTool::noTool()))
        return;
    imageView_->ensureViewTab(ImageView::Workspace, ImageView::Workspace);
    selectToolOrFallback(deleteLocalTool_);
}

void OvMainWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->isAutoRepeat())
        return;
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_Space) {
        GmTool* current = GmTool::currentTool();
        if (modifiers != Qt::NoModifier) {
            savedTool_ = nullptr;
        } else if (panTool_ && current != panTool_ && panTool_->isUsable() &&
                   panTool_->isAvailableInCurrentViewTab()) {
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
    if (event->isAutoRepeat())
        return;
    if (event->key() == Qt::Key_Space && savedTool_) {
        GmTool* saved = savedTool_;
        savedTool_ = nullptr;
        if (GmTool::currentTool() == panTool_)
            saved->installSlot();
    }
    if (GmTool* current = GmTool::currentTool())
        current->keyEvent(event);
}
