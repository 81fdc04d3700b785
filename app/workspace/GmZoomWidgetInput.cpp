// The canvas's input: mouse dispatch to the current tool, tablet pressure,
// context menus, drag and drop, and the model's notifications.
#include "workspace/GmZoomWidget.h"

#include "model/OvSourceImage.h"
#include "model/Shape.h"
#include "values/AppPreferences.h"
#include "workspace/BrushingTool.h"
#include "workspace/GmTool.h"
#include "workspace/WorkspaceHooks.h"

#include <QBitmap>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QTabletEvent>

#include <cmath>

namespace {

// The last pen pressure passed on to the brush, shared by the whole process; tabletEvent uses it
// to skip repeated values.
double g_lastPressure = 0;

int displayModeOf(ImageView::ViewTab tab)
{
    switch (tab) {
    case ImageView::Source:
        return GmZoomWidget::SourceMode;
    case ImageView::Workspace:
        return GmZoomWidget::WorkspaceMode;
    case ImageView::Cutout:
        return GmZoomWidget::CutoutMode;
    }
    // Reached only for a value outside the three tabs.
    return GmZoomWidget::NoDisplay;
}

}  // namespace

void GmZoomWidget::resetPressure()
{
    // Zeroed together with the brush state, so the next pen event with pressure counts as a change
    // and switches pressure on again.
    g_lastPressure = 0;
    BrushingTool::setPressureFactor(1.0);
    BrushingTool::setPressureActive(false);
}

void GmZoomWidget::dispatchMouse(QMouseEvent* event)
{
    // The position is stored and the outline refreshed before the tool checks below, so the
    // outline keeps following the pointer even when the event is not passed on.
    cursorPos_ = event->pos() - imageRect_.topLeft();
    cursorValid_ = true;
    cursorGlobal_ = false;
    updateCursor();
    GmTool* tool = GmTool::currentTool();
    // No tool works on a missing image (the patch tools would read it).
    if (!tool || !model_->sourceImage())
        return;
    if (!tool->isUsable() || !tool->isAvailableInCurrentViewTab()) {
        // Only a press beeps; otherwise hovering with an unusable tool would beep on every move.
        if (event->type() == QEvent::MouseButtonPress)
            WorkspaceHooks::beep();
        return;
    }
    // The button state takes in the event before the tool's handler runs, so the handler already
    // sees the new state.
    tool->leftButton().update(event);
    // The same mapping as imagePointAt, with the rectangle's offset already removed: widget x 150,
    // image left edge 50 and zoom 2 give image x 50. Points in the margin give values outside the
    // image, since nothing is clamped.
    const double inv = 1.0 / zoom_;
    const ImagePointF p(cursorPos_.x() * inv, cursorPos_.y() * inv);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // Runs before the tool sees the press, so the old preview is gone by the time the tool
        // changes anything.
        if (tool->clearsPreviewOnPress())
            clearPatchPreview();
        tool->mousePress(event, p);
        break;
    case QEvent::MouseMove:
        tool->mouseMove(event, p);
        break;
    case QEvent::MouseButtonRelease:
        tool->mouseRelease(event, p);
        break;
    case QEvent::MouseButtonDblClick:
        tool->mouseDoubleClick(event, p);
        break;
    default:
        break;
    }
}

void GmZoomWidget::mousePressEvent(QMouseEvent* event)
{
    // The user works on the image at this scale now: hiding panels or
    // resizing the window no longer re-fits it.
    arrivalFit_ = false;
    dispatchMouse(event);
}

void GmZoomWidget::mouseMoveEvent(QMouseEvent* event)
{
    dispatchMouse(event);
}

void GmZoomWidget::mouseReleaseEvent(QMouseEvent* event)
{
    dispatchMouse(event);
}

void GmZoomWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    dispatchMouse(event);
}

void GmZoomWidget::tabletEvent(QTabletEvent* event)
{
    const GmTool* tool = GmTool::currentTool();
    const AppPreferences* prefs = AppPreferences::instance();
    if (prefs && prefs->useTabletPressure() && tool && tool->usesBrushCursor() &&
        event->pointerType() == QTabletEvent::Pen) {
        const double p = event->pressure();
        // Zero also updates the factor but does not switch pressure on, so a pen that only hovers
        // leaves the active flag as it was.
        if (p != g_lastPressure) {
            g_lastPressure = p;
            if (p != 0)
                BrushingTool::setPressureActive(true);
            BrushingTool::setPressureFactor(p);
        }
    }
    // The toolkit then delivers the mouse event that drives the tool.
    event->ignore();
}

void GmZoomWidget::leaveEvent(QEvent* event)
{
    // Cleared first, so that updateCursor erases the outline. cursorPos_ keeps its value because
    // the outline is drawn there while the size slider is dragged.
    cursorValid_ = false;
    updateCursor();
    QWidget::leaveEvent(event);
}

void GmZoomWidget::moveEvent(QMoveEvent* event)
{
    update();
    if (cursorValid_ && !cursorGlobal_) {
        // Scrolling moves the canvas under a still pointer, so the local position shifts the
        // opposite way: a move from y 0 to y -30 adds 30. A global position needs no correction,
        // only a refreshed outline.
        cursorPos_ += event->oldPos() - event->pos();
        updateCursor();
    } else if (brushCursorRect_.isValid()) {
        updateCursor();
    }
}

void GmZoomWidget::resizeEvent(QResizeEvent* event)
{
    // The one place where a changed size updates the image rectangle; setZoom relies on it
    // whenever it resizes the canvas.
    layoutImageRect();
    QWidget::resizeEvent(event);
}

void GmZoomWidget::showEvent(QShowEvent* event)
{
    // Makes up for the fit that imageChangedSlot puts off while the canvas is hidden. The flag is
    // then cleared, so hiding and showing the canvas again keeps the user's zoom.
    if (fitOnShow_) {
        fitToParent();
        fitOnShow_ = false;
    }
    QWidget::showEvent(event);
}

void GmZoomWidget::contextMenuEvent(QContextMenuEvent* event)
{
    const ImageView* view = ImageView::instance();
    if (!model_->sourceImage() || !view || view->currentViewTab() != ImageView::Workspace)
        return;
    emit activateArrowTargetAt(imagePointAt(event->pos()));
    // Read after the signal: the select tool may have changed the active target.
    GmModel* model = model_;
    // An active patch takes precedence over an active forced edge; the image menu is the fallback
    // when neither exists.
    if (model->activeRegion())
        patchMenu(event->globalPos());
    else if (model->activeForcedEdge())
        forcedEdgeMenu(event->globalPos());
    else
        imageMenu(event->globalPos());
}

void GmZoomWidget::patchMenu(const QPoint& globalPos)
{
    GmModel* model = model_;
    // The menu lives on the stack and does not own the actions added to it, so the model's shared
    // actions survive it.
    QMenu menu;
    menu.addAction(model->patchAction(GmModel::FillWithKeepAction));
    menu.addAction(model->patchAction(GmModel::FillWithDeleteAction));
    menu.addAction(model->patchAction(GmModel::PreviewAction));
    menu.addSeparator();
    menu.addAction(model->patchAction(GmModel::DeletePatchAction));
    menu.addAction(model->patchAction(GmModel::EraseMaskAction));
    menu.addAction(model->patchAction(GmModel::ProtectAction));
    menu.addSeparator();
    // Either toggle may be null and is then left out.
    for (QAction* toggle : {WorkspaceHooks::patchPanelToggle(), WorkspaceHooks::colourWorkspaceToggle()}) {
        if (toggle)
            menu.addAction(toggle);
    }
    WorkspaceHooks::execMenu(&menu, globalPos);
    // Whatever was chosen, the patch that is active now is ready.
    emit model->activeRegionReady(model->activeRegion());
}

void GmZoomWidget::forcedEdgeMenu(const QPoint& globalPos)
{
    QMenu menu;
    menu.addAction(model_->patchAction(GmModel::DeleteForcedEdgeAction));
    WorkspaceHooks::execMenu(&menu, globalPos);
}

void GmZoomWidget::imageMenu(const QPoint& globalPos)
{
    QMenu menu;
    // A null entry in the list stands for a separator.
    for (QAction* action : WorkspaceHooks::imageMenuActions()) {
        if (action)
            menu.addAction(action);
        else
            menu.addSeparator();
    }
    if (QAction* toggle = WorkspaceHooks::colourWorkspaceToggle()) {
        menu.addSeparator();
        menu.addAction(toggle);
    }
    WorkspaceHooks::execMenu(&menu, globalPos);
}

void GmZoomWidget::dragEnterEvent(QDragEnterEvent* event)
{
    const QMimeData* data = event->mimeData();
    // Drags without URLs, image or text are not accepted, and Qt then sends no move or drop events
    // for them. That is why dragMoveEvent accepts without checking the data again.
    if (data && (data->hasUrls() || data->hasImage() || data->hasText())) {
        event->acceptProposedAction();
        if (QWidget* window = WorkspaceHooks::mainWindow)
            window->raise();
    }
}

void GmZoomWidget::dragMoveEvent(QDragMoveEvent* event)
{
    event->acceptProposedAction();
}

void GmZoomWidget::dragLeaveEvent(QDragLeaveEvent* event)
{
    event->accept();
}

void GmZoomWidget::dropEvent(QDropEvent* event)
{
    WorkspaceHooks::dropImage(event);
}

// ---- the model's notifications

void GmZoomWidget::imageChangedSlot()
{
    // A hidden canvas may not have its final parent size yet, so the fit waits for showEvent.
    if (isVisible()) {
        fitToParent();
        fitOnShow_ = false;
    } else {
        fitOnShow_ = true;
    }
}

void GmZoomWidget::rectDirtySlot(const ImageRectF& rect, DirtyHint hint, PatchPreviewWanted previewWanted)
{
    // clearPatchPreview calls this slot again, but with NoPatchPreview, so the recursion stops
    // after one level.
    if (previewWanted == WithPatchPreview)
        clearPatchPreview();
    update(dirtyWidgetRect(rect, hint));
}

void GmZoomWidget::toolChangedSlot(const GmTool* tool)
{
    if (tool)
        setCursor(tool->cursor());
    update();
}

void GmZoomWidget::cursorChangedSlot(const QCursor* cursor)
{
    if (cursor)
        setCursor(*cursor);
    // Runs after setCursor because it may replace the given cursor with the outline's shape or the
    // crosshair.
    updateCursor();
}

void GmZoomWidget::viewTabChangedSlot(ImageView::ViewTab tab)
{
    const int mode = displayModeOf(tab);
    if (mode == displayMode_)
        return;
    displayMode_ = mode;
    const GmTool* tool = GmTool::currentTool();
    // viewTabs is a bit mask; a tool that does not work in the new tab gets the plain arrow.
    if (tool && (tool->viewTabs() & tab))
        setCursor(tool->cursor());
    else
        setCursor(Qt::ArrowCursor);
    update();
}

void GmZoomWidget::patchPreviewAvailableSlot(const GmRegion* patch)
{
    if (!patch)
        return;
    auto* region = const_cast<GmRegion*>(patch);
    const QImage* mask = region->maskImage();
    // Without a mask the previous preview stays as it is, since nothing has been changed yet.
    if (!mask || mask->isNull())
        return;
    previewPatch_ = region;
    const int f = model_->resolution();
    // A copy, so the patch's cached mask keeps its colours: 0 white, inside black.
    QImage copy = *mask;
    copy.setColor(0, 0xFFFFFFFFu);
    copy.setColor(1, 0xFF000000u);
    // Black pixels become the set bits of the bitmap, and those are the ones QRegion covers, so
    // the region is the inside of the patch.
    QBitmap bitmap = QBitmap::fromImage(
        copy.convertToFormat(QImage::Format_Mono, Qt::MonoOnly | Qt::ThresholdDither | Qt::AvoidDither));
    // Brings the mask from workspace to image pixels: at resolution 4, 100 x 80 becomes 400 x 320
    // and an offset of (5, 3) becomes (20, 12). The fast transformation keeps hard edges.
    if (f != 1)
        bitmap = bitmap.scaled(int(std::lround(copy.width() * f)), int(std::lround(copy.height() * f)),
                               Qt::IgnoreAspectRatio, Qt::FastTransformation);
    previewRegion_ = QRegion(bitmap).translated(mask->offset() * f);
}

void GmZoomWidget::clearPatchPreview()
{
    GmModel* model = model_;
    // The shape's rectangle is needed for the repaint, so it is read before the pointer is
    // dropped. update() only schedules painting, so the paint already finds the preview gone.
    if (previewPatch_) {
        if (Shape* shape = previewPatch_->shape())
            rectDirtySlot(shape->boundingRect(), DirtyImageContent, NoPatchPreview);
        previewPatch_ = nullptr;
        model->clearPreviewRect();
    }
    // Checked separately because the guarded pointer turns null by itself when the patch is
    // deleted, while the region remains.
    if (!previewRegion_.isEmpty()) {
        previewRegion_ = QRegion();
        model->clearPreviewRect();
    }
}
